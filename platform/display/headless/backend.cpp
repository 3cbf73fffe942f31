// backend.cpp: display::Backend for the headless display.
//
// Windows, pixels and input live in headless::detail::state(); this file only
// answers the layer's calls. Where a real display sends events of its own in
// answer to a call (a window mapped is exposed, a focus change is announced),
// this one queues the same events, so the layer sees one behaviour on both.
#include <algorithm>
#include <cstdio>

#include "platform/core/end_signals.h"
#include "platform/display/headless/state.h"

namespace headless::detail {
namespace {

using display::EventKind;
using display::NativeId;

display::Rect clamp_rect(display::Rect r) {
  r.width = std::max(r.width, 0);
  r.height = std::max(r.height, 0);
  return r;
}

// Keeps the pointer inside the confine rectangle (right and bottom exclusive).
void clamp_pointer() {
  State& s = state();
  s.pointer.x = std::clamp(s.pointer.x, 0, std::max(s.screen_width - 1, 0));
  s.pointer.y = std::clamp(s.pointer.y, 0, std::max(s.screen_height - 1, 0));
  if (s.confine && s.confine->width > 0 && s.confine->height > 0) {
    s.pointer.x = std::clamp(s.pointer.x, s.confine->x, s.confine->x + s.confine->width - 1);
    s.pointer.y = std::clamp(s.pointer.y, s.confine->y, s.confine->y + s.confine->height - 1);
  }
}

// What a real display does when a window goes away or out of sight: grabs on
// it end and it loses the focus.
void forget_window(NativeId id) {
  State& s = state();
  if (s.grab == id) {
    s.grab = 0;
    s.confine.reset();
  }
  if (s.implicit_grab == id) s.implicit_grab = 0;
  if (s.keyboard_grab == id) s.keyboard_grab = 0;
  if (s.focus == id) set_focus(0);
}

class HeadlessBackend final : public display::Backend {
 public:
  bool open(std::string& error) override {
    State& s = state();
    if (!s.options.open_error.empty()) {
      error = s.options.open_error;
      return false;
    }
    s.open = true;
    return true;
  }

  void close() override { state().open = false; }

  display::Size screen_size() override { return {state().screen_width, state().screen_height}; }
  bool decorates_windows() override { return state().options.window_manager; }
  double desktop_dpi() override { return state().options.dpi; }

  NativeId create_window(const display::WindowSpec& spec) override {
    State& s = state();
    Window w;
    w.id = s.next_id++;
    w.spec = spec;
    w.spec.frame = clamp_rect(spec.frame);
    NativeId id = w.id;
    s.stack.push_back(std::move(w));
    restack(id);
    return id;
  }

  void destroy_window(NativeId id) override {
    State& s = state();
    auto it =
        std::find_if(s.stack.begin(), s.stack.end(), [&](const Window& w) { return w.id == id; });
    if (it == s.stack.end()) return;
    s.stack.erase(it);
    forget_window(id);
    std::erase_if(s.names, [&](const auto& held) { return held.second == id; });
    // Events already queued for the window are dropped with it, as a real
    // display's are once the window is gone.
    std::erase_if(s.queue, [&](const display::Event& e) { return e.window == id; });
  }

  void move_window(NativeId id, const display::Rect& frame) override {
    if (Window* w = find(id)) w->spec.frame = clamp_rect(frame);
  }

  void show_window(NativeId id, bool visible, bool activate) override {
    Window* w = find(id);
    if (!w) return;
    bool was_visible = w->visible;
    w->visible = visible;
    if (visible && !was_visible) {
      display::Event e = make_event(EventKind::expose, id);
      e.area = {0, 0, w->spec.frame.width, w->spec.frame.height};
      queue(std::move(e));
    }
    if (visible && activate) set_focus(id);
    if (!visible) forget_window(id);
  }

  void set_title(NativeId id, std::string_view utf8) override {
    if (Window* w = find(id)) w->spec.title.assign(utf8);
  }

  void set_topmost(NativeId id, bool topmost) override {
    Window* w = find(id);
    if (!w || w->spec.topmost == topmost) return;
    w->spec.topmost = topmost;
    restack(id);
  }

  void raise_window(NativeId id) override { restack(id); }

  // Compares as the X11 back end does: what would show counts, so the
  // colour under a transparent pixel is no change.
  void present(NativeId id, const display::Pixels& px) override {
    Window* w = find(id);
    if (!w) return;
    int width = px.data ? std::max(px.width, 0) : 0;
    int height = px.data ? std::max(px.height, 0) : 0;
    int stride = std::max(px.stride, width);
    const bool resized = !w->presented || width != w->pixels_width || height != w->pixels_height;
    auto shows = [](uint32_t p) { return (p >> 24) == 0 ? 0u : (p | 0xFF000000u); };
    bool changed = resized, reshaped = resized;
    if (resized) w->pixels.assign(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
      const uint32_t* row = px.data + size_t(y) * stride;
      uint32_t* kept = w->pixels.data() + size_t(y) * width;
      for (int x = 0; x < width; ++x) {
        if (!resized && shows(row[x]) == shows(kept[x])) continue;
        changed = true;
        reshaped = reshaped || (row[x] >> 24) != (kept[x] >> 24);
        kept[x] = row[x];
      }
    }
    w->pixels_width = width;
    w->pixels_height = height;
    w->presented = true;
    if (changed) ++w->presents;
    if (reshaped) ++w->shape_changes;
  }

  void focus_window(NativeId id) override {
    if (find(id)) set_focus(id);
  }

  display::PointerState query_pointer() override { return state().pointer; }
  std::optional<display::PointerState> pointer_at_deadline() override {
    return state().brought_at_deadline;
  }

  void warp_pointer(int x, int y) override {
    State& s = state();
    s.brought_at_deadline.reset();
    s.pointer.x = x;
    s.pointer.y = y;
    clamp_pointer();
    // A warp is seen by the program as a move of the pointer.
    if (NativeId target = pointer_target()) queue(make_event(EventKind::motion, target));
  }

  // A window of 0 confines the pointer without taking its events.
  bool grab_pointer(NativeId id, const std::optional<display::Rect>& confine) override {
    State& s = state();
    if (id != 0) {
      Window* w = find(id);
      if (!w || !w->visible) return false;
    }
    if (confine && (confine->width <= 0 || confine->height <= 0)) return false;
    s.grab = id;
    s.confine = confine;
    clamp_pointer();
    return true;
  }

  void ungrab_pointer() override {
    state().grab = 0;
    state().confine.reset();
  }

  // As on a real display, only a visible window can take the keyboard.
  bool grab_keyboard(NativeId id) override {
    Window* w = find(id);
    if (!w || !w->visible) return false;
    state().keyboard_grab = id;
    return true;
  }

  void ungrab_keyboard() override { state().keyboard_grab = 0; }

  uint64_t now_ms() override { return state().clock_ms; }

  bool wait_event(display::Event& event, std::optional<uint64_t> deadline_ms) override {
    State& s = state();
    for (;;) {
      if (poll_event(event)) return true;
      s.brought_at_deadline.reset();
      if (s.clock_ms >= s.options.clock_limit_ms) {
        std::fprintf(stderr,
                     "headless: the virtual clock reached its limit; the display is lost\n");
        event = make_event(EventKind::display_lost, 0);
        return true;
      }
      if (deadline_ms && s.clock_ms >= *deadline_ms) return false;
      if (s.idle_hook) {
        // The hook may queue input, move the clock or end the run; copy it so
        // it may also replace itself.
        auto hook = s.idle_hook;
        hook();
        if (!s.queue.empty()) continue;
      }
      if (deadline_ms) {
        if (s.clock_ms < *deadline_ms)
          s.clock_ms = std::min(*deadline_ms, s.options.clock_limit_ms);
        if (s.clock_ms >= *deadline_ms) {
          s.brought_at_deadline = s.bring_at_deadline;
          s.bring_at_deadline.reset();
          return false;
        }
        continue;
      }
      if (!s.idle_hook || ++s.idle_calls_without_event >= 1000) {
        std::fprintf(
            stderr,
            "headless: the program waits for input that will never come; the display is lost\n");
        event = make_event(EventKind::display_lost, 0);
        return true;
      }
    }
  }

  bool poll_event(display::Event& event) override {
    State& s = state();
    // A signal that asks the program to end, raised by a test.
    if (core::take_end_signal()) {
      event = make_event(EventKind::end_request, 0);
      return true;
    }
    if (s.queue.empty()) return false;
    event = std::move(s.queue.front());
    s.queue.pop_front();
    s.idle_calls_without_event = 0;
    return true;
  }

  bool spawn(const std::vector<std::string>& argv) override {
    state().spawned.push_back(argv);
    return state().options.spawn_succeeds;
  }

  bool claim_name(const std::string& name, NativeId id) override {
    State& s = state();
    auto it = s.names.find(name);
    if (it != s.names.end() && it->second != id) return false;
    if (!find(id)) return false;
    s.names[name] = id;
    return true;
  }

  void set_cursor(NativeId id, unsigned shape) override {
    if (Window* w = find(id)) w->cursor = shape;
  }

  bool offer_selection(display::Selection which, const std::optional<std::string>& utf8) override {
    State& s = state();
    if (!s.open) return false;
    s.selections[size_t(which)] = utf8;
    return true;
  }

  std::optional<std::string> offered_selection(display::Selection which) override {
    return state().selections[size_t(which)];
  }

  bool send_to_name(const std::string& name, uint32_t command) override {
    State& s = state();
    s.sent.emplace_back(name, command);
    auto it = s.names.find(name);
    if (it == s.names.end()) return false;
    // A name a test holds for a program it pretends runs has no window here.
    if (find(it->second)) {
      display::Event e = make_event(EventKind::command, it->second);
      e.command = command;
      queue(std::move(e));
    }
    return true;
  }

  bool claim_instance(const std::string& key, std::string& published) override {
    if (!state().pretend_previous) return false;
    Instances& in = instances();
    if (in.preset) {
      published = *in.preset;
    } else {
      auto it = in.by_key.find(key);
      published = it != in.by_key.end() ? it->second : in.last;
    }
    return true;
  }

  void publish_instance_data(const std::string& key, const std::string& data) override {
    instances().by_key[key] = data;
    instances().last = data;
  }
};

}  // namespace

void clamp_pointer_now() { clamp_pointer(); }

}  // namespace headless::detail

namespace display {

Backend& native_backend() {
  static headless::detail::HeadlessBackend instance;
  return instance;
}

}  // namespace display
