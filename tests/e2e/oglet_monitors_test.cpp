// oglet_monitors_test.cpp: the built program on a screen of two monitors of
// different sizes (a nested Xephyr of two Xinerama heads, 1920 by 1080 and
// 1280 by 1024 to its right): the screen it sees is the first monitor, a
// face saved against the bottom-right corner sits in that monitor's corner,
// a drag keeps it there, and the eyes follow the pointer onto the other.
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

}  // namespace
