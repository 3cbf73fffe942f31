// dialog_latency.cpp: how long the built program takes to show its Choose
// Eyes dialog, and what it costs in memory once both dialogs have been
// shown, measured from outside on a private Xvfb.
//
//   oglet_dialog_latency [PROGRAM] [OPENINGS] [openbox]
//
// Starts Xvfb (1024x768), runs PROGRAM (default: the oglet built beside this
// tool) from a temporary directory with its window at (400, 300) and three
// eye sets listed, and opens Choose Eyes OPENINGS + 1 times (default 10 + 1):
// a right-button press on the face opens the menu, Down twice highlights
// "Choose eyes...", and the time runs from the Enter that chooses it to the
// first moment the screen shows the dialog's area as it finally looks (read
// back from the server again and again). Escape closes it. The About box is
// then opened and closed once, and resident memory read from /proc. With
// "openbox" the window manager runs too, so the frame it reports is asked
// for at each opening.
// Prints one line:
//   dialog: first=<ms> later_median=<ms> later_max=<ms> rss_after_both=<KiB>
// Goals: first and later at most 50 ms; rss_after_both at most 10 MiB.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The viewable window with that title among the root's children and, under
// a window manager, its frames' children; 0 when none, else with its place
// on the screen.
Window find_named_in(Display* d, Window parent_window, const char* title, XWindowAttributes& where,
                     int depth) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, parent_window, &root, &parent, &children, &count)) return 0;
  for (unsigned k = 0; k < count && !found; ++k) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, children[k], &a) || a.map_state != IsViewable) continue;
    char* name = nullptr;
    if (XFetchName(d, children[k], &name) && name) {
      if (std::strcmp(name, title) == 0) {
        found = children[k];
        where = a;
        Window child = 0;
        XTranslateCoordinates(d, children[k], DefaultRootWindow(d), 0, 0, &where.x, &where.y,
                              &child);
      }
      XFree(name);
    }
    if (!found && depth > 0) found = find_named_in(d, children[k], title, where, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

Window find_named(Display* d, const char* title, XWindowAttributes& where) {
  return find_named_in(d, DefaultRootWindow(d), title, where, 2);
}

void key(Display* d, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XFlush(d);
}

// Opens the menu on the face and chooses the entry `downs` rows down; for
// a timed opening, returns the time from the Enter to the dialog's final
// pixels, then closes the dialog with `close`.
double open_dialog_once(Display* d, int downs, const char* title, KeySym close) {
  XTestFakeMotionEvent(d, -1, 410, 308, CurrentTime);
  XTestFakeButtonEvent(d, 3, True, CurrentTime);
  XTestFakeButtonEvent(d, 3, False, CurrentTime);
  XSync(d, False);
  e2e::sleep_ms(150);
  for (int k = 0; k < downs; ++k) key(d, XK_Down);
  XSync(d, False);
  e2e::sleep_ms(80);
  struct Sample {
    double at;
    uint64_t picture;
  };
  std::vector<Sample> samples;
  key(d, XK_Return);
  const auto pressed = Clock::now();
  XWindowAttributes where{};
  while (ms_since(pressed) < 400) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (!find_named(d, title, where)) continue;
    samples.push_back({ms_since(pressed), picture(d, where.x, where.y, where.width, where.height)});
  }
  double shown = -1;
  if (!samples.empty()) {
    const uint64_t last = samples.back().picture;
    for (auto it = samples.rbegin(); it != samples.rend() && it->picture == last; ++it)
      shown = it->at;
  }
  key(d, close);
  XSync(d, False);
  wait_until([&] { return find_named(d, title, where) == 0; }, 2000);
  e2e::sleep_ms(50);
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 ? argv[1] : OGLET_PROGRAM;
  const int openings = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const bool openbox = argc > 3 && std::string(argv[3]) == "openbox";

  bench::Session session("dialog_latency", program,
                         "[OGLET]\nLAST_X=400\nLAST_Y=300\nNUMEYES=3\nEYESNAME0=Classic\n"
                         "EYESNAME1=Owl\nEYESNAME2=Robot\n",
                         openbox);
  if (!session.ok()) return session.exit_code();
  Display* d = session.display();

  const double first = open_dialog_once(d, 2, "Choose Eyes", XK_Escape);
  std::vector<double> later;
  for (int k = 0; k < openings; ++k)
    later.push_back(open_dialog_once(d, 2, "Choose Eyes", XK_Escape));
  open_dialog_once(d, 3, "About Oglet", XK_Return);
  const long rss = bench::rss_kib(session.program_pid());
  std::sort(later.begin(), later.end());
  std::printf("dialog: first=%.2f later_median=%.2f later_max=%.2f rss_after_both=%ld\n", first,
              bench::median(later), later.back(), rss);
  return first < 0 || later.front() < 0 ? 1 : 0;
}
