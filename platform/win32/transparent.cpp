// transparent.cpp: the face's background, what lies beneath it (glue.h).
//
// The window becomes a layered window with a colour key: every pixel the
// program leaves in the key colour is left out by the system, which shows
// what lies beneath and passes the mouse to it, exactly as a shaped window
// on a desktop without a compositor does. The key is a colour no 16-colour
// face has.
#define OGLET_WIN32_GLUE
#include <windows.h>

#include "platform/win32/glue.h"

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 254);

void make_layered(HWND window) {
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
  if ((style & WS_EX_LAYERED) != 0) return;
  SetWindowLongPtrA(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
  SetLayeredWindowAttributes(window, kTransparent, 255, LWA_COLORKEY);
}

}  // namespace

LRESULT OgletDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool top_level = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) == 0;
  if (message != WM_ICONERASEBKGND || IsIconic(window) || !top_level || wParam == 0)
    return DefWindowProcA(window, message, wParam, lParam);
  make_layered(window);
  HDC dc = reinterpret_cast<HDC>(wParam);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH key = CreateSolidBrush(kTransparent);
  if (key != nullptr) {
    FillRect(dc, &client, key);
    DeleteObject(key);
  }
  return TRUE;
}
