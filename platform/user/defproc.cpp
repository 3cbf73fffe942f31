// defproc.cpp: DefWindowProc, what a window does with a message its own
// procedure leaves alone.
#include <algorithm>
#include <cstring>

#include "platform/core/text.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Fills the part of the window that the DC may draw in: transparent for a
// top-level window, so the desktop shows where nothing else is drawn; a
// child shows its parent's class brush instead.
LRESULT erase_icon_background(Window& w, HDC dc) {
  Window* top = top_level(&w);
  if (!top || !top->surface || gdi::dc_surface(dc) != top->surface.get()) return 0;
  RECT clip;
  if (!dc_clip(dc, clip)) clip = surface_rect(w);
  if (is_child(w)) {
    Window* parent = find(w.parent);
    if (!parent || !parent->background) return 0;
    POINT o = screen_origin(w);
    POINT t{top->rect.left, top->rect.top};
    RECT r{clip.left - (o.x - t.x), clip.top - (o.y - t.y), clip.right - (o.x - t.x),
           clip.bottom - (o.y - t.y)};
    FillRect(dc, &r, parent->background);
    return 1;
  }
  gdi::Surface& s = *top->surface;
  const LONG f = s.scale;  // the clip is in the program's pixels
  RECT r{std::max<LONG>(clip.left * f, 0), std::max<LONG>(clip.top * f, 0),
         std::min<LONG>(clip.right * f, s.width), std::min<LONG>(clip.bottom * f, s.height)};
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  // Written without a branch in the loop, so that it runs a row at a time.
  uint32_t alphas = 0;
  for (LONG y = r.top; y < r.bottom; ++y) {
    uint32_t* row = s.pixels.data() + size_t(y) * s.width;
    for (LONG x = r.left; x < r.right; ++x) {
      alphas |= row[x];
      row[x] = 0;
    }
  }
  ++s.pixel_version;
  if ((alphas >> 24) != 0) ++s.shape_version;
  return 1;
}

LRESULT erase_background(Window& w, HDC dc) {
  uint32_t rgb;
  if (!w.background || !gdi::brush_color(w.background, rgb)) return 0;
  RECT r{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  FillRect(dc, &r, w.background);
  return 1;
}

}  // namespace
}  // namespace user

using namespace user;

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SETCURSOR: {
      // The parent decides first (when its procedure answers TRUE); else
      // the class's cursor, over the client area.
      if (is_child(*w))
        if (HWND parent = GetParent(window); parent && SendMessage(parent, message, wParam, lParam))
          return TRUE;
      Window* again = find(window);
      if (!again || LOWORD(lParam) != HTCLIENT) return FALSE;
      const WindowClass* c = find_class(again->class_name);
      SetCursor(c && c->cursor ? c->cursor : LoadCursor(nullptr, IDC_ARROW));
      // FALSE, so a child asking its parent first goes on to set its own.
      return FALSE;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(window, &ps)) EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return erase_background(*w, reinterpret_cast<HDC>(wParam));
    case WM_ICONERASEBKGND:
      return erase_icon_background(*w, reinterpret_cast<HDC>(wParam));
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->text = text ? text : "";
      if (!is_child(*w)) {
        display::backend().set_title(w->native, core::valid_utf8(w->text));
        redraw_frame(window);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), size_t(wParam) - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // An activated window takes the focus, or gives it back to the child
      // that had it.
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND to = window;
        if (Window* child = find(w->focus_child);
            child && top_level(child) == w && really_visible(*child))
          to = w->focus_child;
        if (!GetFocus() || top_level(find(GetFocus())) != w) SetFocus(to);
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window the key was typed in.
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        if (Window* top = top_level(w)) PostMessage(top->handle, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_MOUSEWHEEL:
      // A child that does not scroll hands the wheel to its parent.
      if (Window* w = find(window); w && is_child(*w))
        return SendMessage(w->parent, message, wParam, lParam);
      return 0;
    case WM_QUERYDRAGICON:
      return 0;
  }
  return 0;
}
