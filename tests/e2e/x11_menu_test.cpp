// x11_menu_test.cpp: pop-up menus of the layer on a private Xvfb, with and
// without a window manager: the menu window as the server and a window
// manager see it, above a topmost window, with the pointer and the keys
// grabbed, inside a cursor clip, gone before its command is handled; and a
// grab that another client holds.
//
// The menu runs in this process, over the X11 back end. While it is up the
// test acts from the owner's timer, which the menu's loop keeps ticking:
// each tick runs the next step of a script until that step says it is done.

// gtest comes first: Xlib defines macros (None, Bool, Status) that its
// templates would otherwise trip over.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

#include "platform/display/x11/x11.h"
#include "platform/kernel/startup.h"
#include "platform/user/menus/geometry.h"
#include "platform/user/user_internal.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr int kWaitMs = 5000;
constexpr UINT kTickMs = 20;
constexpr int kStepTicks = kWaitMs / int(kTickMs);

// A step runs at each tick until it answers true.
using Step = std::function<bool()>;

std::deque<Step> steps;
int step_ticks = 0;
bool step_timed_out = false;
std::vector<WPARAM> commands;
std::function<void()> on_command;
int ticks_seen = 0;

LRESULT CALLBACK owner_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) ++ticks_seen;
  if (message == WM_TIMER && !steps.empty()) {
    if (steps.front()()) {
      steps.pop_front();
      step_ticks = 0;
    } else if (++step_ticks > kStepTicks) {
      // A step that never came true: give up the menu by taking its capture.
      step_timed_out = true;
      steps.clear();
      ReleaseCapture();
    }
    return 0;
  }
  if (message == WM_COMMAND) {
    commands.push_back(wParam);
    if (on_command) on_command();
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The root's child that holds the window: the window itself, or the frame a
// window manager put it in.
Window top_of(Display* d, Window w) {
  for (int depth = 0; depth < 16; ++depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return w;
    w = parent;
  }
  return 0;
}

// Where the window stands among the root's children, 0 at the bottom.
int stacking_of(Display* d, Window w) {
  Window top = top_of(d, w);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!top || !XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return -1;
  int index = -1;
  for (unsigned i = 0; i < count; ++i)
    if (children[i] == top) index = int(i);
  if (children) XFree(children);
  return index;
}

class X11Menu : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    steps.clear();
    step_ticks = 0;
    step_timed_out = false;
    commands.clear();
    on_command = nullptr;
    ASSERT_TRUE(server.ok()) << server.error();
    probe = std::make_unique<Probe>(server.name());
    ASSERT_TRUE(probe->ok());
    probe->set_root_colour(0x3050A0);
    if (GetParam()) {
      if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
      ASSERT_TRUE(e2e::start_window_manager(wm, *probe, home.path(), server.name(), kWaitMs))
          << "openbox did not start";
    }
    setenv("DISPLAY", server.name().c_str(), 1);
    kernel::Startup startup;
    std::string error;
    ASSERT_TRUE(kernel::start_program(startup, error)) << error;
    started = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = owner_proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "MenuOwner";
    ASSERT_TRUE(RegisterClass(&wc));
    // A topmost window under where the menu opens.
    owner = CreateWindow("MenuOwner", "menu owner", WS_POPUP, 300, 200, 300, 250, nullptr, nullptr,
                         nullptr, nullptr);
    ASSERT_TRUE(owner);
    SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    owner_xid = user::find(owner)->native;
    ASSERT_TRUE(Probe::eventually(
        [&] {
          pump();
          return probe->viewable(owner_xid) && probe->pixels({400, 300, 1, 1})[0] == 0;
        },
        kWaitMs));
    SetTimer(owner, 1, kTickMs, nullptr);
  }

  void TearDown() override {
    if (started) kernel::end_program();
  }

  // Takes and dispatches what is ready.
  static void pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  // Runs the program's own loop until the menu's command (if any) has come,
  // for at most a little while.
  void settle() {
    uint64_t until = GetTickCount() + 300;
    while (GetTickCount() < until) {
      pump();
      e2e::sleep_ms(5);
    }
  }

  BOOL track(HMENU menu, UINT flags, int x, int y) {
    BOOL result = TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
    EXPECT_FALSE(step_timed_out) << "a step never came true";
    EXPECT_TRUE(steps.empty()) << "the menu closed before its script ended";
    return result;
  }

  static HMENU make_menu() {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 101, "Close\tAlt+F4");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 102, "Choose eyes...");
    AppendMenu(menu, MF_STRING, 199, "Help...");
    return menu;
  }

  static Window menu_xid() {
    std::optional<menus::OpenMenu> m = menus::open_menu();
    if (!m) return 0;
    user::Window* w = user::find(m->window);
    return w ? Window(w->native) : 0;
  }

  // The menu is on the server and painted: its first entry's check-mark
  // column shows the menu colour.
  bool menu_shown() {
    std::optional<menus::OpenMenu> m = menus::open_menu();
    Window xid = menu_xid();
    if (!m || !xid || !probe->viewable(xid)) return false;
    return probe->pixels({int(m->entries[0].left) + 2, int(m->entries[0].top) + 2, 1, 1})[0] ==
           0xFFFFFF;
  }

  void run(const std::vector<std::string>& xdotool_args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), xdotool_args.begin(), xdotool_args.end());
    e2e::Process p(argv, "", server.name());
    EXPECT_EQ(p.wait(kWaitMs), 0) << p.stderr_text();
  }

  POINT entry_centre(int i) {
    std::optional<menus::OpenMenu> m = menus::open_menu();
    if (!m) return {0, 0};
    const RECT& r = m->entries[size_t(i)];
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  POINT pointer() {
    auto* d = static_cast<Display*>(probe->display());
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, probe->root(), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }

  e2e::XServer server;
  e2e::TempDir home;
  e2e::Process wm;
  std::unique_ptr<Probe> probe;
  bool started = false;
  HWND owner = nullptr;
  Window owner_xid = 0;
};

INSTANTIATE_TEST_SUITE_P(WindowManager, X11Menu, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Openbox") : std::string("Bare");
                         });

TEST_P(X11Menu, APopupMenuWindowAboveATopmostOneWithThePointerAndKeysGrabbed) {
  auto* d = static_cast<Display*>(probe->display());
  HMENU menu = make_menu();
  Window xid = 0;
  steps = {
      [&] { return menu_shown(); },
      [&] {
        xid = menu_xid();
        EXPECT_TRUE(probe->override_redirect(xid));
        EXPECT_EQ(probe->atoms(xid, "_NET_WM_WINDOW_TYPE"),
                  std::vector<std::string>{"_NET_WM_WINDOW_TYPE_POPUP_MENU"});
        EXPECT_EQ(probe->geometry(xid).x, 320);
        EXPECT_EQ(probe->geometry(xid).y, 220);
        EXPECT_GT(stacking_of(d, xid), stacking_of(d, owner_xid));
        // Nobody else can take the pointer or the keys meanwhile.
        EXPECT_EQ(XGrabPointer(d, probe->root(), False, ButtonPressMask, GrabModeAsync,
                               GrabModeAsync, 0, 0, CurrentTime),
                  AlreadyGrabbed);
        EXPECT_EQ(XGrabKeyboard(d, probe->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
                  AlreadyGrabbed);
        // The owner goes out of the topmost band and back in, as the eye
        // window does while its menu is up; the menu stays on top.
        SetWindowPos(owner, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return true;
      },
      [&] {
        // Give the window manager time to restack.
        return step_ticks >= 10;
      },
      [&] {
        EXPECT_GT(stacking_of(d, xid), stacking_of(d, owner_xid));
        EXPECT_TRUE(menu_shown()) << "what shows at the menu's place is the menu";
        run({"key", "Down", "Return"});
        return true;
      },
  };
  bool menu_gone_at_command = false;
  on_command = [&] {
    XSync(x11::state().display, False);
    menu_gone_at_command = !menus::open_menu() && !x11::find_window(xid) && !probe->viewable(xid);
  };
  EXPECT_TRUE(track(menu, TPM_RIGHTBUTTON, 320, 220));
  EXPECT_TRUE(commands.empty()) << "the command waits for the loop outside the menu";
  settle();
  EXPECT_EQ(commands, std::vector<WPARAM>{101});
  EXPECT_TRUE(menu_gone_at_command);
  DestroyMenu(menu);
}

TEST_P(X11Menu, TheCursorClipHoldsWhileTheMenuHasThePointer) {
  RECT clip{2, 2, 1022, 766};
  ClipCursor(&clip);
  HMENU menu = make_menu();
  steps = {
      [&] { return menu_shown(); },
      [&] {
        probe->warp(0, 0);
        probe->sync();
        return pointer().x == 2 && pointer().y == 2;
      },
      [&] {
        probe->warp(1023, 767);
        probe->sync();
        return pointer().x == 1021 && pointer().y == 765;
      },
      [&] {
        // The menu still hears the pointer: a click on an entry chooses it.
        POINT p = entry_centre(2);
        run({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
        return true;
      },
  };
  EXPECT_TRUE(track(menu, TPM_LEFTBUTTON, 320, 220));
  // The clip outlives the menu until it is freed, and then goes at once.
  probe->warp(0, 0);
  probe->sync();
  EXPECT_EQ(pointer().x, 2);
  ClipCursor(nullptr);
  EXPECT_TRUE(Probe::eventually(
      [&] {
        probe->warp(0, 0);
        probe->sync();
        return pointer().x == 0 && pointer().y == 0;
      },
      kWaitMs));
  settle();
  EXPECT_EQ(commands, std::vector<WPARAM>{102});
  DestroyMenu(menu);
}

// Override-redirect windows (menus) that were mapped since the last call,
// as the root's substructure events tell.
int menus_mapped(Display* d) {
  XSync(d, False);
  int n = 0;
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify && e.xmap.override_redirect) ++n;
  }
  return n;
}

TEST_P(X11Menu, AGrabAnotherClientHoldsIsGivenUpAndNothingStays) {
  auto* d = static_cast<Display*>(probe->display());
  XSelectInput(d, probe->root(), SubstructureNotifyMask);
  menus_mapped(d);
  ASSERT_EQ(XGrabPointer(d, probe->root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0,
                         0, CurrentTime),
            GrabSuccess);
  XSync(d, False);
  HMENU menu = make_menu();
  const int ticks_before = ticks_seen;
  EXPECT_FALSE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 320, 220, 0, owner, nullptr));
  // The owner's timer ticked while the menu waited for the pointer.
  EXPECT_GE(ticks_seen - ticks_before, 1);
  // The menu never showed, not even for a moment.
  EXPECT_EQ(menus_mapped(d), 0);
  EXPECT_FALSE(menus::open_menu());
  EXPECT_EQ(GetCapture(), nullptr);
  // Nothing of ours holds the pointer or the keys.
  EXPECT_EQ(XGrabKeyboard(d, probe->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XUngrabKeyboard(d, CurrentTime);
  // Once the other client lets go, the menu opens as ever.
  XUngrabPointer(d, CurrentTime);
  XSync(d, False);
  steps = {[&] { return menu_shown(); },
           [&] {
             run({"key", "Escape"});
             return true;
           }};
  EXPECT_TRUE(track(menu, TPM_RIGHTBUTTON, 320, 220));
  settle();
  EXPECT_TRUE(commands.empty());
  DestroyMenu(menu);
}

// The other client lets go while the menu waits for the pointer and the
// keys: the menu opens then, with both.
TEST_P(X11Menu, AGrabLetGoWhileTheMenuWaitsOpensIt) {
  auto* d = static_cast<Display*>(probe->display());
  ASSERT_EQ(XGrabPointer(d, probe->root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0,
                         0, CurrentTime),
            GrabSuccess);
  ASSERT_EQ(XGrabKeyboard(d, probe->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(d, False);
  HMENU menu = make_menu();
  bool shown_while_held = false;
  steps = {[&] {
             // A tick while the menu waits: it is not on the screen yet.
             shown_while_held = menus::open_menu().has_value();
             XUngrabPointer(d, CurrentTime);
             XUngrabKeyboard(d, CurrentTime);
             XSync(d, False);
             return true;
           },
           [&] { return menu_shown(); },
           [&] {
             run({"key", "Down", "Return"});
             return true;
           }};
  EXPECT_TRUE(track(menu, TPM_RIGHTBUTTON, 320, 220));
  EXPECT_FALSE(shown_while_held);
  settle();
  EXPECT_EQ(commands, std::vector<WPARAM>{101}) << "the keys were the menu's";
  DestroyMenu(menu);
}

// Keys another client keeps: the menu opens once it has waited for them,
// worked by the mouse; a click elsewhere closes it.
TEST_P(X11Menu, KeysAnotherClientKeepsLeaveAMenuOfTheMouse) {
  auto* d = static_cast<Display*>(probe->display());
  ASSERT_EQ(XGrabKeyboard(d, probe->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(d, False);
  HMENU menu = make_menu();
  steps = {[&] { return menu_shown(); },
           [&] {
             run({"mousemove", "10", "10", "click", "1"});
             return true;
           }};
  EXPECT_TRUE(track(menu, TPM_RIGHTBUTTON, 320, 220));
  settle();
  EXPECT_TRUE(commands.empty());
  XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  DestroyMenu(menu);
}

}  // namespace
