// library_events.cpp: events and errors that the connection library under
// Xlib read while it waited for a reply of ours.
//
// Our own round trips go through the connection library directly, which is
// cheaper than Xlib's, but whatever arrived with the reply stays in that
// library's queue, where neither Xlib nor poll() sees it. Each one is taken
// from there at once and made into what Xlib would have made of it.
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/core/hot.h"
#include "platform/display/x11/x11.h"
// Last: it defines macros (min, max) that would clash with the standard
// library's names.
#include <X11/Xlibint.h>

namespace x11 {
namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// Xlib keeps one converter from the wire per event code: its own for the
// core events, an extension's for that extension's events (RandR, XKB).
// Asking for it means installing another, so the one taken is put straight
// back.
WireToEvent converter_for(Display* display, int code) {
  WireToEvent converter = XESetWireToEvent(display, code, nullptr);
  XESetWireToEvent(display, code, converter);
  return converter;
}

}  // namespace

OGLET_HOT bool next_library_event(XEvent& event) {
  Display* display = state().display;
  if (!display) return false;
  xcb_connection_t* connection = state().connection;
  while (xcb_generic_event_t* wire = xcb_poll_for_queued_event(connection)) {
    const int code = wire->response_type & 0x7f;
    bool made = false;
    if (wire->response_type == 0) {
      report_error(*reinterpret_cast<xcb_generic_error_t*>(wire));
    } else if (code != GenericEvent) {
      // Generic events carry more than the 32 bytes of the others; nothing
      // here selects any, so there is none to hand on.
      WireToEvent converter = converter_for(display, code);
      event = XEvent{};
      made = converter && converter(display, &event, reinterpret_cast<xEvent*>(wire));
    }
    free(wire);
    if (made) return true;
  }
  return false;
}

bool send_without_read() {
  Display* display = state().display;
  if (!display || display->bufptr == display->buffer) return false;
  // Xlib's own flush reads the socket after it writes; its send alone does
  // not. The connection library looks at the socket (and reads what it
  // finds there) before it writes.
  LockDisplay(display);
  _XSend(display, nullptr, 0);
  UnlockDisplay(display);
  return true;
}

}  // namespace x11
