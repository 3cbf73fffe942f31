// focus.cpp: the capture, the cursor clip, the focus and the active window.
//
// The capture and the clip are one pointer grab in the display: the capture
// window's top-level window takes every pointer event, and the clip confines
// the pointer. The active window is a top-level window; the focus window is
// it or one of its children. Both follow the layer's own calls at once and
// the display's focus events as they come.
#include <algorithm>

#include "platform/core/hot.h"
#include "platform/core/out_of_memory.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

struct FocusState {
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  std::optional<RECT> clip;
  bool grabbing = false;
  HWND keyboard_owner = nullptr;
  bool keyboard_grabbed = false;
};

FocusState& state() {
  static FocusState s;
  return s;
}

bool inside(HWND window, HWND top) {
  Window* w = find(window);
  return w && top_level(w) && top_level(w)->handle == top;
}

RECT screen_rect() {
  display::Size size = display::backend().screen_size();
  return {0, 0, size.width, size.height};
}

}  // namespace

void apply_pointer_grab() {
  FocusState& s = state();
  display::NativeId native = 0;
  if (Window* w = find(s.capture))
    if (Window* top = top_level(w)) native = top->native;
  std::optional<display::Rect> confine;
  if (s.clip)
    confine = display::Rect{s.clip->left, s.clip->top, s.clip->right - s.clip->left,
                            s.clip->bottom - s.clip->top};
  if (native || confine) {
    // A grab the display refuses (a hidden window cannot grab) leaves the
    // layer's own routing to the capture window in force.
    s.grabbing = display::backend().grab_pointer(native, confine);
  } else if (s.grabbing) {
    display::backend().ungrab_pointer();
    s.grabbing = false;
  }
}

bool pointer_grabbed() { return state().grabbing; }

const std::optional<RECT>& cursor_clip() { return state().clip; }

bool hold_pointer_once() {
  FocusState& s = state();
  if (s.grabbing) return true;
  std::optional<display::Rect> confine;
  if (s.clip)
    confine = display::Rect{s.clip->left, s.clip->top, s.clip->right - s.clip->left,
                            s.clip->bottom - s.clip->top};
  s.grabbing = display::backend().try_grab_pointer(0, confine);
  return s.grabbing;
}

bool hold_keyboard_once(HWND window) {
  FocusState& s = state();
  if (s.keyboard_grabbed) return true;
  Window* w = find(window);
  Window* top = w ? top_level(w) : nullptr;
  // Only a window on the screen can take the keys; the menu tries again on
  // its own window once that is shown.
  if (!top || !really_visible(*top)) return true;
  s.keyboard_grabbed = display::backend().try_grab_keyboard(top->native);
  return s.keyboard_grabbed;
}

// A grab of ours moves to the new window in one request, so no other client
// can take the keys in between; another client's grab is tried once (the
// menu waited for it before it showed).
void set_keyboard_owner(HWND window) {
  FocusState& s = state();
  Window* w = find(window);
  Window* top = w ? top_level(w) : nullptr;
  s.keyboard_owner = top ? window : nullptr;
  bool grabbed = top && display::backend().try_grab_keyboard(top->native);
  if (!grabbed && s.keyboard_grabbed) display::backend().ungrab_keyboard();
  s.keyboard_grabbed = grabbed;
}

HWND keyboard_owner() { return find(state().keyboard_owner) ? state().keyboard_owner : nullptr; }

void activate(HWND window, bool native_focus) {
  FocusState& s = state();
  // An active window is left alone: a drag that moves it at every step must
  // not ask the display for the focus at every step.
  if (window == s.active) return;
  HWND old = s.active;
  s.active = window;
  // A caption the layer draws shows which window is active.
  redraw_frame(old);
  redraw_frame(window);
  if (find(old)) {
    if (s.focus && inside(s.focus, old)) {
      HWND leaving = s.focus;
      s.focus = nullptr;
      SendMessage(leaving, WM_KILLFOCUS, 0, 0);
    }
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
  }
  if (s.active != window) return;  // a procedure activated another meanwhile
  Window* w = find(window);
  if (!w) return;
  if (native_focus) {
    // The layer's own activation brings the window to the top of its band,
    // as a click or a shown window does; the display's focus events leave
    // the stacking to the display.
    if (stack_on_top(window)) {
      display::backend().raise_window(w->native);
      restack_owned(window, false);
    }
    display::backend().focus_window(w->native);
  }
  SendMessage(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

void forget_window(HWND window) {
  FocusState& s = state();
  frame_window_gone(window);
  if (s.keyboard_owner == window) set_keyboard_owner(nullptr);
  if (s.capture == window) {
    s.capture = nullptr;
    apply_pointer_grab();
  }
  if (s.focus == window) {
    s.focus = nullptr;
    SendMessage(window, WM_KILLFOCUS, 0, 0);
  }
  if (s.active == window) {
    Window* w = find(window);
    HWND owner = w ? w->owner : nullptr;
    s.active = nullptr;
    SendMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
    // The owner takes the activation back when it can, as after a dialog.
    Window* o = find(owner);
    if (o && !o->destroying && really_visible(*o) && really_enabled(*o) && !s.active)
      core::unless_out_of_memory([&] { activate(owner, true); });
  }
}

void reset_focus_state() {
  if (state().grabbing) display::backend().ungrab_pointer();
  if (state().keyboard_grabbed) display::backend().ungrab_keyboard();
  state() = FocusState{};
}

}  // namespace user

using namespace user;

HWND SetCapture(HWND window) {
  return core::unless_out_of_memory<HWND>(nullptr, [&]() -> HWND {
    FocusState& s = state();
    HWND previous = find(s.capture) ? s.capture : nullptr;
    if (!find(window)) return previous;
    s.capture = window;
    apply_pointer_grab();
    return previous;
  });
}

void ReleaseCapture() {
  core::unless_out_of_memory([&] {
    if (!state().capture) return;
    state().capture = nullptr;
    apply_pointer_grab();
  });
}

HWND GetCapture() { return find(state().capture) ? state().capture : nullptr; }

void ClipCursor(LPCRECT rect) {
  core::unless_out_of_memory([&] {
    FocusState& s = state();
    if (!rect) {
      s.clip.reset();
    } else {
      // Cut to the screen; an empty rectangle holds the pointer on its corner.
      RECT screen = screen_rect();
      RECT r{std::clamp(rect->left, screen.left, screen.right - 1),
             std::clamp(rect->top, screen.top, screen.bottom - 1),
             std::min(rect->right, screen.right), std::min(rect->bottom, screen.bottom)};
      if (r.right <= r.left) r.right = r.left + 1;
      if (r.bottom <= r.top) r.bottom = r.top + 1;
      s.clip = r;
    }
    apply_pointer_grab();
  });
}

BOOL GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  *rect = state().clip ? *state().clip : screen_rect();
  return TRUE;
}

OGLET_HOT BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  // A tick asks where the pointer is as the tick came; the display may
  // have brought that with the wake-up, which spares a round trip.
  std::optional<display::PointerState> at_tick;
  if (dispatching_timer) at_tick = display::backend().pointer_at_deadline();
  display::PointerState p = at_tick ? *at_tick : display::backend().query_pointer();
  point->x = p.x;
  point->y = p.y;
  return TRUE;
}

void SetCursorPos(int x, int y) {
  if (const std::optional<RECT>& clip = state().clip) {
    x = std::clamp<int>(x, clip->left, clip->right - 1);
    y = std::clamp<int>(y, clip->top, clip->bottom - 1);
  }
  display::backend().warp_pointer(x, y);
}

HWND SetFocus(HWND window) {
  return core::unless_out_of_memory<HWND>(nullptr, [&]() -> HWND {
    FocusState& s = state();
    HWND old = find(s.focus) ? s.focus : nullptr;
    if (window == old) return old;
    if (window) {
      Window* w = find(window);
      if (!w || !really_enabled(*w)) return nullptr;
      Window* top = top_level(w);
      if (top && top->handle != s.active && !top->popup_menu) activate(top->handle, true);
      if (!find(window)) return nullptr;
      old = find(s.focus) ? s.focus : nullptr;
      if (window == old) return old;
    }
    s.focus = window;
    if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window && s.focus == window && find(window)) {
      if (Window* top = top_level(find(window))) top->focus_child = window;
      SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
  });
}

HWND GetFocus() { return find(state().focus) ? state().focus : nullptr; }

HWND SetActiveWindow(HWND window) {
  return core::unless_out_of_memory<HWND>(nullptr, [&]() -> HWND {
    Window* w = find(window);
    HWND previous = GetActiveWindow();
    if (!w || is_child(*w) || w->popup_menu) return nullptr;
    activate(window, true);
    return previous;
  });
}

HWND GetActiveWindow() { return find(state().active) ? state().active : nullptr; }
