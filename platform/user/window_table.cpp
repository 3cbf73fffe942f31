// window_table.cpp: the table of windows, the geometry helpers every other
// file uses, and the stacking order of top-level windows.
#include <algorithm>

#include "platform/core/counters.h"
#include "platform/core/hot.h"
#include "platform/user/user_internal.h"

namespace user {

// Turns window handles into records and answers questions about them by climbing from a child
// through its parents: where it lies on screen, which part of it shows, whether it is visible or
// enabled. Top-level windows end each climb. Their handles also sit in one shared list, ordered
// bottom to top, which window creation extends through stack_on_top and destruction shortens
// directly.
OGLET_HOT core::HandleTable<Window>& windows() {
  static core::HandleTable<Window>* table = [] {
    auto* t = new core::HandleTable<Window>(core::Kind::window);
    // The callback calls windows() again, so it must not run until this initializer has returned.
    core::register_live_counter(core::Kind::window, [] { return windows().live(); });
    return t;
  }();
  return *table;
}

HWND to_hwnd(uintptr_t value) { return reinterpret_cast<HWND>(value); }

OGLET_HOT Window* find(HWND window) { return windows().get(reinterpret_cast<uintptr_t>(window)); }

std::vector<HWND> all_windows() {
  std::vector<HWND> out;
  windows().for_each([&](uintptr_t h, const Window&) { out.push_back(to_hwnd(h)); });
  return out;
}

Window* find_native(display::NativeId id) {
  if (!id) return nullptr;
  Window* found = nullptr;
  windows().for_each([&](uintptr_t, const Window& w) {
    if (!found && w.native == id) found = const_cast<Window*>(&w);
  });
  return found;
}

bool is_child(const Window& w) { return (w.style & WS_CHILD) != 0 && w.parent != nullptr; }

Window* top_level(Window* w) {
  // Parents always outlive their children, so the walk ends; the bound only
  // guards against a damaged table.
  for (int depth = 0; w && is_child(*w) && depth < 1000; ++depth) w = find(w->parent);
  return w;
}

// Child rectangles are relative to the parent, so the corners add up: a child at (10, 5) in a
// top-level window at (100, 50) gives (110, 55).
OGLET_HOT POINT screen_origin(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  const Window* cur = &w;
  for (int depth = 0; is_child(*cur) && depth < 1000; ++depth) {
    const Window* parent = find(cur->parent);
    if (!parent) break;
    p.x += parent->rect.left;
    p.y += parent->rect.top;
    cur = parent;
  }
  return p;
}

// The result is in the top-level window's client coordinates. A child spanning 90 to 130 across a
// parent 100 wide comes out as 90 to 100.
RECT surface_rect(const Window& w) {
  // Walk up, keeping the rectangle in the coordinates of the current
  // ancestor's client area and cutting it by that area.
  RECT r{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  const Window* cur = &w;
  for (int depth = 0; depth < 1000; ++depth) {
    LONG width = cur->rect.right - cur->rect.left;
    LONG height = cur->rect.bottom - cur->rect.top;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min(r.right, width);
    r.bottom = std::min(r.bottom, height);
    if (!is_child(*cur)) break;
    const Window* parent = find(cur->parent);
    if (!parent) break;
    r.left += cur->rect.left;
    r.right += cur->rect.left;
    r.top += cur->rect.top;
    r.bottom += cur->rect.top;
    cur = parent;
  }
  // A child wholly outside its parent ends up inverted, say left 120 and right 100; this makes it
  // empty instead of negative in width.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool really_visible(const Window& w) {
  const Window* cur = &w;
  for (int depth = 0; cur && depth < 1000; ++depth) {
    if (!(cur->style & WS_VISIBLE)) return false;
    if (!is_child(*cur)) return true;
    cur = find(cur->parent);
  }
  // A missing ancestor counts as hidden.
  return false;
}

// Only parents count here; a disabled owner does not disable the windows it owns.
bool really_enabled(const Window& w) {
  const Window* cur = &w;
  for (int depth = 0; cur && depth < 1000; ++depth) {
    if (cur->style & WS_DISABLED) return false;
    if (!is_child(*cur)) return true;
    cur = find(cur->parent);
  }
  return false;
}

std::vector<HWND>& stacking() {
  static std::vector<HWND> order;
  return order;
}

int band_of(const Window& w) {
  if (w.popup_menu) return 2;
  return w.topmost ? 1 : 0;
}

bool is_top_of_band(HWND window) {
  Window* w = find(window);
  if (!w) return false;
  std::vector<HWND>& order = stacking();
  auto it = std::find(order.begin(), order.end(), window);
  if (it == order.end()) return false;
  // Later entries stand higher, so only a later window of the same band matters.
  for (++it; it != order.end(); ++it) {
    Window* above = find(*it);
    if (above && band_of(*above) == band_of(*w)) return false;
  }
  return true;
}

bool stack_on_top(HWND window) {
  Window* w = find(window);
  if (!w) return false;
  std::vector<HWND>& order = stacking();
  // Must be asked before the erase, which takes the window off the list.
  bool was_top = is_top_of_band(window);
  std::erase(order, window);
  int band = band_of(*w);
  // With bands 0, 0, 1, 2 in the list, a band 0 window goes in before the 1.
  auto place = std::find_if(order.begin(), order.end(), [&](HWND h) {
    Window* other = find(h);
    return other && band_of(*other) > band;
  });
  order.insert(place, window);
  return !was_top;
}

}  // namespace user
