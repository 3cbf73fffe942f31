// events.cpp: the display's events that are not input, each acted on at
// once: an expose invalidates, a close request posts WM_CLOSE, a focus
// change activates, a change of screen repaints every window, a window the
// window manager moved or sized follows, a peer's command is posted, and a
// lost display ends the program. Pointer and key events go on to input.cpp,
// which queues them as messages.
#include <cstdio>
#include <cstdlib>

#include "platform/core/hot.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// The window manager moved or resized a framed window: the window follows,
// as it would after SetWindowPos, without telling the display back.
void configured_event(const display::Event& e) {
  Window* w = find_native(e.window);
  if (!w) return;
  HWND hwnd = w->handle;
  display::Rect area = e.area;
  if (w->own_frame) {
    // The native window spans the layer's own frame; the client lies inside.
    area = {area.x + w->frame.left, area.y + w->frame.top,
            area.width - w->frame.left - w->frame.right,
            area.height - w->frame.top - w->frame.bottom};
  }
  int width = area.width, height = area.height;
  clamp_size(width, height, false);
  RECT old = w->rect;
  bool moved = area.x != old.left || area.y != old.top;
  bool sized = width != old.right - old.left || height != old.bottom - old.top;
  w->rect = {area.x, area.y, area.x + width, area.y + height};
  if (sized) {
    w->surface->resize(width, height);
    invalidate_all(*w, true);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  }
  if (moved && IsWindow(hwnd)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(area.x, area.y));
}

void screen_changed() {
  // GetSystemMetrics reads the new size at its next call. Every window is
  // drawn again, as after any change of display mode, so that each can fit
  // itself to the new screen at once rather than at its next change.
  windows().for_each([](uintptr_t, Window& w) {
    if (!is_child(w) && really_visible(w)) invalidate_all(w, true);
  });
}

}  // namespace

OGLET_HOT void pump_events() {
  display::Event event;
  while (display::backend().poll_event(event)) handle_event(event);
}

void handle_event(const display::Event& e) {
  using display::EventKind;
  switch (e.kind) {
    case EventKind::button_press:
    case EventKind::button_release:
    case EventKind::motion:
    case EventKind::key_press:
    case EventKind::key_release:
    case EventKind::wheel:
      input_event(e);
      break;
    case EventKind::expose:
      if (Window* top = find_native(e.window)) invalidate_all(*top, true);
      break;
    case EventKind::close_request:
      // A window disabled under a modal box is not closed behind its back.
      if (Window* top = find_native(e.window); top && really_enabled(*top))
        PostMessage(top->handle, WM_CLOSE, 0, 0);
      break;
    case EventKind::focus_in:
      if (Window* top = find_native(e.window); top && GetActiveWindow() != top->handle)
        activate(top->handle, false);
      break;
    case EventKind::focus_out:
      if (Window* top = find_native(e.window); top && GetActiveWindow() == top->handle)
        activate(nullptr, false);
      break;
    case EventKind::screen_changed:
      screen_changed();
      break;
    case EventKind::configured:
      configured_event(e);
      break;
    case EventKind::command:
      if (Window* top = find_native(e.window))
        PostMessage(top->handle, OGLET_WM_PEER_COMMAND, WPARAM(e.command), 0);
      break;
    case EventKind::end_request:
      request_end();
      break;
    case EventKind::none:
      break;
    case EventKind::display_lost:
      std::fprintf(stderr, "oglet: lost the connection to the display\n");
      std::fflush(stderr);
      std::exit(1);
  }
}

void bring_forward(HWND window) {
  Window* w = find(window);
  if (!w || is_child(*w) || !w->native || !(w->style & WS_VISIBLE)) return;
  display::backend().raise_window(w->native);
  display::backend().focus_window(w->native);
  activate(window, false);
}

bool claim_window_name(HWND window, const std::string& name) {
  Window* w = find(window);
  if (!w || is_child(*w) || !w->native) return false;
  return display::backend().claim_name(name, w->native);
}

}  // namespace user
