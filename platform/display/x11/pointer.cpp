// pointer.cpp: the pointer's position, warps and grabs.
#include "platform/display/x11/x11.h"

namespace x11 {

display::PointerState query_pointer() {
  State& s = state();
  display::PointerState pointer;
  if (!s.display) return pointer;
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
  unsigned mask = 0;
  // One request: the root's own coordinates are the screen's.
  XQueryPointer(s.display, s.root, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
  pointer.x = root_x;
  pointer.y = root_y;
  if (mask & Button1Mask) pointer.buttons |= 1;
  if (mask & Button2Mask) pointer.buttons |= 2;
  if (mask & Button3Mask) pointer.buttons |= 4;
  return pointer;
}

void warp_pointer(int x, int y) {
  State& s = state();
  if (!s.display) return;
  XWarpPointer(s.display, None, s.root, 0, 0, 0, 0, x, y);
}

bool grab_pointer(Window xid, const std::optional<display::Rect>& confine) {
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
          XCreateWindow(s.display, s.root, confine->x, confine->y, width, height, 0, 0, InputOnly,
                        CopyFromParent, CWOverrideRedirect, &attributes);
    } else {
      XMoveResizeWindow(s.display, s.confine_window, confine->x, confine->y, width, height);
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
  int result = XGrabPointer(s.display, grab_on, owner_events,
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                            GrabModeAsync, confine_to, None, CurrentTime);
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
}

}  // namespace x11
