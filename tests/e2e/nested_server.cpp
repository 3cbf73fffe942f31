// nested_server.cpp: Xephyr on a private Xvfb, resized from the host side.
#include "tests/e2e/nested_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tests/e2e/probe.h"

namespace e2e {
namespace {

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The host's top-level window whose class is Xephyr's: the nested screen.
Window screen_window(Display* host) {
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(host, DefaultRootWindow(host), &root_return, &parent, &children, &count)) {
    return 0;
  }
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    if (XGetClassHint(host, children[i], &hint)) {
      if (hint.res_class && std::strcmp(hint.res_class, "Xephyr") == 0) found = children[i];
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
  }
  if (children) XFree(children);
  return found;
}

bool root_has_size(Display* d, int width, int height) {
  Window root;
  int x, y;
  unsigned w = 0, h = 0, border, depth;
  // Asked of the server each time: Xlib's own record of the screen size is
  // only brought up to date by events this connection would have to read.
  if (!XGetGeometry(d, DefaultRootWindow(d), &root, &x, &y, &w, &h, &border, &depth)) return false;
  return static_cast<int>(w) == width && static_cast<int>(h) == height;
}

}  // namespace

bool NestedXServer::available() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/Xephyr").c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The host is a little larger than the largest screen a test asks for, so
// that the nested screen's window is never cut by the host's edge.
NestedXServer::NestedXServer(int width, int height) : host_(width + 256, height + 256) {
  if (!host_.ok()) return;
  nested_.emplace(
      "Xephyr",
      std::vector<std::string>{"-screen", std::to_string(width) + "x" + std::to_string(height),
                               "-resizeable"},
      host_.name());
}

const std::string& NestedXServer::name() const {
  static const std::string none;
  return nested_ ? nested_->name() : none;
}

std::string NestedXServer::error() const {
  if (!host_.ok()) return host_.error();
  return nested_ ? nested_->error() : std::string();
}

bool NestedXServer::resize(int width, int height, int timeout_ms) {
  if (!ok()) return false;
  Display* host = XOpenDisplay(host_.name().c_str());
  Display* nested = XOpenDisplay(nested_->name().c_str());
  bool done = false;
  if (host && nested) {
    XErrorHandler previous = XSetErrorHandler(ignore_errors);
    Window w = 0;
    Probe::eventually([&] { return (w = screen_window(host)) != 0; }, timeout_ms);
    if (w) {
      // What a window manager does when the user drags the frame: the
      // host window takes the new size, and Xephyr follows with its screen.
      XResizeWindow(host, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
      XSync(host, False);
      done = Probe::eventually([&] { return root_has_size(nested, width, height); }, timeout_ms);
    }
    XSetErrorHandler(previous);
  }
  if (nested) XCloseDisplay(nested);
  if (host) XCloseDisplay(host);
  return done;
}

}  // namespace e2e
