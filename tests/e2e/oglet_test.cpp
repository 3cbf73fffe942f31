// oglet_test.cpp: the built program on a private Xvfb, driven and read from
// outside as a desktop would: its window's place, band, title, shape and
// pixels, its exit code and its settings file.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "tests/e2e/icon_file.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr uint32_t root_colour = 0x2F6F4F;
constexpr int wait_ms = 5000;

// The built-in icon k as it looks on the test's desktop.
std::vector<uint32_t> builtin(int k) {
  int w = 0, h = 0;
  return e2e::icon_over(
      std::string(OGLET_SOURCE_DIR) + "/resources/icons/" + std::to_string(200 + k) + ".ico",
      root_colour, w, h);
}

class Oglet : public ::testing::Test, protected e2e::ProgramSession {
 protected:
  void SetUp() override {
    open();
    if (HasFatalFailure()) return;
    probe->set_root_colour(root_colour);
  }

  // The program started, without waiting for anything.
  e2e::Process start() { return e2e::Process({program}, dir.path(), server.name()); }

  // The program's viewable window, by its title.
  unsigned long window(const std::string& title = "Oglet") {
    return probe->wait_for_window(title, wait_ms);
  }

  // Waits until the window shows exactly these pixels.
  bool shows(unsigned long w, const std::vector<uint32_t>& pixels) {
    return Probe::eventually(
        [&] {
          Box g = probe->geometry(w);
          return g.width == 32 && probe->pixels({g.x, g.y, 32, 32}) == pixels;
        },
        wait_ms);
  }
};

TEST_F(Oglet, WindowMapsAtTheSavedPlace) {
  struct Case {
    const char* settings;
    Box place;
  };
  const Case cases[] = {
      {nullptr, {10, 10, 32, 32}},
      {"[OGLET]\nLAST_X=32767\nLAST_Y=120\n", {992, 120, 32, 32}},
      {"[OGLET]\nLAST_X=-50\nLAST_Y=32767\n", {0, 736, 32, 32}},
  };
  for (const Case& c : cases) {
    std::remove(dir.file("OGLET.INI").c_str());
    if (c.settings) settings(c.settings);
    e2e::Process oglet = start();
    unsigned long w = window();
    ASSERT_NE(w, 0u) << oglet.stderr_text();
    EXPECT_TRUE(Probe::eventually([&] { return probe->geometry(w) == c.place; }, wait_ms))
        << (c.settings ? c.settings : "no settings file");
    EXPECT_FALSE(probe->override_redirect(w));
    oglet.kill_now();
    probe->sync();
    Probe::eventually([&] { return probe->windows_named("Oglet").empty(); }, wait_ms);
  }
}

TEST_F(Oglet, FaceFollowsThePointerThenBlinksShowingTheDesktopAround) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\nTIMER_RATE=50\n");
  e2e::Process oglet = start();
  unsigned long w = window();
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  ASSERT_TRUE(shows(w, builtin(9))) << "the rest face first";

  // The eyes are measured from (16, 8) in the window: (416, 308) on screen.
  struct Gaze {
    const char* where;
    int x, y;
    int icon;
  };
  const Gaze gazes[] = {
      {"down and left", 216, 508, 1},  {"below", 416, 508, 2},
      {"down and right", 616, 508, 3}, {"right", 616, 308, 4},
      {"up and right", 616, 108, 0},   {"above", 416, 108, 6},
      {"up and left", 216, 108, 7},    {"left", 216, 308, 8},
      {"at the eyes", 416, 308, 5},
  };
  for (const Gaze& g : gazes) {
    probe->warp(g.x, g.y);
    EXPECT_TRUE(shows(w, builtin(g.icon))) << g.where;
  }

  // At rest, the blink: lids down to closed and up again, back to the rest face.
  std::map<int, std::vector<uint32_t>> faces;
  for (int k = 0; k <= 13; ++k) faces[k] = builtin(k);
  std::vector<int> seen;
  Probe::eventually(
      [&] {
        auto now = probe->pixels({400, 300, 32, 32});
        for (auto& [k, face] : faces) {
          if (face == now && (seen.empty() || seen.back() != k)) seen.push_back(k);
        }
        return std::find(seen.begin(), seen.end(), 13) != seen.end() && seen.back() == 9;
      },
      wait_ms);
  std::string order;
  for (int k : seen) order += std::to_string(k) + " ";
  EXPECT_EQ(seen.front(), 5) << order;
  EXPECT_NE(std::find(seen.begin(), seen.end(), 13), seen.end()) << "the eyes closed: " << order;
  EXPECT_EQ(seen.back(), 9) << order;
}

TEST_F(Oglet, ShapeIsWhatTheIconLeavesOpaque) {
  e2e::Process oglet = start();
  unsigned long w = window();
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  std::vector<uint32_t> face = builtin(9);
  ASSERT_TRUE(shows(w, face));
  // A pixel of the desktop colour inside the face's outline would hide
  // nothing, so count only what the shape takes away: every transparent
  // pixel of the icon lies outside the shape.
  std::vector<bool> inside(32 * 32, false);
  for (const Box& r : probe->shape(w)) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) inside[y * 32 + x] = true;
    }
  }
  int w_ = 0, h_ = 0;
  std::vector<uint32_t> on_black =
      e2e::icon_over(std::string(OGLET_SOURCE_DIR) + "/resources/icons/209.ico", 0, w_, h_);
  std::vector<uint32_t> on_white =
      e2e::icon_over(std::string(OGLET_SOURCE_DIR) + "/resources/icons/209.ico", 0xFFFFFF, w_, h_);
  int transparent = 0;
  for (int i = 0; i < 32 * 32; ++i) {
    bool shows_background = on_black[i] != on_white[i];
    if (shows_background) ++transparent;
    EXPECT_EQ(inside[i], !shows_background) << "pixel " << i % 32 << "," << i / 32;
  }
  EXPECT_GT(transparent, 0);
}

TEST_F(Oglet, TopmostSettingPutsTheWindowAboveOthers) {
  settings("[OGLET]\nTOPMOST=1\n");
  e2e::Process oglet = start();
  unsigned long w = window();
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  EXPECT_TRUE(Probe::eventually(
      [&] {
        auto state = probe->atoms(w, "_NET_WM_STATE");
        return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
      },
      wait_ms));
  auto state = probe->atoms(w, "_NET_WM_STATE");
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), state.end());
}

// The program as a user's session starts it: a set whose module is not
// there shows the built-in face, and standard error, which the session's log
// keeps, says once which file was looked for and why.
TEST_F(Oglet, ASetThatCannotLoadIsSaidOnStandardError) {
  settings(
      "[OGLET]\nLAST_X=200\nLAST_Y=150\nLASTEYES=Mine\n[Mine]\nLIBRARY=MINE.DLL\n"
      "RESOURCE=300\nFLAGS=3\n");
  e2e::Process oglet = start();
  unsigned long w = window();
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  ASSERT_TRUE(shows(w, builtin(9)));
  probe->send_close_request(w);
  EXPECT_EQ(oglet.wait(wait_ms), 0);
  EXPECT_EQ(oglet.stderr_text(), "oglet: eye set \"Mine\": cannot load its module MINE.DLL (" +
                                     dir.file("MINE.DLL") +
                                     ": No such file or directory); the built-in face is shown "
                                     "instead\n");
}

TEST_F(Oglet, CloseRequestEndsTheProgramLeavingTheSettingsAlone) {
  const std::string text = "; mine\n[OGLET]\nLAST_X=200\nLAST_Y=150\n\n[Other]\nKEY=value\n";
  settings(text);
  e2e::Process oglet = start();
  unsigned long w = window();
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  ASSERT_TRUE(shows(w, builtin(9)));
  probe->send_close_request(w);
  EXPECT_EQ(oglet.wait(wait_ms), 0) << oglet.stderr_text();
  EXPECT_EQ(e2e::read_file(dir.file("OGLET.INI")), text);
}

TEST_F(Oglet, SecondCopyMovesToTheSavedPlaceAtItsFirstPaint) {
  settings("[OGLET]\nLAST_X=500\nLAST_Y=400\n");
  e2e::Process first = start();
  unsigned long w1 = window();
  ASSERT_NE(w1, 0u) << first.stderr_text();
  ASSERT_TRUE(Probe::eventually(
      [&] {
        return probe->geometry(w1) == Box{500, 400, 32, 32};
      },
      wait_ms));

  auto* d = static_cast<Display*>(probe->display());
  XSelectInput(d, probe->root(), SubstructureNotifyMask);
  probe->sync();
  e2e::Process second = start();
  // What the server tells of the new window: where it was made, when it
  // was mapped, where it went.
  Window w2 = 0;
  int created_x = 0, created_y = 0;
  bool mapped = false, moved_after_map = false;
  Probe::eventually(
      [&] {
        while (XPending(d)) {
          XEvent e;
          XNextEvent(d, &e);
          if (e.type == CreateNotify && w2 == 0 && e.xcreatewindow.width == 32 &&
              !e.xcreatewindow.override_redirect) {
            w2 = e.xcreatewindow.window;
            created_x = e.xcreatewindow.x, created_y = e.xcreatewindow.y;
          } else if (e.type == MapNotify && e.xmap.window == w2) {
            mapped = true;
          } else if (e.type == ConfigureNotify && e.xconfigure.window == w2 && mapped &&
                     e.xconfigure.x == 500 && e.xconfigure.y == 400) {
            moved_after_map = true;
          }
        }
        return moved_after_map;
      },
      wait_ms);
  ASSERT_NE(w2, 0u) << second.stderr_text();
  EXPECT_NE((Box{created_x, created_y, 32, 32}), (Box{500, 400, 32, 32}));
  EXPECT_TRUE(mapped);
  EXPECT_TRUE(moved_after_map) << "shown at its creation place, then moved to the saved place";
  EXPECT_EQ(probe->geometry(w2), (Box{500, 400, 32, 32}));
  EXPECT_EQ(probe->windows_named("Oglet").size(), 2u);
}

TEST_F(Oglet, EyeSetModuleShowsItsOwnIcons) {
  if (std::string(OGLET_MKEYES).empty()) GTEST_SKIP() << "mkeyes is not built";
  // Ten icons, one colour each, a filled disc on a transparent ground.
  std::vector<bool> disc(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) disc[y * 32 + x] = (x - 16) * (x - 16) + (y - 14) * (y - 14) < 144;
  }
  std::vector<std::string> args = {OGLET_MKEYES, dir.file("blues.dll")};
  std::vector<uint32_t> colours;
  for (int k = 0; k < 10; ++k) {
    uint32_t colour = 0x000040 + 0x001810 * k + 0x100000 * (k % 3);
    colours.push_back(colour);
    std::string file = dir.file("b" + std::to_string(k) + ".ico");
    e2e::write_file(file, e2e::make_icon(colour, disc));
    args.push_back(std::to_string(300 + k) + "=" + file);
  }
  e2e::Process make(args, dir.path(), "");
  ASSERT_EQ(make.wait(wait_ms), 0) << make.stderr_text();
  settings(
      "[OGLET]\nLASTEYES=Blues\nLAST_X=400\nLAST_Y=300\nTIMER_RATE=50\n"
      "[Blues]\nLIBRARY=blues.dll\nRESOURCE=300\nFLAGS=0\n");
  auto expected = [&](int k) {
    std::vector<uint32_t> pixels(32 * 32);
    for (int i = 0; i < 32 * 32; ++i) pixels[i] = disc[i] ? colours[k] : root_colour;
    return pixels;
  };
  e2e::Process oglet = start();
  unsigned long w = window("Oglet: (Blues)");
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  EXPECT_TRUE(shows(w, expected(9)));
  probe->warp(700, 308);
  EXPECT_TRUE(shows(w, expected(4)));
  probe->warp(416, 600);
  EXPECT_TRUE(shows(w, expected(2)));
}

// Without a display the program says so in one line and ends with 1. The
// names are ones no server on the machine can answer to (none at all, and a
// socket in a directory that does not exist), so nothing else that runs can
// change the outcome; no server of the test's own is needed either.
TEST(OgletStart, NoDisplayIsOneLineAndExitCodeOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "(none set)"},
      {"/nonexistent/oglet-test/X0", "/nonexistent/oglet-test/X0"},
  };
  e2e::TempDir dir;
  std::string program = dir.file("oglet");
  ASSERT_TRUE(e2e::copy_file(OGLET_PROGRAM, program));
  for (const auto& [display, shown] : cases) {
    SCOPED_TRACE("DISPLAY=" + display);
    e2e::Process oglet({program}, dir.path(), display);
    EXPECT_EQ(oglet.wait(wait_ms), 1);
    std::string message = oglet.stderr_text();
    EXPECT_EQ(message.rfind("oglet: cannot open display " + shown, 0), 0u) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
  }
}

TEST_F(Oglet, LostDisplayEndsTheProgramWithOneLine) {
  e2e::Process oglet = start();
  ASSERT_NE(window(), 0u) << oglet.stderr_text();
  probe.reset();
  server.stop();
  EXPECT_EQ(oglet.wait(wait_ms), 1);
  EXPECT_EQ(oglet.stderr_text(), "oglet: lost the connection to the display\n");
}

}  // namespace
