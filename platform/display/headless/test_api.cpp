// test_api.cpp: what a test does to the headless display and reads from it
// (headless.h), apart from the screen image (compositor.cpp) and running the
// program (run.cpp).
#include <algorithm>
#include <utility>

#include "platform/display/headless/state.h"
#include "platform/kernel/instance.h"

namespace headless {

using namespace detail;
using display::EventKind;

// Published records live in Instances, not in State, so replacing the whole State leaves them
// alone.
void reset(const Options& options) {
  State& s = state();
  State fresh;
  // The old state leaves in fresh and is destroyed when the function returns, taking its windows,
  // queue and idle hook with it.
  std::swap(s, fresh);
  s.options = options;
  // A size of 0 or less becomes 1, so the screen has at least one pixel.
  s.screen_width = std::max(options.screen_width, 1);
  s.screen_height = std::max(options.screen_height, 1);
  // The path is kept by the kernel, not in State, so with an empty option a path set by an earlier
  // reset stays in force.
  if (!options.program_path.empty()) kernel::set_program_path(options.program_path);
}

void set_screen_size(int width, int height) {
  State& s = state();
  s.screen_width = std::max(width, 1);
  s.screen_height = std::max(height, 1);
  // This must come before make_event, which copies the pointer position into the event; otherwise
  // the event could carry a point off the new screen.
  clamp_pointer_now();
  queue(make_event(EventKind::screen_changed, 0));
}

display::Size screen_size() { return {state().screen_width, state().screen_height}; }

void move_pointer(int x, int y) {
  State& s = state();
  // A move cancels both the position still to be brought and the one already brought, since either
  // would now contradict the pointer.
  s.bring_at_deadline.reset();
  s.brought_at_deadline.reset();
  s.pointer.x = x;
  s.pointer.y = y;
  clamp_pointer_now();
  // The target is looked up after clamping, so the hit test and the event use the same, final
  // position. With no target the pointer has still moved.
  if (display::NativeId target = pointer_target()) queue(make_event(EventKind::motion, target));
}

// Starts from a copy of the current pointer, so the buttons brought are those held at this call,
// not those held when the deadline comes.
void bring_pointer_at_deadline(int x, int y) {
  display::PointerState p = state().pointer;
  p.x = x;
  p.y = y;
  state().bring_at_deadline = p;
}

// Buttons 1, 2 and 3 give the bits 1, 2 and 4. Any other number gives 0, which press and release
// take as nothing to do.
static unsigned button_bit(int button) {
  return button >= 1 && button <= 3 ? 1u << (button - 1) : 0;
}

void press(int button) {
  State& s = state();
  unsigned bit = button_bit(button);
  if (!bit) return;
  display::NativeId target = pointer_target();
  // Only the first button down starts the implicit grab, and only when no explicit grab is on. A
  // second button pressed during the hold leaves the grab with the first window.
  if (s.pointer.buttons == 0 && !s.grab) s.implicit_grab = target;
  s.pointer.buttons |= bit;
  // The button is already recorded as down here, so a press over the bare desktop queues nothing
  // but its release is still accepted.
  if (!target) return;
  display::Event e = make_event(EventKind::button_press, target);
  e.button = button;
  queue(std::move(e));
}

void release(int button) {
  State& s = state();
  unsigned bit = button_bit(button);
  if (!bit || !(s.pointer.buttons & bit)) return;
  // The target is taken before the implicit grab ends. A button pressed in a window and let go
  // outside it is thus still released to that window.
  display::NativeId target = pointer_target();
  s.pointer.buttons &= ~bit;
  // With several buttons down, the grab lasts until the last one is up.
  if (s.pointer.buttons == 0) s.implicit_grab = 0;
  if (!target) return;
  display::Event e = make_event(EventKind::button_release, target);
  e.button = button;
  queue(std::move(e));
}

void click(int button) {
  press(button);
  release(button);
}

static unsigned modifier_of(unsigned vk) {
  switch (vk) {
    case VK_SHIFT:
      return display::shift;
    case VK_CONTROL:
      return display::control;
    case VK_MENU:
      return display::alt;
    default:
      return 0;
  }
}

void key_down(unsigned virtual_key, std::string_view text, unsigned modifiers) {
  State& s = state();
  // The modifier is set before the event is filled in, so the press of Shift itself already
  // carries the shift bit.
  s.modifiers |= modifier_of(virtual_key);
  // Unlike pointer events, key events are queued even without a target; they then carry window 0.
  display::Event e = make_event(EventKind::key_press, key_target());
  e.virtual_key = virtual_key;
  // The modifiers argument counts for this event only; s.modifiers keeps just the keys held down.
  e.modifiers = s.modifiers | modifiers;
  e.text.assign(text);
  queue(std::move(e));
}

void key_up(unsigned virtual_key, unsigned modifiers) {
  State& s = state();
  display::Event e = make_event(EventKind::key_release, key_target());
  e.virtual_key = virtual_key;
  e.modifiers = s.modifiers | modifiers;
  // Cleared only after the event took its modifiers, so the release of Shift still carries the
  // shift bit and later events do not.
  s.modifiers &= ~modifier_of(virtual_key);
  queue(std::move(e));
}

void key(unsigned virtual_key, std::string_view text, unsigned modifiers) {
  key_down(virtual_key, text, modifiers);
  key_up(virtual_key, modifiers);
}

// Only queues the request. The window stays in the stack until the program itself acts on the
// event.
bool request_close(display::NativeId id) {
  if (!find(id)) return false;
  queue(make_event(EventKind::close_request, id));
  return true;
}

bool request_close(std::string_view title) {
  // The search runs from the bottom of the stack and includes hidden windows, so of several
  // windows with the same title the lowest is asked to close.
  for (const Window& w : state().stack)
    if (w.spec.title == title) return request_close(w.id);
  return false;
}

bool expose(display::NativeId id) {
  Window* w = find(id);
  if (!w) return false;
  display::Event e = make_event(EventKind::expose, id);
  // The area is in window coordinates, hence the corner at 0, 0 wherever the frame lies on the
  // screen.
  e.area = {0, 0, w->spec.frame.width, w->spec.frame.height};
  queue(std::move(e));
  return true;
}

void lose_display() { queue(make_event(EventKind::display_lost, 0)); }

void queue_event(const display::Event& event) { queue(event); }

size_t queued_events() { return state().queue.size(); }

uint64_t now_ms() { return state().clock_ms; }

void advance_clock(uint64_t ms) { state().clock_ms += ms; }

void set_idle_hook(std::function<void()> hook) { state().idle_hook = std::move(hook); }

void set_published_instance(std::string data) { instances().preset = std::move(data); }

void clear_published_instance() { instances() = Instances{}; }

std::string published_instance() {
  const Instances& in = instances();
  // A preset wins over what a run published, even when the preset is an empty string, until
  // clear_published_instance drops both.
  return in.preset ? *in.preset : in.last;
}

// Copies everything, pixels included, so the result is a snapshot that later presents do not
// change.
static WindowInfo info_of(const Window& w, int stacking) {
  WindowInfo info;
  info.id = w.id;
  info.frame = w.spec.frame;
  info.visible = w.visible;
  info.topmost = w.spec.topmost;
  info.popup_menu = w.spec.popup_menu;
  info.title = w.spec.title;
  info.owner = w.spec.owner;
  info.dialog = w.spec.dialog;
  info.modal = w.spec.modal;
  info.close_button = w.spec.close_button;
  info.minimize_box = w.spec.minimize_box;
  info.maximize_box = w.spec.maximize_box;
  info.program_name = w.spec.program_name;
  info.window_class = w.spec.window_class;
  info.pixels_width = w.pixels_width;
  info.pixels_height = w.pixels_height;
  info.pixels = w.pixels;
  info.presents = w.presents;
  info.shape_changes = w.shape_changes;
  info.stacking = stacking;
  return info;
}

std::vector<WindowInfo> windows() {
  std::vector<WindowInfo> list;
  int i = 0;
  for (const Window& w : state().stack) list.push_back(info_of(w, i++));
  return list;
}

std::optional<WindowInfo> window(display::NativeId id) {
  int i = 0;
  for (const Window& w : state().stack) {
    if (w.id == id) return info_of(w, i);
    ++i;
  }
  return std::nullopt;
}

std::optional<WindowInfo> find_window(std::string_view title) {
  int i = 0;
  for (const Window& w : state().stack) {
    if (w.spec.title == title) return info_of(w, i);
    ++i;
  }
  return std::nullopt;
}

std::optional<WindowInfo> open_menu() {
  const std::vector<Window>& stack = state().stack;
  // The test compares i and then decrements it, so the body sees size - 1 down to 0. The unsigned
  // index never wraps inside the loop, and an empty stack skips it.
  for (size_t i = stack.size(); i-- > 0;)
    if (stack[i].spec.popup_menu && stack[i].visible) return info_of(stack[i], int(i));
  return std::nullopt;
}

// The value keeps its alpha byte, and a hidden window is read as well. Before the first present
// the pixel size is 0 by 0, so every point counts as outside.
uint32_t window_pixel(display::NativeId id, int x, int y) {
  Window* w = find(id);
  if (!w || x < 0 || y < 0 || x >= w->pixels_width || y >= w->pixels_height) return 0;
  return w->pixels[size_t(y) * w->pixels_width + x];
}

display::PointerState pointer() { return state().pointer; }
std::optional<display::Rect> confine_rect() { return state().confine; }
display::NativeId grab_window() { return state().grab; }
display::NativeId focus_window() { return state().focus; }
display::NativeId keyboard_grab_window() { return state().keyboard_grab; }
std::vector<std::vector<std::string>> spawned() { return state().spawned; }

// Far above any id the display hands out.
constexpr display::NativeId kOtherProgram = display::NativeId(1) << 62;

// Overwrites the present holder, even when that is one of the program's own windows.
void hold_name(const std::string& name) { state().names[name] = kOtherProgram; }

std::optional<display::NativeId> name_holder(const std::string& name) {
  auto it = state().names.find(name);
  if (it == state().names.end()) return std::nullopt;
  return it->second;
}

std::vector<std::pair<std::string, uint32_t>> sent_commands() { return state().sent; }

unsigned cursor_of(display::NativeId id) {
  const Window* w = find(id);
  return w ? w->cursor : 0;
}

std::optional<std::string> selection_text(display::Selection which) {
  // The enum value is the index into an array of two, so a Selection must convert to 0 or 1.
  return state().selections[size_t(which)];
}

void take_selection(display::Selection which) { state().selections[size_t(which)].reset(); }

bool configure_window(display::NativeId id, const display::Rect& frame) {
  Window* w = find(id);
  if (!w) return false;
  // Stores the frame as given, then raises the size to at least 1 by 1. The event carries the
  // corrected frame, so the program and find_window agree on it. The presented pixels are left as
  // they are.
  w->spec.frame = frame;
  w->spec.frame.width = std::max(frame.width, 1);
  w->spec.frame.height = std::max(frame.height, 1);
  display::Event e = make_event(EventKind::configured, id);
  e.area = w->spec.frame;
  queue(std::move(e));
  return true;
}

void turn_wheel(int notches) {
  display::NativeId target = pointer_target();
  if (!target || notches == 0) return;
  int step = notches > 0 ? 1 : -1;
  // One event per notch, counting towards notches from either side: -3 runs i through 0, -1 and -2
  // and queues three events with wheel -1. All go to the target found before the loop.
  for (int i = 0; i != notches; i += step) {
    display::Event e = make_event(EventKind::wheel, target);
    e.wheel = step;
    queue(std::move(e));
  }
}
size_t live_windows() { return state().stack.size(); }

}  // namespace headless
