// state.h: the headless display's memory, shared by its few source files.
// Nothing outside platform/display/headless/ includes this; tests use
// headless.h.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/headless/headless.h"

namespace headless::detail {

struct Window {
  display::NativeId id = 0;
  display::WindowSpec spec;
  bool visible = false;
  bool presented = false;
  int pixels_width = 0;
  int pixels_height = 0;
  std::vector<uint32_t> pixels;
  uint64_t presents = 0;
  uint64_t shape_changes = 0;
  unsigned cursor = 0;  // the stock cursor set for it, 0 for none
};

struct State {
  Options options;
  int screen_width = 1024;
  int screen_height = 768;
  bool open = false;

  // Bottom to top, grouped by band (see band()).
  std::vector<Window> stack;
  display::NativeId next_id = 1;

  std::deque<display::Event> queue;
  uint64_t clock_ms = 0;
  std::function<void()> idle_hook;
  int idle_calls_without_event = 0;

  display::PointerState pointer;
  // What the next wait that reaches its deadline brings, and what the last
  // one brought.
  std::optional<display::PointerState> bring_at_deadline;
  std::optional<display::PointerState> brought_at_deadline;
  unsigned modifiers = 0;
  display::NativeId grab = 0;
  std::optional<display::Rect> confine;
  display::NativeId implicit_grab = 0;
  display::NativeId focus = 0;
  display::NativeId keyboard_grab = 0;

  std::vector<std::vector<std::string>> spawned;
  std::map<std::string, display::NativeId> names;      // held names and their windows
  std::vector<std::pair<std::string, uint32_t>> sent;  // every send_to_name
  bool pretend_previous = false;
  // What the program offers as the clipboard and the primary selection.
  std::optional<std::string> selections[2];
};

// Records that running copies published. They outlive reset().
struct Instances {
  std::map<std::string, std::string> by_key;
  std::string last;
  std::optional<std::string> preset;
};

State& state();
Instances& instances();

Window* find(display::NativeId id);
// 0 normal, 1 topmost, 2 pop-up menu.
int band(const Window& window);
// Moves the window to the top of its band.
void restack(display::NativeId id);
// The window that pointer events go to now, or 0.
display::NativeId pointer_target();
// The top visible window whose opaque pixel lies at the screen point, or 0.
display::NativeId window_at(int x, int y);
// An event of that kind for that window, the pointer position filled in.
display::Event make_event(display::EventKind kind, display::NativeId window);
void queue(display::Event event);
void set_focus(display::NativeId id);
// The window key events go to: the keyboard grab's, else the focus window.
display::NativeId key_target();
// Keeps the pointer on the screen and inside the confine rectangle.
void clamp_pointer_now();

}  // namespace headless::detail
