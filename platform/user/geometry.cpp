// geometry.cpp: where windows are and how they stack: SetWindowPos and
// MoveWindow, the rectangles, point conversions and WindowFromPoint.
//
// Top-level windows stack in three bands, bottom to top: normal windows,
// topmost windows, pop-up menus. The layer keeps its own copy of the order
// so it only asks the display to restack when something really moves: a
// window already at the top of its band is not raised again, and the
// topmost state is sent only when the band changes.
#include <algorithm>
#include <cstring>

#include "platform/core/hot.h"
#include "platform/core/out_of_memory.h"
#include "platform/user/user_internal.h"

namespace user {

// Owned windows follow their owner: into its band, and above it.
void restack_owned(HWND owner_handle, bool band_changed) {
  for (HWND h : all_windows()) {
    Window* o = find(h);
    Window* owner = find(owner_handle);
    if (!o || !owner || o->owner != owner_handle || is_child(*o) || o->popup_menu) continue;
    if (band_changed && o->topmost != owner->topmost) {
      o->topmost = owner->topmost;
      stack_on_top(h);
      display::backend().set_topmost(o->native, o->topmost);
    } else if (stack_on_top(h)) {
      display::backend().raise_window(o->native);
    }
    restack_owned(h, band_changed);
  }
}

namespace {

void restack(Window& w, HWND after) {
  HWND hwnd = w.handle;
  if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    bool want = after == HWND_TOPMOST;
    if (w.topmost != want) {
      w.topmost = want;
      stack_on_top(hwnd);
      display::backend().set_topmost(w.native, want);
      restack_owned(hwnd, true);
    } else if (want && stack_on_top(hwnd)) {
      display::backend().raise_window(w.native);
      restack_owned(hwnd, false);
    }
    // HWND_NOTOPMOST on a window outside the topmost band changes nothing.
    return;
  }
  if (after == HWND_TOP) {
    if (stack_on_top(hwnd)) {
      display::backend().raise_window(w.native);
      restack_owned(hwnd, false);
    }
  }
  // HWND_BOTTOM and placing behind a given window are not offered by the
  // display interface; the order stays as it is.
}

HWND child_at(HWND parent, POINT p) {
  Window* w = find(parent);
  if (!w) return parent;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = find(*it);
    if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || !contains(c->rect, p))
      continue;
    return child_at(*it, {p.x - c->rect.left, p.y - c->rect.top});
  }
  return parent;
}

}  // namespace

// The top-level window under a screen point and the deepest child there;
// a shaped window is hit only where it shows an opaque pixel.
HWND window_at(POINT p) {
  std::vector<HWND> order = stacking();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* w = find(*it);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (!contains(w->rect, p)) {
      // The layer's own frame belongs to its window.
      if (w->own_frame) {
        display::Rect n = native_rect(*w);
        if (contains(RECT{n.x, n.y, n.x + n.width, n.y + n.height}, p)) return *it;
      }
      continue;
    }
    if (w->presented && w->surface) {
      const gdi::Surface& s = *w->surface;
      int x = (p.x - w->rect.left) * s.scale, y = (p.y - w->rect.top) * s.scale;
      if (x >= s.width || y >= s.height || (s.pixels[size_t(y) * s.width + x] >> 24) == 0) continue;
    }
    return child_at(*it, {p.x - w->rect.left, p.y - w->rect.top});
  }
  return nullptr;
}

HWND deepest_child_at(HWND top, POINT screen) {
  Window* w = find(top);
  if (!w) return nullptr;
  return child_at(top, {screen.x - w->rect.left, screen.y - w->rect.top});
}

}  // namespace user

using namespace user;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    if (!(flags & SWP_NOZORDER) && !is_child(*w)) restack(*w, insertAfter);
    w = find(hwnd);
    if (!w) return FALSE;

    RECT old = w->rect;
    // A dialog is placed and sized by its frame; the layer keeps its client
    // area.
    if (w->framed && !is_child(*w)) {
      x += w->frame.left;
      y += w->frame.top;
      cx -= w->frame.left + w->frame.right;
      cy -= w->frame.top + w->frame.bottom;
    }
    int nx = (flags & SWP_NOMOVE) ? old.left : x;
    int ny = (flags & SWP_NOMOVE) ? old.top : y;
    int width = (flags & SWP_NOSIZE) ? old.right - old.left : cx;
    int height = (flags & SWP_NOSIZE) ? old.bottom - old.top : cy;
    clamp_size(width, height, is_child(*w));
    bool moved = nx != old.left || ny != old.top;
    bool sized = width != old.right - old.left || height != old.bottom - old.top;
    if (moved || sized) {
      w->rect = {nx, ny, nx + width, ny + height};
      if (is_child(*w)) {
        if (Window* parent = find(w->parent); parent && (w->style & WS_VISIBLE)) {
          InvalidateRect(parent->handle, &old, TRUE);
          w = find(hwnd);
          if (w) invalidate_all(*w, true);
        }
      } else {
        display::backend().move_window(w->native, native_rect(*w));
        if (sized) {
          // The surface starts over at the new size, so all of it is drawn again.
          w->surface->resize(width, height);
          invalidate_all(*w, true);
        }
      }
      if (sized) SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(width, height));
      if (moved && IsWindow(hwnd)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(nx, ny));
    }
    if (!IsWindow(hwnd)) return FALSE;
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    w = find(hwnd);
    if (!w) return FALSE;
    if (!(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_SHOWWINDOW)) && !is_child(*w) &&
        !w->popup_menu && really_visible(*w) && really_enabled(*w))
      activate(hwnd, true);
    return TRUE;
  });
}

// With repaint, a window that moved or changed size is drawn again.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Window* w = find(window);
    if (!w) return FALSE;
    RECT old = w->rect;
    if (!SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW)))
      return FALSE;
    w = find(window);
    if (w && repaint && std::memcmp(&old, &w->rect, sizeof old) != 0) invalidate_all(*w, true);
    return TRUE;
  });
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  Window* w = find(window);
  if (!w || !rect) return FALSE;
  POINT o = screen_origin(*w);
  *rect = {o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  if (w->framed && !is_child(*w)) {
    rect->left -= w->frame.left;
    rect->top -= w->frame.top;
    rect->right += w->frame.right;
    rect->bottom += w->frame.bottom;
  }
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  Window* w = find(window);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

OGLET_HOT BOOL ScreenToClient(HWND window, LPPOINT point) {
  Window* w = find(window);
  if (!w || !point) return FALSE;
  POINT o = screen_origin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  Window* w = find(window);
  if (!w || !point) return FALSE;
  POINT o = screen_origin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

HWND WindowFromPoint(POINT point) { return window_at(point); }
