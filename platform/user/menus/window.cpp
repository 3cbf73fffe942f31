// window.cpp: the menu window's class. A menu window is a pop-up of the
// layer's own class, never activated, that paints the menu being tracked;
// its input is read by the tracking loop itself (track.cpp), not here.
#include "platform/core/out_of_memory.h"
#include "platform/user/menus/menus.h"
#include "platform/user/user_internal.h"

namespace menus {
namespace {

// The class name the platform has always given its menu windows.
constexpr const char* kClassName = "#32768";

LRESULT CALLBACK menu_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // Drawing that runs out of memory stops; the paint still ends.
      core::unless_out_of_memory([&] {
        Tracking* t = tracking();
        if (dc && t && t->window == hwnd) paint_menu(dc, *t);
      });
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

const char* window_class() {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = menu_window_proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return user::register_system_class(&wc) != 0;
  }();
  (void)registered;
  return kClassName;
}

}  // namespace menus
