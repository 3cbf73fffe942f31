// x11_backend_test.cpp: the X11 back end driven directly on a private Xvfb,
// read back from the server by the tests' own client.

// gtest comes first: Xlib defines macros (None, Bool, Status) that its
// templates would otherwise trip over.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/display/backend.h"
#include "platform/display/x11/x11.h"
#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using display::Event;
using display::EventKind;
using e2e::Box;
using e2e::Probe;

// Exercises the X11 back end through its public interface and checks the outcome on the server
// with a second client, the probe. Most tests create a window, show or present it, push the
// requests out with flush() and probe->sync(), then compare properties, geometry, pixels or
// events. Because server, back end and window manager work asynchronously, many checks are retried
// with a time limit. The fixture paints the root in one known colour, so pixels that the window
// leaves transparent can be predicted. The tests of a missing and of a vanishing display do
// without the fixture.
constexpr uint32_t root_colour = 0x3050A0;

class X11Backend : public e2e::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the probe would be used after a failed start.
    if (HasFatalFailure()) return;
    probe->set_root_colour(root_colour);
  }

  display::NativeId make_window(display::Rect frame, const std::string& title = "probe me") {
    display::WindowSpec spec;
    spec.frame = frame;
    spec.title = title;
    return display::backend().create_window(spec);
  }

  // Requests the back end has issued so far. Xlib counts those sent through
  // the connection library (the pointer's) once it has the socket back.
  static unsigned long requests() {
    // The result is a serial number, so only a difference has meaning: if it reads 41 before a
    // call and 42 after it, the call sent one request.
    x11::take_socket_back();
    return NextRequest(x11::state().display);
  }
};

// A 32 by 32 picture: a green ring with a transparent centre, a red dot.
std::vector<uint32_t> ring(uint32_t colour = 0xFF00C000) {
  std::vector<uint32_t> pixels(32 * 32, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int dx = x - 16, dy = y - 16;
      int d = dx * dx + dy * dy;
      // Squared distances avoid a root: (26, 16) gives 100, between 64 and 225, and is coloured,
      // while the centre gives 0 and stays transparent.
      if (d < 15 * 15 && d >= 8 * 8) pixels[y * 32 + x] = colour;
    }
  }
  // At (2, 2) the squared distance is 392, outside the ring, so the dot is an island of its own in
  // the window's shape.
  pixels[2 * 32 + 2] = 0xFFFF0000;
  return pixels;
}

// Passes the vector's own pointer, so the vector must hold 32 * 32 values and outlive the call
// that uses the view. A temporary lasts until the end of the full expression, which is enough for
// present().
display::Pixels view(const std::vector<uint32_t>& pixels) { return {pixels.data(), 32, 32, 32}; }

std::vector<uint32_t> expected_on_screen(const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> out;
  // Any nonzero alpha counts as opaque, without blending: 0xFF00C000 becomes 0x00C000, and 0
  // becomes the root colour 0x3050A0.
  for (uint32_t p : pixels) out.push_back((p >> 24) ? (p & 0xFFFFFF) : root_colour);
  return out;
}

// A socket in a directory that does not exist: no server that runs beside
// the test, started before it or during it, can answer to that name.
TEST(X11BackendOpen, NoServerGivesOneLineNamingTheDisplay) {
  setenv("DISPLAY", "/nonexistent/oglet-test/X0.0", 1);
  std::string error;
  EXPECT_FALSE(display::backend().open(error));
  EXPECT_EQ(error, "cannot open display /nonexistent/oglet-test/X0.0");
}

TEST_F(X11Backend, WindowIsPlacedExactlyAndDescribedToTheWindowManager) {
  auto& b = display::backend();
  display::WindowSpec spec;
  spec.frame = {992, 120, 32, 32};
  spec.title = "Oglet: (Zo\xC3\xAB)";
  spec.topmost = true;
  spec.program_name = "oglet";
  spec.window_class = "Oglet";
  display::NativeId id = b.create_window(spec);
  ASSERT_NE(id, 0u);
  b.show_window(id, true, false);
  flush();
  // The back end and the probe are separate clients, and the server promises no order between two
  // connections. The back end's requests therefore go out before the probe starts to look.
  probe->sync();
  ASSERT_TRUE(Probe::eventually([&] { return probe->viewable(id); }, 5000));

  EXPECT_EQ(probe->geometry(id), (Box{992, 120, 32, 32}));
  EXPECT_FALSE(probe->override_redirect(id));
  // WM_CLASS holds two strings, each ended by a NUL. The explicit length of 12 keeps the
  // comparison from stopping at the first one.
  EXPECT_EQ(probe->text(id, "WM_CLASS"), std::string("oglet\0Oglet\0", 12));
  EXPECT_EQ(probe->text(id, "_NET_WM_NAME"), "Oglet: (Zo\xC3\xAB)");
  EXPECT_EQ(probe->text(id, "WM_NAME"), "Oglet: (Zo\xEB)");  // ISO 8859-1 STRING
  auto state = probe->atoms(id, "_NET_WM_STATE");
  for (const char* name :
       {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    EXPECT_NE(std::find(state.begin(), state.end(), name), state.end()) << name;
  }
  // The leading 2 marks only the decorations field as valid, and its value 0 asks for no
  // decorations.
  EXPECT_EQ(probe->cardinals(id, "_MOTIF_WM_HINTS"), (std::vector<long>{2, 0, 0, 0, 0}));
  auto protocols = probe->atoms(id, "WM_PROTOCOLS");
  EXPECT_NE(std::find(protocols.begin(), protocols.end(), "WM_DELETE_WINDOW"), protocols.end());
  // A user time of 0 tells a window manager not to give the window the focus when it is mapped.
  EXPECT_EQ(probe->cardinals(id, "_NET_WM_USER_TIME"), (std::vector<long>{0}));

  XSizeHints hints{};
  long supplied = 0;
  auto* d = static_cast<Display*>(probe->display());
  ASSERT_TRUE(XGetWMNormalHints(d, id, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PWinGravity);
  // With static gravity the requested position means the client area itself, so a frame added
  // around it does not shift the window.
  EXPECT_EQ(hints.win_gravity, StaticGravity);
  EXPECT_TRUE(hints.flags & USPosition);

  // Leaving the band, with no window manager running, is ours to record.
  b.set_topmost(id, false);
  flush();
  probe->sync();
  state = probe->atoms(id, "_NET_WM_STATE");
  EXPECT_EQ(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end());

  // Moves go exactly where asked.
  b.move_window(id, {0, 736, 32, 32});
  flush();
  probe->sync();
  EXPECT_TRUE(Probe::eventually([&] { return probe->geometry(id) == Box{0, 736, 32, 32}; }, 5000));
}

TEST_F(X11Backend, OwnedWindowsAreTransientAndMenusBypassTheWindowManager) {
  auto& b = display::backend();
  display::NativeId owner = make_window({10, 10, 32, 32});
  display::WindowSpec dialog;
  dialog.frame = {50, 50, 200, 100};
  dialog.owner = owner;
  display::WindowSpec menu;
  menu.frame = {60, 60, 120, 80};
  menu.popup_menu = true;
  display::NativeId dialog_id = b.create_window(dialog);
  display::NativeId menu_id = b.create_window(menu);
  flush();
  probe->sync();
  auto* d = static_cast<Display*>(probe->display());
  Window transient_for = 0;
  ASSERT_TRUE(XGetTransientForHint(d, dialog_id, &transient_for));
  EXPECT_EQ(transient_for, owner);
  // A window manager is not consulted about override-redirect windows, which suits a menu; the
  // dialog has to stay managed.
  EXPECT_TRUE(probe->override_redirect(menu_id));
  EXPECT_FALSE(probe->override_redirect(dialog_id));
}

TEST_F(X11Backend, PresentShowsOpaquePixelsAndTheDesktopThroughTransparentOnes) {
  auto& b = display::backend();
  display::NativeId id = make_window({200, 100, 32, 32});
  b.show_window(id, true, false);
  std::vector<uint32_t> picture = ring();
  b.present(id, view(picture));
  flush();
  probe->sync();
  std::vector<uint32_t> expected = expected_on_screen(picture);
  EXPECT_TRUE(Probe::eventually(
      [&] {
        return probe->pixels({200, 100, 32, 32}) == expected;
      },
      5000));

  // The shape covers the opaque pixels exactly.
  std::vector<bool> covered(32 * 32, false);
  // The rectangles are relative to the window and may divide the area in any way, so their union
  // is compared with the alpha mask, not the list itself.
  for (const Box& r : probe->shape(id)) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) covered[y * 32 + x] = true;
    }
  }
  for (int i = 0; i < 32 * 32; ++i) ASSERT_EQ(covered[i], (picture[i] >> 24) != 0) << i;
}

TEST_F(X11Backend, ExposedWindowIsRedrawnFromWhatItLastShowed) {
  auto& b = display::backend();
  display::NativeId id = make_window({300, 300, 32, 32});
  std::vector<uint32_t> picture = ring();
  // Presented while hidden: the server keeps nothing, the back end does.
  b.present(id, view(picture));
  b.show_window(id, true, false);
  std::vector<uint32_t> expected = expected_on_screen(picture);
  auto shown = [&] {
    Event event;
    // Draining the queue lets the back end meet the exposure and redraw. Merely looking at the
    // pixels would never give it the chance.
    while (b.poll_event(event)) {
    }
    return probe->pixels({300, 300, 32, 32}) == expected;
  };
  EXPECT_TRUE(Probe::eventually(shown, 2000));
  // Cover it with another client's window, then uncover it.
  auto* d = static_cast<Display*>(probe->display());
  // The cover spans 290 to 349 both ways and so hides the whole window, which spans 300 to 331.
  Window cover = XCreateSimpleWindow(d, probe->root(), 290, 290, 60, 60, 0, 0, 0x000000);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  XChangeWindowAttributes(d, cover, CWOverrideRedirect, &a);
  XMapRaised(d, cover);
  probe->sync();
  EXPECT_TRUE(Probe::eventually(
      [&] {
        // The picture is transparent at its corner, so this pixel showed the root colour before;
        // black proves that the cover is up.
        return probe->pixels({300, 300, 1, 1}) == std::vector<uint32_t>{0};
      },
      2000));
  XDestroyWindow(d, cover);
  probe->sync();
  EXPECT_TRUE(Probe::eventually(shown, 2000));
}

TEST_F(X11Backend, RequestsOnlyForWhatChanged) {
  auto& b = display::backend();
  display::NativeId id = make_window({100, 100, 32, 32});
  b.show_window(id, true, false);
  std::vector<uint32_t> picture = ring();
  b.present(id, view(picture));
  Event event;
  // Redraws caused by mapping have to be over before counting starts, or they would be charged to
  // the first case.
  settle();

  struct Case {
    const char* what;
    std::vector<uint32_t> pixels;
    unsigned long requests;
  };
  std::vector<uint32_t> transparent_colour_changed = picture;
  transparent_colour_changed[16 * 32 + 16] = 0x00123456;  // alpha 0: never seen
  std::vector<uint32_t> colour_changed = ring(0xFF0000C0);
  std::vector<uint32_t> mask_changed = colour_changed;
  // The corner was transparent in the ring, so making it opaque changes the shape as well as the
  // image.
  mask_changed[0] = 0xFFFFFFFF;
  // The order matters, as each case is measured against what the previous one left on the window.
  // The first relies on the present() above, and the last repeats its predecessor and so must cost
  // nothing.
  const Case cases[] = {
      {"identical pixels", picture, 0},
      {"only a transparent pixel's colour", transparent_colour_changed, 0},
      {"new colours, same mask: one image", colour_changed, 1},
      {"new mask: image and shape", mask_changed, 2},
      {"back to the same mask again", mask_changed, 0},
  };
  for (const Case& c : cases) {
    unsigned long before = requests();
    b.present(id, view(c.pixels));
    EXPECT_EQ(requests() - before, c.requests) << c.what;
  }

  settle();  // the reshapes above uncover pixels, which are redrawn once
  unsigned long before = requests();
  b.query_pointer();
  EXPECT_EQ(requests() - before, 1u) << "a pointer query is one request";
  before = requests();
  b.wait_event(event, b.now_ms() + 30);
  EXPECT_EQ(requests() - before, 0u) << "waiting sends nothing";
}

TEST_F(X11Backend, WaitEventReturnsAtItsDeadlineWhenNothingHappens) {
  auto& b = display::backend();
  Event event;
  uint64_t start = b.now_ms();
  EXPECT_FALSE(b.wait_event(event, start + 120));
  // Guards against an early return only; a late one would pass, so a busy machine cannot fail this
  // line.
  EXPECT_GE(b.now_ms(), start + 120);
  EXPECT_FALSE(b.wait_event(event, start));  // a deadline in the past returns at once
}

TEST_F(X11Backend, CloseRequestFromTheWindowManagerBecomesAnEvent) {
  auto& b = display::backend();
  display::NativeId id = make_window({100, 100, 32, 32});
  b.show_window(id, true, false);
  flush();
  probe->sync();
  probe->send_close_request(id);
  auto event = next_event(EventKind::close_request);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->window, id);
}

TEST_F(X11Backend, PointerEventsCarryScreenCoordinatesAndMovesAreCompressed) {
  auto& b = display::backend();
  display::NativeId id = make_window({100, 100, 32, 32});
  b.show_window(id, true, false);
  // Opaque everywhere, so that the shape has no holes. Over the centre of the ring the pointer
  // would be on the root window, and its events would not name this one.
  b.present(id, view(std::vector<uint32_t>(32 * 32, 0xFF808080)));
  flush();
  probe->sync();
  ASSERT_TRUE(Probe::eventually([&] { return probe->viewable(id); }, 5000));
  // The last of the five warps, with i = 4, ends at (109, 114), the position that the final motion
  // event must report.
  for (int i = 0; i < 5; ++i) probe->warp(105 + i, 110 + i);
  // A round trip of the back end's own: every move is on its connection
  // once the answer is, however late the server got round to sending them.
  b.query_pointer();
  std::vector<Event> moves;
  Event event;
  uint64_t deadline = b.now_ms() + 300;
  while (b.wait_event(event, deadline)) {
    if (event.kind == EventKind::motion) moves.push_back(event);
  }
  ASSERT_FALSE(moves.empty());
  // Fewer events than warps proves that some were merged; how many depends on timing, so no exact
  // number is expected.
  EXPECT_LT(moves.size(), 5u);
  EXPECT_EQ(moves.back().window, id);
  EXPECT_EQ(moves.back().root_x, 109);
  EXPECT_EQ(moves.back().root_y, 114);

  e2e::Process click({"/usr/bin/xdotool", "mousemove", "120", "125", "click", "3"}, "",
                     server.name());
  ASSERT_EQ(click.wait(5000), 0);
  auto press = next_event(EventKind::button_press);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->button, 3);
  EXPECT_EQ(press->window, id);
  EXPECT_EQ(press->root_x, 120);
  EXPECT_EQ(press->root_y, 125);
  EXPECT_TRUE(next_event(EventKind::button_release));

  auto pointer = b.query_pointer();
  EXPECT_EQ(pointer.x, 120);
  EXPECT_EQ(pointer.y, 125);
}

TEST_F(X11Backend, ConfinedGrabKeepsThePointerInsideItsRectangle) {
  auto& b = display::backend();
  display::NativeId id = make_window({100, 100, 32, 32});
  b.show_window(id, true, false);
  b.present(id, view(std::vector<uint32_t>(32 * 32, 0xFF808080)));
  flush();
  probe->sync();
  ASSERT_TRUE(Probe::eventually([&] { return probe->viewable(id); }, 5000));
  ASSERT_TRUE(b.grab_pointer(id, display::Rect{100, 100, 50, 40}));
  // The target lies outside the grab's rectangle, so the server holds the pointer within x 100 to
  // 149 and y 100 to 139. The same warp after the ungrab must reach 600, 600.
  b.warp_pointer(600, 600);
  auto inside = b.query_pointer();
  EXPECT_GE(inside.x, 100);
  EXPECT_LT(inside.x, 150);
  EXPECT_GE(inside.y, 100);
  EXPECT_LT(inside.y, 140);
  b.ungrab_pointer();
  b.warp_pointer(600, 600);
  auto free = b.query_pointer();
  EXPECT_EQ(free.x, 600);
  EXPECT_EQ(free.y, 600);
}

// The running-copies selection, with the test's client in the part of an
// earlier copy.
TEST_F(X11Backend, RunningCopiesMeetAtASelectionAndTakeItOverWhenTheHolderEnds) {
  auto& b = display::backend();
  auto* d = static_cast<Display*>(probe->display());
  Atom selection = XInternAtom(d, "_OGLET_INSTANCE_k1", False);
  Atom records = XInternAtom(d, "_OGLET_CLASSES", False);
  Window earlier = XCreateSimpleWindow(d, probe->root(), 0, 0, 1, 1, 0, 0, 0);
  const std::string published = "Oglet\n3\nWNDPROC\n";
  // The records are in place before the selection is taken, so whoever finds this owner also finds
  // its records.
  XChangeProperty(d, earlier, records, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(published.data()),
                  static_cast<int>(published.size()));
  XSetSelectionOwner(d, selection, earlier, CurrentTime);
  probe->sync();

  std::string received;
  // True means that another copy already held the key, and its records are handed back. An unheld
  // key, as with k2 below, gives false.
  EXPECT_TRUE(b.claim_instance("k1", received));
  EXPECT_EQ(received, published);
  std::string other;
  EXPECT_FALSE(b.claim_instance("k2", other)) << "another key is another program";

  // The earlier copy ends: this one holds the selection with the records.
  b.claim_instance("k1", received);
  // Destroying the owner window makes the server drop its hold on the selection, which is how the
  // end of a copy shows itself.
  XDestroyWindow(d, earlier);
  probe->sync();
  Window holder = 0;
  ASSERT_TRUE(Probe::eventually(
      [&] {
        Event event;
        // The takeover happens while the back end handles its events, so each round polls it.
        // Until then the owner may be None.
        b.poll_event(event);
        holder = XGetSelectionOwner(d, selection);
        return holder != None && holder != earlier;
      },
      2000));
  EXPECT_EQ(probe->text(holder, "_OGLET_CLASSES"), published);
}

TEST_F(X11Backend, RecordsFromAnotherCopyAreReadWithinABound) {
  auto& b = display::backend();
  auto* d = static_cast<Display*>(probe->display());
  Window earlier = XCreateSimpleWindow(d, probe->root(), 0, 0, 1, 1, 0, 0, 0);
  // One MiB is sixteen times the 64 KiB accepted below. The claim itself must still succeed, since
  // the holder exists whatever its records look like.
  std::string huge(1 << 20, 'x');
  XChangeProperty(d, earlier, XInternAtom(d, "_OGLET_CLASSES", False), XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(huge.data()),
                  static_cast<int>(huge.size()));
  XSetSelectionOwner(d, XInternAtom(d, "_OGLET_INSTANCE_big", False), earlier, CurrentTime);
  probe->sync();
  std::string received;
  EXPECT_TRUE(b.claim_instance("big", received));
  EXPECT_LE(received.size(), 64u * 1024u);
}

TEST_F(X11Backend, SpawnPassesArgumentsWithoutAShell) {
  auto& b = display::backend();
  e2e::TempDir dir;
  // As a single argument this is one odd file name. A shell would split it at the space and the
  // semicolon and run the part in $().
  std::string name = dir.file("a b;touch c $(touch d)");
  ASSERT_TRUE(b.spawn({"/usr/bin/touch", name}));
  EXPECT_TRUE(Probe::eventually([&] { return access(name.c_str(), F_OK) == 0; }, 5000));
  EXPECT_NE(access(dir.file("c").c_str(), F_OK), 0);
  EXPECT_NE(access(dir.file("d").c_str(), F_OK), 0);
  // A program that cannot be started has to be reported to the caller, and so does an empty
  // argument list, which names no program.
  EXPECT_FALSE(b.spawn({dir.file("no-such-program")}));
  EXPECT_FALSE(b.spawn({}));
}

// The whole process ends with a message when the server goes away.
TEST(X11BackendLost, DisplayThatGoesAwayEndsTheProcessWithOneLine) {
  e2e::XServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // The back end is expected to end its process, so it runs in a child and the test itself
  // survives.
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 2);
    setenv("DISPLAY", server.name().c_str(), 1);
    std::string error;
    auto& b = display::backend();
    // Status 3 keeps a failed open apart from the expected 1, and _exit skips the exit handlers
    // inherited from the test program.
    if (!b.open(error)) _exit(3);
    display::WindowSpec spec;
    spec.frame = {10, 10, 32, 32};
    b.show_window(b.create_window(spec), true, false);
    write(out[1], "", 0);
    display::Event event;
    // Nothing in the loop ends it; only the back end's reaction to the lost connection does.
    // Waiting and querying in turn covers an idle connection as well as one in use.
    for (;;) {
      b.wait_event(event, b.now_ms() + 150);
      b.query_pointer();
    }
  }
  // While the parent held its own write end, a read from an empty pipe would block instead of
  // reporting the end.
  close(out[1]);
  // Gives the child time to open the display and enter its loop; a server stopped sooner would
  // test a failed open.
  e2e::sleep_ms(300);
  server.stop();
  int status = 0;
  bool ended = Probe::eventually([&] { return waitpid(child, &status, WNOHANG) == child; }, 5000);
  // A hung child is killed and reaped here, before the assertion leaves the test.
  if (!ended) kill(child, SIGKILL), waitpid(child, &status, 0);
  ASSERT_TRUE(ended) << "the process hung";
  char buffer[256] = {};
  ssize_t n = read(out[0], buffer, sizeof buffer - 1);
  close(out[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // Comparing everything that was read also rules out further messages on stderr. A failed read
  // gives -1 and counts as empty.
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "oglet: lost the connection to the display\n");
}

}  // namespace

namespace {

// With a window manager running, the window still lands exactly where it
// was put, undecorated, and enters the topmost band by asking the manager.
TEST_F(X11Backend, UnderAWindowManagerPlacementAndBandStillHold) {
  if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
  e2e::TempDir home;
  e2e::Process wm;
  ASSERT_TRUE(e2e::start_window_manager(wm, *probe, home.path(), server.name(), 5000))
      << "openbox did not start";
  auto& b = display::backend();
  display::NativeId id = make_window({992, 120, 32, 32}, "Oglet");
  b.show_window(id, true, false);
  b.present(id, view(ring()));
  flush();
  ASSERT_TRUE(Probe::eventually(
      [&] {
        // Mapping now takes an exchange with the manager, so the back end's events are handled in
        // every round.
        settle();
        return probe->viewable(id);
      },
      3000));
  EXPECT_TRUE(Probe::eventually(
      [&] {
        return probe->geometry(id) == Box{992, 120, 32, 32};
      },
      2000))
      << probe->geometry(id).x << "," << probe->geometry(id).y;

  b.set_topmost(id, true);
  flush();
  EXPECT_TRUE(Probe::eventually(
      [&] {
        // The manager may answer the request at any later moment, so the state is read afresh each
        // round until it appears.
        settle();
        auto state = probe->atoms(id, "_NET_WM_STATE");
        return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
      },
      3000));
  b.move_window(id, {500, 400, 32, 32});
  flush();
  EXPECT_TRUE(Probe::eventually(
      [&] {
        return probe->geometry(id) == Box{500, 400, 32, 32};
      },
      2000));
}

}  // namespace
