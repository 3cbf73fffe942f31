// user_fixture.h: a started window manager on a fresh headless display, a
// window class whose procedure records every message, and small helpers for
// the window manager's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/diag.h"
#include "platform/display/headless/headless.h"
#include "platform/kernel/startup.h"
#include "platform/win.h"

namespace usertest {

// Windows of the classes registered here pass each message through recording_proc, which adds it
// to log before hook or DefWindowProc sees it, so a test can act and then read back what a window
// was sent. SetUp empties log and hook, resets the headless display and starts the program, in
// that order, before it registers the classes. A derived SetUp has to call it before it makes
// windows. Posted messages need a pump such as drain before they show up in log.
struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Logged> log;
// Runs before the default handling; an answer replaces it.
inline std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> hook;

// An empty optional from hook lets DefWindowProc run. A result of zero still counts as an answer
// and stops it.
inline LRESULT CALLBACK recording_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  log.push_back({h, m, w, l});
  if (hook)
    if (std::optional<LRESULT> r = hook(h, m, w, l)) return *r;
  return DefWindowProc(h, m, w, l);
}

// The cast keeps the sign: a low word of 0xFFFB gives -5, not 65531, as for a point left of the
// client area.
inline int client_x(LPARAM l) { return int16_t(LOWORD(l)); }
inline int client_y(LPARAM l) { return int16_t(HIWORD(l)); }

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.clear();
    hook = nullptr;
    headless::reset(options());
    kernel::Startup startup;
    std::string error;
    ASSERT_TRUE(kernel::start_program(startup, error)) << error;
    register_class("Recorder", 0, NULL_BRUSH);
    register_class("Clicks", CS_DBLCLKS, NULL_BRUSH);
    register_class("White", 0, WHITE_BRUSH);
  }
  void TearDown() override {
    hook = nullptr;
    kernel::end_program();
  }
  // SetUp calls this before the program starts, so an override shapes the display that the program
  // finds.
  virtual headless::Options options() { return {}; }

 public:
  static void register_class(const char* name, UINT style, int brush) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = recording_proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(brush));
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClass(&wc), 0);
  }

  static HWND popup(int x, int y, int w, int h, DWORD style = WS_POPUP, HWND owner = nullptr,
                    const char* cls = "Recorder") {
    return CreateWindow(cls, "popup", style, x, y, w, h, owner, nullptr, nullptr, nullptr);
  }
  static HWND child(HWND parent, int x, int y, int w, int h, int id = 7,
                    const char* cls = "Recorder") {
    return CreateWindow(cls, "child", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                        reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  }

  // Gives 0 when no native window has the title.
  static display::NativeId native_of(const char* title) {
    std::optional<headless::WindowInfo> info = headless::find_window(title);
    return info ? info->id : 0;
  }

  // Takes and dispatches every message that is ready now, without waiting;
  // returns the messages taken.
  static std::vector<UINT> drain(int limit = 1000) {
    std::vector<UINT> taken;
    MSG msg;
    // The limit ends the loop even if handling one message keeps posting another. WM_QUIT is
    // listed but not dispatched, and what is queued behind it stays there.
    while (limit-- > 0 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      taken.push_back(msg.message);
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return taken;
  }

  static std::vector<UINT> messages_to(HWND h) {
    std::vector<UINT> out;
    for (const Logged& l : log)
      if (l.hwnd == h) out.push_back(l.message);
    return out;
  }
  static int count(HWND h, UINT message) {
    int n = 0;
    for (const Logged& l : log) n += l.hwnd == h && l.message == message;
    return n;
  }
};

}  // namespace usertest
