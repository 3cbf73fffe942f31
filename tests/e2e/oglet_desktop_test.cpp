// oglet_desktop_test.cpp: the built program as a neighbour on today's
// desktops, on a private Xvfb with no window manager, under openbox and
// under xfwm4 with its compositor: the face's form (the whole square takes
// the mouse under a compositor, its shape elsewhere), its pixels read from
// the window itself, the compositor stopping and starting while it runs,
// framed windows (the dialogs, the help viewer, the message box) without a
// shape, their icons there before they are mapped, and where the keyboard
// focus goes.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/icon_file.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr int wait_ms = 8000;
constexpr uint32_t root_colour = 0x2F6F4F;

enum class Desk { bare, openbox, xfwm4 };

std::string icon_path(int k) {
  return std::string(OGLET_SOURCE_DIR) + "/resources/icons/" + std::to_string(200 + k) + ".ico";
}

// The built-in icon k over a background of that colour.
std::vector<uint32_t> icon_over(int k, uint32_t background) {
  int w = 0, h = 0;
  return e2e::icon_over(icon_path(k), background, w, h);
}

// The window's own ARGB pixels laid over a background, as a compositor
// lays a window of premultiplied alpha (0 or 255) over what lies beneath.
std::vector<uint32_t> over(const std::vector<uint32_t>& argb, uint32_t background) {
  std::vector<uint32_t> out;
  for (uint32_t p : argb)
    out.push_back((p >> 24) == 0 ? background + (p & 0xFFFFFF) : p & 0xFFFFFF);
  return out;
}

class Desktop : public ::testing::TestWithParam<Desk>, protected e2e::ProgramSession {
 protected:
  void SetUp() override {
    open();
    if (HasFatalFailure()) return;
    probe->set_root_colour(root_colour);
    if (GetParam() == Desk::openbox) {
      start_openbox();
      if (IsSkipped() || HasFatalFailure()) return;
    } else if (GetParam() == Desk::xfwm4) {
      if (access("/usr/bin/xfwm4", X_OK) != 0 || access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "xfwm4 or dbus is not installed";
      ASSERT_TRUE(e2e::start_xfwm4(bus, wm, *probe, home.path(), server.name(), wait_ms))
          << "xfwm4 and its compositor did not start: " << wm.stderr_text();
    }
    settings("[OGLET]\nLAST_X=400\nLAST_Y=300\nTIMER_RATE=50\nNUMEYES=1\nEYESNAME0=Classic\n");
  }

  bool composited() const { return GetParam() == Desk::xfwm4; }

  // The face as the user sees it: its own pixels over the desktop under a
  // compositor, the screen's pixels where the server draws it.
  std::vector<uint32_t> seen(unsigned long w) {
    return composited() ? over(probe->window_pixels(w, 32, 32), root_colour)
                        : probe->pixels({400, 300, 32, 32});
  }

  // A pixel of the square that the rest face leaves transparent, away from
  // the edge, in window coordinates.
  static std::pair<int, int> transparent_point() {
    std::vector<uint32_t> on_black = icon_over(9, 0), on_white = icon_over(9, 0xFFFFFF);
    for (int y = 10; y < 30; ++y)
      for (int x = 4; x < 28; ++x)
        if (on_black[y * 32 + x] != on_white[y * 32 + x]) return {x, y};
    return {-1, -1};
  }

  // Whether the window carries _NET_WM_ICON with the program's icon (200)
  // as its one picture: 32 by 32, opaque where the icon is, alpha 0 where
  // the desktop shows through it.
  bool carries_program_icon(unsigned long window, const std::string& path = icon_path(0)) {
    std::vector<long> icon = probe->cardinals(window, "_NET_WM_ICON");
    if (icon.size() != 2 + 32 * 32 || icon[0] != 32 || icon[1] != 32) return false;
    int w = 0, h = 0;
    std::vector<uint32_t> on_black = e2e::icon_over(path, 0, w, h);
    std::vector<uint32_t> on_white = e2e::icon_over(path, 0xFFFFFF, w, h);
    for (int i = 0; i < 32 * 32; ++i) {
      uint32_t p = static_cast<uint32_t>(icon[2 + i]);
      bool transparent = on_black[i] != on_white[i];
      if (transparent ? (p >> 24) != 0 : p != (0xFF000000u | on_black[i])) return false;
    }
    return true;
  }

  // A pixel that the rest face paints, in window coordinates.
  static std::pair<int, int> painted_point() {
    std::vector<uint32_t> on_black = icon_over(9, 0), on_white = icon_over(9, 0xFFFFFF);
    for (int y = 4; y < 28; ++y)
      for (int x = 4; x < 28; ++x)
        if (on_black[y * 32 + x] == on_white[y * 32 + x]) return {x, y};
    return {-1, -1};
  }

  // The top-level window that has the keyboard focus (the client window of
  // the program that has it; 0 for none or the root).
  unsigned long focus_top() {
    Display* d = static_cast<Display*>(probe->display());
    Window f = 0;
    int revert = 0;
    XGetInputFocus(d, &f, &revert);
    if (f == None || f == PointerRoot) return 0;
    for (Window w = f;;) {
      if (!probe->text(w, "WM_NAME").empty()) return w;
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
      if (children) XFree(children);
      if (parent == root || parent == 0) return w;
      w = parent;
    }
  }

  e2e::Process bus;  // xfwm4's session bus
};

std::string desk_name(const ::testing::TestParamInfo<Desk>& info) {
  switch (info.param) {
    case Desk::bare:
      return "Bare";
    case Desk::openbox:
      return "Openbox";
    case Desk::xfwm4:
      return "Xfwm4Compositor";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Desks, Desktop, ::testing::Values(Desk::bare, Desk::openbox, Desk::xfwm4),
                         desk_name);

// Under a compositor the face is a 32-bit window with no shape, so a press
// between its painted pixels opens its menu; without one its shape keeps
// the press for the desktop beneath.
TEST_P(Desktop, WholeSquareTakesThePressUnderACompositorAndOnlyTheFaceWithout) {
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(Probe::eventually([&] { return seen(w) == icon_over(9, root_colour); }, wait_ms))
      << "the rest face";
  EXPECT_EQ(probe->shaped(w), !composited());
  if (composited()) {
    EXPECT_EQ(probe->depth(w), 32);
  }
  auto [x, y] = transparent_point();
  ASSERT_GE(x, 0);
  xdotool({"mousemove", std::to_string(400 + x), std::to_string(300 + y), "click", "3"});
  if (composited()) {
    EXPECT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms))
        << "a press on a transparent pixel of the square opens the menu";
    xdotool({"key", "Escape"});
  } else {
    e2e::sleep_ms(500);
    probe->sync();
    EXPECT_EQ(probe->popup_menu(), 0u) << "the press went to the desktop";
  }
}

// Every frame the face shows (the nine gazes, the blink and the doze down to
// closed eyes) is exactly the icon over the desktop, read from the window's
// own pixels under a compositor; and the compositor stopping and starting
// again changes the same window's form, with no black corners on the screen.
TEST_P(Desktop, EveryFrameIsTheIconOverTheDesktopAndTheFormFollowsTheCompositor) {
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  std::map<int, std::vector<uint32_t>> faces;
  for (int k = 0; k <= 13; ++k) faces[k] = icon_over(k, root_colour);
  std::set<int> frames;
  auto look = [&] {
    std::vector<uint32_t> now = seen(w);
    for (auto& [k, face] : faces)
      if (face == now) {
        frames.insert(k);
        return k;
      }
    return -1;
  };
  // The eyes are measured from (16, 8) in the window: (416, 308) on screen.
  const int gazes[][3] = {{216, 508, 1}, {416, 508, 2}, {616, 508, 3}, {616, 308, 4}, {616, 108, 0},
                          {416, 108, 6}, {216, 108, 7}, {216, 308, 8}, {416, 308, 5}};
  for (const auto& g : gazes) {
    probe->warp(g[0], g[1]);
    EXPECT_TRUE(Probe::eventually([&] { return look() == g[2]; }, wait_ms)) << "gaze " << g[2];
  }
  // At rest: the blink at one second, then a lid step a second until closed.
  Probe::eventually(
      [&] {
        look();
        return frames.count(13) && frames.count(10) && frames.count(11) && frames.count(12);
      },
      15000);
  // A frame whose pixels were off anywhere would never match its icon.
  for (int k = 0; k <= 13; ++k) EXPECT_TRUE(frames.count(k)) << "frame " << k << " was seen";

  if (!composited()) return;
  const std::vector<uint32_t> closed = faces[13];
  e2e::Process& program_process = oglet;
  // Off: the same window takes its shape back, and the server draws it.
  ASSERT_TRUE(e2e::set_xfwm4_compositor(home.path(), server.name(), false));
  ASSERT_TRUE(e2e::compositor_running(*probe, false, wait_ms));
  EXPECT_TRUE(Probe::eventually([&] { return probe->shaped(w); }, wait_ms));
  EXPECT_TRUE(Probe::eventually(
      [&] {
        return probe->pixels({400, 300, 32, 32}) == closed;
      },
      wait_ms))
      << "the desktop shows around the face, not black";
  // On again: no shape, the pixels by their alpha.
  ASSERT_TRUE(e2e::set_xfwm4_compositor(home.path(), server.name(), true));
  ASSERT_TRUE(e2e::compositor_running(*probe, true, wait_ms));
  EXPECT_TRUE(Probe::eventually([&] { return !probe->shaped(w); }, wait_ms));
  EXPECT_TRUE(Probe::eventually(
      [&] { return over(probe->window_pixels(w, 32, 32), root_colour) == closed; }, wait_ms));
  EXPECT_TRUE(program_process.running());
  EXPECT_EQ(probe->windows_named("Oglet"), std::vector<unsigned long>{w}) << "the same window";
}

}  // namespace

// A terminal has the keyboard: a drag of the face leaves it there, a menu
// takes the keys only while it is open (closed with Escape, the terminal
// has them again), and a dialog takes them while it is up and gives them
// back to the terminal when it closes.
TEST_P(Desktop, TheKeyboardStaysWithTheUsersWindowAndComesBackAfterADialog) {
  if (access("/usr/bin/xterm", X_OK) != 0) GTEST_SKIP() << "xterm is not installed";
  e2e::Process term({"/usr/bin/xterm", "-title", "Terminal", "-geometry", "40x8+20+20"}, dir.path(),
                    server.name());
  unsigned long t = probe->wait_for_window("Terminal", wait_ms);
  ASSERT_NE(t, 0u) << term.stderr_text();
  if (GetParam() == Desk::bare) {
    xdotool({"windowfocus", "--sync", std::to_string(t)});
  } else {
    Box g = probe->geometry(t);
    xdotool({"mousemove", std::to_string(g.x + 40), std::to_string(g.y + 40), "click", "1"});
  }
  ASSERT_TRUE(Probe::eventually([&] { return focus_top() == t; }, wait_ms));

  unsigned long w = start();
  ASSERT_NE(w, 0u);
  // Pressed where the face is painted, so that it is the face's press
  // also where a shape decides.
  auto [px, py] = painted_point();
  ASSERT_GE(px, 0);
  const std::string x0 = std::to_string(400 + px), y0 = std::to_string(300 + py);
  const std::string x1 = std::to_string(450 + px), y1 = std::to_string(300 + py);
  xdotool({"mousemove", x0, y0, "mousedown", "1", "mousemove", std::to_string(425 + px), y0,
           "mousemove", x1, y1, "mouseup", "1"});
  ASSERT_TRUE(Probe::eventually(
      [&] {
        return probe->geometry(w) == Box{450, 300, 32, 32};
      },
      wait_ms))
      << "the drag moved the face";
  EXPECT_EQ(focus_top(), t) << "a press on the face leaves the focus alone";

  xdotool({"mousemove", x1, y1, "click", "3"});
  ASSERT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms)) << "menu";
  xdotool({"key", "Escape"});
  ASSERT_TRUE(Probe::eventually([&] { return probe->popup_menu() == 0; }, wait_ms));
  EXPECT_TRUE(Probe::eventually([&] { return focus_top() == t; }, wait_ms))
      << "after the menu the terminal has the keys again";
  e2e::sleep_ms(300);
  EXPECT_EQ(focus_top(), t) << "and keeps them";

  xdotool({"mousemove", x1, y1, "click", "3"});
  ASSERT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms)) << "menu";
  for (const char* key : {"Down", "Down", "Down", "Return"}) xdotool({"key", key});
  unsigned long about = probe->wait_for_window("About Oglet", wait_ms);
  ASSERT_NE(about, 0u);
  EXPECT_TRUE(Probe::eventually([&] { return focus_top() == about; }, wait_ms))
      << "the dialog has the keys while it is up";
  xdotool({"key", "Return"});
  ASSERT_TRUE(Probe::eventually([&] { return probe->windows_named("About").empty(); }, wait_ms));
  EXPECT_TRUE(Probe::eventually([&] { return focus_top() == t; }, wait_ms))
      << "the terminal has them back";
  e2e::sleep_ms(300);
  EXPECT_EQ(focus_top(), t) << "and keeps them";
}

// Choose Eyes, About and the help viewer carry no shape from the moment
// they exist, so every window manager frames them: the frame's extents are
// there under a window manager. The face and the dialogs carry the
// program's icon, the help viewer its own.
TEST_P(Desktop, FramedWindowsAreNeverShaped) {
  ASSERT_TRUE(e2e::copy_file(OGLET_HELP_VIEWER, dir.file("oglet-help")));
  ASSERT_TRUE(e2e::copy_file(OGLET_HELP_FILE, dir.file("OGLET.HLP")));
  chmod(dir.file("oglet-help").c_str(), 0755);
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(carries_program_icon(w)) << "the face carries the program's icon";
  auto [px, py] = painted_point();
  const std::string x = std::to_string(400 + px), y = std::to_string(300 + py);
  struct Case {
    int downs;
    const char* title;
    const char* close;
  };
  const Case cases[] = {
      {2, "Choose Eyes", "Escape"}, {3, "About Oglet", "Return"}, {4, "Oglet Help", "Escape"}};
  for (const Case& c : cases) {
    xdotool({"mousemove", x, y, "click", "3"});
    ASSERT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms));
    for (int i = 0; i < c.downs; ++i) xdotool({"key", "Down"});
    xdotool({"key", "Return"});
    // From the moment it exists, mapped or not.
    unsigned long d = 0;
    bool never_shaped = true;
    Probe::eventually(
        [&] {
          std::vector<unsigned long> found = probe->windows_named(c.title);
          if (found.empty()) return false;
          d = found.front();
          never_shaped = never_shaped && !probe->shaped(d);
          return probe->viewable(d);
        },
        wait_ms);
    ASSERT_NE(d, 0u) << c.title;
    e2e::sleep_ms(300);
    EXPECT_TRUE(never_shaped && !probe->shaped(d)) << c.title;
    if (c.downs != 4) {
      EXPECT_TRUE(carries_program_icon(d)) << c.title << ": the program's icon";
    } else {
      EXPECT_TRUE(
          carries_program_icon(d, std::string(OGLET_SOURCE_DIR) + "/resources/help/viewer.ico"))
          << "the help viewer carries its own icon";
    }
    if (GetParam() != Desk::bare) {
      std::vector<long> extents;
      Probe::eventually(
          [&] {
            extents = probe->cardinals(d, "_NET_FRAME_EXTENTS");
            return extents.size() == 4 && extents[2] > 0;
          },
          wait_ms);
      ASSERT_EQ(extents.size(), 4u) << c.title;
      EXPECT_GT(extents[2], 0) << c.title << ": a title bar";
    }
    EXPECT_TRUE(Probe::eventually([&] { return focus_top() == d; }, wait_ms)) << c.title;
    xdotool({"key", c.close});
    EXPECT_TRUE(Probe::eventually([&] { return probe->windows_named(c.title).empty(); }, wait_ms))
        << c.title;
  }
}

// What each framed window tells the window manager, read back: a dialog
// is a fixed-size modal dialog transient for the face, whose Motif hints
// offer moving, and closing only with a system menu, and neither resizing,
// minimizing nor maximizing; the help viewer's frame is left to the window
// manager, which lets it be resized and maximized. Each
// window manager takes away from its allowed actions what the dialogs do
// not offer (openbox keeps its minimize button whatever a window says, and
// the back end brings a dialog back from an icon). The client area is the
// template's size in pixels under every window manager: the suite's dialog
// font (DejaVu Sans, 8 points at 96 dots per inch) has base units 8 by 13.
TEST_P(Desktop, FramedWindowsOfferWhatTheirStyleSaysAtTheTemplatesSize) {
  ASSERT_TRUE(e2e::copy_file(OGLET_HELP_VIEWER, dir.file("oglet-help")));
  ASSERT_TRUE(e2e::copy_file(OGLET_HELP_FILE, dir.file("OGLET.HLP")));
  chmod(dir.file("oglet-help").c_str(), 0755);
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  auto [px, py] = painted_point();
  const std::string x = std::to_string(400 + px), y = std::to_string(300 + py);
  auto mul_div = [](int a, int b, int c) { return (a * b * 2 + c) / (2 * c); };
  struct Case {
    int downs;
    const char* title;
    const char* close;
    bool dialog;
    std::vector<long> motif;
    int units_x, units_y;  // the template's size; 0 for the viewer
  };
  const Case cases[] = {
      {2, "Choose Eyes", "Escape", true, {3, 4 | 32, 2 | 8 | 16, 0, 0}, 86, 88},
      {3, "About Oglet", "Return", true, {3, 4, 2 | 8, 0, 0}, 203, 193},
      {4, "Oglet Help", "Escape", false, {}, 0, 0},
  };
  Display* display = static_cast<Display*>(probe->display());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    xdotool({"mousemove", x, y, "click", "3"});
    ASSERT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms));
    for (int i = 0; i < c.downs; ++i) xdotool({"key", "Down"});
    xdotool({"key", "Return"});
    const unsigned long d = probe->wait_for_window(c.title, wait_ms);
    ASSERT_NE(d, 0u);
    EXPECT_TRUE(Probe::eventually([&] { return focus_top() == d; }, wait_ms));
    EXPECT_EQ(probe->cardinals(d, "_MOTIF_WM_HINTS"), c.motif);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, d, &hints, &supplied));
    const Box client = probe->client_area(d);
    if (c.dialog) {
      EXPECT_EQ(probe->atoms(d, "_NET_WM_WINDOW_TYPE"),
                (std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}));
      Window owner = 0;
      EXPECT_TRUE(XGetTransientForHint(display, d, &owner) && owner == w)
          << "transient for the face";
      EXPECT_EQ(client.width, mul_div(c.units_x, 8, 4));
      EXPECT_EQ(client.height, mul_div(c.units_y, 13, 8));
      if (GetParam() != Desk::bare) {
        // The window the manager frames is the client area itself.
        EXPECT_EQ(probe->geometry(d).width, client.width);
        ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
        EXPECT_EQ(hints.min_width, client.width);
        EXPECT_EQ(hints.max_width, client.width);
        EXPECT_EQ(hints.min_height, client.height);
        EXPECT_EQ(hints.max_height, client.height);
      }
    } else {
      EXPECT_FALSE((hints.flags & PMaxSize) && hints.max_width == hints.min_width)
          << "the viewer can be resized";
    }
    if (GetParam() != Desk::bare) {
      std::vector<std::string> allowed;
      Probe::eventually(
          [&] {
            allowed = probe->atoms(d, "_NET_WM_ALLOWED_ACTIONS");
            return !allowed.empty();
          },
          wait_ms);
      auto has = [&](const char* action) {
        return std::find(allowed.begin(), allowed.end(), action) != allowed.end();
      };
      EXPECT_EQ(has("_NET_WM_ACTION_RESIZE"), !c.dialog);
      EXPECT_EQ(has("_NET_WM_ACTION_MAXIMIZE_HORZ"), !c.dialog);
      EXPECT_EQ(has("_NET_WM_ACTION_MAXIMIZE_VERT"), !c.dialog);
      EXPECT_TRUE(has("_NET_WM_ACTION_MOVE"));
      if (GetParam() == Desk::xfwm4) {
        EXPECT_EQ(has("_NET_WM_ACTION_MINIMIZE"), !c.dialog) << "xfwm4 follows the hints";
      }
    }
    xdotool({"key", c.close});
    EXPECT_TRUE(Probe::eventually([&] { return probe->windows_named(c.title).empty(); }, wait_ms));
  }
}

// The message box the program shows when its timer cannot be set carries no
// shape from the moment it exists, is framed where a window manager runs,
// carries the program's icon and the keyboard focus, and Enter closes it,
// after which the program ends as it should.
TEST_P(Desktop, TheMessageBoxIsNeverShapedAndIsFramed) {
  ASSERT_TRUE(e2e::copy_file(OGLET_TIMERS_TAKEN, program));
  oglet = e2e::Process({program}, dir.path(), server.name());
  // The hidden face is called Oglet too, and is shaped: each window of the
  // name is followed from the moment it is seen, and the box is the dialog.
  std::map<unsigned long, bool> ever_shaped;
  unsigned long box = 0;
  auto look = [&] {
    for (unsigned long w : probe->windows_named("Oglet")) {
      ever_shaped[w] = ever_shaped[w] || probe->shaped(w);
      std::vector<std::string> type = probe->atoms(w, "_NET_WM_WINDOW_TYPE");
      if (probe->viewable(w) && !type.empty() && type[0] == "_NET_WM_WINDOW_TYPE_DIALOG") box = w;
    }
    return box != 0;
  };
  ASSERT_TRUE(Probe::eventually(look, wait_ms)) << oglet.stderr_text();
  if (GetParam() != Desk::bare) {
    std::vector<long> extents;
    EXPECT_TRUE(Probe::eventually(
        [&] {
          look();
          extents = probe->cardinals(box, "_NET_FRAME_EXTENTS");
          return extents.size() == 4 && extents[2] > 0;
        },
        wait_ms))
        << "framed, with a title bar";
  }
  e2e::sleep_ms(300);
  look();
  EXPECT_FALSE(ever_shaped[box]) << "the message box was shaped";
  EXPECT_EQ(probe->depth(box), 24);
  EXPECT_TRUE(carries_program_icon(box)) << "the program's icon";
  // A dialog of the face's, with its system menu's close button and no
  // other: moved, closed, never resized, minimized or maximized.
  Window owner = 0;
  EXPECT_TRUE(XGetTransientForHint(static_cast<Display*>(probe->display()), box, &owner) &&
              ever_shaped.count(owner))
      << "transient for the face";
  EXPECT_EQ(probe->cardinals(box, "_MOTIF_WM_HINTS"),
            (std::vector<long>{3, 4 | 32, 2 | 8 | 16, 0, 0}));
  EXPECT_TRUE(Probe::eventually([&] { return focus_top() == box; }, wait_ms));
  xdotool({"key", "Return"});
  EXPECT_EQ(oglet.wait(wait_ms), 0) << oglet.stderr_text();
  EXPECT_TRUE(probe->windows_named("Oglet").empty());
}

// Window managers read a window's icon when it asks to be mapped. Here the
// test's own client takes the window manager's place (it is given every map
// and configure request, and grants each) and looks at _NET_WM_ICON when a
// window asks: the face, both dialogs, the help viewer and the message box
// carry their pictures by then. Menus are not managed and need none.
TEST_P(Desktop, EveryWindowCarriesItsIconWhenItAsksToBeMapped) {
  if (GetParam() != Desk::bare) GTEST_SKIP() << "the test's own client is the window manager";
  ASSERT_TRUE(e2e::copy_file(OGLET_HELP_VIEWER, dir.file("oglet-help")));
  ASSERT_TRUE(e2e::copy_file(OGLET_HELP_FILE, dir.file("OGLET.HLP")));
  chmod(dir.file("oglet-help").c_str(), 0755);
  Display* d = static_cast<Display*>(probe->display());
  XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
  probe->sync();
  std::map<std::string, bool> icon_at_map;  // by title
  auto serve = [&] {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapRequest) {
        std::vector<long> icon = probe->cardinals(e.xmaprequest.window, "_NET_WM_ICON");
        icon_at_map[probe->text(e.xmaprequest.window, "WM_NAME")] =
            icon.size() >= 2 + 32 * 32 && icon[0] == 32 && icon[1] == 32;
        XMapWindow(d, e.xmaprequest.window);
      } else if (e.type == ConfigureRequest) {
        const XConfigureRequestEvent& r = e.xconfigurerequest;
        XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &changes);
      }
    }
    XFlush(d);
  };
  auto mapped = [&](const std::string& title) {
    return Probe::eventually(
        [&] {
          serve();
          return icon_at_map.count(title) != 0;
        },
        wait_ms);
  };
  oglet = e2e::Process({program}, dir.path(), server.name());
  ASSERT_TRUE(mapped("Oglet")) << oglet.stderr_text();
  EXPECT_TRUE(icon_at_map["Oglet"]) << "the face";
  auto [px, py] = painted_point();
  const std::string x = std::to_string(400 + px), y = std::to_string(300 + py);
  struct Case {
    int downs;
    const char* title;
    const char* close;
  };
  const Case cases[] = {
      {2, "Choose Eyes", "Escape"}, {3, "About Oglet", "Return"}, {4, "Oglet Help", "Escape"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(Probe::eventually(
        [&] {
          serve();
          return probe->geometry(probe->windows_named("Oglet").front()) == Box{400, 300, 32, 32};
        },
        wait_ms));
    xdotool({"mousemove", x, y, "click", "3"});
    ASSERT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms));
    for (int i = 0; i < c.downs; ++i) xdotool({"key", "Down"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(mapped(c.title));
    EXPECT_TRUE(icon_at_map[c.title]);
    unsigned long w = probe->windows_named(c.title).front();
    ASSERT_TRUE(Probe::eventually(
        [&] {
          serve();
          return probe->viewable(w);
        },
        wait_ms));
    xdotool({"windowfocus", "--sync", std::to_string(w)});
    xdotool({"key", c.close});
    EXPECT_TRUE(Probe::eventually(
        [&] {
          serve();
          return probe->windows_named(c.title).empty();
        },
        wait_ms));
  }
  oglet.kill_now();
  ASSERT_TRUE(Probe::eventually(
      [&] {
        serve();
        return probe->windows_named("Oglet").empty();
      },
      wait_ms));
  icon_at_map.clear();
  ASSERT_TRUE(e2e::copy_file(OGLET_TIMERS_TAKEN, program));
  oglet = e2e::Process({program}, dir.path(), server.name());
  ASSERT_TRUE(mapped("Oglet")) << oglet.stderr_text();
  EXPECT_TRUE(icon_at_map["Oglet"]) << "the message box";
}

// "Always on top" switched off in Choose Eyes leaves the band at once on
// every desktop, the pointer left where it was after Ok (so no paint comes
// between).
TEST_P(Desktop, AlwaysOnTopSwitchedOffLeavesTheBandWithinASecond) {
  e2e::write_file(dir.file("OGLET.INI"),
                  "[OGLET]\nLAST_X=400\nLAST_Y=300\nTOPMOST=1\nNUMEYES=1\nEYESNAME0=Classic\n");
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  auto above = [&] {
    const std::vector<std::string> state = probe->atoms(w, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  };
  ASSERT_TRUE(Probe::eventually(above, wait_ms));
  auto [px, py] = painted_point();
  xdotool({"mousemove", std::to_string(400 + px), std::to_string(300 + py), "click", "3"});
  ASSERT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms));
  xdotool({"key", "Down", "Down", "Return"});
  unsigned long d = probe->wait_for_window("Choose Eyes", wait_ms);
  ASSERT_NE(d, 0u);
  // The menu took the face out of the band; the eyes turn to the pointer,
  // and that paint puts it back before Ok.
  xdotool({"mousemove", "900", "700"});
  ASSERT_TRUE(Probe::eventually(above, wait_ms));
  ASSERT_TRUE(Probe::eventually([&] { return focus_top() == d; }, wait_ms));
  // Tab, Tab: the check box; Space clears it; Enter is Ok.
  for (const char* key : {"Tab", "Tab", "space", "Return"}) {
    xdotool({"key", key});
    e2e::sleep_ms(50);
  }
  ASSERT_TRUE(
      Probe::eventually([&] { return probe->windows_named("Choose Eyes").empty(); }, wait_ms));
  EXPECT_TRUE(Probe::eventually([&] { return !above(); }, 1000));
  // The box goes as the settings are saved, maybe before they are there.
  EXPECT_TRUE(Probe::eventually(
      [&] {
        return e2e::read_file(dir.file("OGLET.INI")).find("TOPMOST=0\n") != std::string::npos;
      },
      wait_ms));
}
