// about_item_bench.cpp: one drawing of the menu's About entry, as the menu
// asks for it when the highlight moves onto or off it: the background, the
// word from its bitmap (inverted when highlighted), and the current face.
// The goal is under 20 microseconds.
#include <benchmark/benchmark.h>

#include "bench/program_driver.h"
#include "ui/context_menu.h"
#include "window/program_state.h"

namespace {

benchmark::State* bench_state = nullptr;

// Runs the measured loop from inside the program's own message loop, once
// the face has been painted, onto a surface like the menu window's.
void measure() {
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
}

void BM_DrawAboutItem(benchmark::State& state) {
  bench_state = &state;
  bench::run_in_program("oglet-about-bench", measure);
  bench_state = nullptr;
}
BENCHMARK(BM_DrawAboutItem);

}  // namespace
