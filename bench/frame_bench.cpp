// frame_bench.cpp: what the frame the layer draws without a window manager
// adds to each present of a window the size of the help viewer's: one
// repaint of a changing client area and its present, framed by a window
// manager (the layer draws nothing around it) and by the layer itself.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/display/headless/headless.h"
#include "platform/kernel/startup.h"

namespace {

int shade = 0;

// Paints the client area a new grey each time, so every paint presents.
LRESULT CALLBACK grey_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH brush = CreateSolidBrush(RGB(shade, shade, shade));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

void BM_RepaintAndPresent(benchmark::State& state) {
  headless::Options options;
  options.window_manager = state.range(0) != 0;
  headless::reset(options);
  kernel::Startup startup;
  std::string error;
  kernel::start_program(startup, error);
  WNDCLASS wc{};
  wc.lpfnWndProc = grey_proc;
  wc.lpszClassName = "BenchFramed";
  RegisterClass(&wc);
  HWND w = CreateWindow("BenchFramed", "Oglet Help", WS_OVERLAPPEDWINDOW, 100, 100, 640, 540,
                        nullptr, nullptr, nullptr, nullptr);
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  for (auto _ : state) {
    shade = (shade + 1) & 0xFF;
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
  }
  state.SetLabel(options.window_manager ? "framed by a window manager" : "framed by the layer");
  DestroyWindow(w);
  kernel::end_program();
}
BENCHMARK(BM_RepaintAndPresent)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
