// oglet_mouse_test.cpp: the built program's mouse on a private Xvfb, with
// and without a window manager: drags made with xdotool move the real
// window, keep it on the screen and save where it was dropped; a click and
// a right press open the menu where they happened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/probe.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr int wait_ms = 5000;

// What happens to one file in a directory: how often it is opened and how
// often it is replaced (written to a temporary file and renamed over).
class FileWatch {
 public:
  FileWatch(const std::string& directory, std::string name) : name_(std::move(name)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, directory.c_str(), IN_OPEN | IN_MOVED_TO);
  }
  ~FileWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  struct Counts {
    int opens = 0, replacements = 0;
  };
  // What happened since the last call.
  Counts take() {
    Counts c;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->len > 0 && name_ == e->name) {
          if (e->mask & IN_OPEN) ++c.opens;
          if (e->mask & IN_MOVED_TO) ++c.replacements;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return c;
  }

 private:
  int fd_ = -1;
  std::string name_;
};

// A 1024 by 768 screen, the program's window at (400, 300), and openbox
// running when the test's parameter says so.
class OgletMouse : public ::testing::TestWithParam<bool>, protected e2e::ProgramSession {
 protected:
  void SetUp() override {
    open();
    if (HasFatalFailure()) return;
    if (GetParam()) start_openbox();
  }

  // Presses the left button at (x, y) and moves the pointer to (to_x, to_y)
  // in steps, as a hand would, leaving the button down.
  void press_and_move(int x, int y, int to_x, int to_y) {
    xdotool({"mousemove", "--", std::to_string(x), std::to_string(y)});
    xdotool({"mousedown", "1"});
    for (int k = 1; k <= 4; ++k) {
      e2e::sleep_ms(40);
      xdotool({"mousemove", "--", std::to_string(x + (to_x - x) * k / 4),
               std::to_string(y + (to_y - y) * k / 4)});
    }
  }

  // Where the server has the pointer.
  std::pair<int, int> pointer() {
    auto* d = static_cast<Display*>(probe->display());
    Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(d, probe->root(), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }

  bool at(unsigned long w, const Box& place) {
    return Probe::eventually([&] { return probe->geometry(w) == place; }, wait_ms);
  }
};

TEST_P(OgletMouse, DragMovesTheWindowAndWritesBothKeys) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  FileWatch watch(dir.path(), "OGLET.INI");
  ASSERT_TRUE(watch.ok());
  // Grabbed on the left eye, 10 pixels in and 8 down.
  press_and_move(410, 308, 610, 208);
  EXPECT_TRUE(at(w, {600, 200, 32, 32})) << "follows the pointer while the button is down";
  // Nothing reads or writes the settings while the window is dragged.
  const FileWatch::Counts during = watch.take();
  EXPECT_EQ(during.opens, 0);
  EXPECT_EQ(during.replacements, 0);
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(
      Probe::eventually([&] { return ini() == "[OGLET]\nLAST_X=600\nLAST_Y=200\n"; }, wait_ms))
      << ini();
  // Both keys are written at the drop, together, in one replacement.
  e2e::sleep_ms(200);
  EXPECT_EQ(watch.take().replacements, 1);
  EXPECT_EQ(probe->geometry(w), (Box{600, 200, 32, 32}));
  EXPECT_TRUE(oglet.running());
}

// Pushed far past each edge, the window stops against it, during the drag
// and after the drop, and the edge is what is saved.
TEST_P(OgletMouse, DragPastEachEdgeKeepsTheWindowOnTheScreen) {
  struct Case {
    const char* edge;
    int to_x, to_y;
    Box place;
    const char* saved;
  } cases[] = {
      {"left", -400, 308, {0, 300, 32, 32}, "LAST_X=0\nLAST_Y=300\n"},
      {"top", 10, -400, {0, 0, 32, 32}, "LAST_X=0\nLAST_Y=0\n"},
      {"right", 1500, 8, {992, 0, 32, 32}, "LAST_X=32767\nLAST_Y=0\n"},
      {"bottom", 1002, 1200, {992, 736, 32, 32}, "LAST_X=32767\nLAST_Y=32767\n"},
  };
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  Box now = {400, 300, 32, 32};
  for (const Case& c : cases) {
    press_and_move(now.x + 10, now.y + 8, c.to_x, c.to_y);
    EXPECT_TRUE(at(w, c.place)) << c.edge << ": " << probe->geometry(w).x << ","
                                << probe->geometry(w).y;
    // The pointer is held where the grab point keeps the window on screen.
    const auto [px, py] = pointer();
    EXPECT_EQ(px - 10, c.place.x) << c.edge;
    EXPECT_EQ(py - 8, c.place.y) << c.edge;
    xdotool({"mouseup", "1"});
    const std::string expected = std::string("[OGLET]\n") + c.saved;
    EXPECT_TRUE(Probe::eventually([&] { return ini() == expected; }, wait_ms))
        << c.edge << ": " << ini();
    EXPECT_EQ(probe->geometry(w), c.place) << c.edge;
    now = c.place;
  }
}

// A burst of moves that arrives while the program is busy is one move of
// the window, to the last place; the band is entered once when the drag
// starts and left once when it ends, however many moves come between.
TEST_P(OgletMouse, DragMovesOncePerBurstAndChangesTheBandOnce) {
  if (GetParam()) GTEST_SKIP() << "counted on the bare server, where the program moves its window";
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  auto* d = static_cast<Display*>(probe->display());
  XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
  probe->sync();
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  int moves = 0, band_changes = 0;
  Box last{};
  auto count = [&] {
    probe->sync();
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ConfigureNotify && e.xconfigure.window == w) {
        ++moves;
        last = {e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height};
      } else if (e.type == PropertyNotify && e.xproperty.atom == state) {
        ++band_changes;
      }
    }
  };
  press_and_move(410, 308, 450, 340);
  ASSERT_TRUE(at(w, {440, 332, 32, 32}));
  count();
  moves = 0;
  // The program stopped, forty moves queue up for it.
  ASSERT_EQ(kill(oglet.pid(), SIGSTOP), 0);
  for (int k = 1; k <= 40; ++k) {
    xdotool({"mousemove", std::to_string(450 + 5 * k), std::to_string(340 + 2 * k)});
  }
  // Every move made on the server before the program goes on.
  EXPECT_TRUE(Probe::eventually(
      [&] {
        Window root, child;
        int x = 0, y = 0, wx, wy;
        unsigned mask;
        XQueryPointer(d, probe->root(), &root, &child, &x, &y, &wx, &wy, &mask);
        return x == 650 && y == 420;
      },
      wait_ms));
  ASSERT_EQ(kill(oglet.pid(), SIGCONT), 0);
  EXPECT_TRUE(at(w, {640, 412, 32, 32}));
  e2e::sleep_ms(200);
  count();
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(last, (Box{640, 412, 32, 32}));
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(
      Probe::eventually([&] { return ini() == "[OGLET]\nLAST_X=640\nLAST_Y=412\n"; }, wait_ms));
  // The display hears that the window leaves the band as the place goes to
  // the disk; whichever the probe sees first, the new state is waited for.
  EXPECT_TRUE(Probe::eventually(
      [&] {
        const auto atoms = probe->atoms(w, "_NET_WM_STATE");
        return std::find(atoms.begin(), atoms.end(), "_NET_WM_STATE_ABOVE") == atoms.end();
      },
      wait_ms));
  e2e::sleep_ms(200);
  count();
  // Into the topmost band at the first move, out of it at the drop.
  EXPECT_EQ(band_changes, 2);
}

// What a program traced by strace (-xx -yy) wrote to its X connection, as
// the requests' major opcodes in the order sent, up to the first line that
// names `mark` (the settings file's lock, taken when a save begins); and
// what the trace shows after that line. Empty when the trace cannot be read
// as such (a request cut short by strace's string limit).
struct XTrace {
  std::vector<int> before_mark;  // opcodes sent before the mark
  bool marked = false;
  std::vector<std::string> after_mark;  // the syscall names after it
};

int hex_digit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

XTrace read_x_trace(const std::string& text, const std::string& mark) {
  XTrace out;
  std::string x_fd;  // the connection's descriptor, once its setup is seen
  std::vector<uint8_t> bytes;
  size_t at = 0;  // the next request's first byte in bytes
  bool setup_done = false;
  auto parse = [&] {
    if (!setup_done) {
      if (bytes.size() < 12) return;
      const size_t n = bytes[6] | bytes[7] << 8, d = bytes[8] | bytes[9] << 8;
      const size_t size = 12 + (n + 3) / 4 * 4 + (d + 3) / 4 * 4;
      if (bytes.size() < size) return;
      at = size;
      setup_done = true;
    }
    while (bytes.size() >= at + 4) {
      size_t words = bytes[at + 2] | bytes[at + 3] << 8;
      // Length 0: a big request (BIG-REQUESTS), its length in the next word.
      if (words == 0) {
        if (bytes.size() < at + 8) return;
        words =
            bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | size_t(bytes[at + 7]) << 24;
      }
      if (words == 0 || bytes.size() < at + words * 4) return;
      out.before_mark.push_back(bytes[at]);
      at += words * 4;
    }
  };
  // With -xx every string is written in hex, the paths too.
  std::string mark_hex;
  for (unsigned char c : mark) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    mark_hex += hex;
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t call = line.find_first_not_of("0123456789 ");
    if (call == std::string::npos) continue;
    const std::string rest = line.substr(call);
    const std::string name = rest.substr(0, rest.find('('));
    if (out.marked) {
      out.after_mark.push_back(name);
      continue;
    }
    if (rest.find(mark_hex) != std::string::npos) {
      out.marked = true;
      continue;
    }
    if (name != "writev" && name != "write") continue;
    // The descriptor's number: what -yy says of the socket beside it may
    // change once the server has taken the connection.
    const size_t fd_end = rest.find('>');
    const std::string fd = rest.substr(name.size() + 1, rest.find('<') - name.size() - 1);
    if (x_fd.empty()) {
      // The connection's setup: 12 bytes that begin with the byte order.
      if (rest.find("iov_base=\"\\x6c\\x00\\x0b\\x00") == std::string::npos) continue;
      x_fd = fd;
    }
    if (fd != x_fd) continue;
    // strace shows all that was asked to be written; only as many bytes as
    // the call returned were sent (a full socket takes part of it, and the
    // rest comes again in the next call).
    const size_t equals = rest.rfind(") = ");
    if (equals == std::string::npos) continue;
    const long sent = std::strtol(rest.c_str() + equals + 4, nullptr, 10);
    std::vector<uint8_t> data;
    auto take_hex = [&](size_t q) {
      for (; q + 3 < rest.size() && rest[q] == '\\' && rest[q + 1] == 'x'; q += 4)
        data.push_back(uint8_t(hex_digit(rest[q + 2]) << 4 | hex_digit(rest[q + 3])));
      return q;
    };
    if (name == "writev") {
      for (size_t q = rest.find("iov_base=\"", fd_end); q != std::string::npos;
           q = rest.find("iov_base=\"", q)) {
        q = take_hex(q + 10);
        if (rest.compare(q, 4, "\"...") == 0) return {};
      }
    } else {
      // write(fd, "...", n): one string.
      const size_t q = rest.find(", \"", fd_end);
      if (q != std::string::npos && rest.compare(take_hex(q + 3), 4, "\"...") == 0) return {};
    }
    if (sent <= 0) continue;
    data.resize(std::min(data.size(), size_t(sent)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    parse();
  }
  return out;
}

// A drop's move and band change go to the display before the settings are
// saved: the save's lock, write and fsync can take long on a slow disk, and
// the window must not wait for them. The requests the program sends from
// the drop (it lets the pointer go first) until it takes the settings'
// lock must hold the band change (a property of the window when no window
// manager runs, a message to the manager under one) or the move; the save
// still writes, fsyncs and renames as before.
TEST_P(OgletMouse, ADropReachesTheDisplayBeforeTheSettingsAreSaved) {
  if (access("/usr/bin/strace", X_OK) != 0)
    GTEST_SKIP() << "needs strace (scripts/test installs it)";
  {
    e2e::Process trace({"/usr/bin/strace", "-o", "/dev/null", "/bin/true"}, dir.path(), "");
    if (trace.wait(wait_ms) != 0) GTEST_SKIP() << "this machine does not allow tracing";
  }
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\nTOPMOST=0\n");
  const std::string log = home.file("trace");
  oglet = e2e::Process(
      {"/usr/bin/strace", "-f", "-qq", "-xx", "-s", "1000000", "-yy", "-e",
       "trace=write,writev,openat,fsync,rename", "-e", "signal=none", "-o", log, program},
      dir.path(), server.name());
  const unsigned long w = probe->wait_for_window("Oglet", wait_ms);
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  ASSERT_TRUE(at(w, {400, 300, 32, 32}));
  press_and_move(410, 308, 610, 208);
  ASSERT_TRUE(at(w, {600, 200, 32, 32}));
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(Probe::eventually(
      [&] { return ini() == "[OGLET]\nLAST_X=600\nLAST_Y=200\nTOPMOST=0\n"; }, wait_ms))
      << ini();
  ASSERT_TRUE(Probe::eventually(
      [&] {
        const XTrace t = read_x_trace(e2e::read_file(log), "OGLET.INI.lock");
        return std::count(t.after_mark.begin(), t.after_mark.end(), "rename") > 0;
      },
      wait_ms));
  const XTrace t = read_x_trace(e2e::read_file(log), "OGLET.INI.lock");
  ASSERT_TRUE(t.marked);
  ASSERT_FALSE(t.before_mark.empty()) << "no request of the program's was read";
  // 27 UngrabPointer: the drop lets the pointer go; then 12 ConfigureWindow,
  // 18 ChangeProperty or 25 SendEvent.
  const auto drop = std::find(t.before_mark.rbegin(), t.before_mark.rend(), 27);
  ASSERT_NE(drop, t.before_mark.rend()) << "the pointer is let go at the drop";
  EXPECT_TRUE(std::any_of(t.before_mark.rbegin(), drop, [](int op) {
    return op == 12 || op == 18 || op == 25;
  })) << "the drop's move or band change waits for the save";
  // The save itself is whole: the new file is written and flushed to the
  // disk before it is renamed into place.
  const auto fsync = std::find(t.after_mark.begin(), t.after_mark.end(), "fsync");
  const auto rename = std::find(t.after_mark.begin(), t.after_mark.end(), "rename");
  EXPECT_TRUE(fsync < rename && rename != t.after_mark.end());
}

unsigned long menu_window(Probe& probe) { return probe.popup_menu(); }

// A right press opens the menu at once at the press point; its release
// there leaves it open; Escape closes it and the program runs on.
TEST_P(OgletMouse, RightPressOpensTheMenuAtThePressPointAndEscapeClosesIt) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  xdotool({"mousemove", "410", "308"});
  xdotool({"mousedown", "3"});
  unsigned long menu = 0;
  ASSERT_TRUE(Probe::eventually([&] { return (menu = menu_window(*probe)) != 0; }, wait_ms));
  const Box at = probe->geometry(menu);
  EXPECT_EQ(at.x, 410);
  EXPECT_EQ(at.y, 308);
  EXPECT_GT(at.width, 96);
  EXPECT_GT(at.height, 4 * 16);
  xdotool({"mouseup", "3"});
  e2e::sleep_ms(200);
  EXPECT_NE(menu_window(*probe), 0u) << "the release where the menu opened chooses nothing";
  // While it is up the pointer keeps off the outermost two pixels.
  xdotool({"mousemove", "--", "-50", "-50"});
  EXPECT_TRUE(Probe::eventually([&] { return pointer() == std::pair(2, 2); }, wait_ms))
      << pointer().first << "," << pointer().second;
  xdotool({"mousemove", "5000", "5000"});
  EXPECT_TRUE(Probe::eventually([&] { return pointer() == std::pair(1021, 765); }, wait_ms))
      << pointer().first << "," << pointer().second;
  xdotool({"mousemove", "410", "308"});
  xdotool({"key", "Escape"});
  EXPECT_TRUE(Probe::eventually([&] { return menu_window(*probe) == 0; }, wait_ms));
  // And is free again once it has gone.
  xdotool({"mousemove", "0", "0"});
  EXPECT_TRUE(Probe::eventually([&] { return pointer() == std::pair(0, 0); }, wait_ms));
  e2e::sleep_ms(200);
  EXPECT_TRUE(oglet.running());
  EXPECT_TRUE(probe->viewable(w));
  EXPECT_EQ(ini(), "[OGLET]\nLAST_X=400\nLAST_Y=300\n");
}

// A face kept on top leaves the topmost band while its menu is up, once it
// paints, and is back in it as soon as the menu has gone.
TEST_P(OgletMouse, TopmostFaceLeavesTheBandWhileTheMenuIsUp) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\nTOPMOST=1\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  auto above = [&] {
    const auto state = probe->atoms(w, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  };
  ASSERT_TRUE(Probe::eventually(above, wait_ms));
  xdotool({"mousemove", "410", "308"});
  xdotool({"mousedown", "3"});
  ASSERT_TRUE(Probe::eventually([&] { return menu_window(*probe) != 0; }, wait_ms));
  xdotool({"mouseup", "3"});
  // Far down and to the left, off the menu: the eyes turn, the face paints.
  xdotool({"mousemove", "100", "700"});
  EXPECT_TRUE(Probe::eventually([&] { return !above(); }, wait_ms));
  xdotool({"key", "Escape"});
  EXPECT_TRUE(Probe::eventually([&] { return menu_window(*probe) == 0; }, wait_ms));
  EXPECT_TRUE(Probe::eventually(above, wait_ms));
}

// A click without a move opens the menu where the button came up; Down
// highlights Close and Enter chooses it: the program ends with 0.
TEST_P(OgletMouse, ClickOpensTheMenuAndCloseEndsTheProgram) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start({400, 300, 32, 32});
  ASSERT_NE(w, 0u);
  xdotool({"mousemove", "420", "306", "click", "1"});
  unsigned long menu = 0;
  ASSERT_TRUE(Probe::eventually([&] { return (menu = menu_window(*probe)) != 0; }, wait_ms));
  EXPECT_EQ(probe->geometry(menu).x, 420);
  EXPECT_EQ(probe->geometry(menu).y, 306);
  xdotool({"key", "Down"});
  xdotool({"key", "Return"});
  EXPECT_EQ(oglet.wait(wait_ms), 0) << oglet.stderr_text();
  EXPECT_EQ(ini(), "[OGLET]\nLAST_X=400\nLAST_Y=300\n");
}

// Keys chained straight after the click that opens the menu, in one
// xdotool command, as a script drives the program: none is lost, whether
// the menu has taken the keyboard by then or not. Each run is a fresh
// program, whose face has never had the focus.
TEST_P(OgletMouse, KeysChainedAfterTheOpeningClickChooseClose) {
  // A window manager holds a click back while it decides what the click
  // means to it, and keys typed meanwhile overtake it; that is not
  // settled yet.
  if (GetParam()) GTEST_SKIP() << "keys overtake a click the window manager holds";
  const std::vector<std::vector<std::string>> commands = {
      {"mousemove", "420", "306", "mousedown", "3", "mouseup", "3", "key", "Down", "Return"},
      {"mousemove", "420", "306", "click", "1", "key", "Down", "Return"},
  };
  for (const auto& command : commands) {
    for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE(command[4] + " " + command[5] + ", run " + std::to_string(run));
      settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
      ASSERT_NE(start({400, 300, 32, 32}), 0u);
      xdotool(command);
      int code = oglet.wait(wait_ms);
      EXPECT_EQ(code, 0) << oglet.stderr_text();
      if (code != 0) {
        oglet.kill_now();
        oglet.wait(wait_ms);
      }
      ASSERT_TRUE(
          Probe::eventually([&] { return probe->windows_named("Oglet").empty(); }, wait_ms));
    }
  }
}

// SIGTERM, SIGINT and SIGHUP close the program as Close does, from its own
// loop, from a menu and in the middle of a drag: exit status 0, the window
// gone, the settings as they were.
TEST_P(OgletMouse, SignalsEndTheProgramAsCloseDoes) {
  const std::string before = "[OGLET]\nLAST_X=400\nLAST_Y=300\n";
  struct Case {
    int sig;
    const char* where;
  } cases[] = {
      {SIGTERM, "loop"}, {SIGINT, "loop"}, {SIGHUP, "loop"}, {SIGTERM, "menu"}, {SIGTERM, "drag"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << strsignal(c.sig) << " in the " << c.where);
    settings(before);
    ASSERT_NE(start({400, 300, 32, 32}), 0u);
    if (std::string(c.where) == "menu") {
      xdotool({"mousemove", "410", "308", "mousedown", "3"});
      ASSERT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms));
    } else if (std::string(c.where) == "drag") {
      press_and_move(410, 308, 610, 208);
    }
    ASSERT_EQ(kill(oglet.pid(), c.sig), 0);
    int code = oglet.wait(wait_ms);
    EXPECT_EQ(code, 0) << oglet.stderr_text();
    if (code != 0) oglet.kill_now();
    xdotool({"mouseup", std::string(c.where) == "menu" ? "3" : "1"});
    EXPECT_EQ(ini(), before);
    EXPECT_TRUE(Probe::eventually([&] { return probe->windows_named("Oglet").empty(); }, wait_ms));
  }
}

INSTANTIATE_TEST_SUITE_P(WindowManager, OgletMouse, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Openbox") : std::string("Bare");
                         });

}  // namespace
