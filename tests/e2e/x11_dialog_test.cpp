// x11_dialog_test.cpp: dialogs on the X11 back end, read back from the
// server: what the window manager is told, where the dialog lands, its
// frame and the keyboard focus, with a window manager and without one.

// gtest comes first: Xlib defines macros (None, Bool, Status) that its
// templates would otherwise trip over.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/display/backend.h"
#include "platform/display/x11/x11.h"
#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

// Checks how dialogs made by the X11 back end present themselves to a window manager and how they
// behave on the server. The tests create an owner and a dialog through the back end, then read
// hints, geometry and focus back through the probe, a separate client. The first three run without
// a window manager, where the dialog must reach its place and the focus unaided. The last starts
// openbox and compares the frame announced before mapping with the one the window really gets.
class X11Dialog : public e2e::BackendTest {
 protected:
  display::NativeId make_owner() {
    display::WindowSpec spec;
    spec.frame = {10, 10, 32, 32};
    spec.title = "Owner";
    return display::backend().create_window(spec);
  }
  display::NativeId make_dialog(display::NativeId owner, bool close) {
    display::WindowSpec spec;
    spec.frame = {200, 150, 180, 120};
    spec.title = "Choose Eyes";
    spec.owner = owner;
    spec.dialog = true;
    spec.modal = true;
    spec.close_button = close;
    return display::backend().create_window(spec);
  }
  Window input_focus() {
    Window focus = 0;
    int revert = 0;
    // The focus is asked of the server through the probe's connection, so the answer does not rest
    // on what the back end believes.
    XGetInputFocus(static_cast<Display*>(probe->display()), &focus, &revert);
    return focus;
  }
  static bool has(const std::vector<std::string>& list, const char* name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  }
};

TEST_F(X11Dialog, DialogIsDescribedAsAModalFixedSizeTransientDialog) {
  auto& b = display::backend();
  display::NativeId owner = make_owner();
  display::NativeId with_close = make_dialog(owner, true);
  display::NativeId without = make_dialog(owner, false);
  flush();
  probe->sync();
  // The two dialogs differ only in their close button, which must not affect any of these
  // properties.
  for (display::NativeId id : {with_close, without}) {
    EXPECT_EQ(probe->text(id, "_NET_WM_NAME"), "Choose Eyes");
    EXPECT_EQ(probe->atoms(id, "_NET_WM_WINDOW_TYPE"),
              (std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}));
    EXPECT_TRUE(has(probe->atoms(id, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"));
    auto* d = static_cast<Display*>(probe->display());
    Window transient_for = 0;
    ASSERT_TRUE(XGetTransientForHint(d, id, &transient_for));
    EXPECT_EQ(transient_for, owner);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, id, &hints, &supplied));
    // X has no flag for a fixed size; equal minimum and maximum sizes, here 180 by 120, express
    // it.
    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize)) << "not resizable";
    EXPECT_EQ(hints.min_width, 180);
    EXPECT_EQ(hints.max_width, 180);
    EXPECT_EQ(hints.min_height, 120);
    EXPECT_EQ(hints.max_height, 120);
  }
  // The extents come from a window manager, so without one the result is empty, not a frame of
  // zeros.
  EXPECT_FALSE(b.frame_extents(with_close)) << "no window manager: no frame to report";
}

// A dialog's Motif hints follow what its frame offers: moved always;
// closed, minimized or maximized, with the window menu and the buttons for
// it, only when its style says so; resized never.
TEST_F(X11Dialog, MotifHintsOfferWhatTheDialogsFrameHasAndNothingElse) {
  // Functions: 4 move, 8 minimize, 16 maximize, 32 close. Decorations:
  // 2 border, 8 title, 16 menu, 32 minimize, 64 maximize.
  struct Case {
    const char* what;
    // The three style flags go into the window spec, and the two masks are the hints expected for
    // them. Move, border and title appear in every row.
    bool close, minimize, maximize;
    long functions, decorations;
  } cases[] = {
      {"a system menu", true, false, false, 4 | 32, 2 | 8 | 16},
      {"nothing", false, false, false, 4, 2 | 8},
      {"both boxes", true, true, true, 4 | 8 | 16 | 32, 2 | 8 | 16 | 32 | 64},
      {"a minimize box alone", false, true, false, 4 | 8, 2 | 8 | 32},
  };
  display::NativeId owner = make_owner();
  for (const Case& c : cases) {
    display::WindowSpec spec;
    spec.frame = {200, 150, 180, 120};
    spec.title = c.what;
    spec.owner = owner;
    spec.dialog = true;
    spec.modal = true;
    spec.close_button = c.close;
    spec.minimize_box = c.minimize;
    spec.maximize_box = c.maximize;
    display::NativeId id = display::backend().create_window(spec);
    flush();
    probe->sync();
    // The leading 3 marks both functions and decorations as valid. For a system menu alone the
    // whole property is 3, 36, 26, 0, 0; with both boxes the masks grow to 60 and 122.
    EXPECT_EQ(probe->cardinals(id, "_MOTIF_WM_HINTS"),
              (std::vector<long>{3, c.functions, c.decorations, 0, 0}))
        << c.what;
  }
}

TEST_F(X11Dialog, WithoutAWindowManagerTheDialogOpensAtItsPlaceWithTheFocus) {
  auto& b = display::backend();
  display::NativeId owner = make_owner();
  b.show_window(owner, true, false);
  display::NativeId id = make_dialog(owner, true);
  // The last argument differs from the owner's call above: the owner is shown without asking for
  // the focus, the dialog asks for it.
  b.show_window(id, true, true);
  flush();
  ASSERT_TRUE(Probe::eventually([&] { return probe->viewable(id); }, 5000));
  EXPECT_EQ(probe->geometry(id), (Box{200, 150, 180, 120}));
  // With no manager to hand out the focus, the back end has to set it itself. The server accepts
  // that only for a viewable window, hence the wait before.
  EXPECT_TRUE(Probe::eventually([&] { return input_focus() == id; }, 5000));
}

TEST_F(X11Dialog, UnderAWindowManagerTheFrameIsReportedAndTheClientLandsWhereAsked) {
  if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
  e2e::TempDir home;
  e2e::Process wm;
  ASSERT_TRUE(e2e::start_window_manager(wm, *probe, home.path(), server.name(), 5000))
      << "openbox did not start";
  auto& b = display::backend();
  display::NativeId owner = make_owner();
  b.show_window(owner, true, false);
  display::NativeId id = make_dialog(owner, true);
  // Asked before show_window, because a caller needs the frame's size to choose a place before the
  // dialog appears.
  std::optional<display::FrameExtents> e = b.frame_extents(id);
  ASSERT_TRUE(e) << "asked before mapping, the manager says what frame it will give";
  EXPECT_GT(e->top, e->left) << "a title bar over the border";
  EXPECT_GE(e->left, 0);
  b.show_window(id, true, true);
  flush();
  ASSERT_TRUE(Probe::eventually(
      [&] {
        settle();
        return probe->viewable(id);
      },
      3000));
  EXPECT_TRUE(Probe::eventually(
      [&] {
        // The position asked for is that of the client area, so the frame must lie around it and
        // not push it down by the title bar's height.
        return probe->geometry(id) == Box{200, 150, 180, 120};
      },
      2000))
      << probe->geometry(id).x << "," << probe->geometry(id).y;
  EXPECT_TRUE(Probe::eventually(
      [&] {
        // The manager decides on the focus after mapping, and settle() keeps the back end
        // answering meanwhile.
        settle();
        return input_focus() == id;
      },
      3000))
      << "the dialog takes the keyboard focus";
  std::vector<long> reported = probe->cardinals(id, "_NET_FRAME_EXTENTS");
  ASSERT_EQ(reported.size(), 4u);
  // The property lists left, right, top, bottom in that order. Equality shows that the early
  // answer matched the frame the manager finally drew.
  EXPECT_EQ(reported, (std::vector<long>{e->left, e->right, e->top, e->bottom}));
}

}  // namespace
