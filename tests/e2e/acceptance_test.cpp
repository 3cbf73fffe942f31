// acceptance_test.cpp: Oglet used the way a person uses it, on a private
// Xvfb, bare and under openbox: dragged into every corner and against every
// edge and started again; its menu opened by either button next to every
// edge and corner; the topmost band around a menu; the menu opened many
// times in a row with the program's memory read back; the Choose Eyes
// dialog over settings files whose names differ in letter case, with the
// file's bytes compared after Ok and after Cancel, and the face following
// the pointer behind it, back at once when the window manager iconified it,
// and brought in front by a press on the face; the About box on screens of
// several sizes.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr int wait_ms = 5000;

// The resident memory of a process in KiB, from /proc; -1 when unknown.
long resident_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// A running Oglet on its own server (width by height), with openbox when
// asked; the program is a copy in a folder of its own, beside its settings.
class Session {
 public:
  Session(bool window_manager, int width, int height) : server(width, height) {
    if (!server.ok()) {
      error = server.error();
      return;
    }
    probe = std::make_unique<Probe>(server.name());
    if (!probe->ok()) {
      error = "no connection to the test's server";
      return;
    }
    if (window_manager) {
      if (access("/usr/bin/openbox", X_OK) != 0) {
        skip = "openbox is not installed";
        return;
      }
      if (!e2e::start_window_manager(wm, *probe, home.path(), server.name(), wait_ms)) {
        error = "openbox did not start";
        return;
      }
    }
    program = dir.file("oglet");
    if (!e2e::copy_file(OGLET_PROGRAM, program)) error = "cannot copy the program";
  }

  void settings(const std::string& text) { e2e::write_file(dir.file("OGLET.INI"), text); }
  std::string ini() { return e2e::read_file(dir.file("OGLET.INI")); }

  // Starts the program and waits for its face at the place given.
  unsigned long start(const Box& place) {
    oglet = e2e::Process({program}, dir.path(), server.name());
    face = probe->wait_for_window("Oglet", wait_ms);
    EXPECT_NE(face, 0u) << oglet.stderr_text();
    EXPECT_TRUE(at(place)) << "starts at " << probe->geometry(face).x << ","
                           << probe->geometry(face).y;
    return face;
  }

  // Ends the program and waits until the server has let its window go, so
  // the next start finds the new one.
  void stop() {
    oglet.kill_now();
    gone();
  }
  bool gone() {
    return Probe::eventually(
        [&] { return !probe->viewable(face) && probe->windows_named("Oglet").empty(); }, wait_ms);
  }

  bool at(const Box& place) {
    return Probe::eventually([&] { return probe->geometry(face) == place; }, wait_ms);
  }

  void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Process p(argv, dir.path(), server.name());
    ASSERT_EQ(p.wait(wait_ms), 0) << p.stderr_text();
  }
  void move(int x, int y) { xdotool({"mousemove", "--", std::to_string(x), std::to_string(y)}); }

  // A drag by the left button from (x, y) to (to_x, to_y), in steps as a
  // hand makes it, and the release there.
  void drag(int x, int y, int to_x, int to_y) {
    move(x, y);
    xdotool({"mousedown", "1"});
    for (int k = 1; k <= 4; ++k) {
      e2e::sleep_ms(40);
      move(x + (to_x - x) * k / 4, y + (to_y - y) * k / 4);
    }
    xdotool({"mouseup", "1"});
  }

  unsigned long menu() { return probe->popup_menu(); }
  unsigned long wait_for_menu() {
    unsigned long m = 0;
    Probe::eventually([&] { return (m = menu()) != 0; }, wait_ms);
    return m;
  }
  bool menu_gone() {
    return Probe::eventually([&] { return menu() == 0; }, wait_ms);
  }

  // How many windows the server holds as children of the root.
  unsigned top_level_count() {
    auto* d = static_cast<Display*>(probe->display());
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, probe->root(), &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return count;
  }

  bool above() {
    const auto state = probe->atoms(face, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  }

  unsigned long focus() {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(static_cast<Display*>(probe->display()), &f, &revert);
    return f;
  }

  // Opens the menu with a click on the face (grabbed 20 in, 6 down) and
  // chooses the entry `downs` rows down; waits for the dialog titled
  // caption and for it to have the keyboard.
  unsigned long open_dialog(int downs, const char* caption) {
    const Box f = probe->geometry(face);
    xdotool({"mousemove", std::to_string(f.x + 20), std::to_string(f.y + 6), "click", "1"});
    if (wait_for_menu() == 0) return 0;
    for (int i = 0; i < downs; ++i) xdotool({"key", "Down"});
    xdotool({"key", "Return"});
    unsigned long d = probe->wait_for_window(caption, wait_ms);
    EXPECT_NE(d, 0u) << caption << " opens";
    EXPECT_TRUE(Probe::eventually([&] { return focus() == d; }, wait_ms))
        << caption << " has the keys";
    return d;
  }
  bool dialog_gone(const char* caption) {
    return Probe::eventually([&] { return probe->windows_named(caption).empty(); }, wait_ms);
  }

  e2e::XServer server;
  e2e::TempDir dir, home;
  std::unique_ptr<Probe> probe;
  e2e::Process wm, oglet;
  std::string program, error, skip;
  unsigned long face = 0;
};

// Every case here runs bare and under openbox on a 1024 by 768 screen.
class Acceptance : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    s = std::make_unique<Session>(GetParam(), 1024, 768);
    if (!s->skip.empty()) GTEST_SKIP() << s->skip;
    ASSERT_TRUE(s->error.empty()) << s->error;
  }
  std::unique_ptr<Session> s;
};

// Into each corner and against each edge, pushed far past it: the window
// stops wholly on the screen, the right and bottom edges are saved as the
// anchor 32767 and the left and top ones as 0, and a place one pixel short
// of the edges as itself. Started again, the face is where it was left.
TEST_P(Acceptance, DragIntoEveryCornerAndEdgeSavesThePlaceAndARestartKeepsIt) {
  struct Case {
    const char* where;
    int to_x, to_y;  // where the pointer is taken, grabbing 10 in and 8 down
    Box place;
    const char* saved;
  } cases[] = {
      {"top left", -500, -500, {0, 0, 32, 32}, "LAST_X=0\nLAST_Y=0\n"},
      {"top", 510, -500, {500, 0, 32, 32}, "LAST_X=500\nLAST_Y=0\n"},
      {"top right", 2000, -500, {992, 0, 32, 32}, "LAST_X=32767\nLAST_Y=0\n"},
      {"right", 2000, 408, {992, 400, 32, 32}, "LAST_X=32767\nLAST_Y=400\n"},
      {"short of bottom right", 1001, 743, {991, 735, 32, 32}, "LAST_X=991\nLAST_Y=735\n"},
      {"bottom left", -500, 2000, {0, 736, 32, 32}, "LAST_X=0\nLAST_Y=32767\n"},
      {"left", -500, 408, {0, 400, 32, 32}, "LAST_X=0\nLAST_Y=400\n"},
      {"bottom", 510, 2000, {500, 736, 32, 32}, "LAST_X=500\nLAST_Y=32767\n"},
      {"bottom right", 2000, 2000, {992, 736, 32, 32}, "LAST_X=32767\nLAST_Y=32767\n"},
  };
  s->settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
  Box now = {400, 300, 32, 32};
  for (const Case& c : cases) {
    s->drag(now.x + 10, now.y + 8, c.to_x, c.to_y);
    const std::string expected = std::string("[OGLET]\n") + c.saved;
    EXPECT_TRUE(Probe::eventually([&] { return s->ini() == expected; }, wait_ms))
        << c.where << ": " << s->ini();
    EXPECT_TRUE(s->at(c.place)) << c.where << ": at " << s->probe->geometry(s->face).x << ","
                                << s->probe->geometry(s->face).y;
    now = s->probe->geometry(s->face);
  }
  // Close from the menu, then a second run: against the same corner.
  s->xdotool({"mousemove", std::to_string(now.x + 20), std::to_string(now.y + 6), "click", "1"});
  ASSERT_NE(s->wait_for_menu(), 0u);
  s->xdotool({"key", "Down"});
  s->xdotool({"key", "Return"});
  ASSERT_EQ(s->oglet.wait(wait_ms), 0) << s->oglet.stderr_text();
  ASSERT_TRUE(s->gone());
  EXPECT_NE(s->start({992, 736, 32, 32}), 0u);
  EXPECT_EQ(s->ini(), "[OGLET]\nLAST_X=32767\nLAST_Y=32767\n") << "a start writes nothing";
}

// A drag made in one go, the press, the move and the release reaching the
// program together before it has handled the press: it is still a drag, into
// each corner in turn, with its place saved, and the button is up after it
// (the face no longer follows the pointer).
TEST_P(Acceptance, DragMadeInOneGoIsADragIntoEachCorner) {
  struct Case {
    int to_x, to_y;
    Box place;
    const char* saved;
  } cases[] = {
      {2000, 2000, {992, 736, 32, 32}, "LAST_X=32767\nLAST_Y=32767\n"},
      {2000, -500, {992, 0, 32, 32}, "LAST_X=32767\nLAST_Y=0\n"},
      {-500, 2000, {0, 736, 32, 32}, "LAST_X=0\nLAST_Y=32767\n"},
      {-500, -500, {0, 0, 32, 32}, "LAST_X=0\nLAST_Y=0\n"},
  };
  s->settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
  Box now = {400, 300, 32, 32};
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      s->move(now.x + 10, now.y + 8);
      s->xdotool({"mousedown", "1", "mousemove", "--", std::to_string(c.to_x),
                  std::to_string(c.to_y), "mouseup", "1"});
      const std::string expected = std::string("[OGLET]\n") + c.saved;
      EXPECT_TRUE(Probe::eventually([&] { return s->ini() == expected; }, wait_ms))
          << c.to_x << "," << c.to_y << ": " << s->ini();
      EXPECT_TRUE(s->at(c.place)) << c.to_x << "," << c.to_y;
      EXPECT_EQ(s->menu(), 0u);
      now = s->probe->geometry(s->face);
    }
  }
  s->move(500, 400);
  e2e::sleep_ms(200);
  EXPECT_EQ(s->probe->geometry(s->face), (Box{0, 0, 32, 32})) << "dragged with the button up";
}

// Next to every corner and edge, opened by a right press and by a click:
// the menu's corner is at the point, moved left or up only as far as it
// takes to be wholly on the screen.
TEST_P(Acceptance, MenuNextToEveryEdgeIsWhollyOnTheScreenAtThePoint) {
  const Box places[] = {{0, 0, 32, 32},     {500, 0, 32, 32},   {992, 0, 32, 32},
                        {992, 400, 32, 32}, {992, 736, 32, 32}, {500, 736, 32, 32},
                        {0, 736, 32, 32},   {0, 400, 32, 32}};
  s->settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
  Box now = {400, 300, 32, 32};
  for (const Box& place : places) {
    // Dragged there, grabbing 10 in and 8 down.
    s->drag(now.x + 10, now.y + 8, place.x + 10, place.y + 8);
    ASSERT_TRUE(s->at(place)) << place.x << "," << place.y;
    now = place;
    const int px = place.x + 20, py = place.y + 10;  // on the right eye
    for (const bool right : {true, false}) {
      const std::string what = std::string(right ? "right press" : "click") + " at " +
                               std::to_string(px) + "," + std::to_string(py);
      s->move(px, py);
      if (right) {
        s->xdotool({"mousedown", "3"});
      } else {
        s->xdotool({"click", "1"});
      }
      const unsigned long m = s->wait_for_menu();
      ASSERT_NE(m, 0u) << what;
      const Box b = s->probe->geometry(m);
      EXPECT_GT(b.width, 96) << what;
      EXPECT_GT(b.height, 4 * 16) << what;
      EXPECT_EQ(b.x, std::min(px, 1024 - b.width)) << what;
      EXPECT_EQ(b.y, std::min(py, 768 - b.height)) << what;
      if (right) {
        // Released where it was pressed: nothing is chosen, even where the
        // menu was moved to lie under the pointer.
        s->xdotool({"mouseup", "3"});
        e2e::sleep_ms(150);
        EXPECT_NE(s->menu(), 0u) << what << ": the release chose something";
      }
      s->xdotool({"key", "Escape"});
      ASSERT_TRUE(s->menu_gone()) << what;
    }
  }
  EXPECT_TRUE(s->oglet.running()) << s->oglet.stderr_text();
  EXPECT_EQ(s->ini(), "[OGLET]\nLAST_X=0\nLAST_Y=400\n") << "menus write nothing";
}

// The entries chosen by the mouse: a click on Choose eyes... and on About
// opens their dialogs, each closed by Escape; a click on Close ends the
// program with 0.
TEST_P(Acceptance, MenuEntriesChosenByTheMouse) {
  s->settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
  struct Entry {
    const char* caption;  // the dialog it opens; none for Close
    int row;              // from the top: Close, separator, Choose eyes..., About, Help...
  } entries[] = {{"Choose Eyes", 2}, {"About Oglet", 3}, {nullptr, 0}};
  for (const Entry& e : entries) {
    s->xdotool({"mousemove", "420", "306", "click", "1"});
    const unsigned long m = s->wait_for_menu();
    ASSERT_NE(m, 0u);
    // Rows from the menu's height: the separator is thin, the About entry
    // 32 high and the three text entries share what is left alike.
    const Box b = s->probe->geometry(m);
    const int text_row = (b.height - 32 - 10) / 3;
    const int centres[] = {text_row / 2, 0, text_row + 6 + text_row / 2, 2 * text_row + 6 + 16, 0};
    s->move(b.x + b.width / 3, b.y + centres[e.row]);
    e2e::sleep_ms(100);
    s->xdotool({"click", "1"});
    if (!e.caption) {
      EXPECT_EQ(s->oglet.wait(wait_ms), 0) << s->oglet.stderr_text();
      break;
    }
    const unsigned long d = s->probe->wait_for_window(e.caption, wait_ms);
    ASSERT_NE(d, 0u) << e.caption;
    EXPECT_TRUE(Probe::eventually([&] { return s->focus() == d; }, wait_ms)) << e.caption;
    s->xdotool({"key", "Escape"});
    EXPECT_TRUE(s->dialog_gone(e.caption)) << e.caption;
  }
  EXPECT_EQ(s->ini(), "[OGLET]\nLAST_X=400\nLAST_Y=300\n");
}

// The face's band with TOPMOST on and off: in it before a menu only when
// kept on top; out of it while a menu opened by the right button is up
// (the eyes go on following and each paint takes it out); back as soon as
// the menu has gone when kept on top, else still out.
TEST_P(Acceptance, TopmostBandBeforeDuringAndAfterTheMenu) {
  for (const bool topmost : {false, true}) {
    SCOPED_TRACE(topmost ? "TOPMOST=1" : "TOPMOST=0");
    s->settings(std::string("[OGLET]\nLAST_X=400\nLAST_Y=300\nTOPMOST=") + (topmost ? "1" : "0") +
                "\n");
    ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
    EXPECT_TRUE(Probe::eventually([&] { return s->above() == topmost; }, wait_ms)) << "before";
    for (const bool right : {true, false}) {
      SCOPED_TRACE(right ? "right press" : "click");
      s->move(410, 308);
      s->xdotool({right ? "mousedown" : "click", right ? "3" : "1"});
      ASSERT_NE(s->wait_for_menu(), 0u);
      if (right) {
        s->xdotool({"mouseup", "3"});
        // Off the menu, far down and left: the eyes turn, the face paints.
        s->move(100, 700);
        EXPECT_TRUE(Probe::eventually([&] { return !s->above(); }, wait_ms)) << "during";
      }
      s->xdotool({"key", "Escape"});
      ASSERT_TRUE(s->menu_gone());
      EXPECT_TRUE(Probe::eventually([&] { return s->above() == topmost; }, wait_ms)) << "after";
      // The eyes move again; the band holds.
      s->move(900, 100);
      e2e::sleep_ms(300);
      EXPECT_EQ(s->above(), topmost) << "after the next paints";
    }
    s->stop();
  }
}

// Two hundred openings in a row, each closed by Escape: every one shows the
// menu, the program's resident memory after them is what it was after the
// first few, and the server holds no more windows than before.
TEST_P(Acceptance, TwoHundredMenusLeaveMemoryAndServerWindowsAsTheyWere) {
  s->settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
  s->move(420, 306);
  long settled = -1;
  unsigned windows = 0;
  for (int k = 1; k <= 200; ++k) {
    s->xdotool({"mousedown", "3", "mouseup", "3"});
    ASSERT_NE(s->wait_for_menu(), 0u) << "opening " << k;
    s->xdotool({"key", "Escape"});
    ASSERT_TRUE(s->menu_gone()) << "opening " << k;
    if (k == 20) {
      settled = resident_kib(s->oglet.pid());
      windows = s->top_level_count();
    }
  }
  const long after = resident_kib(s->oglet.pid());
  ASSERT_GT(settled, 0);
  EXPECT_LE(after, settled + 128) << "KiB after 20 openings " << settled << ", after 200 " << after;
  EXPECT_EQ(s->top_level_count(), windows);
  EXPECT_TRUE(s->oglet.running());
}

// Settings with several sets whose names differ from LASTEYES in letter
// case. The list preselects the entry that matches whatever the case (the
// last of several), or the first at the first opening when none does; Ok
// at once stores the entry's own spelling and TOPMOST in place, every other
// byte of the file kept; Cancel after a new selection and a tick keeps
// every byte.
TEST_P(Acceptance, ChooseEyesMatchesNamesInAnyLetterCaseAndOkAndCancelKeepTheFile) {
  struct Case {
    const char* last;   // LASTEYES
    const char* names;  // NUMEYES and the EYESNAMEn keys
    const char* kept;   // LASTEYES after Ok
  } cases[] = {
      {"owl", "NUMEYES=2\nEYESNAME0=Classic\nEYESNAME1=Owl\n", "Owl"},
      {"CLASSIC", "NUMEYES=2\nEYESNAME0=Classic\nEYESNAME1=Owl\n", "Classic"},
      {"oWl", "NUMEYES=3\nEYESNAME0=OWL\nEYESNAME1=Classic\nEYESNAME2=owl\n", "owl"},
      {"Nobody", "NUMEYES=2\nEYESNAME0=Classic\nEYESNAME1=Owl\n", "Classic"},
      {"Owl", "NUMEYES=0\nEYESNAME0=Classic\n", "Owl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LASTEYES=") + c.last);
    const std::string head = "; my sets\n[OGLET]\nLAST_X=400\nLAST_Y=300\n";
    const std::string tail = std::string(c.names) + "\n[Elsewhere]\nKEY=value\n";
    const std::string before = head + "LASTEYES=" + c.last + "\nTOPMOST=0\n" + tail;
    s->settings(before);
    ASSERT_NE(s->start({400, 300, 32, 32}), 0u);

    // Cancel after another entry is selected and the box ticked.
    unsigned long d = s->open_dialog(2, "Choose Eyes");
    ASSERT_NE(d, 0u);
    for (const char* key : {"Tab", "Tab", "space", "Up", "Down", "Down"}) {
      s->xdotool({"key", key});
    }
    s->xdotool({"key", "Escape"});
    ASSERT_TRUE(s->dialog_gone("Choose Eyes"));
    e2e::sleep_ms(200);
    EXPECT_EQ(s->ini(), before) << "Cancel";
    // The tick was dropped: the face paints and stays out of the band.
    s->move(900, 700);
    e2e::sleep_ms(300);
    EXPECT_FALSE(s->above()) << "Cancel";

    // Ok as it opens: the preselected entry.
    d = s->open_dialog(2, "Choose Eyes");
    ASSERT_NE(d, 0u);
    s->xdotool({"key", "Return"});
    ASSERT_TRUE(s->dialog_gone("Choose Eyes"));
    const std::string after = head + "LASTEYES=" + c.kept + "\nTOPMOST=0\n" + tail;
    EXPECT_TRUE(Probe::eventually([&] { return s->ini() == after; }, wait_ms)) << s->ini();
    EXPECT_FALSE(s->above());
    s->stop();
  }
}

// A set named in other letter cases than its section and its module file:
// chosen from the list, its face shows at once and the title names it; the
// choice is stored as the list spells it and a new run starts with it.
TEST_P(Acceptance, ChosenSetLoadsWhateverTheLetterCaseOfItsSectionAndFile) {
  ASSERT_TRUE(e2e::copy_file(OGLET_OWL_MODULE, s->dir.file("OWLEYES.DLL")));
  const std::string head =
      "[OGLET]\nLAST_X=400\nLAST_Y=300\nNUMEYES=2\nEYESNAME0=Classic\n"
      "EYESNAME1=OWL\nLASTEYES=classic\n";
  const std::string owl = "\n[owl]\nLIBRARY=owleyes.dll\nRESOURCE=300\nFLAGS=5\nMOREFLAGS=8\n";
  s->settings(head + owl);
  ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
  s->move(600, 600);
  const Box face = {400, 300, 32, 32};
  std::vector<uint32_t> classic;
  Probe::eventually(
      [&] {
        classic = s->probe->pixels(face);
        return std::count(classic.begin(), classic.end(), 0u) < 32 * 32;
      },
      wait_ms);
  const unsigned long d = s->open_dialog(2, "Choose Eyes");
  ASSERT_NE(d, 0u);
  // Ok has the focus; Tab, Tab: the check box; Up into the list, Down to OWL.
  for (const char* key : {"Tab", "Tab", "Up", "Down", "Return"}) s->xdotool({"key", key});
  ASSERT_TRUE(s->dialog_gone("Choose Eyes"));
  EXPECT_TRUE(Probe::eventually(
      [&] { return s->probe->text(s->face, "WM_NAME") == "Oglet: (OWL)"; }, wait_ms))
      << s->probe->text(s->face, "WM_NAME");
  EXPECT_TRUE(Probe::eventually([&] { return s->probe->pixels(face) != classic; }, wait_ms))
      << "the owl shows";
  EXPECT_EQ(s->ini(),
            "[OGLET]\nLAST_X=400\nLAST_Y=300\nNUMEYES=2\nEYESNAME0=Classic\n"
            "EYESNAME1=OWL\nLASTEYES=OWL\nTOPMOST=0\n" +
                owl);
  s->stop();
  s->oglet = e2e::Process({s->program}, s->dir.path(), s->server.name());
  EXPECT_NE(s->probe->wait_for_window("Oglet: (OWL)", wait_ms), 0u) << "a new run keeps the owl";
}

// With the Choose Eyes dialog up the face still follows the pointer (its
// pixels differ as the pointer goes round it) and takes no mouse input: a
// press on it neither drags it nor opens a menu.
TEST_P(Acceptance, FaceFollowsThePointerWhileADialogIsUp) {
  s->settings("[OGLET]\nLAST_X=400\nLAST_Y=100\n");
  ASSERT_NE(s->start({400, 100, 32, 32}), 0u);
  const unsigned long d = s->open_dialog(2, "Choose Eyes");
  ASSERT_NE(d, 0u);
  // Its client area starts 18 by 17 units from the face's corner, so its
  // caption may lie over the face: it is moved aside first.
  s->xdotool({"windowmove", std::to_string(d), "600", "400"});
  ASSERT_TRUE(Probe::eventually(
      [&] {
        const Box box = s->probe->geometry(d);
        return box.y > 132 || box.x > 432;
      },
      wait_ms))
      << "the dialog covers the face";
  const Box face = {400, 100, 32, 32};
  std::vector<std::vector<uint32_t>> seen;
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1023, 0}, std::pair{0, 767}}) {
    s->move(x, y);
    std::vector<uint32_t> now;
    Probe::eventually(
        [&] {
          now = s->probe->pixels(face);
          return seen.empty() || now != seen.back();
        },
        wait_ms);
    for (const auto& earlier : seen) EXPECT_NE(now, earlier) << "looking towards " << x << "," << y;
    seen.push_back(now);
  }
  s->drag(410, 108, 600, 300);
  e2e::sleep_ms(200);
  EXPECT_EQ(s->probe->geometry(s->face), face) << "dragged under a modal dialog";
  EXPECT_EQ(s->menu(), 0u) << "a menu under a modal dialog";
  EXPECT_FALSE(s->probe->windows_named("Choose Eyes").empty());
  s->xdotool({"windowfocus", "--sync", std::to_string(d)});
  s->xdotool({"key", "Escape"});
  EXPECT_TRUE(s->dialog_gone("Choose Eyes"));
  EXPECT_EQ(s->ini(), "[OGLET]\nLAST_X=400\nLAST_Y=100\n");
}

// A face kept on top leaves the band for as long as the About box is up,
// however often it paints behind it, and is back in it once the box closes.
TEST_P(Acceptance, AboutBoxTakesAFaceKeptOnTopOutOfTheBandUntilItCloses) {
  s->settings("[OGLET]\nLAST_X=400\nLAST_Y=300\nTOPMOST=1\n");
  ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
  ASSERT_TRUE(Probe::eventually([&] { return s->above(); }, wait_ms)) << "before";
  const unsigned long d = s->open_dialog(3, "About Oglet");
  ASSERT_NE(d, 0u);
  EXPECT_TRUE(Probe::eventually([&] { return !s->above(); }, wait_ms)) << "while the box is up";
  // The eyes go on following the pointer behind the box.
  s->move(1000, 10);
  e2e::sleep_ms(300);
  s->move(10, 700);
  e2e::sleep_ms(300);
  EXPECT_FALSE(s->above()) << "after paints while the box is up";
  s->xdotool({"key", "Return"});
  ASSERT_TRUE(s->dialog_gone("About Oglet"));
  EXPECT_TRUE(Probe::eventually([&] { return s->above(); }, wait_ms)) << "after";
  EXPECT_EQ(s->ini(), "[OGLET]\nLAST_X=400\nLAST_Y=300\nTOPMOST=1\n");
}

// A modal box that the window manager iconified (openbox offers the button
// on every title bar, and takes the box's owner, the face, with it) comes
// straight back with the face: nothing else would show the program is
// still running, or give a way to reach it.
TEST_P(Acceptance, IconifiedDialogComesBackWithTheFace) {
  if (!GetParam()) GTEST_SKIP() << "only a window manager iconifies";
  s->settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
  auto* x = static_cast<Display*>(s->probe->display());
  auto normal = [&](unsigned long w) {
    const std::vector<long> state = s->probe->cardinals(w, "WM_STATE");
    return s->probe->viewable(w) && !state.empty() && state[0] == NormalState;
  };
  for (const auto& [downs, caption] : {std::pair{2, "Choose Eyes"}, std::pair{3, "About Oglet"}}) {
    const unsigned long d = s->open_dialog(downs, caption);
    ASSERT_NE(d, 0u);
    // What the iconify button does: ask the manager for the iconic state.
    XSelectInput(x, d, StructureNotifyMask);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = d;
    e.xclient.message_type = XInternAtom(x, "WM_CHANGE_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = IconicState;
    XSendEvent(x, s->probe->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // The manager took it away...
    bool unmapped = false;
    Probe::eventually(
        [&] {
          s->probe->sync();
          while (XPending(x)) {
            XEvent got;
            XNextEvent(x, &got);
            if (got.type == UnmapNotify && got.xunmap.window == d) unmapped = true;
          }
          return unmapped;
        },
        wait_ms);
    EXPECT_TRUE(unmapped) << caption << " was not iconified";
    // ...and both are back, and stay.
    EXPECT_TRUE(Probe::eventually([&] { return normal(d) && normal(s->face); }, wait_ms))
        << caption;
    e2e::sleep_ms(300);
    EXPECT_TRUE(normal(d) && normal(s->face)) << caption;
    XSelectInput(x, d, NoEventMask);
    // The box works as before.
    s->xdotool({"windowfocus", "--sync", std::to_string(d)});
    s->xdotool({"key", "Escape"});
    EXPECT_TRUE(s->dialog_gone(caption));
  }
  EXPECT_TRUE(s->oglet.running());
  EXPECT_EQ(s->ini(), "[OGLET]\nLAST_X=400\nLAST_Y=300\n");
}

// Another program's window over the Choose Eyes box: a press on the face
// (which takes no input while the box is up) brings the box back in front,
// with the keys, as a press on a window that a modal box disables does.
TEST_P(Acceptance, PressOnTheFaceBringsItsDialogInFront) {
  s->settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  ASSERT_NE(s->start({400, 300, 32, 32}), 0u);
  const unsigned long d = s->open_dialog(2, "Choose Eyes");
  ASSERT_NE(d, 0u);
  const Box box = s->probe->geometry(d);
  ASSERT_GE(box.x, 432) << "the box stands clear of the face";
  // A plain red window over the box, placed where it is asked to be.
  auto* x = static_cast<Display*>(s->probe->display());
  XSetWindowAttributes a{};
  a.background_pixel = 0xff0000;
  const Window cover = XCreateWindow(x, s->probe->root(), box.x - 4, box.y - 30,
                                     unsigned(box.width + 8), unsigned(box.height + 34), 0,
                                     CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &a);
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = box.x - 4;
  hints.y = box.y - 30;
  hints.width = box.width + 8;
  hints.height = box.height + 34;
  XSetWMNormalHints(x, cover, &hints);
  XStoreName(x, cover, "Cover");
  XMapRaised(x, cover);
  s->probe->sync();
  const Box middle = {box.x + box.width / 2, box.y + box.height / 2, 1, 1};
  ASSERT_TRUE(Probe::eventually([&] { return s->probe->pixels(middle)[0] == 0xff0000; }, wait_ms))
      << "the cover does not cover the box";
  s->xdotool({"windowfocus", "--sync", std::to_string(cover)});
  s->xdotool({"mousemove", "420", "306", "click", "1"});
  EXPECT_TRUE(Probe::eventually([&] { return s->probe->pixels(middle)[0] != 0xff0000; }, wait_ms))
      << "the box is still behind";
  EXPECT_TRUE(Probe::eventually([&] { return s->focus() == d; }, wait_ms))
      << "the box has the keys";
  EXPECT_EQ(s->menu(), 0u) << "the press opened a menu under a modal box";
  s->xdotool({"key", "Escape"});
  EXPECT_TRUE(s->dialog_gone("Choose Eyes"));
  XDestroyWindow(x, cover);
  s->probe->sync();
  EXPECT_EQ(s->ini(), "[OGLET]\nLAST_X=400\nLAST_Y=300\n");
}

INSTANTIATE_TEST_SUITE_P(WindowManager, Acceptance, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Openbox") : std::string("Bare");
                         });

// The About box on screens of the classic sizes, bare and under openbox: its
// frame, as the user sees it, centred on the screen less the caption's
// height, whole on the screen, and closed with Enter.
class AcceptanceAbout : public ::testing::TestWithParam<std::tuple<bool, std::pair<int, int>>> {};

TEST_P(AcceptanceAbout, AboutBoxIsCentredOnTheScreen) {
  const auto [window_manager, size] = GetParam();
  const auto [width, height] = size;
  Session s(window_manager, width, height);
  if (!s.skip.empty()) GTEST_SKIP() << s.skip;
  ASSERT_TRUE(s.error.empty()) << s.error;
  s.settings("[OGLET]\nLAST_X=10\nLAST_Y=10\n");
  ASSERT_NE(s.start({10, 10, 32, 32}), 0u);
  const unsigned long d = s.open_dialog(3, "About Oglet");
  ASSERT_NE(d, 0u);
  std::vector<long> e = s.probe->cardinals(d, "_NET_FRAME_EXTENTS");
  if (!window_manager || e.size() != 4) e = {4, 4, 24, 4};
  const Box client = s.probe->client_area(d);
  const int frame_x = client.x - int(e[0]), frame_w = client.width + int(e[0] + e[1]);
  const int frame_y = client.y - int(e[2]), frame_h = client.height + int(e[2] + e[3]);
  EXPECT_EQ(frame_x, (width - frame_w) / 2);
  EXPECT_EQ(frame_y, (height - 20 - frame_h) / 2);
  EXPECT_GE(frame_x, 0);
  EXPECT_GE(frame_y, 0);
  EXPECT_LE(frame_x + frame_w, width);
  EXPECT_LE(frame_y + frame_h, height);
  s.xdotool({"key", "Return"});
  EXPECT_TRUE(s.dialog_gone("About Oglet"));
  e2e::sleep_ms(200);
  EXPECT_TRUE(s.oglet.running()) << s.oglet.stderr_text();
}

std::string about_name(
    const ::testing::TestParamInfo<std::tuple<bool, std::pair<int, int>>>& info) {
  const auto& [window_manager, size] = info.param;
  return std::string(window_manager ? "Openbox" : "Bare") + std::to_string(size.first) + "x" +
         std::to_string(size.second);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenSizes, AcceptanceAbout,
    ::testing::Combine(::testing::Values(false, true),
                       ::testing::Values(std::pair{640, 480}, std::pair{800, 600},
                                         std::pair{1024, 768}, std::pair{1280, 1024})),
    about_name);

}  // namespace
