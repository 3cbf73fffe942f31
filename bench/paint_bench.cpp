// paint_bench.cpp: one whole paint of the eye window on the headless display:
// the place and band re-check, the background, releasing the last icon,
// loading the frame's icon and drawing it, and the present to the display.
// The goal is under 20 microseconds.
#include <benchmark/benchmark.h>

#include "bench/program_driver.h"
#include "engine/gaze.h"
#include "platform/display/headless/headless.h"
#include "window/program_state.h"

namespace {

benchmark::State* bench_state = nullptr;

uint64_t eye_presents() {
  for (const headless::WindowInfo& w : headless::windows()) {
    if (w.frame.width == 32 && w.frame.height == 32) return w.presents;
  }
  return 0;
}

// Runs the measured loop from inside the program's own message loop, as the
// first message it fetches, then closes the window.
void measure() {
  int16_t frame = 0;
  const auto before = eye_presents();
  for (auto _ : *bench_state) {
    EyeState.frame = frame;
    frame = frame == 16 ? 0 : int16_t(frame + 1);
    InvalidateRect(EyeWindow, nullptr, TRUE);
    UpdateWindow(EyeWindow);
  }
  // Every paint must reach the display, or the figure measures nothing.
  bench_state->counters["presents_per_paint"] =
      benchmark::Counter(double(eye_presents() - before) / double(bench_state->iterations()));
  DestroyWindow(EyeWindow);
}

void BM_PaintFrame(benchmark::State& state) {
  bench_state = &state;
  bench::run_in_program("oglet-paint-bench", measure);
  bench_state = nullptr;
}
BENCHMARK(BM_PaintFrame);

}  // namespace
