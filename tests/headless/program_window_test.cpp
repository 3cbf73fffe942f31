// Whole-program tests of the eye window's life: where it appears, its band,
// its title, a second copy, the timer that cannot be had, and closing with
// nothing left behind.
#include <gtest/gtest.h>

#include <string>

#include "platform/diag.h"
#include "tests/headless/harness.h"
#include "window/program_state.h"

namespace {

size_t live(core::Kind kind) { return diag::live_objects(kind); }

TEST(ProgramWindow, WithoutSettingsStartsAtTenTenAndWritesNothing) {
  harness::Run run;
  run.ticks = 3;
  harness::Frame at;
  run.each_tick = [&](int) {
    const auto eye = harness::eye_window();
    ASSERT_TRUE(eye.has_value());
    at = {eye->frame.x, eye->frame.y, eye->frame.width, eye->frame.height};
    EXPECT_EQ(eye->title, "Oglet");
    EXPECT_FALSE(eye->topmost);
  };
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(at.x, 10);
  EXPECT_EQ(at.y, 10);
  EXPECT_FALSE(std::filesystem::exists(run.dir / "OGLET.INI"));
}

TEST(ProgramWindow, SavedEdgeAnchorPlacesAgainstTheEdgesOfAnyScreen) {
  struct Case {
    int width, height, x, y;
  } cases[] = {{640, 480, 608, 448}, {1024, 768, 992, 736}, {800, 32, 768, 0}};
  for (const Case& c : cases) {
    harness::Run run;
    run.settings = "[OGLET]\nLAST_X=32767\nLAST_Y=32767\n";
    run.options.screen_width = c.width, run.options.screen_height = c.height;
    run.ticks = 1;
    harness::Frame at;
    run.each_tick = [&](int) {
      const auto eye = harness::eye_window();
      ASSERT_TRUE(eye.has_value());
      at = {eye->frame.x, eye->frame.y, 32, 32};
    };
    EXPECT_EQ(run.go(), 0);
    EXPECT_EQ(at.x, c.x) << c.width;
    EXPECT_EQ(at.y, c.y) << c.height;
    EXPECT_EQ(run.ini(), run.settings);  // placing is not saving
  }
}

// A new screen width is noticed at the next paint: the window goes back to
// its saved place within the new screen, an anchored one against the edge.
TEST(ProgramWindow, ScreenWidthChangeReplacesAtTheNextPaint) {
  harness::Run run;
  run.settings = "[OGLET]\nLAST_X=32767\nLAST_Y=100\n";
  run.options.screen_width = 1024, run.options.screen_height = 768;
  // Down and to the left of the eyes, where the pointer stays when the
  // screen shrinks under it.
  run.pointer_x = 100, run.pointer_y = 700;
  run.ticks = 6;
  std::vector<harness::Frame> at;
  run.each_tick = [&](int tick) {
    const auto eye = harness::eye_window();
    ASSERT_TRUE(eye.has_value());
    at.push_back({eye->frame.x, eye->frame.y, 32, 32});
    if (tick == 2) headless::set_screen_size(800, 600);
  };
  EXPECT_EQ(run.go(), 0);
  ASSERT_EQ(at.size(), 6u);
  EXPECT_EQ(at[2].x, 992);
  // The gaze has not changed, but a change of screen size has every window
  // painted again, and that paint places the eye window against the new edge.
  EXPECT_EQ(at[3].x, 768);
  EXPECT_EQ(at[3].y, 100);
  EXPECT_EQ(at[5].x, 768);
  EXPECT_EQ(run.ini(), run.settings);
}

TEST(ProgramWindow, TopmostSettingPutsTheWindowInTheTopmostBand) {
  struct Case {
    const char* line;
    bool topmost;
  } cases[] = {{"TOPMOST=1\n", true},  {"TOPMOST=2\n", true},
               {"TOPMOST=-1\n", true}, {"TOPMOST= 1\n", true},
               {"TOPMOST=0\n", false}, {"TOPMOST=yes\n", false},
               {"TOPMOST=\n", false},  {"", false}};
  for (const Case& c : cases) {
    harness::Run run;
    run.settings = std::string("[OGLET]\n") + c.line;
    run.ticks = 1;
    bool topmost = !c.topmost;
    run.each_tick = [&](int) {
      const auto eye = harness::eye_window();
      ASSERT_TRUE(eye.has_value());
      topmost = eye->topmost;
    };
    EXPECT_EQ(run.go(), 0);
    EXPECT_EQ(topmost, c.topmost) << c.line;
  }
}

// The band is applied at each paint: out of the topmost band while a menu or
// the About box is up, whatever the setting; into it when the setting is on;
// and no change at all once the setting is turned off.
TEST(ProgramWindow, EachPaintAppliesTheTopmostRule) {
  harness::Run run;
  run.settings = "[OGLET]\nTOPMOST=1\nLAST_X=300\nLAST_Y=200\n";
  run.pointer_x = 316, run.pointer_y = 208;
  run.ticks = 8;
  std::vector<bool> topmost;
  // A new gaze at every tick, so that every tick paints.
  const POINT gazes[] = {{400, 208}, {316, 300}, {200, 208}, {316, 100},
                         {400, 208}, {316, 300}, {200, 208}, {316, 100}};
  run.each_tick = [&](int tick) {
    topmost.push_back(harness::eye_window()->topmost);
    if (tick == 1) TopmostSuspended = 1;  // as the menu does while it is up
    if (tick == 3) TopmostSuspended = 0;
    if (tick == 5) AlwaysOnTop = 0;  // as the Choose Eyes dialog may
    headless::move_pointer(gazes[tick].x, gazes[tick].y);
  };
  EXPECT_EQ(run.go(), 0);
  const std::vector<bool> expected = {true, true, false, false, true, true, true, true};
  EXPECT_EQ(topmost, expected);
}

// ---------------------------------------------------------------------------
// Looking at the program from inside its own run: a small window of the
// test's posts itself a message before WinMain starts, so its procedure runs
// at the first message the program's loop fetches, after the eye window is
// shown and before its first paint (posted messages come before paints).

struct Observed {
  bool seen = false;
  RECT rect = {};
  BOOL visible = FALSE;
  LRESULT drag_icon = -1;
  size_t icons = 99, modules = 99, timers = 99, windows = 99;  // after WinMain
  int message_boxes_seen = 0;
};
Observed observed;
std::string observer_class;

LRESULT CALLBACK ObserverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    observed.seen = true;
    GetWindowRect(EyeWindow, &observed.rect);
    observed.visible = IsWindowVisible(EyeWindow);
    observed.drag_icon = SendMessage(EyeWindow, WM_QUERYDRAGICON, 0, 0);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

HWND StartObserver(HINSTANCE instance) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = ObserverProc;
  wc.hInstance = instance;
  wc.lpszClassName = observer_class.c_str();
  RegisterClass(&wc);
  return CreateWindow(observer_class.c_str(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance,
                      nullptr);
}

void EndObserver(HWND observer) {
  DestroyWindow(observer);
  observed.icons = live(core::Kind::icon);
  observed.modules = live(core::Kind::module);
  observed.timers = live(core::Kind::timer);
  observed.windows = live(core::Kind::window);
}

int PASCAL ObservedWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  HWND observer = StartObserver(instance);
  PostMessage(observer, WM_USER, 0, 0);
  const int code = WinMain(instance, previous, line, show);
  EndObserver(observer);
  return code;
}

constexpr const char* kSavedPlace = "[OGLET]\nLAST_X=500\nLAST_Y=400\n";

// The first copy is in its saved place when it is shown; a second copy shows
// its window where it was created and moves it there at its first paint.
TEST(ProgramWindow, SecondCopyMovesToTheSavedPlaceAtItsFirstPaint) {
  struct Case {
    bool previous;
    bool placed_when_shown;
  } cases[] = {{false, true}, {true, false}};
  int run_number = 0;
  for (const Case& c : cases) {
    observed = {};
    observer_class = "TestObserver" + std::to_string(++run_number);
    harness::Run run;
    run.settings = kSavedPlace;
    run.winmain = ObservedWinMain;
    run.ticks = 1;
    harness::Frame painted;
    run.each_tick = [&](int) {
      const auto eye = harness::eye_window();
      ASSERT_TRUE(eye.has_value());
      painted = {eye->frame.x, eye->frame.y, 32, 32};
    };
    EXPECT_EQ(run.go(c.previous), 0);
    ASSERT_TRUE(observed.seen);
    EXPECT_TRUE(observed.visible);
    EXPECT_EQ(observed.drag_icon, 0);  // nothing painted yet
    const bool placed = observed.rect.left == 500 && observed.rect.top == 400;
    EXPECT_EQ(placed, c.placed_when_shown) << "previous " << c.previous;
    EXPECT_EQ(painted.x, 500);
    EXPECT_EQ(painted.y, 400);
  }
}

TEST(ProgramWindow, CloseEndsWithZeroAndLeavesNothingAlive) {
  fixture::TempDir modules;
  harness::Run run;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> icons;
  for (int k = 0; k < 14; ++k) icons.push_back({uint16_t(300 + k), fixture::square_ico(0xAA0000)});
  fixture::write_module(run.dir / "eyes.dll", icons);
  run.settings = "[OGLET]\nLASTEYES=Red\n[Red]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=3\n";
  run.winmain = ObservedWinMain;
  observed = {};
  observer_class = "TestObserverClose";
  run.ticks = 30;  // a blink under way, a module and an icon held
  size_t modules_during = 0, icons_during = 0;
  run.each_tick = [&](int) {
    modules_during = std::max(modules_during, live(core::Kind::module));
    icons_during = std::max(icons_during, live(core::Kind::icon));
  };
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(modules_during, 1u);
  EXPECT_EQ(icons_during, 1u);
  EXPECT_EQ(observed.icons, 0u);
  EXPECT_EQ(observed.modules, 0u);
  EXPECT_EQ(observed.timers, 0u);
  EXPECT_EQ(observed.windows, 0u);
}

// Every timer taken before the program starts: it says so and ends at once,
// its window never shown.
int PASCAL NoTimerWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  HWND observer = StartObserver(instance);
  UINT id = 1000;
  while (SetTimer(observer, id, 3600 * 1000, nullptr) != 0) ++id;
  const int code = WinMain(instance, previous, line, show);
  for (UINT k = 1000; k < id; ++k) KillTimer(observer, k);
  EndObserver(observer);
  return code;
}

TEST(ProgramWindow, NoTimerShowsTheMessageAndEndsWithoutTheWindow) {
  harness::Run run;
  run.winmain = NoTimerWinMain;
  observed = {};
  observer_class = "TestObserverNoTimer";
  bool eye_shown = false, box_shown = false;
  std::string box_title;
  run.interval = 1;
  run.ticks = 1000000;
  run.each_tick = [&](int) {
    for (const headless::WindowInfo& w : headless::windows()) {
      if (w.frame.width == 32 && w.frame.height == 32 && w.visible) eye_shown = true;
      if (w.visible && w.frame.width > 32) {
        box_shown = true;
        box_title = w.title;
      }
    }
    if (box_shown) headless::key(VK_RETURN);
  };
  EXPECT_EQ(run.go(), 0);
  EXPECT_TRUE(box_shown);
  EXPECT_EQ(box_title, "Oglet");
  EXPECT_FALSE(eye_shown);
  EXPECT_EQ(observed.windows, 0u);
  EXPECT_EQ(observed.modules, 0u);
}

}  // namespace
