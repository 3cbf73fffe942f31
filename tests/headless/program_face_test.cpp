// Whole-program tests of the face: on the headless screen the eye window
// follows the pointer through its gaze pictures, blinks, dozes off, wakes,
// and lets the desktop show through its transparent pixels.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/headless/harness.h"

namespace {

// The window at (300, 200): the eyes' centre is at (316, 208) on the screen.
constexpr const char* kPlaced = "[OGLET]\nLAST_X=300\nLAST_Y=200\n";
constexpr int kCx = 316, kCy = 208;

TEST(ProgramFace, BuiltInPicturesAreAllDifferent) {
  const harness::Pictures p = harness::builtin_pictures();
  for (const auto& [a, ia] : p) {
    for (const auto& [b, ib] : p) {
      if (a < b) {
        EXPECT_NE(ia.color, ib.color) << a << " and " << b << " look the same";
      }
    }
  }
}

TEST(ProgramFace, FollowsThePointerThroughTheNineGazes) {
  // Direction, where to put the pointer, and the picture of its frame.
  struct Gaze {
    int dx, dy;
    const char* picture;
  } gazes[] = {
      {-60, 60, "201"}, {0, 80, "202"},    {60, 60, "203"}, {80, 0, "204"}, {60, -60, "200"},
      {0, -80, "206"},  {-60, -60, "207"}, {-80, 0, "208"}, {2, 1, "205"},  // the centre zone
  };
  const harness::Pictures pictures = harness::builtin_pictures();
  harness::Run run;
  run.settings = kPlaced;
  run.pointer_x = kCx, run.pointer_y = kCy;  // in the centre zone: the face rests
  run.ticks = 10;
  std::map<int, std::string> seen;
  run.each_tick = [&](int tick) {
    seen[tick] = harness::shown(pictures, run.options.root_color);
    if (tick < 9) headless::move_pointer(kCx + gazes[tick].dx, kCy + gazes[tick].dy);
  };
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(seen[0], "209");  // rest frame at start
  for (int k = 0; k < 9; ++k) EXPECT_EQ(seen[k + 1], gazes[k].picture) << "gaze " << k;
}

// The pointer rests to the right of the eyes from tick 1 on: idle ticks count
// from there. SENSITIVITY is 5.
TEST(ProgramFace, BlinksDozesOffAndWakesBeyondTheSensitivity) {
  const harness::Pictures pictures = harness::builtin_pictures();
  harness::Run run;
  run.settings = std::string(kPlaced) + "SENSITIVITY=5\n";
  run.pointer_x = kCx + 100, run.pointer_y = kCy;
  run.ticks = 125;
  std::map<int, std::string> seen;
  run.each_tick = [&](int tick) {
    seen[tick] = harness::shown(pictures, run.options.root_color);
    if (tick == 115) headless::move_pointer(kCx + 103, kCy + 2);  // 5: still asleep
    if (tick == 116) headless::move_pointer(kCx + 106, kCy + 5);  // 6: awake
  };
  EXPECT_EQ(run.go(), 0);
  const std::map<int, std::string> expected = {
      {1, "204"},   {20, "204"},  {21, "209"},  // the blink starts at idle tick 20
      {22, "210"},  {23, "211"},  {24, "212"},  {25, "213"}, {26, "212"},
      {27, "211"},  {28, "210"},  {29, "209"},  {48, "209"},  // counting resumes after the blink
      {49, "210"},  {68, "210"},  {69, "211"},  {89, "212"}, {109, "213"},
      {115, "213"}, {116, "213"}, {117, "204"},
  };
  for (const auto& [tick, picture] : expected) EXPECT_EQ(seen[tick], picture) << "tick " << tick;
}

// What the face leaves transparent shows the desktop, whatever its colour.
TEST(ProgramFace, TransparentPixelsShowTheDesktop) {
  for (uint32_t root : {0x336699u, 0xFF00FFu, 0x000000u}) {
    const fixture::Icon rest = fixture::builtin_icon(209);
    harness::Run run;
    run.settings = kPlaced;
    run.options.root_color = root;
    run.pointer_x = kCx, run.pointer_y = kCy;
    run.ticks = 1;
    int clear = 0, wrong = 0;
    run.each_tick = [&](int) {
      const auto eye = harness::eye_window();
      ASSERT_TRUE(eye.has_value());
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          if (!rest.transparent[y * 32 + x] || rest.color[y * 32 + x] != 0) continue;
          ++clear;
          wrong += headless::screen_pixel(eye->frame.x + x, eye->frame.y + y) != root;
        }
      }
    };
    EXPECT_EQ(run.go(), 0);
    EXPECT_GT(clear, 100);
    EXPECT_EQ(wrong, 0) << std::hex << root;
  }
}

// The first lid step, at tick 21 of a still pointer in the centre zone,
// comes after 21 timer intervals.
TEST(ProgramFace, TimerRateSetsTheTickInterval) {
  struct Case {
    const char* setting;
    int interval;
  } cases[] = {{"", 150},
               {"TIMER_RATE=0\n", 50},
               {"TIMER_RATE=50\n", 50},
               {"TIMER_RATE=51\n", 51},
               {"TIMER_RATE=400\n", 400}};
  const harness::Pictures pictures = harness::builtin_pictures();
  for (const Case& c : cases) {
    harness::Run run;
    run.settings = std::string(kPlaced) + c.setting;
    run.pointer_x = kCx, run.pointer_y = kCy;
    run.interval = 1;  // a callback at every wait, to see when things happen
    run.ticks = 30 * c.interval;
    uint64_t first_lid = 0;
    run.each_tick = [&](int) {
      if (first_lid == 0 && harness::shown(pictures, run.options.root_color) == "210") {
        first_lid = headless::now_ms();
      }
    };
    EXPECT_EQ(run.go(), 0);
    EXPECT_EQ(first_lid, uint64_t(21 * c.interval)) << c.setting;
  }
}

}  // namespace
