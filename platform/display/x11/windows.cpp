// windows.cpp: native top-level windows and what the window manager is told
// about them: decorations, taskbar, band, title, position, protocols.
#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/display/x11/text.h"
#include "platform/display/x11/x11.h"

namespace x11 {
namespace {

// How often a shown menu comes back on top after being covered; bounded, so
// two clients that each keep a window on top cannot raise theirs forever.
constexpr int kMenuRaises = 32;

// _MOTIF_WM_HINTS: what the user may do with a window, and what its frame
// shows for it.
constexpr long kMwmFuncMove = 4, kMwmFuncMinimize = 8, kMwmFuncMaximize = 16, kMwmFuncClose = 32;
constexpr long kMwmDecorBorder = 2, kMwmDecorTitle = 8, kMwmDecorMenu = 16, kMwmDecorMinimize = 32,
               kMwmDecorMaximize = 64;

constexpr long event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | FocusChangeMask;

void set_atom_list(Window xid, Atom property, const Atom* atoms, int count) {
  XChangeProperty(state().display, xid, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms), count);
}

void set_cardinal(Window xid, Atom property, unsigned long value) {
  XChangeProperty(state().display, xid, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
}

// _NET_WM_STATE as we want it. A window manager owns the property of a
// mapped window and is asked by message instead; with none running, the
// property is ours to keep, so it still tells what band the window is in.
void write_state_property(const WindowRecord& record) {
  const Atoms& a = state().atoms;
  Atom atoms[4];
  int n = 0;
  if (record.modal) atoms[n++] = a.net_wm_state_modal;
  if (record.skip_taskbar) {
    atoms[n++] = a.net_wm_state_skip_taskbar;
    atoms[n++] = a.net_wm_state_skip_pager;
  }
  if (record.topmost) atoms[n++] = a.net_wm_state_above;
  set_atom_list(record.xid, a.net_wm_state, atoms, n);
}

void send_to_root(Window xid, Atom type, long l0, long l1, long l2, long l3) {
  State& s = state();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  XSendEvent(s.display, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Keeps every mapped pop-up menu above every other window of ours.
void raise_menus() {
  for (auto& [xid, record] : state().windows) {
    if (record.mapped && record.popup_menu) XRaiseWindow(state().display, xid);
  }
}

// Keeps every mapped window of the topmost band above the others of ours
// when no window manager does it, and the menus above those.
void restore_topmost_band(Window except) {
  for (auto& [xid, record] : state().windows) {
    if (xid != except && record.mapped && record.topmost && !record.popup_menu)
      XRaiseWindow(state().display, xid);
  }
  raise_menus();
}

void set_placement_hints(const WindowRecord& record) {
  XSizeHints hints{};
  if (record.decorated && !record.dialog) {
    // A framed window is placed by the window manager like any other
    // application's, its frame's corner where the layer asked for it.
    hints.flags = PPosition | PSize | PMinSize | PWinGravity;
    hints.x = record.frame.x;
    hints.y = record.frame.y;
    hints.width = std::max(1, record.frame.width);
    hints.height = std::max(1, record.frame.height);
    hints.min_width = record.resizable ? std::max(1, record.min_size.width) : hints.width;
    hints.min_height = record.resizable ? std::max(1, record.min_size.height) : hints.height;
    if (!record.resizable) {
      hints.flags |= PMaxSize;
      hints.max_width = hints.width;
      hints.max_height = hints.height;
    }
    hints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(state().display, record.xid, &hints);
    return;
  }
  // Exactly where the layer puts it, with the size it asks for: the
  // program's placement counts on the window's own corner, not a frame's.
  hints.flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize | PWinGravity;
  hints.x = record.frame.x;
  hints.y = record.frame.y;
  hints.width = hints.min_width = hints.max_width = std::max(1, record.frame.width);
  hints.height = hints.min_height = hints.max_height = std::max(1, record.frame.height);
  hints.win_gravity = StaticGravity;
  XSetWMNormalHints(state().display, record.xid, &hints);
}

// The window that has the keyboard focus now; 0 for none or the root.
Window current_focus() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(state().display, &focus, &revert);
  return focus == PointerRoot || focus == state().root ? 0 : focus;
}

// The dialog goes: the window that had the focus when it came gets it
// back, if the focus is still the dialog's (or nobody's) and that window
// is still there to take it. A window manager is asked as a pager asks
// (source 2), which it does not refuse as it may an application's request.
void give_focus_back(WindowRecord& record) {
  State& s = state();
  Window to = record.focus_before;
  record.focus_before = 0;
  if (!to) return;
  Window now = current_focus();
  if (now != 0 && now != record.xid) return;
  take_errors();
  XWindowAttributes attributes{};
  bool viewable =
      XGetWindowAttributes(s.display, to, &attributes) && attributes.map_state == IsViewable;
  take_errors();
  if (!viewable) return;
  XSetInputFocus(s.display, to, RevertToPointerRoot, CurrentTime);
  if (s.wm_running) send_to_root(to, s.atoms.net_active_window, 2, CurrentTime, 0, 0);
  XFlush(s.display);
}

// _NET_WM_ICON: width, height and the pixels of each picture, one CARDINAL
// (a long to Xlib) each.
void set_icons(Window xid, const std::vector<display::WindowSpec::Icon>& icons) {
  std::vector<unsigned long> data;
  for (const display::WindowSpec::Icon& icon : icons) {
    const size_t count = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
    if (icon.width <= 0 || icon.height <= 0 || icon.argb.size() != count) continue;
    data.push_back(static_cast<unsigned long>(icon.width));
    data.push_back(static_cast<unsigned long>(icon.height));
    data.insert(data.end(), icon.argb.begin(), icon.argb.end());
  }
  if (data.empty()) return;
  XChangeProperty(state().display, xid, state().atoms.net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
}

}  // namespace

WindowRecord* find_window(Window xid) {
  auto& windows = state().windows;
  auto it = windows.find(xid);
  return it == windows.end() ? nullptr : &it->second;
}

display::NativeId create_window(const display::WindowSpec& spec) {
  State& s = state();
  if (!s.display) return 0;
  const Atoms& a = s.atoms;
  int width = std::clamp(spec.frame.width, 1, SHRT_MAX);
  int height = std::clamp(spec.frame.height, 1, SHRT_MAX);
  const int x = root_x(spec.frame.x), y = root_y(spec.frame.y);

  XSetWindowAttributes attributes{};
  // No background: the server never clears the window on its own, so an
  // exposed window keeps what it showed until it is redrawn from its copy.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  // A menu hears when something covers it, so it can come back on top;
  // another window hears when the window manager turns it into an icon.
  attributes.event_mask = event_mask | (spec.decorated ? StructureNotifyMask : 0) |
                          (spec.popup_menu ? VisibilityChangeMask : PropertyChangeMask);
  attributes.override_redirect = spec.popup_menu ? True : False;
  attributes.save_under = spec.popup_menu ? True : False;
  unsigned long mask =
      CWBackPixmap | CWBorderPixel | CWEventMask | CWOverrideRedirect | CWSaveUnder;
  // A window that neither the window manager nor the layer frames may have
  // transparent pixels (the face): it is made of the 32-bit visual, whose
  // alpha a compositing manager honours. Menus are opaque and stay plain.
  const bool argb = s.argb_visual && !spec.decorated && !spec.dialog && !spec.popup_menu;
  Visual* visual = s.visual;
  int depth = s.depth;
  if (argb) {
    visual = s.argb_visual;
    depth = 32;
    attributes.colormap = s.argb_colormap;
    mask |= CWColormap;
  }
  Window xid = XCreateWindow(s.display, s.root, x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, depth, InputOutput, visual, mask,
                             &attributes);
  if (xid == 0) return 0;

  WindowRecord& record = s.windows[xid];
  record.xid = xid;
  record.argb = argb;
  record.takes_focus = spec.decorated || spec.dialog;
  record.visual = visual;
  record.depth = depth;
  record.frame = {x, y, width, height};  // in root coordinates
  record.popup_menu = spec.popup_menu;
  record.decorated = spec.decorated && !spec.popup_menu;
  record.resizable = spec.resizable && record.decorated;
  record.min_size = spec.min_size;
  record.dialog = spec.dialog && !spec.popup_menu;
  record.modal = record.dialog && spec.modal;
  record.close_button = record.dialog && spec.close_button;
  record.minimize_box = record.dialog && spec.minimize_box;
  record.skip_taskbar = spec.skip_taskbar;
  record.topmost = spec.topmost;
  record.owner = static_cast<Window>(spec.owner);

  XClassHint class_hint{};
  class_hint.res_name = const_cast<char*>(spec.program_name.c_str());
  class_hint.res_class = const_cast<char*>(spec.window_class.c_str());
  XSetClassHint(s.display, xid, &class_hint);
  set_title(xid, spec.title);

  // Nothing shows until the first present gives the window its shape (or,
  // under a compositor, takes the shape away). A framed window is a plain
  // rectangle from the start: a window manager leaves a shaped window
  // without its frame.
  if (s.have_shape && !record.decorated && !record.dialog) {
    XShapeCombineRectangles(s.display, xid, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
  }
  if (spec.popup_menu) {
    // Override-redirect: no window manager frames, places or focuses it;
    // the type still tells a compositor what it is.
    set_atom_list(xid, a.net_wm_window_type, &a.net_wm_window_type_popup_menu, 1);
    return xid;
  }

  set_icons(xid, spec.icons);
  set_placement_hints(record);
  XWMHints wm_hints{};
  wm_hints.flags = InputHint | StateHint;
  // No input: the window manager never gives the window the focus, so the
  // keys stay where the user typed them (a menu grabs them while it is up).
  wm_hints.input = record.takes_focus ? True : False;
  wm_hints.initial_state = NormalState;
  XSetWMHints(s.display, xid, &wm_hints);
  Atom protocols[] = {a.wm_delete_window, a.net_wm_ping};
  XSetWMProtocols(s.display, xid, protocols, 2);
  set_cardinal(xid, a.net_wm_pid, static_cast<unsigned long>(getpid()));
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    XChangeProperty(s.display, xid, XInternAtom(s.display, "WM_CLIENT_MACHINE", False), XA_STRING,
                    8, PropModeReplace, reinterpret_cast<unsigned char*>(host),
                    static_cast<int>(strnlen(host, sizeof host)));
  }
  if (record.dialog) {
    // Motif hints, from the dialog's style: functions and decorations given
    // (flags 1 | 2). A dialog can be moved, and wears a border and a title;
    // it can be closed, minimized or maximized, with the window menu and
    // the buttons for it, only when its style says so, and never resized. A
    // window manager may keep buttons of its own all the same (openbox its
    // minimize button, which a dialog comes back from: see events.cpp).
    long functions = kMwmFuncMove;
    long decorations = kMwmDecorBorder | kMwmDecorTitle;
    if (record.close_button) {
      functions |= kMwmFuncClose;
      decorations |= kMwmDecorMenu;
    }
    if (record.minimize_box) {
      functions |= kMwmFuncMinimize;
      decorations |= kMwmDecorMinimize;
    }
    if (spec.maximize_box) {
      functions |= kMwmFuncMaximize;
      decorations |= kMwmDecorMaximize;
    }
    long motif[5] = {1 | 2, functions, decorations, 0, 0};
    XChangeProperty(s.display, xid, a.motif_wm_hints, a.motif_wm_hints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
  } else if (!record.decorated) {
    // Motif hints: flags 2 (decorations given), decorations 0 (none). A
    // decorated window's are left to the window manager.
    long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(s.display, xid, a.motif_wm_hints, a.motif_wm_hints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
  }
  Atom type = record.dialog                       ? a.net_wm_window_type_dialog
              : record.decorated && !record.owner ? a.net_wm_window_type_normal
              : record.owner                      ? a.net_wm_window_type_dialog
              : spec.skip_taskbar                 ? a.net_wm_window_type_utility
                                                  : a.net_wm_window_type_normal;
  set_atom_list(xid, a.net_wm_window_type, &type, 1);
  if (record.owner) XSetTransientForHint(s.display, xid, record.owner);
  write_state_property(record);
  return xid;
}

void release_window_resources(WindowRecord& record) {
  Display* display = state().display;
  if (record.image) {
    record.image->data = nullptr;  // the buffer belongs to image_data or shown
    XDestroyImage(record.image);
    record.image = nullptr;
  }
  if (record.gc) {
    XFreeGC(display, record.gc);
    record.gc = nullptr;
  }
  record.image_data.clear();
  record.shown.clear();
  record.has_shown = false;
}

void destroy_window(Window xid) {
  State& s = state();
  WindowRecord* record = find_window(xid);
  if (!record) return;
  if (s.grab_window == xid) ungrab_pointer();
  if (s.keyboard_grab_window == xid) ungrab_keyboard();
  release_window_resources(*record);
  forget_names(xid);
  XDestroyWindow(s.display, xid);
  if (record->mapped) give_focus_back(*record);
  s.windows.erase(xid);
  // Events still queued for the window are of no use to anyone.
  std::erase_if(s.pending, [xid](const display::Event& e) { return e.window == xid; });
}

void move_window(Window xid, const display::Rect& frame) {
  WindowRecord* record = find_window(xid);
  if (!record) return;
  int width = std::clamp(frame.width, 1, SHRT_MAX);
  int height = std::clamp(frame.height, 1, SHRT_MAX);
  bool resized = width != record->frame.width || height != record->frame.height;
  record->frame = {root_x(frame.x), root_y(frame.y), width, height};
  if (resized) {
    release_window_resources(*record);
    if (!record->popup_menu) set_placement_hints(*record);
  }
  XMoveResizeWindow(state().display, xid, record->frame.x, record->frame.y,
                    static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void show_window(Window xid, bool visible, bool activate) {
  State& s = state();
  WindowRecord* record = find_window(xid);
  if (!record || record->mapped == visible) return;
  if (!visible) {
    // Withdraw, so a window manager forgets the window as well.
    if (s.grab_window == xid) ungrab_pointer();
    if (s.keyboard_grab_window == xid) ungrab_keyboard();
    XWithdrawWindow(s.display, xid, s.screen);
    record->mapped = false;
    give_focus_back(*record);
    return;
  }
  record->mapped = true;
  if (record->popup_menu) {
    record->raises_left = kMenuRaises;
    XMapRaised(s.display, xid);
    return;
  }
  bool managed = window_manager_running();
  // A window manager drops _NET_WM_STATE when a window is withdrawn; it is
  // read afresh at every map.
  write_state_property(*record);
  if (activate) {
    XDeleteProperty(s.display, xid, s.atoms.net_wm_user_time);
  } else {
    // User time 0: the window must not take the focus when it maps.
    set_cardinal(xid, s.atoms.net_wm_user_time, 0);
  }
  if (!managed && record->topmost) {
    XMapRaised(s.display, xid);
  } else {
    XMapWindow(s.display, xid);
    if (!managed) restore_topmost_band(xid);
  }
  if (activate && record->dialog) {
    // Whoever has the focus now gets it back when the dialog goes.
    Window before = current_focus();
    record = find_window(xid);
    if (!record) return;
    if (before != xid) record->focus_before = before;
  }
  if (!record->takes_focus) activate = false;
  if (managed && (!record->decorated || record->dialog)) {
    // Some window managers place a new window by their own rules whatever
    // the hints say; a move after mapping puts it where it belongs.
    XMoveWindow(s.display, xid, record->frame.x, record->frame.y);
    // A dialog opens with the keyboard focus, as the user expects of it.
    if (activate && record->dialog)
      send_to_root(xid, s.atoms.net_active_window, 1, CurrentTime, 0, 0);
  } else if (activate) {
    XSetInputFocus(s.display, xid, RevertToParent, CurrentTime);
  }
}

void set_title(Window xid, const std::string& utf8) {
  State& s = state();
  if (!find_window(xid)) return;
  std::string title = valid_utf8(utf8);
  auto bytes = [](const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
  };
  int length = static_cast<int>(std::min<size_t>(title.size(), INT_MAX / 4));
  std::optional<std::string> latin1 = latin1_of(title);
  if (latin1) {
    XChangeProperty(s.display, xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes(*latin1),
                    static_cast<int>(latin1->size()));
  } else {
    XChangeProperty(s.display, xid, XA_WM_NAME, s.atoms.utf8_string, 8, PropModeReplace,
                    bytes(title), length);
  }
  XChangeProperty(s.display, xid, s.atoms.net_wm_name, s.atoms.utf8_string, 8, PropModeReplace,
                  bytes(title), length);
}

void set_topmost(Window xid, bool topmost) {
  State& s = state();
  WindowRecord* record = find_window(xid);
  if (!record) return;
  record->topmost = topmost;
  if (record->popup_menu) {
    if (topmost) XRaiseWindow(s.display, xid);
    return;
  }
  if (!record->mapped) {
    write_state_property(*record);
    return;
  }
  if (window_manager_running()) {
    // _NET_WM_STATE: action 1 adds, 0 removes; source 1 is an application.
    send_to_root(xid, s.atoms.net_wm_state, topmost ? 1 : 0,
                 static_cast<long>(s.atoms.net_wm_state_above), 0, 1);
  } else {
    write_state_property(*record);
    if (topmost) {
      XRaiseWindow(s.display, xid);
      raise_menus();
    } else {
      restore_topmost_band(xid);
    }
  }
}

void raise_window(Window xid) {
  State& s = state();
  WindowRecord* record = find_window(xid);
  if (!record) return;
  XRaiseWindow(s.display, xid);
  if (!s.wm_running && !record->topmost && !record->popup_menu)
    restore_topmost_band(xid);
  else if (!record->popup_menu)
    raise_menus();
}

void menu_obscured(Window xid) {
  WindowRecord* record = find_window(xid);
  if (!record || !record->popup_menu || !record->mapped || record->raises_left <= 0) return;
  --record->raises_left;
  XRaiseWindow(state().display, xid);
}

void focus_window(Window xid) {
  State& s = state();
  WindowRecord* record = find_window(xid);
  if (!record || !record->mapped || !record->takes_focus) return;
  if (!record->popup_menu && s.wm_running) {
    send_to_root(xid, s.atoms.net_active_window, 1, CurrentTime, 0, 0);
  } else {
    XSetInputFocus(s.display, xid, RevertToParent, CurrentTime);
  }
}

void follow_primary(int dx, int dy) {
  State& s = state();
  const display::Rect& primary = s.primary;
  for (auto& [xid, record] : s.windows) {
    display::Event event;
    event.kind = display::EventKind::configured;
    event.window = xid;
    if (s.wm_running && !record.popup_menu && (record.decorated || record.dialog)) {
      if (dx == 0 && dy == 0) continue;
      event.area = {layer_x(record.frame.x), layer_y(record.frame.y), record.frame.width,
                    record.frame.height};
      s.pending.push_back(std::move(event));
      continue;
    }
    const int layer_left = record.frame.x - (primary.x - dx),
              layer_top = record.frame.y - (primary.y - dy);
    int x = record.frame.x + dx, y = record.frame.y + dy;
    if (!record.popup_menu) {
      // Left wholly on the primary monitor, as the program keeps the face,
      // even where the program would not look again (a new height alone).
      x = std::clamp(x, primary.x,
                     std::max(primary.x, primary.x + primary.width - record.frame.width));
      y = std::clamp(y, primary.y,
                     std::max(primary.y, primary.y + primary.height - record.frame.height));
    }
    if (x == record.frame.x && y == record.frame.y) continue;
    record.frame.x = x;
    record.frame.y = y;
    XMoveWindow(s.display, xid, x, y);
    if (layer_x(x) == layer_left && layer_y(y) == layer_top) continue;
    event.area = {layer_x(x), layer_y(y), record.frame.width, record.frame.height};
    s.pending.push_back(std::move(event));
  }
}

std::optional<display::FrameExtents> frame_extents(Window xid) {
  State& s = state();
  WindowRecord* record = find_window(xid);
  if (!record || !record->dialog) return std::nullopt;
  if (record->extents) return record->extents;
  if (!window_manager_running()) return std::nullopt;
  // Asked before the window is mapped, the window manager writes the frame
  // it will give the window into _NET_FRAME_EXTENTS; it is read back until
  // it is there, for a quarter of a second at most.
  send_to_root(xid, s.atoms.net_request_frame_extents, 0, 0, 0, 0);
  XFlush(s.display);
  for (int attempt = 0; attempt < 50; ++attempt) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    display::FrameExtents e;
    if (XGetWindowProperty(s.display, xid, s.atoms.net_frame_extents, 0, 4, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && items == 4) {
      const long* v = reinterpret_cast<const long*>(data);
      // Left, right, top, bottom; anything out of reason is not believed.
      auto sane = [](long n) { return n >= 0 && n <= 200; };
      if (sane(v[0]) && sane(v[1]) && sane(v[2]) && sane(v[3])) {
        e = {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
        found = true;
      }
    }
    if (data) XFree(data);
    record = find_window(xid);
    if (!record) return std::nullopt;
    if (found) {
      record->extents = e;
      return e;
    }
    usleep(5000);
  }
  return std::nullopt;
}

}  // namespace x11

namespace x11 {

void set_cursor(Window xid, unsigned shape) {
  State& s = state();
  WindowRecord* record = find_window(xid);
  if (!record || record->cursor == shape) return;
  record->cursor = shape;
  unsigned glyph = XC_left_ptr;
  switch (shape) {
    case 32513:  // the I-beam, over text
      glyph = XC_xterm;
      break;
    case 32514:  // waiting
      glyph = XC_watch;
      break;
    case 32515:  // the cross
      glyph = XC_crosshair;
      break;
    case 32649:  // the hand, over a link
      glyph = XC_hand2;
      break;
  }
  Cursor& cursor = s.cursors[glyph];
  if (!cursor) cursor = XCreateFontCursor(s.display, glyph);
  XDefineCursor(s.display, xid, cursor);
}

}  // namespace x11
