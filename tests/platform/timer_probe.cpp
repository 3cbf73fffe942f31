// timer_probe.cpp: SetTimer and KillTimer as the program uses them: the ids
// and answers, the order of two timers' first ticks, a timer set again with
// its id, WM_TIMER's wParam and lParam, a timer without a window and its
// procedure, and where WM_TIMER stands among other messages (after posted
// ones and paints, one tick however long it waited). Orders are printed,
// never times. Built against the layer and against the real interface
// (tests/platform/probe.h); the Wine tests compare the two.
#include "tests/platform/probe.h"

using probe::say;

namespace {

HWND Window = nullptr;
bool Painted = false;

// Time goes by without the queue being read: a sleep on the real
// interface, the headless display's clock on the layer.
void pass_time(DWORD ms) {
#ifdef _WIN32
  Sleep(ms);
#else
  headless::advance_clock(ms);
#endif
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      Painted = true;
      return 0;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

const char* name_of(UINT message) {
  switch (message) {
    case WM_TIMER:
      return "WM_TIMER";
    case WM_PAINT:
      return "WM_PAINT";
    case WM_USER + 1:
      return "WM_USER+1";
    case WM_USER + 2:
      return "WM_USER+2";
    default:
      return nullptr;
  }
}

// The next message this probe looks for, waited for as the program's loop
// waits; the others are handled on the way.
MSG next_message() {
  MSG msg;
  for (;;) {
    if (!GetMessage(&msg, nullptr, 0, 0)) return msg;
    if (name_of(msg.message) != nullptr) return msg;
    DispatchMessage(&msg);
  }
}

void say_message(const MSG& msg) {
  if (msg.message == WM_TIMER)
    say("  WM_TIMER id=%u lParam=%d to the window: %s", unsigned(msg.wParam), int(msg.lParam),
        msg.hwnd == Window ? "yes" : "no");
  else
    say("  %s", name_of(msg.message));
  if (msg.message == WM_PAINT) DispatchMessage(&msg);
}

UINT ProcId = 0;
int ProcCalls = 0;
void CALLBACK timer_proc(HWND window, UINT message, UINT_PTR id, DWORD) {
  ++ProcCalls;
  if (ProcCalls == 1)
    say("  the procedure: window %s, %s, its own id: %s", window == nullptr ? "none" : "some",
        message == WM_TIMER ? "WM_TIMER" : "?", id == ProcId ? "yes" : "no");
}

using probe::drain;

}  // namespace

int ProbeMain(HINSTANCE instance) {
  Window = probe::show_popup(instance, "TimerProbe", "Timer probe", window_proc, 100, 100, 32, 32,
                             nullptr, false);

  say("SetTimer id 5 -> %u", SetTimer(Window, 5, 30, nullptr));
  say("SetTimer id 6 -> %u", SetTimer(Window, 6, 400, nullptr));
  say("the first tick of two timers, 30 and 400 ms:");
  say_message(next_message());
  say("KillTimer id 5 -> %d", KillTimer(Window, 5));
  say("KillTimer id 5 again -> %d", KillTimer(Window, 5));
  say("KillTimer id 77, never set -> %d", KillTimer(Window, 77));
  say("the next tick:");
  say_message(next_message());

  // Set again with its id, a timer starts over at its new interval: the
  // first of two ticks is the one set again, from 1000 ms down to 30.
  say("SetTimer id 7, 1000 ms -> %u", SetTimer(Window, 7, 1000, nullptr));
  say("SetTimer id 7 again, 30 ms -> %u", SetTimer(Window, 7, 30, nullptr));
  say("the first tick, id 6 at 400 ms beside it:");
  say_message(next_message());
  KillTimer(Window, 6);
  KillTimer(Window, 7);
  drain();

  // A timer due long ago gives one tick, after what was posted and after
  // the paint that is owed.
  say("SetTimer id 8, 10 ms -> %u", SetTimer(Window, 8, 10, nullptr));
  pass_time(200);
  PostMessage(Window, WM_USER + 1, 0, 0);
  InvalidateRect(Window, nullptr, TRUE);
  PostMessage(Window, WM_USER + 2, 0, 0);
  say("after 200 ms, two posted messages and a paint owed:");
  for (int i = 0; i < 4; ++i) say_message(next_message());
  KillTimer(Window, 8);
  int ticks = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ++ticks;
  say("  ticks still waiting once it is killed: %d", ticks);
  drain();

  // A timer of no window, with a procedure.
  ProcId = SetTimer(nullptr, 0, 20, timer_proc);
  say("SetTimer without a window -> nonzero: %s", ProcId != 0 ? "yes" : "no");
  for (;;) {
    if (!GetMessage(&msg, nullptr, 0, 0)) break;
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
      say("  WM_TIMER of no window, its id: %s, lParam the procedure: %s",
          msg.wParam == ProcId ? "yes" : "no",
          msg.lParam == reinterpret_cast<LPARAM>(timer_proc) ? "yes" : "no");
      DispatchMessage(&msg);
      break;
    }
    DispatchMessage(&msg);
  }
  say("  the procedure was called: %d", ProcCalls);
  say("KillTimer of it -> %d", KillTimer(nullptr, ProcId));

  DestroyWindow(Window);
  drain();
  say("done");
  return 0;
}
