// The scale factor: what a desktop's dots per inch give, how Xft.dpi is read
// from the X resources, what the environment may say, and what the layer
// sees of a display at a factor above 1.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/headless/headless.h"
#include "platform/display/scale.h"
#include "platform/kernel/startup.h"
#include "platform/win.h"

namespace {

TEST(DisplayScale, DotsPerInchGiveTheNearestWholeFactor) {
  const struct {
    double dpi;
    int scale;
  } cases[] = {{0, 1},   {-5, 1},    {72, 1},  {96, 1},  {120, 1}, {143, 1}, {144, 2}, {168, 2},
               {192, 2}, {239.9, 2}, {240, 3}, {288, 3}, {384, 4}, {768, 8}, {5000, 8}};
  for (const auto& c : cases) EXPECT_EQ(display::scale_for_dpi(c.dpi), c.scale) << c.dpi;
}

TEST(DisplayScale, XftDpiIsReadFromTheResourceText) {
  const struct {
    const char* text;
    double dpi;
  } cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:  144.5\nXft.hinting:\t1\n", 144.5},
      {"  Xft.dpi : 288", 288},
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},  // the last one counts
      {"Xft.dpi:\tlots\n", 0},
      {"Xft.dpi:\t192px\n", 0},
      {"Xft.dpix:\t192\n", 0},
      {"*dpi:\t192\nXterm*Xft.dpi: 192\n", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(display::dpi_from_resources(c.text), c.dpi) << c.text;
}

TEST(DisplayScale, TheCommandLineThenTheEnvironmentThenTheDesktopDecide) {
  const struct {
    int option;
    const char* environment;  // null: unset
    double dpi;
    int scale;
  } cases[] = {
      {0, nullptr, 192, 2}, {0, nullptr, 0, 1}, {0, "3", 192, 3}, {0, "1", 192, 1}, {2, "3", 96, 2},
      {0, "0", 192, 2},     {0, "two", 288, 3}, {0, "", 192, 2},  {0, "9", 0, 1},
  };
  for (const auto& c : cases) {
    if (c.environment)
      setenv("OGLET_SCALE", c.environment, 1);
    else
      unsetenv("OGLET_SCALE");
    EXPECT_EQ(kernel::choose_scale(c.option, c.dpi, "oglet"), c.scale)
        << c.option << " " << (c.environment ? c.environment : "-") << " " << c.dpi;
    // A factor from the command line is handed to the programs this one
    // starts.
    if (c.option) {
      EXPECT_STREQ(std::getenv("OGLET_SCALE"), "2");
    }
  }
  unsetenv("OGLET_SCALE");
}

// At 2 the program sees half the screen, and every place and position it
// names or is told is in its own pixels.
TEST(DisplayScale, PlacesGoOutMultipliedAndPositionsComeInDivided) {
  unsetenv("OGLET_SCALE");
  headless::Options options;
  options.screen_width = 1600;
  options.screen_height = 1200;
  options.dpi = 192;
  headless::reset(options);
  kernel::Startup startup;
  std::string error;
  ASSERT_TRUE(kernel::start_program(startup, error)) << error;
  EXPECT_EQ(display::scale(), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);

  static POINT moved, pressed;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_MOUSEMOVE) moved = {int16_t(LOWORD(l)), int16_t(HIWORD(l))};
    if (m == WM_LBUTTONDOWN) pressed = {int16_t(LOWORD(l)), int16_t(HIWORD(l))};
    return DefWindowProc(h, m, w, l);
  };
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = "ScaleProbe";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND window = CreateWindow("ScaleProbe", "probe", WS_POPUP, 300, 200, 200, 150, nullptr, nullptr,
                             nullptr, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  std::optional<headless::WindowInfo> info = headless::find_window("probe");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->frame.x, 600);
  EXPECT_EQ(info->frame.y, 400);
  EXPECT_EQ(info->frame.width, 400);
  EXPECT_EQ(info->frame.height, 300);
  EXPECT_EQ(info->pixels_width, 400);

  // The display's (801, 601) and (800, 600) are both the program's (400, 300).
  headless::move_pointer(801, 601);
  headless::press(1);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(moved.x, 100);
  EXPECT_EQ(moved.y, 100);
  EXPECT_EQ(pressed.x, 100);
  EXPECT_EQ(pressed.y, 100);
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 400);
  EXPECT_EQ(cursor.y, 300);
  headless::release(1);

  RECT clip{100, 50, 300, 250};
  ClipCursor(&clip);
  std::optional<display::Rect> confine = headless::confine_rect();
  ASSERT_TRUE(confine.has_value());
  EXPECT_EQ(confine->x, 200);
  EXPECT_EQ(confine->y, 100);
  EXPECT_EQ(confine->width, 400);
  EXPECT_EQ(confine->height, 400);
  ClipCursor(nullptr);
  SetCursorPos(10, 20);
  EXPECT_EQ(headless::pointer().x, 20);
  EXPECT_EQ(headless::pointer().y, 40);

  SetWindowPos(window, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  info = headless::find_window("probe");
  EXPECT_EQ(info->frame.x, 100);
  EXPECT_EQ(info->frame.y, 120);
  RECT where{};
  GetWindowRect(window, &where);
  EXPECT_EQ(where.left, 50);
  EXPECT_EQ(where.right, 250);

  // A screen that grows is seen divided as well.
  headless::set_screen_size(2000, 1000);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1000);
  DestroyWindow(window);
  kernel::end_program();
  EXPECT_EQ(display::scale(), 1);
}

}  // namespace
