// transparent.cpp: the face's background, what lies beneath it (glue.h).
//
// The program fills the background with the key colour (through
// WM_ICONERASEBKGND) and draws the face over it; the window is a layered
// window, so the system leaves the key-coloured pixels out and shows what
// lies beneath, desktop or window. How depends on the desktop:
//
// - Composited (every current Windows): the window's pixels go to the system
//   whole, with their alpha (UpdateLayeredWindow), from an off-screen picture
//   that BeginPaint hands out in place of the window's own context. The
//   background pixels have an alpha of 1 in 255: nothing shows of them, yet
//   the system counts them as the window's, so the whole square takes the
//   mouse, as a face with a compositor does on the X11 desktop.
// - Not composited (Wine on an X server without a compositor): a colour key.
//   The system shapes the window from it, so the background passes the
//   mouse to what lies beneath, as a shaped window on a bare X server does.
//
// The key is a colour no 16-colour face has.
#define OGLET_WIN32_GLUE
#include <dwmapi.h>
#include <windows.h>

#include <cstdint>
#include <map>

#include "platform/win32/glue.h"

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 254);

// A window painted off-screen and handed to the system with its alpha.
struct Picture {
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ kept = nullptr;
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  HDC window_dc = nullptr;  // the context BeginPaint gave, while a paint runs
};

std::map<HWND, Picture>& pictures() {
  static std::map<HWND, Picture> all;
  return all;
}

// OGLET_PER_PIXEL_ALPHA=1 takes the composited desktop's way on one that is
// not, so that tests under Wine can try it.
bool composited() {
  if (GetEnvironmentVariableA("OGLET_PER_PIXEL_ALPHA", nullptr, 0) != 0) return true;
  BOOL on = FALSE;
  return SUCCEEDED(DwmIsCompositionEnabled(&on)) && on;
}

void release(Picture& p) {
  if (p.memory != nullptr) {
    SelectObject(p.memory, p.kept);
    DeleteDC(p.memory);
  }
  if (p.bitmap != nullptr) DeleteObject(p.bitmap);
  p = Picture{};
}

// The off-screen picture of the window's client area, made or remade to its
// size; false when it cannot be had.
bool ready(HWND window, Picture& p) {
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return false;
  if (p.memory != nullptr && p.width == width && p.height == height) return true;
  release(p);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as the loops below read it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  p.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  p.memory = CreateCompatibleDC(nullptr);
  if (p.bitmap == nullptr || p.memory == nullptr || bits == nullptr) {
    release(p);
    return false;
  }
  p.kept = SelectObject(p.memory, p.bitmap);
  p.bits = static_cast<uint32_t*>(bits);
  p.width = width;
  p.height = height;
  return true;
}

// Hands the picture to the system: the key colour becomes the faintest
// alpha there is, everything else opaque (premultiplied, as the call wants).
void present(HWND window, Picture& p) {
  GdiFlush();
  const uint32_t key =
      (GetRValue(kTransparent) << 16) | (GetGValue(kTransparent) << 8) | GetBValue(kTransparent);
  for (int i = 0; i < p.width * p.height; ++i) {
    const uint32_t rgb = p.bits[i] & 0x00FFFFFFu;
    p.bits[i] = rgb == key ? 0x01000000u : (0xFF000000u | rgb);
  }
  SIZE size = {p.width, p.height};
  POINT origin = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(window, nullptr, nullptr, &size, p.memory, &origin, 0, &blend, ULW_ALPHA);
}

// Makes the window layered the first time its background is asked for.
void make_layered(HWND window) {
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
  if ((style & WS_EX_LAYERED) != 0) return;
  SetWindowLongPtrA(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
  if (composited()) {
    // From the next paint on, which this one asks for: this paint's context
    // is the window's own, which a window handed over whole does not show.
    pictures()[window];
    InvalidateRect(window, nullptr, FALSE);
  } else {
    SetLayeredWindowAttributes(window, kTransparent, 255, LWA_COLORKEY);
  }
}

}  // namespace

HDC OgletBeginPaint(HWND window, PAINTSTRUCT* paint) {
  HDC dc = BeginPaint(window, paint);
  auto it = pictures().find(window);
  if (dc == nullptr || it == pictures().end() || !ready(window, it->second)) return dc;
  it->second.window_dc = dc;
  paint->hdc = it->second.memory;
  return it->second.memory;
}

BOOL OgletEndPaint(HWND window, const PAINTSTRUCT* paint) {
  auto it = pictures().find(window);
  if (it == pictures().end() || it->second.window_dc == nullptr || paint->hdc != it->second.memory)
    return EndPaint(window, paint);
  present(window, it->second);
  PAINTSTRUCT real = *paint;
  real.hdc = it->second.window_dc;
  it->second.window_dc = nullptr;
  return EndPaint(window, &real);
}

LRESULT OgletDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    auto it = pictures().find(window);
    if (it != pictures().end()) {
      release(it->second);
      pictures().erase(it);
    }
  }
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
