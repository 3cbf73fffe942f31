// probe.h: what the platform probes that need a screen share: their entry
// point, the keys and clicks they give themselves, and their printing.
//
// A probe is written against platform/win.h alone, so it builds against the
// layer (its main runs the probe on the headless display, whose screen is
// the size below) and against the real interface (a console program run
// under Wine on an X server of that size). Input goes in by each side's own
// device: SendInput on the real interface, the headless display's queued
// keys and buttons on the layer, so both see what a user's keys would make.
// Each probe defines ProbeMain.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "platform/win.h"

#ifndef _WIN32
#include "platform/display/headless/headless.h"
#endif

namespace probe {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// One line of the probe's answers, out at once, so that a probe that stops
// half-way shows how far it came.
inline void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::printf("\n");
  std::fflush(stdout);
}

// A key pressed and let go, with Shift held when shift is set.
inline void key(unsigned virtual_key, bool shift = false) {
#ifdef _WIN32
  INPUT in[4] = {};
  int n = 0;
  auto add = [&](WORD vk, DWORD flags) {
    in[n].type = INPUT_KEYBOARD;
    in[n].ki.wVk = vk;
    in[n].ki.wScan = static_cast<WORD>(MapVirtualKey(vk, MAPVK_VK_TO_VSC));
    in[n].ki.dwFlags = flags;
    ++n;
  };
  if (shift) add(VK_SHIFT, 0);
  add(static_cast<WORD>(virtual_key), 0);
  add(static_cast<WORD>(virtual_key), KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(n), in, sizeof(INPUT));
#else
  headless::key(virtual_key, {}, shift ? display::Modifier::shift : 0u);
#endif
}

// The left button pressed and let go at (x, y) on the screen, once or twice
// in a row (a double click).
inline void click(int x, int y, int times = 1) {
#ifdef _WIN32
  SetCursorPos(x, y);
  for (int i = 0; i < times; ++i) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
  }
#else
  headless::move_pointer(x, y);
  for (int i = 0; i < times; ++i) headless::click(1);
#endif
}

// Makes the window the one the keys go to.
inline void activate(HWND window) {
#ifdef _WIN32
  SetForegroundWindow(window);
#endif
  SetActiveWindow(window);
}

// Handles every message waiting, without waiting for more.
inline void drain() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Registers a class of the name with the procedure (and the background, if
// any), and shows a popup window of it at the place given, made the window
// the keys go to unless told not to; what its showing brought is handled.
inline HWND show_popup(HINSTANCE instance, const char* name, const char* title,
                       decltype(WNDCLASS::lpfnWndProc) proc, int x, int y, int width, int height,
                       HBRUSH background = nullptr, bool take_keys = true) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClass(&wc);
  HWND window =
      CreateWindow(name, title, WS_POPUP, x, y, width, height, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  if (take_keys) activate(window);
  drain();
  return window;
}

// Where a window lies against a point and the screen, in words that do not
// depend on its size: which of its edges is at the point, or at the
// screen's edge.
inline const char* across(int low, int high, int at, int screen) {
  if (low == at) return "starts at the point";
  if (high == at) return "ends at the point";
  if (high == screen) return "ends at the screen's edge";
  if (low == 0) return "starts at the screen's edge";
  if (low < at && at < high) return "spans the point";
  return "lies apart from the point";
}

}  // namespace probe

int ProbeMain(HINSTANCE instance);

#ifdef _WIN32
int main() { return ProbeMain(GetModuleHandle(nullptr)); }
#else
namespace probe {
inline int winmain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return ProbeMain(instance); }
}  // namespace probe
int main() {
  headless::Options options;
  options.screen_width = probe::kScreenWidth;
  options.screen_height = probe::kScreenHeight;
  headless::reset(options);
  return headless::run_winmain(probe::winmain);
}
#endif
