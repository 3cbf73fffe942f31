// Whole runs of a small WinMain on the headless display: the program starts,
// paints, is closed by the test, and a second copy finds the first one's
// class.
#include <gtest/gtest.h>

#include "platform/diag.h"
#include "platform/display/headless/headless.h"
#include "platform/win.h"

namespace {

constexpr COLORREF kFace = RGB(200, 30, 40);

}  // namespace

// Exported by name, so a later copy can find the class's procedure.
extern "C" LRESULT CALLBACK headless_run_test_proc(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      DefWindowProc(window, WM_ICONERASEBKGND, (WPARAM)dc, 0);
      // Opaque only in the left half: the desktop shows on the right.
      HBRUSH brush = CreateSolidBrush(kFace);
      RECT left{0, 0, 8, 16};
      FillRect(dc, &left, brush);
      DeleteObject(brush);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(7);
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

namespace {

HINSTANCE seen_previous = nullptr;
bool class_found_without_registering = false;

int PASCAL small_winmain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  seen_previous = previous;
  if (!previous) {
    WNDCLASS wc{};
    wc.lpfnWndProc = headless_run_test_proc;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = "HeadlessRunTest";
    if (!RegisterClass(&wc)) return 100;
  } else {
    WNDCLASS wc{};
    class_found_without_registering = GetClassInfo(instance, "HeadlessRunTest", &wc) != 0;
  }
  HWND window = CreateWindow("HeadlessRunTest", "Small", WS_POPUP, 20, 10, 16, 16, nullptr, nullptr,
                             instance, nullptr);
  if (!window) return 101;
  ShowWindow(window, show);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

TEST(HeadlessRun, AProgramRunsToItsEndAndShowsWhatItPainted) {
  headless::Options options;
  options.screen_width = 64;
  options.screen_height = 48;
  options.root_color = 0x0000FF;
  headless::reset(options);
  headless::clear_published_instance();
  std::vector<uint32_t> seen;
  headless::set_idle_hook([&] {
    if (seen.empty()) {
      seen = headless::screen();
      headless::request_close("Small");
    }
  });
  EXPECT_EQ(headless::run_winmain(small_winmain), 7);
  EXPECT_EQ(seen_previous, nullptr);
  ASSERT_EQ(seen.size(), 64u * 48u);
  EXPECT_EQ(seen[12 * 64 + 22], 0xC81E28u);  // the painted half
  EXPECT_EQ(seen[12 * 64 + 32], 0x0000FFu);  // through the transparent half
  EXPECT_EQ(seen[5 * 64 + 22], 0x0000FFu);   // above the window
  EXPECT_EQ(headless::live_windows(), 0u);
  EXPECT_EQ(diag::live_objects(core::Kind::window), 0u);
  EXPECT_EQ(diag::live_objects(core::Kind::brush), 0u);
  EXPECT_EQ(diag::live_objects(core::Kind::dc), 0u);
  EXPECT_FALSE(headless::published_instance().empty());

  // A second copy, told that the first still runs, finds its class.
  headless::reset(options);
  headless::set_idle_hook([] { headless::request_close("Small"); });
  EXPECT_EQ(headless::run_winmain(small_winmain, /*previous=*/true), 7);
  EXPECT_NE(seen_previous, nullptr);
  EXPECT_TRUE(class_found_without_registering);
}

TEST(HeadlessRun, ADisplayThatCannotOpenEndsTheRunWithItsReason) {
  headless::Options options;
  options.open_error = "no display here";
  headless::reset(options);
  testing::internal::CaptureStderr();
  EXPECT_EQ(headless::run_winmain(small_winmain), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no display here"), std::string::npos);
}

}  // namespace
