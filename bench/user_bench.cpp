// user_bench.cpp: the window manager's own cost per message, on the headless
// display: taking and dispatching one timer tick (the loop's whole work at
// rest, with the clock jumping to each deadline), and a posted message.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/display/headless/headless.h"
#include "platform/kernel/startup.h"

namespace {

LRESULT CALLBACK quiet_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER || m == WM_USER) return 0;
  return DefWindowProc(h, m, w, l);
}

HWND start() {
  headless::Options options;
  options.clock_limit_ms = uint64_t(1) << 60;  // millions of ticks pass here
  headless::reset(options);
  kernel::Startup startup;
  std::string error;
  kernel::start_program(startup, error);
  WNDCLASS wc{};
  wc.lpfnWndProc = quiet_proc;
  wc.lpszClassName = "BenchQuiet";
  RegisterClass(&wc);
  HWND w = CreateWindow("BenchQuiet", "bench", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                        nullptr);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  return w;
}

void BM_TimerTick(benchmark::State& state) {
  HWND w = start();
  SetTimer(w, 1, 150, nullptr);
  MSG msg;
  for (auto _ : state) {
    GetMessage(&msg, nullptr, 0, 0);
    DispatchMessage(&msg);
  }
  kernel::end_program();
}
BENCHMARK(BM_TimerTick);

void BM_PostAndDispatch(benchmark::State& state) {
  HWND w = start();
  MSG msg;
  for (auto _ : state) {
    PostMessage(w, WM_USER, 0, 0);
    GetMessage(&msg, nullptr, 0, 0);
    DispatchMessage(&msg);
  }
  kernel::end_program();
}
BENCHMARK(BM_PostAndDispatch);

}  // namespace
