// events.cpp: the wait loop and the translation of X events.
//
// wait_event takes what is queued first; only when nothing is, it flushes
// and sleeps in poll() on the connection until the deadline or the next
// event. It never spins and sends nothing of its own.
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/core/end_signals.h"
#include "platform/core/hot.h"
#include "platform/display/x11/keys.h"
#include "platform/display/x11/x11.h"
#if OGLET_HAVE_XRANDR
#include <X11/extensions/Xrandr.h>
#endif

namespace x11 {
namespace {

using display::Event;
using display::EventKind;

unsigned modifiers_of(unsigned x_state) {
  unsigned m = 0;
  if (x_state & ShiftMask) m |= display::shift;
  if (x_state & ControlMask) m |= display::control;
  if (x_state & Mod1Mask) m |= display::alt;
  return m;
}

// Events of the helper windows (a confined grab without a window of ours)
// belong to no window; the layer routes them by the pointer's place.
display::NativeId our_window(Window xid) { return find_window(xid) ? xid : 0; }

void push(Event event) {
  auto& pending = state().pending;
  // Only the latest position of a run of moves matters.
  if (event.kind == EventKind::motion && !pending.empty() &&
      pending.back().kind == EventKind::motion && pending.back().window == event.window) {
    pending.back() = std::move(event);
    return;
  }
  pending.push_back(std::move(event));
}

// A framed window moved or changed size, by the window manager or the user.
// Where it is on the screen is asked of the server: the event's own place
// is in the frame's coordinates, unless the window manager made it up.
void configured(const XConfigureEvent& xc) {
  State& s = state();
  WindowRecord* record = find_window(xc.window);
  if (!record || (!record->decorated && !record->dialog)) return;
  int x = xc.x, y = xc.y;
  Window child = 0;
  if (!xc.send_event && !XTranslateCoordinates(s.display, xc.window, s.root, 0, 0, &x, &y, &child))
    return;
  record = find_window(xc.window);  // the round trip may have run handlers
  if (!record) return;
  display::Rect frame{x, y, std::max(1, xc.width), std::max(1, xc.height)};
  if (frame.x == record->frame.x && frame.y == record->frame.y &&
      frame.width == record->frame.width && frame.height == record->frame.height)
    return;
  if (frame.width != record->frame.width || frame.height != record->frame.height)
    release_window_resources(*record);
  record->frame = frame;
  Event event;
  event.kind = EventKind::configured;
  event.window = xc.window;
  event.area = {layer_x(frame.x), layer_y(frame.y), frame.width, frame.height};
  auto& pending = s.pending;
  // Only the latest of a run of changes matters.
  if (!pending.empty() && pending.back().kind == EventKind::configured &&
      pending.back().window == xc.window) {
    pending.back() = std::move(event);
    return;
  }
  pending.push_back(std::move(event));
}

// A window that has no way back from an icon of its own (a pop-up window
// without a frame, and a dialog without a minimize box) and that the window
// manager turned into one anyway is mapped again, which asks for it back: a
// modal dialog iconified together with its owner would otherwise leave the
// program running with nothing on the screen to reach it by. A manager that
// insists is let be after a few tries in a second.
void state_changed(Window xid) {
  State& s = state();
  WindowRecord* record = find_window(xid);
  if (!record || !record->mapped || record->popup_menu || (record->decorated && !record->dialog) ||
      record->minimize_box)
    return;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool iconic = false;
  if (XGetWindowProperty(s.display, xid, s.atoms.wm_state, 0, 2, False, s.atoms.wm_state, &type,
                         &format, &count, &after, &data) == Success &&
      data) {
    iconic = format == 32 && count >= 1 && reinterpret_cast<long*>(data)[0] == IconicState;
    XFree(data);
  }
  record = find_window(xid);
  if (!iconic || !record || !record->mapped) return;
  const uint64_t now = now_ms();
  if (now - record->restores_since_ms > 1000) {
    record->restores_since_ms = now;
    record->restores = 0;
  }
  if (++record->restores > 4) return;
  XMapWindow(s.display, xid);
}

// The server time an event carries, or 0.
Time time_of(const XEvent& xe) {
  switch (xe.type) {
    case KeyPress:
    case KeyRelease:
      return xe.xkey.time;
    case ButtonPress:
    case ButtonRelease:
      return xe.xbutton.time;
    case MotionNotify:
      return xe.xmotion.time;
    case EnterNotify:
    case LeaveNotify:
      return xe.xcrossing.time;
    case PropertyNotify:
      return xe.xproperty.time;
  }
  return 0;
}

void translate(XEvent& xe) {
  State& s = state();
  if (Time time = time_of(xe)) s.last_event_time = time;
  if (handle_instance_event(xe) || handle_selection_event(xe)) return;
  Event event;
  switch (xe.type) {
    case Expose: {
      WindowRecord* record = find_window(xe.xexpose.window);
      if (!record) return;
      event.kind = EventKind::expose;
      event.window = xe.xexpose.window;
      event.area = {xe.xexpose.x, xe.xexpose.y, xe.xexpose.width, xe.xexpose.height};
      // A window that has shown something is redrawn from its copy here; the
      // layer above is asked to paint only a window it never presented, so
      // uncovering the window costs the program no paint.
      if (record->has_shown) {
        redraw_exposed(*record, event.area);
        return;
      }
      push(std::move(event));
      return;
    }
    case ButtonPress:
    case ButtonRelease:
      // Buttons 4 and 5 are the wheel's notches, one press each; further
      // buttons are sideways wheels and extras, which nothing here knows.
      if (xe.xbutton.button == 4 || xe.xbutton.button == 5) {
        if (xe.type != ButtonPress) return;
        event.kind = EventKind::wheel;
        event.window = our_window(xe.xbutton.window);
        event.root_x = layer_x(xe.xbutton.x_root);
        event.root_y = layer_y(xe.xbutton.y_root);
        event.wheel = xe.xbutton.button == 4 ? 1 : -1;
        event.modifiers = modifiers_of(xe.xbutton.state);
        push(std::move(event));
        return;
      }
      if (xe.xbutton.button < 1 || xe.xbutton.button > 3) return;
      event.kind = xe.type == ButtonPress ? EventKind::button_press : EventKind::button_release;
      event.window = our_window(xe.xbutton.window);
      event.root_x = layer_x(xe.xbutton.x_root);
      event.root_y = layer_y(xe.xbutton.y_root);
      event.button = static_cast<int>(xe.xbutton.button);
      event.modifiers = modifiers_of(xe.xbutton.state);
      push(std::move(event));
      return;
    case MotionNotify:
      event.kind = EventKind::motion;
      event.window = our_window(xe.xmotion.window);
      event.root_x = layer_x(xe.xmotion.x_root);
      event.root_y = layer_y(xe.xmotion.y_root);
      event.modifiers = modifiers_of(xe.xmotion.state);
      push(std::move(event));
      return;
    case KeyPress:
    case KeyRelease: {
      char bytes[32];
      KeySym keysym = NoSymbol;
      int count = XLookupString(&xe.xkey, bytes, sizeof bytes, &keysym, nullptr);
      event.kind = xe.type == KeyPress ? EventKind::key_press : EventKind::key_release;
      event.window = our_window(xe.xkey.window);
      event.root_x = layer_x(xe.xkey.x_root);
      event.root_y = layer_y(xe.xkey.y_root);
      event.virtual_key = virtual_key_for(keysym);
      event.modifiers = modifiers_of(xe.xkey.state);
      if (xe.type == KeyPress) event.text = typed_text(keysym, bytes, count);
      if (event.virtual_key == 0 && event.text.empty()) return;
      push(std::move(event));
      return;
    }
    case FocusIn:
    case FocusOut:
      // Focus that only follows the pointer, or moves for the length of a
      // keyboard grab, is not a change of the active window.
      if (xe.xfocus.detail == NotifyPointer || xe.xfocus.mode == NotifyGrab ||
          xe.xfocus.mode == NotifyUngrab || !find_window(xe.xfocus.window)) {
        return;
      }
      event.kind = xe.type == FocusIn ? EventKind::focus_in : EventKind::focus_out;
      event.window = xe.xfocus.window;
      push(std::move(event));
      return;
    case ClientMessage:
      if (name_command(xe, event)) {
        if (event.kind == EventKind::command) push(std::move(event));
        return;
      }
      if (xe.xclient.message_type != s.atoms.wm_protocols || xe.xclient.format != 32) return;
      if (static_cast<Atom>(xe.xclient.data.l[0]) == s.atoms.wm_delete_window) {
        if (!find_window(xe.xclient.window)) return;
        event.kind = EventKind::close_request;
        event.window = xe.xclient.window;
        push(std::move(event));
      } else if (static_cast<Atom>(xe.xclient.data.l[0]) == s.atoms.net_wm_ping &&
                 find_window(xe.xclient.window)) {
        // The window manager asks whether we still answer: send it back.
        XEvent reply = xe;
        reply.xclient.window = s.root;
        XSendEvent(s.display, s.root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                   &reply);
      }
      return;
    case PropertyNotify:
      if (xe.xproperty.atom == s.atoms.wm_state && xe.xproperty.state == PropertyNewValue)
        state_changed(xe.xproperty.window);
      return;
    case VisibilityNotify:
      if (xe.xvisibility.state != VisibilityUnobscured) menu_obscured(xe.xvisibility.window);
      return;
    case ConfigureNotify:
      // Only the server itself resizes the root; another client's made-up
      // event must not move the program's idea of the screen.
      if (xe.xconfigure.window == s.root && !xe.xconfigure.send_event) {
#if OGLET_HAVE_XRANDR
        // Xlib's own idea of the screen's size follows too.
        XRRUpdateConfiguration(&xe);
#endif
        note_screen_change(xe.xconfigure.width, xe.xconfigure.height);
        return;
      }
      configured(xe.xconfigure);
      return;
    default:
      // A compositing manager started or stopped: the windows with
      // transparent pixels change form at once, so the desktop never shows
      // their transparent corners black.
      if (s.xfixes_event_base >= 0 && xe.type == s.xfixes_event_base + XFixesSelectionNotify) {
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(xe);
        if (notify.selection == s.atoms.net_wm_cm) check_compositor();
        return;
      }
#if OGLET_HAVE_XRANDR
      if (s.randr_event_base >= 0 && xe.type == s.randr_event_base + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&xe);
        const auto& change = reinterpret_cast<const XRRScreenChangeNotifyEvent&>(xe);
        note_screen_change(change.width, change.height);
      } else if (s.randr_event_base >= 0 && xe.type == s.randr_event_base + RRNotify) {
        note_screen_change(s.screen_size.width, s.screen_size.height);
      }
#endif
      return;
  }
}

OGLET_HOT bool take(Event& event) {
  // A burst of changes to the monitors is read once, after its events.
  refresh_monitors();
  auto& pending = state().pending;
  if (pending.empty()) return false;
  event = std::move(pending.front());
  pending.pop_front();
  return true;
}

// Translates the events Xlib has already read; none of this touches the
// connection unless a translation sends something of its own.
void translate_queued() {
  Display* display = state().display;
  while (XEventsQueued(display, QueuedAlready) > 0) {
    XEvent xe;
    XNextEvent(display, &xe);
    translate(xe);
  }
}

// The request number after the last look at the connection that found
// nothing. While it is still the next one, nothing was sent or read since,
// so Xlib's buffers are as empty as they were and only the socket can hold
// news: one poll() looks there, where XPending would cost two reads.
unsigned long quiet_request = 0;
// Xlib's count of the requests it has seen answered, at that look: while it
// is the same, Xlib has read no reply and no event since.
unsigned long quiet_read = 0;
bool quiet_read_known = false;

void mark_quiet(Display* display) {
  quiet_request = NextRequest(display);
  quiet_read = LastKnownRequestProcessed(display);
  quiet_read_known = true;
}

// Read on every tick, so without Xlib's lock: the length of its queue is a
// field of the display, and only this thread touches the display.
OGLET_HOT bool quiet(Display* display) {
  return NextRequest(display) == quiet_request && QLength(display) == 0;
}

// Set when the read that brought a reply of ours found nothing else: that
// read looked at the socket just as a poll would, so the next non-blocking
// look on a quiet connection can be spared. Used once, then cleared.
bool socket_just_read = false;

// XPending sends what is buffered and reads what has arrived.
bool look(Display* display) {
  socket_just_read = false;
  if (XPending(display) > 0) {
    translate_queued();
    return true;
  }
  mark_quiet(display);
  return false;
}

// A connection that only sent since it was last found quiet (a frame's
// pixels, a move): Xlib read nothing since, so only the socket can hold
// news. Its requests go out without XPending's read: the write is preceded
// by a look at the socket, and whatever that look read waits in the
// connection library's queue. True when events came (handed on). In any
// other state the connection gets XPending's look.
bool send_quietly(Display* display) {
  if (!quiet_read_known || QLength(display) != 0 ||
      LastKnownRequestProcessed(display) != quiet_read || !send_without_read())
    return look(display);
  XEvent xe;
  bool arrived = false;
  while (next_library_event(xe)) {
    arrived = true;
    translate(xe);
  }
  if (arrived) return true;
  mark_quiet(display);
  socket_just_read = true;
  return false;
}

}  // namespace

OGLET_HOT void after_library_reply() {
  Display* display = state().display;
  if (!display) return;
  // Xlib has not counted our request yet, so this tells whether the
  // connection was quiet before it.
  const bool was_quiet = quiet(display);
  // The connection library took the socket from Xlib to send our request;
  // Xlib's count of requests stays as it was until it takes the socket back,
  // so a quiet connection stays quiet below.
  state().socket_lent = true;
  XEvent xe;
  bool arrived = false;
  while (next_library_event(xe)) {
    // Whatever Xlib has queued came before what arrived with the reply.
    if (!arrived) translate_queued();
    arrived = true;
    translate(xe);
  }
  // Both libraries sent everything before the reply came, and no event came
  // with it: only the socket can hold news now, as after a look that found
  // nothing. That holds only if the connection was quiet before: after a
  // round trip of Xlib's own, Xlib may keep back an event that it read with
  // that reply, until its next look.
  if (arrived || !was_quiet) return;
  mark_quiet(display);
  socket_just_read = true;
}

void take_socket_back() {
  State& s = state();
  if (!s.socket_lent || !s.display) return;
  s.socket_lent = false;
  // Costs no system call; the request of ours that Xlib counts now makes
  // the connection look busy, as any request of Xlib's own would.
  XNextRequest(s.display);
}

// A signal that asks the program to end comes before anything else.
OGLET_HOT bool take_end(Event& event) {
  if (!core::take_end_signal()) return false;
  event = Event{};
  event.kind = EventKind::end_request;
  return true;
}

OGLET_HOT bool poll_event(Event& event) {
  if (take_end(event) || take(event)) return true;
  if (!is_open()) return false;
  Display* display = state().display;
  if (quiet(display)) {
    if (socket_just_read) {
      socket_just_read = false;
      return false;
    }
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    if (poll(&descriptor, 1, 0) == 0) return false;
    look(display);
  } else {
    send_quietly(display);
  }
  return take(event);
}

// Every system call counts on a loop that runs several times a second for
// hours. XPending, which flushes and reads what has arrived, runs before a
// sleep unless the connection is quiet: events can wait in Xlib's buffers,
// read there while one of its replies was awaited, where poll() cannot see
// them. What came with a reply of our own was handed on already, by
// after_library_reply. A sleep that times out saw nothing arrive, so it
// returns at once.
OGLET_HOT bool wait_event(Event& event, std::optional<uint64_t> deadline_ms) {
  if (!is_open()) return false;
  Display* display = state().display;
  const int fd = ConnectionNumber(display);
  // The sleep below looks at the socket itself.
  socket_just_read = false;
  hold_end_signals();
  for (;;) {
    if (take_end(event) || take(event)) return true;
    if (!quiet(display) && send_quietly(display)) continue;
    socket_just_read = false;
    // A large transfer whose requestor stopped taking it ends here, so
    // nothing waits on another program.
    expire_transfers();
    int timeout = -1;
    const uint64_t now = now_ms();
    if (deadline_ms) {
      if (now >= *deadline_ms) return false;
      // The server wakes the sleep at the deadline with the pointer's
      // position (ticker.cpp); the sleep's own timeout, a moment later, is
      // for a server that does not. now_ms truncates, so the wait is at
      // least a whole millisecond and the loop cannot spin on a deadline a
      // fraction of one away.
      const uint64_t grace = arm_ticker(*deadline_ms, now) ? kTickerGraceMs : 0;
      timeout = static_cast<int>(std::min<uint64_t>(*deadline_ms - now + grace, INT_MAX));
    }
    if (std::optional<uint64_t> transfer = transfer_deadline()) {
      const int until =
          static_cast<int>(std::min<uint64_t>(*transfer > now ? *transfer - now : 1, INT_MAX));
      timeout = timeout < 0 ? until : std::min(timeout, until);
    }
    // A signal asking the program to end is let through only while it
    // sleeps here, so it wakes the sleep (EINTR) and is taken above: no pipe
    // to watch besides the connection (and, while the server is asked to
    // wake the sleep, the ticker's), which costs the kernel less at every
    // wake-up.
    pollfd descriptors[2] = {{fd, POLLIN, 0}, {ticker_fd(), POLLIN, 0}};
    const nfds_t count = descriptors[1].fd >= 0 ? 2 : 1;
    timespec wait{timeout / 1000, static_cast<long>(timeout % 1000) * 1000000L};
    const State& s = state();
    forget_ticker_pointer();
    int ready = ppoll(descriptors, count, timeout < 0 ? nullptr : &wait,
                      s.end_signals_held ? &s.wait_mask : nullptr);
    if (ready > 0) {
      const uint64_t woke = now_ms();
      const bool ticked = count == 2 && descriptors[1].revents != 0 && take_ticker_reply(woke);
      if (descriptors[0].revents != 0) {
        // Reads what arrived; a connection that has gone ends the program
        // here, through the I/O error handler, with its message.
        look(display);
      } else {
        // Only the server's answer at the deadline came: the poll looked at
        // the connection just now and found it quiet.
        socket_just_read = true;
        if (ticked && deadline_ms && woke >= *deadline_ms) return false;
      }
    } else if (ready == 0) {
      if (deadline_ms && now_ms() >= *deadline_ms) return false;
    } else if (errno != EINTR) {
      XSync(display, False);
    }
  }
}

}  // namespace x11
