// oglet_mouse_test.cpp: the built program's mouse on a private Xvfb, with
// and without a window manager: drags made with xdotool move the real
// window, keep it on the screen and save where it was dropped; a click and
// a right press open the menu where they happened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/probe.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr int wait_ms = 5000;

// What happens to one file in a directory: how often it is opened and how
// often it is replaced (written to a temporary file and renamed over).
class FileWatch {
 public:
  FileWatch(const std::string& directory, std::string name) : name_(std::move(name)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, directory.c_str(), IN_OPEN | IN_MOVED_TO);
  }
  ~FileWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  struct Counts {
    int opens = 0, replacements = 0;
  };
  // What happened since the last call.
  Counts take() {
    Counts c;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->len > 0 && name_ == e->name) {
          if (e->mask & IN_OPEN) ++c.opens;
          if (e->mask & IN_MOVED_TO) ++c.replacements;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return c;
  }

 private:
  int fd_ = -1;
  std::string name_;
};

// A 1024 by 768 screen, the program's window at (400, 300), and openbox
// running when the test's parameter says so.
class OgletMouse : public ::testing::TestWithParam<bool>, protected e2e::ProgramSession {
 protected:
  void SetUp() override {
    open();
    if (HasFatalFailure()) return;
    if (GetParam()) start_openbox();
  }

  // Presses the left button at (x, y) and moves the pointer to (to_x, to_y)
  // in steps, as a hand would, leaving the button down.
  void press_and_move(int x, int y, int to_x, int to_y) {
    xdotool({"mousemove", "--", std::to_string(x), std::to_string(y)});
    xdotool({"mousedown", "1"});
    for (int k = 1; k <= 4; ++k) {
      e2e::sleep_ms(40);
      xdotool({"mousemove", "--", std::to_string(x + (to_x - x) * k / 4),
               std::to_string(y + (to_y - y) * k / 4)});
    }
  }

  // Where the server has the pointer.
  std::pair<int, int> pointer() {
    auto* d = static_cast<Display*>(probe->display());
    Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(d, probe->root(), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }

  bool at(unsigned long w, const Box& place) {
    return Probe::eventually([&] { return probe->geometry(w) == place; }, wait_ms);
  }
};

TEST_P(OgletMouse, DragMovesTheWindowAndWritesBothKeys) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  FileWatch watch(dir.path(), "OGLET.INI");
  ASSERT_TRUE(watch.ok());
  // Grabbed on the left eye, 10 pixels in and 8 down.
  press_and_move(410, 308, 610, 208);
  EXPECT_TRUE(at(w, {600, 200, 32, 32})) << "follows the pointer while the button is down";
  // Nothing reads or writes the settings while the window is dragged.
  const FileWatch::Counts during = watch.take();
  EXPECT_EQ(during.opens, 0);
  EXPECT_EQ(during.replacements, 0);
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(
      Probe::eventually([&] { return ini() == "[OGLET]\nLAST_X=600\nLAST_Y=200\n"; }, wait_ms))
      << ini();
  // Both keys are written at the drop, together, in one replacement.
  e2e::sleep_ms(200);
  EXPECT_EQ(watch.take().replacements, 1);
  EXPECT_EQ(probe->geometry(w), (Box{600, 200, 32, 32}));
  EXPECT_TRUE(oglet.running());
}

// Pushed far past each edge, the window stops against it, during the drag
// and after the drop, and the edge is what is saved.
TEST_P(OgletMouse, DragPastEachEdgeKeepsTheWindowOnTheScreen) {
  struct Case {
    const char* edge;
    int to_x, to_y;
    Box place;
    const char* saved;
  } cases[] = {
      {"left", -400, 308, {0, 300, 32, 32}, "LAST_X=0\nLAST_Y=300\n"},
      {"top", 10, -400, {0, 0, 32, 32}, "LAST_X=0\nLAST_Y=0\n"},
      {"right", 1500, 8, {992, 0, 32, 32}, "LAST_X=32767\nLAST_Y=0\n"},
      {"bottom", 1002, 1200, {992, 736, 32, 32}, "LAST_X=32767\nLAST_Y=32767\n"},
  };
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  Box now = {400, 300, 32, 32};
  for (const Case& c : cases) {
    press_and_move(now.x + 10, now.y + 8, c.to_x, c.to_y);
    EXPECT_TRUE(at(w, c.place)) << c.edge << ": " << probe->geometry(w).x << ","
                                << probe->geometry(w).y;
    // The pointer is held where the grab point keeps the window on screen.
    const auto [px, py] = pointer();
    EXPECT_EQ(px - 10, c.place.x) << c.edge;
    EXPECT_EQ(py - 8, c.place.y) << c.edge;
    xdotool({"mouseup", "1"});
    const std::string expected = std::string("[OGLET]\n") + c.saved;
    EXPECT_TRUE(Probe::eventually([&] { return ini() == expected; }, wait_ms))
        << c.edge << ": " << ini();
    EXPECT_EQ(probe->geometry(w), c.place) << c.edge;
    now = c.place;
  }
}

// A burst of moves that arrives while the program is busy is one move of
// the window, to the last place; the band is entered once when the drag
// starts and left once when it ends, however many moves come between.
TEST_P(OgletMouse, DragMovesOncePerBurstAndChangesTheBandOnce) {
  if (GetParam()) GTEST_SKIP() << "counted on the bare server, where the program moves its window";
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  auto* d = static_cast<Display*>(probe->display());
  XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
  probe->sync();
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  int moves = 0, band_changes = 0;
  Box last{};
  auto count = [&] {
    probe->sync();
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ConfigureNotify && e.xconfigure.window == w) {
        ++moves;
        last = {e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height};
      } else if (e.type == PropertyNotify && e.xproperty.atom == state) {
        ++band_changes;
      }
    }
  };
  press_and_move(410, 308, 450, 340);
  ASSERT_TRUE(at(w, {440, 332, 32, 32}));
  count();
  moves = 0;
  // The program stopped, forty moves queue up for it.
  ASSERT_EQ(kill(oglet.pid(), SIGSTOP), 0);
  for (int k = 1; k <= 40; ++k) {
    xdotool({"mousemove", std::to_string(450 + 5 * k), std::to_string(340 + 2 * k)});
  }
  // Every move made on the server before the program goes on.
  EXPECT_TRUE(Probe::eventually(
      [&] {
        Window root, child;
        int x = 0, y = 0, wx, wy;
        unsigned mask;
        XQueryPointer(d, probe->root(), &root, &child, &x, &y, &wx, &wy, &mask);
        return x == 650 && y == 420;
      },
      wait_ms));
  ASSERT_EQ(kill(oglet.pid(), SIGCONT), 0);
  EXPECT_TRUE(at(w, {640, 412, 32, 32}));
  e2e::sleep_ms(200);
  count();
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(last, (Box{640, 412, 32, 32}));
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(
      Probe::eventually([&] { return ini() == "[OGLET]\nLAST_X=640\nLAST_Y=412\n"; }, wait_ms));
  // The place reaches the disk before the display hears that the window
  // leaves the band (the write waits for the disk, and the program's
  // requests wait for it in their buffer), so the new state is waited for.
  EXPECT_TRUE(Probe::eventually(
      [&] {
        const auto atoms = probe->atoms(w, "_NET_WM_STATE");
        return std::find(atoms.begin(), atoms.end(), "_NET_WM_STATE_ABOVE") == atoms.end();
      },
      wait_ms));
  e2e::sleep_ms(200);
  count();
  // Into the topmost band at the first move, out of it at the drop.
  EXPECT_EQ(band_changes, 2);
}

unsigned long menu_window(Probe& probe) { return probe.popup_menu(); }

// A right press opens the menu at once at the press point; its release
// there leaves it open; Escape closes it and the program runs on.
TEST_P(OgletMouse, RightPressOpensTheMenuAtThePressPointAndEscapeClosesIt) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  xdotool({"mousemove", "410", "308"});
  xdotool({"mousedown", "3"});
  unsigned long menu = 0;
  ASSERT_TRUE(Probe::eventually([&] { return (menu = menu_window(*probe)) != 0; }, wait_ms));
  const Box at = probe->geometry(menu);
  EXPECT_EQ(at.x, 410);
  EXPECT_EQ(at.y, 308);
  EXPECT_GT(at.width, 96);
  EXPECT_GT(at.height, 4 * 16);
  xdotool({"mouseup", "3"});
  e2e::sleep_ms(200);
  EXPECT_NE(menu_window(*probe), 0u) << "the release where the menu opened chooses nothing";
  // While it is up the pointer keeps off the outermost two pixels.
  xdotool({"mousemove", "--", "-50", "-50"});
  EXPECT_TRUE(Probe::eventually([&] { return pointer() == std::pair(2, 2); }, wait_ms))
      << pointer().first << "," << pointer().second;
  xdotool({"mousemove", "5000", "5000"});
  EXPECT_TRUE(Probe::eventually([&] { return pointer() == std::pair(1021, 765); }, wait_ms))
      << pointer().first << "," << pointer().second;
  xdotool({"mousemove", "410", "308"});
  xdotool({"key", "Escape"});
  EXPECT_TRUE(Probe::eventually([&] { return menu_window(*probe) == 0; }, wait_ms));
  // And is free again once it has gone.
  xdotool({"mousemove", "0", "0"});
  EXPECT_TRUE(Probe::eventually([&] { return pointer() == std::pair(0, 0); }, wait_ms));
  e2e::sleep_ms(200);
  EXPECT_TRUE(oglet.running());
  EXPECT_TRUE(probe->viewable(w));
  EXPECT_EQ(ini(), "[OGLET]\nLAST_X=400\nLAST_Y=300\n");
}

// A face kept on top leaves the topmost band while its menu is up, once it
// paints, and is back in it as soon as the menu has gone.
TEST_P(OgletMouse, TopmostFaceLeavesTheBandWhileTheMenuIsUp) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\nTOPMOST=1\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  auto above = [&] {
    const auto state = probe->atoms(w, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  };
  ASSERT_TRUE(Probe::eventually(above, wait_ms));
  xdotool({"mousemove", "410", "308"});
  xdotool({"mousedown", "3"});
  ASSERT_TRUE(Probe::eventually([&] { return menu_window(*probe) != 0; }, wait_ms));
  xdotool({"mouseup", "3"});
  // Far down and to the left, off the menu: the eyes turn, the face paints.
  xdotool({"mousemove", "100", "700"});
  EXPECT_TRUE(Probe::eventually([&] { return !above(); }, wait_ms));
  xdotool({"key", "Escape"});
  EXPECT_TRUE(Probe::eventually([&] { return menu_window(*probe) == 0; }, wait_ms));
  EXPECT_TRUE(Probe::eventually(above, wait_ms));
}

// A click without a move opens the menu where the button came up; Down
// highlights Close and Enter chooses it: the program ends with 0.
TEST_P(OgletMouse, ClickOpensTheMenuAndCloseEndsTheProgram) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  xdotool({"mousemove", "420", "306", "click", "1"});
  unsigned long menu = 0;
  ASSERT_TRUE(Probe::eventually([&] { return (menu = menu_window(*probe)) != 0; }, wait_ms));
  EXPECT_EQ(probe->geometry(menu).x, 420);
  EXPECT_EQ(probe->geometry(menu).y, 306);
  xdotool({"key", "Down"});
  xdotool({"key", "Return"});
  EXPECT_EQ(oglet.wait(wait_ms), 0) << oglet.stderr_text();
  EXPECT_EQ(ini(), "[OGLET]\nLAST_X=400\nLAST_Y=300\n");
}

// Keys chained straight after the click that opens the menu, in one
// xdotool command, as a script drives the program: none is lost, whether
// the menu has taken the keyboard by then or not. Each run is a fresh
// program, whose face has never had the focus.
TEST_P(OgletMouse, KeysChainedAfterTheOpeningClickChooseClose) {
  // A window manager holds a click back while it decides what the click
  // means to it, and keys typed meanwhile overtake it; that is not
  // settled yet.
  if (GetParam()) GTEST_SKIP() << "keys overtake a click the window manager holds";
  const std::vector<std::vector<std::string>> commands = {
      {"mousemove", "420", "306", "mousedown", "3", "mouseup", "3", "key", "Down", "Return"},
      {"mousemove", "420", "306", "click", "1", "key", "Down", "Return"},
  };
  for (const auto& command : commands) {
    for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE(command[4] + " " + command[5] + ", run " + std::to_string(run));
      settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
      ASSERT_NE(start({400, 300, 32, 32}), 0u);
      xdotool(command);
      int code = oglet.wait(wait_ms);
      EXPECT_EQ(code, 0) << oglet.stderr_text();
      if (code != 0) {
        oglet.kill_now();
        oglet.wait(wait_ms);
      }
      ASSERT_TRUE(
          Probe::eventually([&] { return probe->windows_named("Oglet").empty(); }, wait_ms));
    }
  }
}

// SIGTERM, SIGINT and SIGHUP close the program as Close does, from its own
// loop, from a menu and in the middle of a drag: exit status 0, the window
// gone, the settings as they were.
TEST_P(OgletMouse, SignalsEndTheProgramAsCloseDoes) {
  const std::string before = "[OGLET]\nLAST_X=400\nLAST_Y=300\n";
  struct Case {
    int sig;
    const char* where;
  } cases[] = {
      {SIGTERM, "loop"}, {SIGINT, "loop"}, {SIGHUP, "loop"}, {SIGTERM, "menu"}, {SIGTERM, "drag"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << strsignal(c.sig) << " in the " << c.where);
    settings(before);
    ASSERT_NE(start({400, 300, 32, 32}), 0u);
    if (std::string(c.where) == "menu") {
      xdotool({"mousemove", "410", "308", "mousedown", "3"});
      ASSERT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms));
    } else if (std::string(c.where) == "drag") {
      press_and_move(410, 308, 610, 208);
    }
    ASSERT_EQ(kill(oglet.pid(), c.sig), 0);
    int code = oglet.wait(wait_ms);
    EXPECT_EQ(code, 0) << oglet.stderr_text();
    if (code != 0) oglet.kill_now();
    xdotool({"mouseup", std::string(c.where) == "menu" ? "3" : "1"});
    EXPECT_EQ(ini(), before);
    EXPECT_TRUE(Probe::eventually([&] { return probe->windows_named("Oglet").empty(); }, wait_ms));
  }
}

INSTANTIATE_TEST_SUITE_P(WindowManager, OgletMouse, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Openbox") : std::string("Bare");
                         });

}  // namespace
