// menu_bench.cpp: a whole pop-up menu on the headless display, as the eye
// window opens it: built, measured, shown with every entry drawn (an
// owner-drawn one among them), closed with Escape and destroyed. The font is
// opened before timing starts, as it is after the first menu of a run.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/display/headless/headless.h"
#include "platform/kernel/startup.h"

namespace {

LRESULT CALLBACK owner_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      mis->itemWidth = 96;
      mis->itemHeight = 32;
      return TRUE;
    }
    case WM_DRAWITEM: {
      // What an owner-drawn entry costs at the least: one brush, one fill.
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      HBRUSH brush = CreateSolidBrush(
          GetSysColor((dis->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU));
      FillRect(dis->hDC, &dis->rcItem, brush);
      DeleteObject(brush);
      return TRUE;
    }
  }
  return DefWindowProc(h, m, w, l);
}

void open_and_close(HWND owner) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 101, "Close\tAlt+F4");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, 102, "Choose eyes...");
  AppendMenu(menu, MF_OWNERDRAW, 1, nullptr);
  AppendMenu(menu, MF_STRING, 199, "Help...");
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, 400, 300, 0, owner, nullptr);
  DestroyMenu(menu);
}

void BM_MenuOpenClose(benchmark::State& state) {
  headless::Options options;
  options.clock_limit_ms = uint64_t(1) << 60;
  headless::reset(options);
  kernel::Startup startup;
  std::string error;
  kernel::start_program(startup, error);
  WNDCLASS wc{};
  wc.lpfnWndProc = owner_proc;
  wc.lpszClassName = "BenchMenuOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindow("BenchMenuOwner", "owner", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr,
                            nullptr, nullptr);
  ShowWindow(owner, SW_SHOWNOACTIVATE);
  // The user: Escape as soon as the menu waits for input.
  headless::set_idle_hook([] { headless::key(VK_ESCAPE); });
  open_and_close(owner);  // opens the font
  for (auto _ : state) open_and_close(owner);
  headless::set_idle_hook({});
  kernel::end_program();
}
BENCHMARK(BM_MenuOpenClose);

}  // namespace
