// connection.cpp: opening and closing the display, the error handlers, the
// atoms, the window manager check and the cached screen size.
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/end_signals.h"
#include "platform/core/hot.h"
#include "platform/display/x11/x11.h"
#if OGLET_HAVE_XRANDR
#include <X11/extensions/Xrandr.h>
#endif

namespace x11 {
namespace {

State the_state;
int error_count = 0;

// A display that goes away leaves nothing to tidy on it: say so in one line
// and end at once. exit() would run destructors that talk to the dead
// connection again, so the process ends with _exit.
int on_io_error(Display*) { end_lost_display(); }

// Requests on windows that another client or the server has already
// destroyed (a watched copy that ended, a window gone while its events were
// queued) fail harmlessly; nothing the program does depends on them.
int on_error(Display*, XErrorEvent* error) {
  ++error_count;
  switch (error->error_code) {
    case BadWindow:
    case BadDrawable:
    case BadMatch:
    case BadPixmap:
    case BadGC:
      return 0;
    default:
      break;
  }
  char text[160];
  XGetErrorText(error->display, error->error_code, text, sizeof text);
  char line[256];
  int n = snprintf(line, sizeof line, "oglet: X error: %s (request %d)\n", text,
                   static_cast<int>(error->request_code));
  if (n > 0) {
    ssize_t ignored =
        write(STDERR_FILENO, line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
    (void)ignored;
  }
  return 0;
}

void intern_atoms(Display* display, int screen, Atoms& atoms) {
  char compositor[32];
  snprintf(compositor, sizeof compositor, "_NET_WM_CM_S%d", screen);
  struct Name {
    const char* name;
    Atom* atom;
  };
  const Name names[] = {
      {"WM_PROTOCOLS", &atoms.wm_protocols},
      {"WM_DELETE_WINDOW", &atoms.wm_delete_window},
      {"WM_TRANSIENT_FOR", &atoms.wm_transient_for},
      {"WM_STATE", &atoms.wm_state},
      {"_NET_WM_PING", &atoms.net_wm_ping},
      {"_NET_WM_PID", &atoms.net_wm_pid},
      {"_NET_WM_NAME", &atoms.net_wm_name},
      {"_NET_WM_STATE", &atoms.net_wm_state},
      {"_NET_WM_STATE_ABOVE", &atoms.net_wm_state_above},
      {"_NET_WM_STATE_SKIP_TASKBAR", &atoms.net_wm_state_skip_taskbar},
      {"_NET_WM_STATE_SKIP_PAGER", &atoms.net_wm_state_skip_pager},
      {"_NET_WM_WINDOW_TYPE", &atoms.net_wm_window_type},
      {"_NET_WM_WINDOW_TYPE_NORMAL", &atoms.net_wm_window_type_normal},
      {"_NET_WM_WINDOW_TYPE_UTILITY", &atoms.net_wm_window_type_utility},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &atoms.net_wm_window_type_dialog},
      {"_NET_WM_WINDOW_TYPE_POPUP_MENU", &atoms.net_wm_window_type_popup_menu},
      {"_NET_WM_USER_TIME", &atoms.net_wm_user_time},
      {"_NET_SUPPORTING_WM_CHECK", &atoms.net_supporting_wm_check},
      {"_NET_ACTIVE_WINDOW", &atoms.net_active_window},
      {"_NET_WM_STATE_MODAL", &atoms.net_wm_state_modal},
      {"_NET_FRAME_EXTENTS", &atoms.net_frame_extents},
      {"_NET_REQUEST_FRAME_EXTENTS", &atoms.net_request_frame_extents},
      {"_MOTIF_WM_HINTS", &atoms.motif_wm_hints},
      {"UTF8_STRING", &atoms.utf8_string},
      {"_OGLET_CLASSES", &atoms.oglet_classes},
      {"_NET_WM_ICON", &atoms.net_wm_icon},
      {"CLIPBOARD", &atoms.clipboard},
      {"TARGETS", &atoms.targets},
      {"TEXT", &atoms.text},
      {"MULTIPLE", &atoms.multiple},
      {"INCR", &atoms.incr},
      {"TIMESTAMP", &atoms.timestamp},
      {"ATOM_PAIR", &atoms.atom_pair},
      {"_OGLET_TIME", &atoms.oglet_time},
      {compositor, &atoms.net_wm_cm},
  };
  constexpr int count = sizeof names / sizeof names[0];
  char* list[count];
  Atom values[count];
  for (int i = 0; i < count; ++i) list[i] = const_cast<char*>(names[i].name);
  // One round trip for all of them.
  XInternAtoms(display, list, count, False, values);
  for (int i = 0; i < count; ++i) *names[i].atom = values[i];
}

// The window a property names, or 0.
Window window_property(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Window result = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_WINDOW && format == 32 && items == 1) {
      result = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
  }
  if (data) XFree(data);
  return result;
}

// The primary monitor in root coordinates. RandR 1.5 names the monitors
// and marks one primary (the first counts when none is); with Xinerama on,
// the server's RandR sees only its first screen, so Xinerama's heads count
// when they are more.
display::Rect read_primary(Display* display, Window root, display::Size root_size) {
  std::vector<display::Rect> monitors;
  int primary = 0;
#if OGLET_HAVE_XRANDR
  int major = 0, minor = 0;
  if (XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; info && i < count; ++i) {
      if (info[i].width <= 0 || info[i].height <= 0) continue;
      if (info[i].primary) primary = static_cast<int>(monitors.size());
      monitors.push_back({info[i].x, info[i].y, info[i].width, info[i].height});
    }
    if (info) XRRFreeMonitors(info);
  }
#endif
  int event_base = 0, error_base = 0, heads = 0;
  if (XineramaQueryExtension(display, &event_base, &error_base) && XineramaIsActive(display)) {
    XineramaScreenInfo* info = XineramaQueryScreens(display, &heads);
    if (info && heads > static_cast<int>(monitors.size())) {
      monitors.clear();
      primary = 0;
      for (int i = 0; i < heads; ++i)
        if (info[i].width > 0 && info[i].height > 0)
          monitors.push_back({info[i].x_org, info[i].y_org, info[i].width, info[i].height});
    }
    if (info) XFree(info);
  }
  // One monitor is the whole screen. A nested server resized from outside
  // tells of its new root before its one monitor follows, so the root is
  // what counts then.
  if (monitors.size() <= 1) return {0, 0, root_size.width, root_size.height};
  return monitors[static_cast<size_t>(primary)];
}

}  // namespace

void end_lost_display() {
  static const char message[] = "oglet: lost the connection to the display\n";
  ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  _exit(1);
}

void report_error(XErrorEvent& error) { on_error(error.display, &error); }

void report_error(const xcb_generic_error_t& wire) {
  XErrorEvent error{};
  error.type = 0;
  error.display = the_state.display;
  error.resourceid = wire.resource_id;
  error.serial = wire.full_sequence;
  error.error_code = wire.error_code;
  error.request_code = wire.major_code;
  error.minor_code = static_cast<unsigned char>(wire.minor_code);
  report_error(error);
}

OGLET_HOT State& state() { return the_state; }
OGLET_HOT bool is_open() { return the_state.display != nullptr; }

bool open_display(std::string& error) {
  if (is_open()) return true;
  const char* name = XDisplayName(nullptr);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    error = std::string("cannot open display ") + (name && *name ? name : "(none set)");
    return false;
  }
  XSetIOErrorHandler(on_io_error);
  XSetErrorHandler(on_error);
  // A help viewer started by spawn must not inherit the connection.
  int fd = ConnectionNumber(display);
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);

  State& s = the_state;
  s.display = display;
  s.connection = XGetXCBConnection(display);
  s.screen = DefaultScreen(display);
  s.root = RootWindow(display, s.screen);
  s.visual = DefaultVisual(display, s.screen);
  s.depth = DefaultDepth(display, s.screen);
  intern_atoms(display, s.screen, s.atoms);
  int shape_event = 0, shape_error = 0;
  s.have_shape = XShapeQueryExtension(display, &shape_event, &shape_error);
#if OGLET_HAVE_XRANDR
  int rr_error = 0;
  if (XRRQueryExtension(display, &s.randr_event_base, &rr_error)) {
    // Monitors come, go and change without the root changing size.
    XRRSelectInput(display, s.root,
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  } else {
    s.randr_event_base = -1;
  }
#endif
  // Windows with transparent pixels are made of the 32-bit visual when the
  // server has one, so that a compositing manager, when one runs, can show
  // them by their alpha; XFixes tells when one starts or stops.
  XVisualInfo argb{};
  if (XMatchVisualInfo(display, s.screen, 32, TrueColor, &argb) && argb.red_mask == 0xFF0000 &&
      argb.green_mask == 0xFF00 && argb.blue_mask == 0xFF) {
    s.argb_visual = argb.visual;
    s.argb_colormap = XCreateColormap(display, s.root, argb.visual, AllocNone);
  }
  int fixes_error = 0;
  if (XFixesQueryExtension(display, &s.xfixes_event_base, &fixes_error)) {
    XFixesSelectSelectionInput(display, s.root, s.atoms.net_wm_cm,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  } else {
    s.xfixes_event_base = -1;
  }
  s.compositor = XGetSelectionOwner(display, s.atoms.net_wm_cm) != None;

  // The root's own ConfigureNotify tells of a new screen size on servers
  // without RandR; StructureNotify on the root reports nothing else.
  XSelectInput(display, s.root, StructureNotifyMask);
  s.screen_size = {DisplayWidth(display, s.screen), DisplayHeight(display, s.screen)};
  s.primary = read_primary(display, s.root, s.screen_size);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  s.instance_window = XCreateWindow(display, s.root, -10, -10, 1, 1, 0, 0, InputOnly,
                                    CopyFromParent, CWOverrideRedirect, &attributes);
  window_manager_running();
  return true;
}

void close_display() {
  State& s = the_state;
  if (!s.display) return;
  while (!s.windows.empty()) destroy_window(s.windows.begin()->first);
  close_selections();
  close_ticker();
  for (const auto& [shape, cursor] : s.cursors) XFreeCursor(s.display, cursor);
  if (s.argb_colormap) XFreeColormap(s.display, s.argb_colormap);
  XCloseDisplay(s.display);
  if (s.end_signals_held) pthread_sigmask(SIG_SETMASK, &s.wait_mask, nullptr);
  s = State{};
}

OGLET_HOT void hold_end_signals() {
  State& s = the_state;
  if (s.end_signals_held || core::end_signal_fd() < 0) return;
  sigset_t ends;
  sigemptyset(&ends);
  for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ends, number);
  s.end_signals_held = pthread_sigmask(SIG_BLOCK, &ends, &s.wait_mask) == 0;
}

display::Size screen_size() {
  refresh_monitors();
  return {the_state.primary.width, the_state.primary.height};
}

void check_compositor() {
  State& s = the_state;
  bool running = XGetSelectionOwner(s.display, s.atoms.net_wm_cm) != None;
  if (running == s.compositor) return;
  s.compositor = running;
  for (auto& [xid, record] : s.windows)
    if (record.argb) update_form(record);
  // The new form shows at once, not at the program's next wait.
  XFlush(s.display);
}

void note_screen_change(int width, int height) {
  State& s = the_state;
  s.screen_size = {width, height};
  s.monitors_stale = true;
}

void refresh_monitors() {
  State& s = the_state;
  if (!s.monitors_stale || !s.display) return;
  s.monitors_stale = false;
  display::Rect primary = read_primary(s.display, s.root, s.screen_size);
  const display::Rect was = s.primary;
  if (primary.x == was.x && primary.y == was.y && primary.width == was.width &&
      primary.height == was.height)
    return;
  s.primary = primary;
  follow_primary(primary.x - was.x, primary.y - was.y);
  display::Event event;
  event.kind = display::EventKind::screen_changed;
  s.pending.push_back(event);
}

bool window_manager_running() {
  State& s = the_state;
  Window check = window_property(s.display, s.root, s.atoms.net_supporting_wm_check);
  if (check == 0) return s.wm_running = false;
  // A stale property left by a window manager that has ended names a window
  // that no longer exists, or one that does not name itself.
  take_errors();
  Window self = window_property(s.display, check, s.atoms.net_supporting_wm_check);
  take_errors();
  s.wm_running = self == check;
  return s.wm_running;
}

int take_errors() {
  if (the_state.display) XSync(the_state.display, False);
  int n = error_count;
  error_count = 0;
  return n;
}

OGLET_HOT uint64_t now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace x11
