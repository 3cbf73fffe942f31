// Tests of PlaceEyeWindow: clamping, the edge anchor, what is read, moved
// and written, and when a change of screen is noticed. Each case runs inside
// the layer on the headless display, with a window of its own and the
// settings file in a fresh directory.
#include "window/placement.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/display/headless/headless.h"
#include "settings/settings.h"
#include "tests/headless/fixture.h"

namespace {

std::function<void(HWND)> body;

int PASCAL RunBody(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "PlacementTest";
  RegisterClass(&wc);
  HWND window = CreateWindow("PlacementTest", "", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr,
                             instance, nullptr);
  EXPECT_NE(window, nullptr);
  EXPECT_TRUE(BuildSettingsPath(instance));
  Placement = {0, 0, 0, 0, 0, 0};
  body(window);
  DestroyWindow(window);
  return 0;
}

// Runs f inside the layer on a screen of the given size, with OGLET.INI
// holding settings (no file when empty).
struct Place {
  fixture::TempDir dir;
  std::string ini_path() const { return dir / "OGLET.INI"; }
  std::string ini() const { return fixture::read_file(ini_path()); }

  void run(int width, int height, const std::string& settings, std::function<void(HWND)> f) {
    if (!settings.empty()) fixture::write_file(ini_path(), settings);
    headless::Options options;
    options.screen_width = width, options.screen_height = height;
    options.program_path = dir / "oglet";
    headless::reset(options);
    body = std::move(f);
    headless::run_winmain(RunBody);
  }
};

POINT WindowAt(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return {r.left, r.top};
}

TEST(PlaceEyeWindow, SavedPositionIsClampedAndAnchored) {
  struct Case {
    int width, height;
    const char* settings;
    int left, top, anchor_left, anchor_top;
  } cases[] = {
      {1024, 768, "", 10, 10, 10, 10},
      {640, 480, "[OGLET]\nLAST_X=32767\nLAST_Y=32767\n", 608, 448, 32767, 32767},
      {1024, 768, "[OGLET]\nLAST_X=32767\nLAST_Y=120\n", 992, 120, 32767, 120},
      {1024, 768, "[OGLET]\nLAST_X=-5\nLAST_Y=5000\n", 0, 736, 0, 32767},
      {1024, 768, "[OGLET]\nLAST_X=992\nLAST_Y=0\n", 992, 0, 32767, 0},
      {1024, 768, "[OGLET]\nLAST_X=991\nLAST_Y=735\n", 991, 735, 991, 735},
      {1024, 768, "[OGLET]\nLAST_X=abc\n", 0, 10, 0, 10},          // present without digits: 0
      {1024, 768, "[OGLET]\nLAST_X=65535\n", 0, 10, 0, 10},        // -1 as 16 bits
      {1024, 768, "[OGLET]\nLAST_X=98303\n", 992, 10, 32767, 10},  // 32767 + 65536
      {20, 20, "", 0, 0, 0, 0},  // a screen smaller than the window
  };
  for (const Case& c : cases) {
    Place p;
    POINT at = {-1, -1};
    p.run(c.width, c.height, c.settings, [&](HWND w) {
      PlaceEyeWindow(w, -1, -1, true, false);
      at = WindowAt(w);
    });
    const std::string label = std::string(c.settings) + " on " + std::to_string(c.width);
    EXPECT_EQ(Placement.left, c.left) << label;
    EXPECT_EQ(Placement.top, c.top) << label;
    EXPECT_EQ(Placement.anchorLeft, c.anchor_left) << label;
    EXPECT_EQ(Placement.anchorTop, c.anchor_top) << label;
    EXPECT_EQ(at.x, c.left) << label;
    EXPECT_EQ(at.y, c.top) << label;
    EXPECT_EQ(p.ini(), c.settings) << label;  // reading the saved place writes nothing
  }
}

// The end of a drag: the position asked for, kept on the screen, is saved,
// and a window at the right or bottom edge is saved as 32767.
TEST(PlaceEyeWindow, DropIsClampedAndSaved) {
  struct Case {
    int x, y;
    int left, top;
    const char* saved_x;
    const char* saved_y;
  } cases[] = {
      {992, 736, 992, 736, "32767", "32767"},
      {991, 735, 991, 735, "991", "735"},
      {0, 0, 0, 0, "0", "0"},
      {-7, -1000, 0, 0, "0", "0"},
      {2000, 300, 992, 300, "32767", "300"},
      {10, 10, 10, 10, "10", "10"},
  };
  for (const Case& c : cases) {
    Place p;
    POINT at = {};
    p.run(1024, 768, "", [&](HWND w) {
      PlaceEyeWindow(w, -1, -1, true, false);
      PlaceEyeWindow(w, int16_t(c.x), int16_t(c.y), true, true);
      at = WindowAt(w);
    });
    EXPECT_EQ(at.x, c.left) << c.x;
    EXPECT_EQ(at.y, c.top) << c.y;
    EXPECT_EQ(p.ini(), std::string("[OGLET]\nLAST_X=") + c.saved_x + "\nLAST_Y=" + c.saved_y + "\n")
        << c.x << "," << c.y;
  }
}

// What painting asks for at every paint: on an unchanged screen nothing is
// read, moved or written; after a change of width the saved place is read
// again and applied; a change of height alone is not looked at.
TEST(PlaceEyeWindow, PaintRecheckActsOnlyOnANewScreenWidth) {
  Place p;
  const std::string settings = "[OGLET]\nLAST_X=32767\nLAST_Y=32767\n";
  std::string changed;
  p.run(1024, 768, settings, [&](HWND w) {
    PlaceEyeWindow(w, -1, -1, true, false);
    ASSERT_EQ(WindowAt(w).x, 992);

    // The file changes behind the program's back and the window is moved by
    // someone else: an unchanged screen reads and moves nothing.
    changed = "[OGLET]\nLAST_X=100\nLAST_Y=32767\n";
    fixture::write_file(p.ini_path(), changed);
    MoveWindow(w, 50, 60, 32, 32, TRUE);
    PlaceEyeWindow(w, Placement.anchorLeft, Placement.anchorTop, false, false);
    EXPECT_EQ(WindowAt(w).x, 50);
    EXPECT_EQ(Placement.left, 992);

    // Only the height changes: still nothing.
    headless::set_screen_size(1024, 500);
    PlaceEyeWindow(w, Placement.anchorLeft, Placement.anchorTop, false, false);
    EXPECT_EQ(WindowAt(w).x, 50);
    EXPECT_EQ(Placement.maxTop, 736);

    // A new width: the saved place is read and applied within the new screen.
    headless::set_screen_size(800, 600);
    PlaceEyeWindow(w, Placement.anchorLeft, Placement.anchorTop, false, false);
    EXPECT_EQ(WindowAt(w).x, 100);
    EXPECT_EQ(WindowAt(w).y, 568);
    EXPECT_EQ(Placement.anchorTop, 32767);
  });
  EXPECT_EQ(p.ini(), changed);
}

// A drag that ends after the screen width changed is not kept: the window
// goes to its saved place and nothing is written.
TEST(PlaceEyeWindow, DropAfterAScreenChangeGoesToTheSavedPlace) {
  Place p;
  const std::string settings = "[OGLET]\nLAST_X=200\nLAST_Y=32767\n";
  p.run(1024, 768, settings, [&](HWND w) {
    PlaceEyeWindow(w, -1, -1, true, false);
    headless::set_screen_size(640, 480);
    PlaceEyeWindow(w, 400, 100, true, true);
    EXPECT_EQ(WindowAt(w).x, 200);
    EXPECT_EQ(WindowAt(w).y, 448);
  });
  EXPECT_EQ(p.ini(), settings);
}

}  // namespace
