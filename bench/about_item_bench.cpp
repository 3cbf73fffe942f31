// about_item_bench.cpp: one drawing of the menu's About entry, as the menu
// asks for it when the highlight moves onto or off it: the background, the
// word from its bitmap (inverted when highlighted), and the current face.
// The goal is under 20 microseconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/display/headless/headless.h"
#include "ui/context_menu.h"
#include "window/program_state.h"

namespace {

benchmark::State* bench_state = nullptr;

// Runs the measured loop from inside the program's own message loop, once
// the face has been painted, onto a surface like the menu window's.
LRESULT CALLBACK DriverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER) return DefWindowProc(window, message, wParam, lParam);
  UpdateWindow(EyeWindow);  // CurrentIcon is the face on screen
  const int check_width = LOWORD(GetMenuCheckMarkDimensions());
  const int width = 96 + 2 * check_width;
  HDC window_dc = GetDC(EyeWindow);
  HDC dc = CreateCompatibleDC(window_dc);
  HBITMAP surface = CreateCompatibleBitmap(window_dc, width, 32);
  HGDIOBJ kept = SelectObject(dc, surface);
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_MENU;
  item.itemID = IDM_ABOUT;
  item.itemAction = ODA_SELECT;
  item.hDC = dc;
  item.rcItem = {0, 0, width, 32};
  unsigned state = 0;
  for (auto _ : *bench_state) {
    item.itemState = state;
    state ^= ODS_SELECTED;
    DrawAboutItem(&item);
  }
  SelectObject(dc, kept);
  DeleteObject(surface);
  DeleteDC(dc);
  ReleaseDC(EyeWindow, window_dc);
  DestroyWindow(EyeWindow);
  return 0;
}

int PASCAL DrivenWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = DriverProc;
  wc.hInstance = instance;
  wc.lpszClassName = "AboutItemBenchDriver";
  RegisterClass(&wc);
  HWND driver = CreateWindow("AboutItemBenchDriver", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             instance, nullptr);
  PostMessage(driver, WM_USER, 0, 0);
  const int code = WinMain(instance, previous, line, show);
  DestroyWindow(driver);
  return code;
}

void BM_DrawAboutItem(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "oglet-about-bench").string();
  std::filesystem::create_directories(dir);
  headless::Options options;
  options.program_path = dir + "/oglet";
  headless::reset(options);
  bench_state = &state;
  headless::run_winmain(DrivenWinMain);
  bench_state = nullptr;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DrawAboutItem);

}  // namespace
