// paint.cpp: update regions, BeginPaint and EndPaint, window DCs, and
// handing a top-level window's pixels to the display.
//
// Each window keeps its update region as one rectangle and an erase flag.
// Child windows draw into their top-level window's surface, so invalidating
// a parent invalidates the children it overlaps (a parent's paint covers
// them), and the parent is painted before its children.
//
// A top-level window's pixels go to the display when a paint or a window DC
// ends, and only when something was drawn since the last time. The display
// keeps what it shows and compares: it sends only the pixels that changed,
// and reshapes a window only when its set of opaque pixels did.
#include <algorithm>
#include <cstring>

#include "platform/core/hot.h"
#include "platform/core/out_of_memory.h"
#include "platform/display/scale.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

struct LayerDc {
  HDC dc = nullptr;
  HWND window = nullptr;
  RECT clip{};
};

std::vector<LayerDc>& layer_dcs() {
  static std::vector<LayerDc> list;
  return list;
}

using core::empty;
using core::intersect;

RECT client_of(const Window& w) {
  return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

// Set whenever a window is given an update region, and cleared by a look
// for a paint that finds no window with one: while it is clear, the message
// loop's look for a paint, made at every timer tick, touches no window.
bool updates_made = false;

void invalidate_rect(Window& w, RECT r, bool erase) {
  r = intersect(r, client_of(w));
  if (empty(r)) return;
  if (w.has_update) {
    w.update = {std::min(w.update.left, r.left), std::min(w.update.top, r.top),
                std::max(w.update.right, r.right), std::max(w.update.bottom, r.bottom)};
  } else {
    w.update = r;
    w.has_update = true;
    updates_made = true;
  }
  w.erase = w.erase || erase;
  for (HWND h : w.children) {
    Window* c = find(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    RECT part = intersect(r, c->rect);
    if (empty(part)) continue;
    part = {part.left - c->rect.left, part.top - c->rect.top, part.right - c->rect.left,
            part.bottom - c->rect.top};
    invalidate_rect(*c, part, erase);
  }
}

// The client area's origin in the top-level surface.
POINT surface_origin(const Window& w, const Window& top) {
  POINT o = screen_origin(w);
  return {o.x - top.rect.left, o.y - top.rect.top};
}

HDC make_dc(Window& w, const RECT& client_clip) {
  Window* top = top_level(&w);
  if (!top || !top->surface) return nullptr;
  POINT origin = surface_origin(w, *top);
  RECT clip{client_clip.left + origin.x, client_clip.top + origin.y, client_clip.right + origin.x,
            client_clip.bottom + origin.y};
  clip = intersect(clip, surface_rect(w));
  HDC dc = gdi::create_surface_dc(top->surface.get(), origin.x, origin.y, clip);
  if (dc) layer_dcs().push_back({dc, w.handle, clip});
  return dc;
}

// Releases a DC the layer made; false when it made no such DC.
bool release_dc(HDC dc) {
  std::vector<LayerDc>& list = layer_dcs();
  auto it = std::find_if(list.begin(), list.end(), [&](const LayerDc& d) { return d.dc == dc; });
  if (it == list.end()) return false;
  list.erase(it);
  gdi::release_surface_dc(dc);
  return true;
}

// At the run's scale, so text measured on it measures as in a window.
gdi::Surface& screen_stub() {
  static gdi::Surface s;
  if (s.pixels.empty() || s.scale != display::scale()) {
    s.scale = display::scale();
    s.resize(1, 1);
  }
  return s;
}

}  // namespace

void invalidate_all(Window& w, bool erase) { invalidate_rect(w, client_of(w), erase); }

OGLET_HOT HWND window_needing_paint(HWND filter) {
  if (!updates_made) return nullptr;
  HWND found = nullptr;
  bool any = false;
  windows().for_each([&](uintptr_t h, const Window& w) {
    if (!w.has_update) return;
    // A hidden window keeps its update region for when it shows.
    any = true;
    if (found || !really_visible(w)) return;
    if (filter && filter != to_hwnd(uintptr_t(-1)) && filter != to_hwnd(h)) return;
    // A parent paints first: its paint covers its children.
    for (const Window* p = &w; is_child(*p);) {
      p = find(p->parent);
      if (!p) break;
      if (p->has_update) return;
    }
    found = to_hwnd(h);
  });
  if (!any) updates_made = false;
  return found;
}

// A present that runs out of memory (the frame's pixels, the display's
// buffers) is left out and marked undone, so the next one sends it all.
void present_or_throw(Window& top) {
  if (!top.surface || !top.native) return;
  gdi::Surface& s = *top.surface;
  // Nothing drawn since the last present, nothing to send. Whether what was
  // drawn changed a pixel, and which, is the display's to find out: it keeps
  // what it shows.
  if (top.presented && s.pixel_version == top.presented_pixel_version && !top.frame_dirty) return;
  // A frame the layer draws goes around the client pixels.
  const uint32_t* pixels = s.pixels.data();
  int width = s.width, height = s.height;
  if (top.own_frame) {
    compose_frame(top, width, height);
    pixels = top.framed_pixels.data();
  }
  top.frame_dirty = false;
  top.presented_pixel_version = s.pixel_version;
  display::Pixels px;
  px.data = pixels;
  px.width = width;
  px.height = height;
  px.stride = width;
  display::backend().present(top.native, px);
  top.presented = true;
}

void present(Window& top) {
  try {
    present_or_throw(top);
  } catch (const std::bad_alloc&) {
    ++core::out_of_memory_seen;
    top.frame_dirty = true;
    top.presented = false;
  }
}

bool dc_clip(HDC dc, RECT& clip) {
  for (const LayerDc& d : layer_dcs())
    if (d.dc == dc) {
      clip = d.clip;
      return true;
    }
  return false;
}

HWND dc_window(HDC dc) {
  for (const LayerDc& d : layer_dcs())
    if (d.dc == dc) return d.window;
  return nullptr;
}

void release_dcs_of(HWND window) {
  std::vector<LayerDc> list = layer_dcs();
  for (const LayerDc& d : list)
    if (d.window == window) release_dc(d.dc);
}

void release_all_dcs() {
  std::vector<LayerDc> list = layer_dcs();
  for (const LayerDc& d : list) release_dc(d.dc);
}

}  // namespace user

using namespace user;

BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    if (!window) {
      for (HWND h : all_windows())
        if (Window* w = find(h); w && !is_child(*w)) invalidate_all(*w, erase);
      return TRUE;
    }
    Window* w = find(window);
    if (!w) return FALSE;
    if (rect)
      invalidate_rect(*w, *rect, erase);
    else
      invalidate_all(*w, erase);
    return TRUE;
  });
}

// The update region is one rectangle, so a validated rectangle removes it
// only when it covers all of it.
BOOL ValidateRect(HWND window, LPCRECT rect) {
  Window* w = find(window);
  if (!w) return FALSE;
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top &&
                rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
    w->has_update = false;
    w->erase = false;
  }
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  return core::unless_out_of_memory<HDC>(nullptr, [&]() -> HDC {
    Window* w = find(window);
    if (!w || !paint) return nullptr;
    RECT update = w->has_update ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->has_update && w->erase;
    w->has_update = false;
    w->erase = false;
    HDC dc = make_dc(*w, update);
    if (!dc) return nullptr;
    std::memset(paint, 0, sizeof *paint);
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = FALSE;
    if (erase) {
      // fErase tells the procedure that the background still needs erasing.
      LRESULT erased = SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      paint->fErase = erased ? FALSE : TRUE;
    }
    return dc;
  });
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    if (!paint) return FALSE;
    release_dc(paint->hdc);
    Window* w = find(window);
    if (!w) return TRUE;
    if (Window* top = top_level(w)) present(*top);
    return TRUE;
  });
}

// GetDC(NULL) gives a DC on a private one-pixel surface: the layer offers
// no drawing on the screen itself, but such a DC serves as the reference
// for CreateCompatibleDC and text measurement.
HDC GetDC(HWND window) {
  return core::unless_out_of_memory<HDC>(nullptr, [&]() -> HDC {
    if (!window) {
      HDC dc = gdi::create_surface_dc(&screen_stub(), 0, 0, RECT{0, 0, 1, 1});
      if (dc) layer_dcs().push_back({dc, nullptr, RECT{0, 0, 1, 1}});
      return dc;
    }
    Window* w = find(window);
    if (!w) return nullptr;
    return make_dc(*w, client_of(*w));
  });
}

int ReleaseDC(HWND window, HDC dc) {
  return core::unless_out_of_memory<int>(0, [&]() -> int {
    HWND owner = dc_window(dc);
    if (!release_dc(dc)) return 0;
    Window* w = find(owner ? owner : window);
    if (w && owner)
      if (Window* top = top_level(w)) present(*top);
    return 1;
  });
}

BOOL UpdateWindow(HWND window) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Window* w = find(window);
    if (!w) return FALSE;
    std::vector<HWND> order{window};
    for (size_t i = 0; i < order.size(); ++i) {
      Window* cur = find(order[i]);
      if (!cur) continue;
      if (cur->has_update && really_visible(*cur)) SendMessage(order[i], WM_PAINT, 0, 0);
      if ((cur = find(order[i])))
        order.insert(order.end(), cur->children.begin(), cur->children.end());
    }
    return TRUE;
  });
}
