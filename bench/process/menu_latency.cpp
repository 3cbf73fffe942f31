// menu_latency.cpp: how long the built program takes to show its menu, and
// what it costs in memory, measured from outside on a private Xvfb.
//
//   oglet_menu_latency [PROGRAM] [OPENINGS] [openbox]
//
// Starts Xvfb (1024x768), runs PROGRAM (default: the oglet built beside this
// tool) from a temporary directory with its window at (400, 300), and opens
// the menu OPENINGS + 1 times (default 20 + 1) with a right-button press on
// the face, made through the XTEST extension. Each opening is timed from the
// press to the first moment the screen shows the menu's area as it finally
// looks (the picture read back from the server, again and again); the menu
// is then closed with Escape. Resident memory is read from /proc before the
// first menu, when the program has drawn no text yet, and after it. With
// "openbox" the window manager runs too.
// Prints one line:
//   menu: first=<ms> later_median=<ms> later_max=<ms> rss_before=<KiB> rss_after=<KiB>
// Goals: first at most 40 ms, later median at most 15 ms; rss_before at most
// 5 MiB and rss_after at most 9 MiB.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/process/session.h"

namespace {

using bench::Clock;
using bench::ms_since;
using bench::picture;
using bench::wait_until;

bool is_menu(Display* d, Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || !a.override_redirect || a.map_state != IsViewable)
    return false;
  Atom type_atom = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  Atom menu_atom = XInternAtom(d, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, w, type_atom, 0, 16, False, XA_ATOM, &actual, &format, &count, &after,
                         &data) == Success &&
      data) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long k = 0; k < count; ++k) found = found || atoms[k] == menu_atom;
    XFree(data);
  }
  return found;
}

// The menu window now on the screen, or 0, with its place.
Window find_menu(Display* d, XWindowAttributes& where) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  for (unsigned k = count; k-- > 0 && !found;) {
    if (is_menu(d, children[k])) found = children[k];
  }
  if (children) XFree(children);
  if (found) XGetWindowAttributes(d, found, &where);
  return found;
}

// One opening: the press, then pictures of the menu's area until it has
// stood still for a while; the time of the first picture like the last.
double open_menu_once(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
  e2e::sleep_ms(30);
  struct Sample {
    double at;
    uint64_t picture;
  };
  std::vector<Sample> samples;
  XTestFakeButtonEvent(d, 3, True, CurrentTime);
  XFlush(d);
  const auto pressed = Clock::now();
  XWindowAttributes where{};
  while (ms_since(pressed) < 400) {
    // A short pause between looks, so the looking does not crowd the server.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    Window menu = find_menu(d, where);
    if (!menu) continue;
    const uint64_t p = picture(d, where.x, where.y, where.width, where.height);
    samples.push_back({ms_since(pressed), p});
  }
  double shown = -1;
  if (!samples.empty()) {
    const uint64_t last = samples.back().picture;
    for (auto it = samples.rbegin(); it != samples.rend() && it->picture == last; ++it)
      shown = it->at;
  }
  // The release where the menu opened leaves it open; Escape closes it.
  XTestFakeButtonEvent(d, 3, False, CurrentTime);
  const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
  XTestFakeKeyEvent(d, escape, True, CurrentTime);
  XTestFakeKeyEvent(d, escape, False, CurrentTime);
  XSync(d, False);
  wait_until([&] { return find_menu(d, where) == 0; }, 2000);
  e2e::sleep_ms(50);
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 ? argv[1] : OGLET_PROGRAM;
  const int openings = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

  bench::Session session("menu_latency", program, "[OGLET]\nLAST_X=400\nLAST_Y=300\n", false);
  if (!session.ok()) return session.exit_code();
  Display* d = session.display();
  const long rss_before = bench::rss_kib(session.program_pid());

  // On the left eye, which takes the mouse.
  const double first = open_menu_once(d, 410, 308);
  const long rss_after = bench::rss_kib(session.program_pid());
  std::vector<double> later;
  for (int k = 0; k < openings; ++k) later.push_back(open_menu_once(d, 410, 308));
  std::sort(later.begin(), later.end());
  std::printf("menu: first=%.2f later_median=%.2f later_max=%.2f rss_before=%ld rss_after=%ld\n",
              first, bench::median(later), later.back(), rss_before, rss_after);
  const bool failed = first < 0 || later.front() < 0;
  return failed ? 1 : 0;
}
