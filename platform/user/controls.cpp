// controls.cpp: the layer's own control classes, "Button" (push buttons)
// and "Static" (text), as message boxes use them; dialogs will use them too.
// Their text is drawn in the dialog font (DEFAULT_GUI_FONT).
#include <algorithm>

#include "platform/user/user_internal.h"

namespace user {

// Draws and runs push buttons and wrapped text labels as window procedures, and registers their
// classes together with the message box's. A button's press state lives in its Window record's
// internal field: mouse messages change it and invalidate the window, and WM_PAINT draws from it.
// A release over the button, or the space bar, ends in click, which reports to the parent through
// WM_COMMAND. Labels keep no state here beyond the window's text and style.
LRESULT CALLBACK message_box_proc(HWND, UINT, WPARAM, LPARAM);

namespace {

// Shares its value with kCentreText, so the bit means something only together with the window's
// class.
constexpr DWORD kDefaultPushButton = 0x00000001L;  // BS_DEFPUSHBUTTON
constexpr DWORD kCentreText = 0x00000001L;         // SS_CENTER
constexpr DWORD kNoPrefix = 0x00000080L;           // SS_NOPREFIX
// Bits of Window::internal. kTracking lasts from button down to release; kPressed is set beside it
// only while the pointer is inside.
constexpr uintptr_t kPressed = 1, kTracking = 2;

void frame(HDC dc, const RECT& r, int thickness, HBRUSH brush) {
  RECT top{r.left, r.top, r.right, r.top + thickness};
  RECT bottom{r.left, r.bottom - thickness, r.right, r.bottom};
  RECT left{r.left, r.top, r.left + thickness, r.bottom};
  RECT right{r.right - thickness, r.top, r.right, r.bottom};
  FillRect(dc, &top, brush);
  FillRect(dc, &bottom, brush);
  FillRect(dc, &left, brush);
  FillRect(dc, &right, brush);
}

HBRUSH stock_brush(int which) { return reinterpret_cast<HBRUSH>(GetStockObject(which)); }

// SendMessage returns only after the parent has handled the command, and the parent may destroy
// the button meanwhile, so callers must not use their Window pointer afterwards.
void click(HWND button) {
  Window* w = find(button);
  if (!w || !really_enabled(*w)) return;
  SendMessage(w->parent, WM_COMMAND, MAKELONG(w->id, OGLET_BN_CLICKED),
              reinterpret_cast<LPARAM>(button));
}

void paint_button(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  Window* w = find(hwnd);
  if (!dc || !w) {
    if (dc) EndPaint(hwnd, &ps);
    return;
  }
  // The window's rectangle moved to the origin: left 100 and right 180 give 0 to 80.
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  bool pressed = (w->internal & kPressed) != 0;
  FillRect(dc, &r, stock_brush(pressed ? GRAY_BRUSH : LTGRAY_BRUSH));
  bool strong = (w->style & kDefaultPushButton) || GetFocus() == hwnd;
  frame(dc, r, strong ? 2 : 1, stock_brush(BLACK_BRUSH));
  COLORREF ink = really_enabled(*w) ? RGB(0, 0, 0) : RGB(128, 128, 128);
  RECT label = r;
  // Same size but shifted by one, so the centred label moves a pixel right and down with the
  // press.
  if (pressed) label = RECT{1, 1, r.right + 1, r.bottom + 1};
  HGDIOBJ kept = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  DrawText(dc, w->text.c_str(), int(w->text.size()), &label,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, kept);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_PAINT:
      paint_button(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      w->internal = kPressed | kTracking;
      // Capture keeps moves and the release coming here once the pointer leaves the button;
      // without it tracking might never end.
      SetCapture(hwnd);
      SetFocus(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      if (w->internal & kTracking) {
        // Captured coordinates can be negative: a low word of 0xFFFB must read as -5, not 65531.
        int x = int16_t(LOWORD(lParam)), y = int16_t(HIWORD(lParam));
        bool inside = x >= 0 && y >= 0 && x < w->rect.right - w->rect.left &&
                      y < w->rect.bottom - w->rect.top;
        uintptr_t now = kTracking | (inside ? kPressed : 0);
        // Repaints only when the pointer crosses the edge, as the value goes between 3 (inside)
        // and 2 (outside).
        if (now != w->internal) {
          w->internal = now;
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (w->internal & kTracking) {
        // Read before the state is cleared; a release outside the button finds kPressed unset and
        // clicks nothing.
        bool pressed = (w->internal & kPressed) != 0;
        w->internal = 0;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        if (pressed) click(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) click(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETTEXT:
      DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK static_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // Looked up after BeginPaint, which can send messages, so the pointer is not held across
      // them.
      Window* w = find(hwnd);
      if (dc && w) {
        RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        // Text wraps at the control's width, as a static's does.
        UINT format = DT_WORDBREAK | DT_EXPANDTABS |
                      ((w->style & kCentreText) ? DT_CENTER : DT_LEFT) |
                      ((w->style & kNoPrefix) ? DT_NOPREFIX : 0);
        HGDIOBJ kept = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawText(dc, w->text.c_str(), int(w->text.size()), &r, format);
        SelectObject(dc, kept);
      }
      if (dc) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT:
      DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Each class is registered once; a second call finds them there.
void register_system_classes() {
  WNDCLASS wc{};
  wc.lpfnWndProc = button_proc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "Button";
  register_system_class(&wc);
  wc.lpfnWndProc = static_proc;
  // Set only after Button is registered: a button fills its whole face itself, while the two
  // classes below get this grey background.
  wc.hbrBackground = stock_brush(LTGRAY_BRUSH);
  wc.lpszClassName = "Static";
  register_system_class(&wc);
  wc.lpfnWndProc = message_box_proc;
  wc.lpszClassName = "OgletMessageBox";
  register_system_class(&wc);
}

}  // namespace user
