// probe.cpp: the tests' X client.
#include "tests/e2e/probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/xserver.h"

namespace e2e {
namespace {

// The header keeps the connection as void*, so the Xlib calls in Probe's methods get their Display
// back through this cast. It checks nothing: a Probe whose connection failed yields null here.
Display* dpy(void* p) { return static_cast<Display*>(p); }

// Xlib's default handler ends the process on an error reply. With this one a request on a window
// that has just vanished merely fails, and the callers see it as a zero status or a null result.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The I/O error handler that was in place before lost_server, which hands over to it after its own
// message. It stays null until the first Probe is made.
XIOErrorHandler previous_io_handler = nullptr;

// A test whose server goes away under it ends here: Xlib's own message says
// only that the connection broke, so say what became of the server too.
int lost_server(Display* d) {
  const std::string fate = XServer::fate(DisplayString(d));
  std::fprintf(stderr, "probe: lost the connection to %s%s%s\n", DisplayString(d),
               fate.empty() ? "" : ": ", fate.c_str());
  // Both streams are flushed before the handover, because the previous handler may end the process
  // without coming back.
  std::fflush(stderr);
  std::fflush(stdout);
  // The comparison with lost_server keeps the handler from calling itself without end. An I/O
  // error handler must not return to carry on: the connection is gone, so the process exits here
  // if no earlier handler does it.
  if (previous_io_handler && previous_io_handler != lost_server) return previous_io_handler(d);
  std::exit(1);
}

// Gives the raw bytes of WM_NAME without converting their encoding. A window that has no name, or
// is already gone, gives an empty string.
std::string wm_name(Display* d, Window w) {
  XTextProperty property{};
  std::string name;
  if (XGetWMName(d, w, &property) && property.value) {
    name.assign(reinterpret_cast<char*>(property.value), property.nitems);
    XFree(property.value);
  }
  return name;
}

}  // namespace

// Xlib's error handlers belong to the process, not to one connection, so each new Probe sets them
// for all of them. When the display cannot be opened display_ stays null and ok() is false; the
// methods that talk to the server need an open connection.
Probe::Probe(const std::string& display_name) {
  display_ = XOpenDisplay(display_name.c_str());
  XSetErrorHandler(ignore_errors);
  XIOErrorHandler previous = XSetIOErrorHandler(lost_server);
  // From the second Probe on, the handler handed back is lost_server itself. Storing it would lose
  // the real earlier handler.
  if (previous != lost_server) previous_io_handler = previous;
}

Probe::~Probe() {
  if (display_) XCloseDisplay(dpy(display_));
}

unsigned long Probe::root() const { return DefaultRootWindow(dpy(display_)); }

// Looks through the root's children and one level below them, in the server's stacking order from
// bottom to top. The windows need not be mapped, and an empty title matches windows that have no
// name.
std::vector<unsigned long> Probe::windows_named(const std::string& title) {
  Display* d = dpy(display_);
  std::vector<unsigned long> found;
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root(), &root_return, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    if (wm_name(d, children[i]) == title) {
      found.push_back(children[i]);
      // A match at the top level is taken as the client itself, so its own children are not
      // searched.
      continue;
    }
    // A reparenting window manager puts the client one level down.
    Window* inner = nullptr;
    unsigned inner_count = 0;
    if (XQueryTree(d, children[i], &root_return, &parent, &inner, &inner_count)) {
      for (unsigned k = 0; k < inner_count; ++k) {
        if (wm_name(d, inner[k]) == title) found.push_back(inner[k]);
      }
      if (inner) XFree(inner);
    }
  }
  if (children) XFree(children);
  return found;
}

// Polls windows_named until one of the matches is viewable, and returns the lowest in the stack if
// several are. window is set only on success, so a timeout leaves it 0.
unsigned long Probe::wait_for_window(const std::string& title, int timeout_ms) {
  unsigned long window = 0;
  eventually(
      [&] {
        for (unsigned long w : windows_named(title)) {
          if (viewable(w)) {
            window = w;
            return true;
          }
        }
        return false;
      },
      timeout_ms);
  return window;
}

// A failed query gives an all-zero Box, which is also what a window id of 0 leads to.
Box Probe::geometry(unsigned long window) {
  Display* d = dpy(display_);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, window, &a)) return {};
  int x = 0, y = 0;
  Window child;
  // The attributes give a position relative to the parent, which may be a window manager's frame.
  // Translating the window's own corner (0, 0) gives root coordinates whatever the nesting; width
  // and height leave out the X border.
  XTranslateCoordinates(d, window, root(), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

Box Probe::client_area(unsigned long window) {
  Box b = geometry(window);
  // A window manager that follows EWMH sets both properties on the root. With both there the
  // dialog's window is taken to have no frame of its own and is returned whole.
  if (!cardinals(root(), "_NET_SUPPORTING_WM_CHECK").empty() &&
      !atoms(root(), "_NET_SUPPORTED").empty())
    return b;
  std::vector<std::string> type = atoms(window, "_NET_WM_WINDOW_TYPE");
  if (type.empty() || type[0] != "_NET_WM_WINDOW_TYPE_DIALOG") return b;
  // The sides and bottom lose 4 pixels each and the top 4 + 20. A 200x100 window at (10, 10) gives
  // a client area of 192x72 at (14, 34).
  return {b.x + 4, b.y + 24, b.width - 8, b.height - 28};
}

// IsViewable means that the window and all its ancestors are mapped; a mapped window in an
// unmapped frame does not count. A window that is gone gives false.
bool Probe::viewable(unsigned long window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(dpy(display_), window, &a) && a.map_state == IsViewable;
}

bool Probe::override_redirect(unsigned long window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(dpy(display_), window, &a) && a.override_redirect;
}

unsigned long Probe::popup_menu() {
  Window root_window = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  unsigned long found = 0;
  if (!XQueryTree(dpy(display_), root(), &root_window, &parent, &children, &count)) return 0;
  // Stops at the first match from the bottom of the stack, so with several menus open the lowest
  // one is returned.
  for (unsigned k = 0; k < count && !found; ++k) {
    if (!viewable(children[k]) || !override_redirect(children[k])) continue;
    const auto type = atoms(children[k], "_NET_WM_WINDOW_TYPE");
    if (std::find(type.begin(), type.end(), "_NET_WM_WINDOW_TYPE_POPUP_MENU") != type.end())
      found = children[k];
  }
  if (children) XFree(children);
  return found;
}

namespace {

// The 32-bit items of a window's property (at most 64), as Xlib hands them:
// one long each.
std::vector<long> property_longs(Display* d, unsigned long window, const std::string& property) {
  std::vector<long> values;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  Atom name = XInternAtom(d, property.c_str(), False);
  // The length counts 32-bit units, so up to 65536 items are read, starting at the first. A
  // missing property still gives Success, but with format 0, so it comes out as an empty list,
  // just as a property of 8-bit or 16-bit items does.
  if (XGetWindowProperty(d, window, name, 0, 1 << 16, False, AnyPropertyType, &type, &format,
                         &items, &after, &data) == Success &&
      data && format == 32) {
    auto* longs = reinterpret_cast<long*>(data);
    values.assign(longs, longs + items);
  }
  if (data) XFree(data);
  return values;
}

}  // namespace

std::vector<std::string> Probe::atoms(unsigned long window, const std::string& property) {
  Display* d = dpy(display_);
  std::vector<std::string> names;
  for (long value : property_longs(d, window, property)) {
    char* text = XGetAtomName(d, static_cast<Atom>(value));
    // A value that names no atom becomes an empty string instead of being dropped, so the list
    // keeps the positions of the property's items.
    names.push_back(text ? text : "");
    if (text) XFree(text);
  }
  return names;
}

std::vector<long> Probe::cardinals(unsigned long window, const std::string& property) {
  return property_longs(dpy(display_), window, property);
}

// Reads properties of 8-bit items only; others give an empty string. The limit of 4096 units of 32
// bits is 16384 bytes, and longer text is cut there.
std::string Probe::text(unsigned long window, const std::string& property) {
  Display* d = dpy(display_);
  std::string value;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  Atom name = XInternAtom(d, property.c_str(), False);
  if (XGetWindowProperty(d, window, name, 0, 4096, False, AnyPropertyType, &type, &format, &items,
                         &after, &data) == Success &&
      data && format == 8) {
    // Assigned by length, not as a C string, so that zero bytes between the parts of a list
    // property are kept.
    value.assign(reinterpret_cast<char*>(data), items);
  }
  if (data) XFree(data);
  return value;
}

// The rectangles are relative to the window's own origin, not the root's. A window with no shape
// set still gives one rectangle, its default outline, so use shaped() to tell the two cases apart.
std::vector<Box> Probe::shape(unsigned long window) {
  std::vector<Box> boxes;
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(dpy(display_), window, ShapeBounding, &count, &ordering);
  for (int i = 0; i < count; ++i)
    boxes.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  if (rects) XFree(rects);
  return boxes;
}

bool Probe::shaped(unsigned long window) {
  Bool bounding = False, clip = False;
  int x = 0, y = 0, cx = 0, cy = 0;
  unsigned w = 0, h = 0, cw = 0, ch = 0;
  if (!XShapeQueryExtents(dpy(display_), window, &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw,
                          &ch))
    return false;
  return bounding != False;
}

// 0 stands for a window that could not be queried; no real window that can be drawn on has that
// depth.
int Probe::depth(unsigned long window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy(display_), window, &a)) return 0;
  return a.depth;
}

// Returns the pixels row by row, so (x, y) is at index y * width + x. The rectangle must lie
// within the window: otherwise the server refuses the request, XGetImage gives null and the result
// is empty.
std::vector<uint32_t> Probe::window_pixels(unsigned long window, int width, int height) {
  Display* d = dpy(display_);
  std::vector<uint32_t> out;
  const int bits = depth(window);
  XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t p = static_cast<uint32_t>(XGetPixel(image, x, y));
      // Only a 32-bit window carries alpha in its pixels. At depth 24 a pixel 0x123456 becomes
      // 0xFF123456.
      out.push_back(bits == 32 ? p : (p & 0xFFFFFF) | 0xFF000000u);
    }
  }
  XDestroyImage(image);
  return out;
}

namespace {

// Written by count_errors and reset by without_errors. There is one counter for the process, so
// calls of without_errors must not be nested or run at the same time.
int request_errors = 0;

int count_errors(Display*, XErrorEvent*) {
  ++request_errors;
  return 0;
}

// Monitor requests came with RandR 1.5: version 1.4 gives false, 1.5 and 2.0 give true. The
// callers ask this first, before they send any such request.
bool have_monitors(Display* d) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  return XRRQueryExtension(d, &event_base, &error_base) && XRRQueryVersion(d, &major, &minor) &&
         (major > 1 || (major == 1 && minor >= 5));
}

// Runs request and tells whether the server took it without an error.
template <typename F>
bool without_errors(Display* d, F request) {
  // Errors arrive later than the requests that caused them. This round trip brings in those of
  // earlier requests while the old handler is still set, so they are not counted against this one.
  XSync(d, False);
  request_errors = 0;
  XErrorHandler previous = XSetErrorHandler(count_errors);
  request();
  // Waits until the server has dealt with the request, so that its errors reach count_errors
  // before the old handler comes back.
  XSync(d, False);
  XSetErrorHandler(previous);
  return request_errors == 0;
}

}  // namespace

bool Probe::set_monitor(const std::string& name, const Box& area, bool primary,
                        const std::string& output) {
  Display* d = dpy(display_);
  if (!have_monitors(d)) return false;
  Window root = DefaultRootWindow(d);
  RROutput shown = None;
  if (!output.empty()) {
    XRRScreenResources* resources = XRRGetScreenResources(d, root);
    for (int i = 0; resources && i < resources->noutput && shown == None; ++i) {
      XRROutputInfo* info = XRRGetOutputInfo(d, resources, resources->outputs[i]);
      if (info && output == info->name) shown = resources->outputs[i];
      if (info) XRRFreeOutputInfo(info);
    }
    if (resources) XRRFreeScreenResources(resources);
    // An output that was asked for by name but not found is a failure, not a monitor without an
    // output.
    if (shown == None) return false;
  }
  // Room for the output list comes with the structure and is fixed here, so outputs[0] may be
  // written only when the count is 1.
  XRRMonitorInfo* monitor = XRRAllocateMonitor(d, shown == None ? 0 : 1);
  if (!monitor) return false;
  monitor->name = XInternAtom(d, name.c_str(), False);
  monitor->primary = primary;
  monitor->x = area.x;
  monitor->y = area.y;
  monitor->width = area.width;
  monitor->height = area.height;
  // A size in millimetres of 96 dots per inch.
  monitor->mwidth = area.width * 254 / 960;
  monitor->mheight = area.height * 254 / 960;
  if (shown != None) monitor->outputs[0] = shown;
  // The server takes no second monitor of a name: one of that name goes
  // first, in the same burst of requests.
  bool existing = false;
  // Looked up beforehand because deleting a name that does not exist is an error, which
  // without_errors would count as a refusal.
  for (const Monitor& m : monitors()) existing = existing || m.name == name;
  bool taken = without_errors(d, [&] {
    if (existing) XRRDeleteMonitor(d, root, monitor->name);
    XRRSetMonitor(d, root, monitor);
  });
  XRRFreeMonitors(monitor);
  return taken;
}

// A name that no monitor has makes the server report an error, so the result is false.
bool Probe::delete_monitor(const std::string& name) {
  Display* d = dpy(display_);
  if (!have_monitors(d)) return false;
  Atom atom = XInternAtom(d, name.c_str(), False);
  return without_errors(d, [&] { XRRDeleteMonitor(d, DefaultRootWindow(d), atom); });
}

std::vector<Probe::Monitor> Probe::monitors() {
  Display* d = dpy(display_);
  std::vector<Monitor> list;
  if (!have_monitors(d)) return list;
  int count = 0;
  // True asks for active monitors only. An empty list can also mean that the server lacks RandR
  // 1.5 or that the query failed.
  XRRMonitorInfo* info = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
  for (int i = 0; info && i < count; ++i) {
    Monitor m;
    if (char* name = XGetAtomName(d, info[i].name)) {
      m.name = name;
      XFree(name);
    }
    m.area = {info[i].x, info[i].y, info[i].width, info[i].height};
    m.primary = info[i].primary;
    list.push_back(m);
  }
  if (info) XRRFreeMonitors(info);
  return list;
}

void Probe::set_root_colour(uint32_t rgb) {
  Display* d = dpy(display_);
  // The default visual of Xvfb's 24-bit screen is TrueColor 0xRRGGBB.
  XSetWindowBackground(d, root(), rgb);
  // A new background changes no pixels already on the screen; clearing the window paints it. The
  // sync then makes sure that the server has done so before the caller reads pixels.
  XClearWindow(d, root());
  XSync(d, False);
}

// The area is in root coordinates and must lie within the screen, or the result is empty. Pixels
// come row by row, with the bits above the colour masked off.
std::vector<uint32_t> Probe::pixels(const Box& area) {
  Display* d = dpy(display_);
  std::vector<uint32_t> out;
  XImage* image = XGetImage(d, root(), area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(static_cast<size_t>(area.width) * area.height);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return out;
}

void Probe::warp(int x, int y) {
  Display* d = dpy(display_);
  // With None as the source window the move is unconditional, and x and y are counted from the
  // root's corner.
  XWarpPointer(d, None, root(), 0, 0, 0, 0, x, y);
  XSync(d, False);
}

void Probe::send_close_request(unsigned long window) {
  Display* d = dpy(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the message to the client that created the
  // window, past any window manager. It is a request only: the program decides whether to close,
  // so the window may still be there after the sync.
  XSendEvent(d, window, False, NoEventMask, &event);
  XSync(d, False);
}

void Probe::sync() { XSync(dpy(display_), False); }

bool Probe::eventually(const std::function<bool()>& check, int timeout_ms) {
  // The clock, not a count of naps: a check may itself take a while.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // The check comes before the clock, so it runs at least once even with a timeout of 0, and a
    // condition that comes true during the last nap still counts. A slow check can carry the wait
    // past the deadline.
    if (check()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    sleep_ms(5);
  }
}

namespace {

// Waits until the window manager wm manages windows (see
// start_window_manager).
bool wait_for_manager(Process& wm, Probe& probe, int timeout_ms) {
  Display* d = dpy(probe.display());
  Window root = probe.root();
  Atom selection = XInternAtom(d, "WM_S0", False);
  // An unmapped window of our own to ask about: a manager answers only from
  // its event loop, while the properties it announces itself with come
  // before it gets there (and outlive a manager that was killed).
  XSetWindowAttributes attributes{};
  Window asker = XCreateWindow(d, root, -100, -100, 10, 10, 0, CopyFromParent, InputOutput,
                               CopyFromParent, 0, &attributes);
  bool ended = false;
  int polls = 0;
  bool ready = Probe::eventually(
      [&] {
        // Returning true ends the wait at once when the manager has died; ended then turns the
        // result into false below.
        if (!wm.running()) return ended = true;
        // Until the selection has an owner nothing is asked, and polls does not move, so the first
        // request goes out as soon as an owner is seen without an answer.
        if (XGetSelectionOwner(d, selection) == None) return false;
        if (!probe.cardinals(asker, "_NET_FRAME_EXTENTS").empty()) return true;
        // polls 0, 10, 20 and so on send the request; with naps of 5 ms in eventually that is ten
        // naps between two requests. Repeating it covers one sent before the manager was
        // listening.
        if (polls++ % 10) return false;  // asked again every 50 ms or so
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = asker;
        e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
        e.xclient.format = 32;
        // Sent to the root with the substructure masks, since that is where a window manager
        // listens; the window asked about is named in the event itself.
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(d);
        return false;
      },
      timeout_ms);
  XDestroyWindow(d, asker);
  // The asker is gone from the root's children before a test starts to list windows.
  XSync(d, False);
  return ready && !ended;
}

}  // namespace

bool start_window_manager(Process& wm, Probe& probe, const std::string& home,
                          const std::string& display, int timeout_ms) {
  wm = Process({"/usr/bin/openbox", "--sm-disable"}, home, display);
  return wait_for_manager(wm, probe, timeout_ms);
}

// The start of a command line, not a bare environment: env sets these variables and runs whatever
// the caller appends. xfwm4 and xfconf-query both go through it, so they share one bus and one
// settings folder. The bus path must match the socket in start_xfwm4.
std::vector<std::string> xfwm4_environment(const std::string& home) {
  return {"/usr/bin/env",
          "HOME=" + home,
          "XDG_CONFIG_HOME=" + home + "/.config",
          "XDG_CACHE_HOME=" + home + "/.cache",
          "XDG_DATA_HOME=" + home + "/.local/share",
          "XDG_RUNTIME_DIR=" + home,
          "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/bus",
          "NO_AT_BRIDGE=1",
          "GTK_A11Y=none"};
}

bool start_xfwm4(Process& bus, Process& wm, Probe& probe, const std::string& home,
                 const std::string& display, int timeout_ms) {
  // The bus is a child of ours, not of a wrapper, so that it ends with the
  // test; what it starts for xfwm4 (its settings daemon) ends with the bus.
  std::string socket = home + "/bus";
  bus = Process({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                 "--address=unix:path=" + socket},
                home, display);
  // The wait also ends when the bus dies, so running() is asked once more to tell a ready socket
  // from a dead daemon. xfwm4 must not start before the socket exists, because its settings come
  // over that bus.
  if (!Probe::eventually([&] { return access(socket.c_str(), F_OK) == 0 || !bus.running(); },
                         timeout_ms) ||
      !bus.running())
    return false;
  std::vector<std::string> argv = xfwm4_environment(home);
  argv.insert(argv.end(), {"/usr/bin/xfwm4", "--compositor=on", "--sm-client-disable"});
  wm = Process(argv, home, display);
  if (!wait_for_manager(wm, probe, timeout_ms)) return false;
  // Each of the three waits has the full timeout_ms, so with 10000 a start may take some 30
  // seconds before it fails.
  return compositor_running(probe, true, timeout_ms);
}

// Needs the bus of start_xfwm4 for the same home to be running. The options -n and -t create the
// property if it is not there yet. Success means that the setting was stored; use
// compositor_running to wait for the switch itself.
bool set_xfwm4_compositor(const std::string& home, const std::string& display, bool on) {
  std::vector<std::string> argv = xfwm4_environment(home);
  argv.insert(argv.end(), {"/usr/bin/xfconf-query", "-c", "xfwm4", "-p", "/general/use_compositing",
                           "-n", "-t", "bool", "-s", on ? "true" : "false"});
  Process query(argv, home, display);
  return query.wait(10000) == 0;
}

bool compositor_running(Probe& probe, bool running, int timeout_ms) {
  Display* d = dpy(probe.display());
  Atom selection = XInternAtom(d, "_NET_WM_CM_S0", False);
  // Comparing the ownership with running lets one check serve both directions: with false it waits
  // until the selection has no owner.
  return Probe::eventually([&] { return (XGetSelectionOwner(d, selection) != None) == running; },
                           timeout_ms);
}

}  // namespace e2e
