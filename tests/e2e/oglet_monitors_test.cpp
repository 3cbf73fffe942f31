// oglet_monitors_test.cpp: the built program on a screen of two monitors of
// different sizes. On a nested Xephyr of two Xinerama heads (1920 by 1080
// and 1280 by 1024 to its right) the screen it sees is the first monitor, a
// face saved against the bottom-right corner sits in that monitor's corner,
// a drag keeps it there, and the eyes follow the pointer onto the other. On
// Xvfb with RandR monitors the screen is the primary monitor (the first when
// none is marked), positions left of it are negative, and when the monitors
// change while the program runs the face comes to lie wholly on the primary
// monitor again.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/icon_file.h"
#include "tests/e2e/nested_server.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr int wait_ms = 8000;
constexpr uint32_t root_colour = 0x2F6F4F;

std::vector<uint32_t> builtin(int k) {
  int w = 0, h = 0;
  return e2e::icon_over(
      std::string(OGLET_SOURCE_DIR) + "/resources/icons/" + std::to_string(200 + k) + ".ico",
      root_colour, w, h);
}

TEST(OgletMonitors, TheFirstOfTwoMonitorsIsTheScreenAndTheFaceStaysOnIt) {
  if (!e2e::NestedXServer::available()) GTEST_SKIP() << "Xephyr is not installed";
  e2e::XServer host(3300, 1200);
  ASSERT_TRUE(host.ok()) << host.error();
  e2e::XServer nested("Xephyr", {"+xinerama", "-screen", "1920x1080", "-screen", "1280x1024"},
                      host.name());
  ASSERT_TRUE(nested.ok()) << nested.error();
  Probe probe(nested.name());
  ASSERT_TRUE(probe.ok());
  probe.set_root_colour(root_colour);
  e2e::TempDir dir;
  ASSERT_TRUE(e2e::copy_file(OGLET_PROGRAM, dir.file("oglet")));
  e2e::write_file(dir.file("OGLET.INI"), "[OGLET]\nLAST_X=32767\nLAST_Y=32767\nTIMER_RATE=50\n");
  probe.warp(1000, 500);
  e2e::Process oglet({dir.file("oglet")}, dir.path(), nested.name());
  unsigned long w = probe.wait_for_window("Oglet", wait_ms);
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  const Box corner{1920 - 32, 1080 - 32, 32, 32};
  EXPECT_TRUE(Probe::eventually([&] { return probe.geometry(w) == corner; }, wait_ms))
      << "against the first monitor's bottom-right corner, not the whole screen's";

  // The pointer on the other monitor, up and to the right of the eyes.
  probe.warp(2600, 300);
  EXPECT_TRUE(Probe::eventually([&] { return probe.pixels(corner) == builtin(0); }, wait_ms))
      << "the eyes look up and right, onto the second monitor";

  // A drag to the right stops at the first monitor's edge.
  auto xdotool = [&](const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Process p(argv, dir.path(), nested.name());
    EXPECT_EQ(p.wait(wait_ms), 0) << p.stderr_text();
  };
  std::vector<uint32_t> on_black, on_white;
  int iw = 0, ih = 0;
  on_black = e2e::icon_over(std::string(OGLET_SOURCE_DIR) + "/resources/icons/200.ico", 0, iw, ih);
  on_white =
      e2e::icon_over(std::string(OGLET_SOURCE_DIR) + "/resources/icons/200.ico", 0xFFFFFF, iw, ih);
  int px = -1, py = -1;
  for (int i = 0; i < 32 * 32 && px < 0; ++i)
    if (on_black[i] == on_white[i]) px = i % 32, py = i / 32;
  ASSERT_GE(px, 0);
  const int x0 = corner.x + px, y0 = corner.y + py;
  xdotool({"mousemove", std::to_string(x0), std::to_string(y0), "mousedown", "1", "mousemove",
           std::to_string(x0 + 100), std::to_string(y0 - 100), "mousemove",
           std::to_string(x0 + 400), std::to_string(y0 - 200), "mouseup", "1"});
  EXPECT_TRUE(Probe::eventually(
      [&] {
        Box g = probe.geometry(w);
        return g.y == corner.y - 200 && g.x == corner.x;
      },
      wait_ms))
      << "the face moved up, and stayed on the first monitor";
}

// A face saved against the bottom-right corner, on the monitor (in root
// coordinates) that the program is to take for its screen.
Box corner_of(const Box& monitor) {
  return {monitor.x + monitor.width - 32, monitor.y + monitor.height - 32, 32, 32};
}

constexpr int looking_right = 4, looking_left = 8;

class RandRMonitors : public ::testing::Test {
 protected:
  // A server with RandR 1.5 monitors; false (and the test skipped) when it
  // has none.
  bool start(int width, int height) {
    server = std::make_unique<e2e::XServer>(width, height);
    if (!server->ok()) return false;
    probe = std::make_unique<Probe>(server->name());
    if (!probe->ok()) return false;
    probe->set_root_colour(root_colour);
    return true;
  }

  // Sets the monitors and waits until the server lists them.
  void set_monitors(const std::vector<Probe::Monitor>& monitors) {
    for (const Probe::Monitor& m : monitors)
      ASSERT_TRUE(
          probe->set_monitor(m.name, m.area, m.primary, m.name == first_name ? "screen" : ""))
          << m.name;
    ASSERT_TRUE(Probe::eventually(
        [&] {
          for (const Probe::Monitor& m : monitors) {
            bool listed = false;
            for (const Probe::Monitor& n : probe->monitors())
              listed = listed || (n.name == m.name && n.area == m.area && n.primary == m.primary);
            if (!listed) return false;
          }
          return true;
        },
        wait_ms));
  }

  unsigned long start_oglet() {
    e2e::write_file(dir.file("OGLET.INI"), "[OGLET]\nLAST_X=32767\nLAST_Y=32767\nTIMER_RATE=50\n");
    if (!e2e::copy_file(OGLET_PROGRAM, dir.file("oglet"))) return 0;
    oglet = e2e::Process({dir.file("oglet")}, dir.path(), server->name());
    return probe->wait_for_window("Oglet", wait_ms);
  }

  // The first monitor shows the server's one output, so the server's own
  // monitor of the whole screen is not listed beside the ones set here.
  std::string first_name = "LEFT";
  std::unique_ptr<e2e::XServer> server;
  std::unique_ptr<Probe> probe;
  e2e::TempDir dir;
  e2e::Process oglet;
};

TEST_F(RandRMonitors, TheScreenIsThePrimaryMonitorOrTheFirst) {
  const Box left{0, 0, 1600, 900}, right{1600, 0, 1280, 1024};
  struct Case {
    const char* what;
    bool right_primary;
    Box screen;
    // A pointer on the other monitor and the gaze it gives.
    int pointer_x, pointer_y, gaze;
  };
  const Case cases[] = {
      // The pointer lies right of the face in root coordinates, but left of
      // the primary monitor: its x is negative and the eyes look left.
      {"the right monitor marked primary", true, right, 1450, 850, looking_left},
      {"none marked: the first", false, left, 2000, 900 - 32 + 8, looking_right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(start(2880, 1024)) << server->error();
    if (probe->monitors().empty()) GTEST_SKIP() << "the server has no RandR 1.5 monitors";
    set_monitors({{"LEFT", left, false}, {"RIGHT", right, c.right_primary}});
    unsigned long w = start_oglet();
    ASSERT_NE(w, 0u) << oglet.stderr_text();
    const Box face = corner_of(c.screen);
    EXPECT_TRUE(Probe::eventually([&] { return probe->geometry(w) == face; }, wait_ms))
        << "at " << probe->geometry(w).x << "," << probe->geometry(w).y;
    probe->warp(c.pointer_x, c.pointer_y);
    EXPECT_TRUE(Probe::eventually([&] { return probe->pixels(face) == builtin(c.gaze); }, wait_ms))
        << "the eyes follow the pointer onto the other monitor";
    oglet.kill_now();
    probe.reset();
    server.reset();
  }
}

TEST_F(RandRMonitors, MonitorsChangingWhileItRunsLeaveTheFaceOnThePrimary) {
  ASSERT_TRUE(start(2880, 1080)) << server->error();
  if (probe->monitors().empty()) GTEST_SKIP() << "the server has no RandR 1.5 monitors";
  first_name = "MAIN";
  set_monitors({{"MAIN", {0, 0, 1920, 1080}, true}, {"SIDE", {1920, 0, 960, 540}, false}});
  unsigned long w = start_oglet();
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  ASSERT_TRUE(Probe::eventually(
      [&] {
        return probe->geometry(w) == Box{1888, 1048, 32, 32};
      },
      wait_ms));
  struct Step {
    const char* what;
    std::vector<Probe::Monitor> monitors;  // set in this order
    Box face;
  };
  const Step steps[] = {
      {"the primary made smaller", {{"MAIN", {0, 0, 1280, 720}, true}}, {1248, 688, 32, 32}},
      // The same size, further right: the face keeps its place on it.
      {"a monitor added left of the primary, which moves right",
       {{"MAIN", {640, 0, 1280, 720}, true}, {"NEW", {0, 0, 640, 480}, false}},
       {1888, 688, 32, 32}},
      {"another monitor made the primary",
       {{"SIDE", {1920, 0, 960, 540}, true}},
       {2848, 508, 32, 32}},
      // Only a new width has the face placed again from the settings file;
      // otherwise it keeps its place on the monitor that moved.
      {"the primary made taller and moved down",
       {{"SIDE", {1920, 200, 960, 880}, true}},
       {2848, 708, 32, 32}},
      // The program keeps the place, which the monitor no longer holds; the
      // face would lie on no monitor at all.
      {"the primary made shorter", {{"SIDE", {1920, 200, 960, 400}, true}}, {2848, 568, 32, 32}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    set_monitors(step.monitors);
    EXPECT_TRUE(Probe::eventually([&] { return probe->geometry(w) == step.face; }, wait_ms))
        << "at " << probe->geometry(w).x << "," << probe->geometry(w).y;
  }
  EXPECT_TRUE(oglet.running()) << oglet.stderr_text();
}

}  // namespace
