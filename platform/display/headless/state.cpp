// state.cpp: the headless display's windows, stacking and pointer routing.
#include "platform/display/headless/state.h"

#include <algorithm>

namespace headless::detail {

State& state() {
  static State s;
  return s;
}

Instances& instances() {
  static Instances i;
  return i;
}

Window* find(display::NativeId id) {
  if (id == 0) return nullptr;
  for (Window& w : state().stack)
    if (w.id == id) return &w;
  return nullptr;
}

int band(const Window& window) {
  if (window.spec.popup_menu) return 2;
  return window.spec.topmost ? 1 : 0;
}

void restack(display::NativeId id) {
  std::vector<Window>& stack = state().stack;
  auto it = std::find_if(stack.begin(), stack.end(), [&](const Window& w) { return w.id == id; });
  if (it == stack.end()) return;
  Window moved = std::move(*it);
  stack.erase(it);
  int b = band(moved);
  // The top of a band is just below the first window of a higher band.
  auto place =
      std::find_if(stack.begin(), stack.end(), [&](const Window& w) { return band(w) > b; });
  stack.insert(place, std::move(moved));
  // Owned windows (dialogs, message boxes) stay above their owner in its
  // band, as a window manager keeps transient windows above theirs.
  std::vector<display::NativeId> owned;
  for (const Window& w : stack)
    if (w.spec.owner == id && w.id != id && band(w) == b) owned.push_back(w.id);
  for (display::NativeId child : owned) restack(child);
}

static bool hit(const Window& w, int x, int y) {
  const display::Rect& f = w.spec.frame;
  if (!w.visible || x < f.x || y < f.y || x >= f.x + f.width || y >= f.y + f.height) return false;
  // A window shaped by what it presented takes the pointer only where it is
  // opaque; one that never presented is a plain rectangle.
  if (!w.presented) return true;
  int px = x - f.x, py = y - f.y;
  if (px >= w.pixels_width || py >= w.pixels_height) return false;
  return (w.pixels[size_t(py) * w.pixels_width + px] >> 24) == 0xFF;
}

display::NativeId window_at(int x, int y) {
  const std::vector<Window>& stack = state().stack;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (hit(*it, x, y)) return it->id;
  return 0;
}

display::NativeId pointer_target() {
  State& s = state();
  if (s.grab && find(s.grab)) return s.grab;
  if (s.implicit_grab && find(s.implicit_grab)) return s.implicit_grab;
  return window_at(s.pointer.x, s.pointer.y);
}

display::NativeId key_target() {
  State& s = state();
  if (s.keyboard_grab && find(s.keyboard_grab)) return s.keyboard_grab;
  return s.focus;
}

display::Event make_event(display::EventKind kind, display::NativeId window) {
  display::Event e;
  e.kind = kind;
  e.window = window;
  e.root_x = state().pointer.x;
  e.root_y = state().pointer.y;
  e.modifiers = state().modifiers;
  return e;
}

void queue(display::Event event) { state().queue.push_back(std::move(event)); }

void set_focus(display::NativeId id) {
  State& s = state();
  if (s.focus == id) return;
  if (s.focus) queue(make_event(display::EventKind::focus_out, s.focus));
  s.focus = id;
  if (id) queue(make_event(display::EventKind::focus_in, id));
}

}  // namespace headless::detail
