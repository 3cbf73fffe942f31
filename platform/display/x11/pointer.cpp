// pointer.cpp: the pointer's position, warps, and the pointer and keyboard
// grabs.
#include <X11/Xlib-xcb.h>
#include <time.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/core/hot.h"
#include "platform/display/x11/x11.h"

namespace x11 {
namespace {

// Another client's grab (a window manager busy with a key binding or a menu
// of its own) makes the server refuse ours; such grabs mostly end within a
// few milliseconds. A refused grab is asked again this often, this far
// apart, and then given up: at most a tenth of a second, never a hang.
constexpr int kGrabAttempts = 20;
constexpr long kGrabRetryNs = 5'000'000;

template <class Grab>
int grab_with_retries(Grab grab, bool once) {
  for (int attempt = 1;; ++attempt) {
    int result = grab();
    if (result != AlreadyGrabbed && result != GrabFrozen) return result;
    if (once || attempt >= kGrabAttempts) return result;
    timespec pause{0, kGrabRetryNs};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

// The program asks for the position on every timer tick, so the query goes
// through the connection library under Xlib: one write, one wait, one read,
// where Xlib's own round trip reads the socket three times more to look for
// events it could not yet have.
OGLET_HOT display::PointerState query_pointer() {
  State& s = state();
  display::PointerState pointer;
  if (!s.display) return pointer;
  xcb_connection_t* connection = s.connection;
  xcb_generic_error_t* error = nullptr;
  // One request: the root's own coordinates are the screen's.
  xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
      connection, xcb_query_pointer(connection, static_cast<xcb_window_t>(s.root)), &error);
  if (!reply && xcb_connection_has_error(connection)) end_lost_display();
  after_library_reply();
  if (error) {
    report_error(*error);
    free(error);
  }
  if (!reply) return pointer;
  pointer = pointer_state(*reply);
  free(reply);
  return pointer;
}

OGLET_HOT display::PointerState pointer_state(const xcb_query_pointer_reply_t& reply) {
  display::PointerState pointer;
  pointer.x = layer_x(reply.root_x);
  pointer.y = layer_y(reply.root_y);
  if (reply.mask & XCB_BUTTON_MASK_1) pointer.buttons |= 1;
  if (reply.mask & XCB_BUTTON_MASK_2) pointer.buttons |= 2;
  if (reply.mask & XCB_BUTTON_MASK_3) pointer.buttons |= 4;
  return pointer;
}

void warp_pointer(int x, int y) {
  State& s = state();
  if (!s.display) return;
  forget_ticker_pointer();
  XWarpPointer(s.display, None, s.root, 0, 0, 0, 0, root_x(x), root_y(y));
}

bool grab_pointer(Window xid, const std::optional<display::Rect>& confine, bool once) {
  State& s = state();
  if (!s.display) return false;
  WindowRecord* record = xid ? find_window(xid) : nullptr;
  if (xid && !record) return false;
  Window confine_to = None;
  if (confine) {
    // The pointer is kept inside a window: an InputOnly one of the confine
    // rectangle, mapped below everything so it takes no input of its own.
    unsigned width = static_cast<unsigned>(confine->width > 0 ? confine->width : 1);
    unsigned height = static_cast<unsigned>(confine->height > 0 ? confine->height : 1);
    if (!s.confine_window) {
      XSetWindowAttributes attributes{};
      attributes.override_redirect = True;
      s.confine_window =
          XCreateWindow(s.display, s.root, root_x(confine->x), root_y(confine->y), width, height, 0,
                        0, InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
    } else {
      XMoveResizeWindow(s.display, s.confine_window, root_x(confine->x), root_y(confine->y), width,
                        height);
    }
    XMapWindow(s.display, s.confine_window);
    XLowerWindow(s.display, s.confine_window);
    confine_to = s.confine_window;
  } else if (s.confine_window) {
    XUnmapWindow(s.display, s.confine_window);
  }
  // A capture takes every pointer event; a confinement alone leaves them to
  // whichever of our windows is under the pointer.
  Window grab_on = xid ? xid : (confine_to ? confine_to : s.root);
  Bool owner_events = xid ? False : True;
  int result = grab_with_retries(
      [&] {
        return XGrabPointer(s.display, grab_on, owner_events,
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                            GrabModeAsync, confine_to, None, CurrentTime);
      },
      once);
  if (result != GrabSuccess) {
    if (s.confine_window) XUnmapWindow(s.display, s.confine_window);
    s.grab_window = 0;
    return false;
  }
  s.grab_window = grab_on;
  return true;
}

void ungrab_pointer() {
  State& s = state();
  if (!s.display) return;
  XUngrabPointer(s.display, CurrentTime);
  if (s.confine_window) XUnmapWindow(s.display, s.confine_window);
  s.grab_window = 0;
  // The pointer is free at once, not at the program's next wait.
  XFlush(s.display);
}

bool grab_keyboard(Window xid, bool once) {
  State& s = state();
  if (!s.display || !find_window(xid)) return false;
  int result = grab_with_retries(
      [&] {
        return XGrabKeyboard(s.display, xid, False, GrabModeAsync, GrabModeAsync, CurrentTime);
      },
      once);
  s.keyboard_grab_window = result == GrabSuccess ? xid : 0;
  return result == GrabSuccess;
}

void ungrab_keyboard() {
  State& s = state();
  if (!s.display || !s.keyboard_grab_window) return;
  XUngrabKeyboard(s.display, CurrentTime);
  s.keyboard_grab_window = 0;
  XFlush(s.display);
}

}  // namespace x11
