// paint_bench.cpp: one whole paint of the eye window on the headless display:
// the place and band re-check, the background, releasing the last icon,
// loading the frame's icon and drawing it, and the present to the display.
// The goal is under 20 microseconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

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
LRESULT CALLBACK DriverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER) return DefWindowProc(window, message, wParam, lParam);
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
  return 0;
}

int PASCAL DrivenWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = DriverProc;
  wc.hInstance = instance;
  wc.lpszClassName = "PaintBenchDriver";
  RegisterClass(&wc);
  HWND driver = CreateWindow("PaintBenchDriver", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             instance, nullptr);
  PostMessage(driver, WM_USER, 0, 0);
  const int code = WinMain(instance, previous, line, show);
  DestroyWindow(driver);
  return code;
}

void BM_PaintFrame(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "oglet-paint-bench").string();
  std::filesystem::create_directories(dir);
  headless::Options options;
  options.program_path = dir + "/oglet";  // no settings file: the built-in set at (10, 10)
  headless::reset(options);
  bench_state = &state;
  headless::run_winmain(DrivenWinMain);
  bench_state = nullptr;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PaintFrame);

}  // namespace
