// x11_frames_test.cpp: the X11 back end's framed application windows and its
// names on the display, driven directly on a private Xvfb and read back by
// the tests' own client.

// gtest comes first: Xlib defines macros (None, Bool, Status) that its
// templates would otherwise trip over.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/display/backend.h"
#include "platform/display/x11/x11.h"
#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using display::Event;
using display::EventKind;
using e2e::Probe;

class X11Frames : public e2e::BackendTest {
 protected:
  Display* other() { return static_cast<Display*>(probe->display()); }

  static display::WindowSpec plain_spec(const char* title) {
    display::WindowSpec spec;
    spec.frame = {5, 5, 32, 32};
    spec.title = title;
    return spec;
  }
};

TEST_F(X11Frames, AFramedWindowIsANormalResizableWindowUnshaped) {
  display::WindowSpec spec;
  spec.frame = {50, 40, 300, 200};
  spec.title = "Framed";
  spec.decorated = true;
  spec.resizable = true;
  spec.min_size = {120, 90};
  spec.skip_taskbar = false;
  display::NativeId id = display::backend().create_window(spec);
  ASSERT_NE(id, 0u);
  display::backend().show_window(id, true, true);
  std::vector<uint32_t> pixels(300 * 200, 0xFF808080);
  pixels[0] = 0;  // a transparent pixel cuts no hole in a framed window
  display::backend().present(id, {pixels.data(), 300, 200, 300});
  XSync(x11::state().display, False);

  EXPECT_EQ(probe->atoms(id, "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
  EXPECT_TRUE(probe->cardinals(id, "_MOTIF_WM_HINTS").empty()) << "decorations left as they are";
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(other(), id, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_FALSE(hints.flags & PMaxSize);
  EXPECT_EQ(hints.min_width, 120);
  EXPECT_EQ(hints.min_height, 90);
  // No shape: the whole rectangle shows.
  std::vector<e2e::Box> shape = probe->shape(id);
  ASSERT_EQ(shape.size(), 1u);
  EXPECT_EQ(shape[0], (e2e::Box{0, 0, 300, 200}));
}

// A window manager, or here another client, resizes a framed window: the
// back end reports its new place and size once the server has it.
TEST_F(X11Frames, AResizeByAnotherClientComesBackAsConfigured) {
  display::WindowSpec spec;
  spec.frame = {50, 40, 300, 200};
  spec.title = "Framed";
  spec.decorated = true;
  spec.resizable = true;
  display::NativeId id = display::backend().create_window(spec);
  display::backend().show_window(id, true, false);
  XSync(x11::state().display, False);
  XMoveResizeWindow(other(), id, 70, 60, 420, 260);
  XSync(other(), False);
  std::optional<Event> e = next_event(EventKind::configured);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->window, id);
  EXPECT_EQ(e->area.x, 70);
  EXPECT_EQ(e->area.y, 60);
  EXPECT_EQ(e->area.width, 420);
  EXPECT_EQ(e->area.height, 260);

  // The eye window's kind is moved by the layer alone and reports nothing.
  display::NativeId plain = display::backend().create_window(plain_spec("Plain"));
  display::backend().show_window(plain, true, false);
  XSync(x11::state().display, False);
  XMoveWindow(other(), plain, 9, 9);
  XSync(other(), False);
  EXPECT_FALSE(next_event(EventKind::configured, 1000).has_value());
}

TEST_F(X11Frames, NamesReachOnlyTheirHoldersWindow) {
  display::Backend& b = display::backend();
  display::NativeId holder = b.create_window(plain_spec("Holder"));
  display::NativeId stranger = b.create_window(plain_spec("Stranger"));
  EXPECT_FALSE(b.send_to_name("help-test", 1)) << "nobody holds it yet";
  ASSERT_TRUE(b.claim_name("help-test", holder));
  EXPECT_TRUE(b.claim_name("help-test", holder)) << "again, by its holder";
  EXPECT_FALSE(b.claim_name("help-test", stranger));
  Atom selection = XInternAtom(other(), "_OGLET_NAME_help-test", False);
  EXPECT_EQ(XGetSelectionOwner(other(), selection), holder);

  ASSERT_TRUE(b.send_to_name("help-test", 7));
  std::optional<Event> e = next_event(EventKind::command);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->window, holder);
  EXPECT_EQ(e->command, 7u);

  // A message of the right type for a name the window does not hold, or
  // sent to another window of ours, is no command.
  auto send = [&](Window to, Atom name, long command) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = to;
    ev.xclient.message_type = XInternAtom(other(), "_OGLET_COMMAND", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(name);
    ev.xclient.data.l[1] = command;
    XSendEvent(other(), to, False, NoEventMask, &ev);
    XSync(other(), False);
  };
  send(holder, XInternAtom(other(), "_OGLET_NAME_other", False), 1);
  send(stranger, selection, 1);
  EXPECT_FALSE(next_event(EventKind::command, 1000).has_value());

  // The name goes with its window.
  b.destroy_window(holder);
  XSync(x11::state().display, False);
  EXPECT_EQ(XGetSelectionOwner(other(), selection), 0u);
  EXPECT_FALSE(b.send_to_name("help-test", 1));
  EXPECT_TRUE(b.claim_name("help-test", stranger));
}

}  // namespace
