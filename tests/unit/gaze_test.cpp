// Tests of the eye engine: gaze directions, the animation and dozing
// sequences, waking, and the frame's range under any options.
#include "engine/gaze.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <queue>
#include <random>
#include <vector>

namespace {

constexpr GazePoint kCentre = {16, 8};

struct Options {
  uint16_t flags = 3;
  int16_t firstFrame = 9;
  int16_t frameCount = 8;
  int16_t sensitivity = 10;
};

bool Tick(EyeStateRecord& s, int x, int y, const Options& o = {}) {
  return EyeTick(s, static_cast<int16_t>(x), static_cast<int16_t>(y), kCentre, o.flags,
                 o.firstFrame, o.frameCount, o.sensitivity);
}

TEST(GazeDirection, CursorPositionsGiveTheirDirection) {
  struct Case {
    int x, y, direction;
  } cases[] = {
      // Centre zone: |dx| < 8 and |dy| < 4 after a zero offset became 1.
      {16, 8, 0},
      {23, 11, 0},
      {9, 8, 0},
      {16, 5, 0},
      // Just outside the zone on each axis.
      {24, 8, 4},
      {8, 8, 8},
      {16, 12, 2},
      {16, 4, 6},
      // Diagonals and far points.
      {26, -2, 5},
      {6, 18, 1},
      {16, 18, 2},
      {16, -2, 6},
      {6, -2, 7},
      {26, 18, 3},
      {-1000, 8, 8},
      {1000, 8, 4},
      {16, 1000, 2},
      {16, -1000, 6},
      // Offsets are 16-bit: a cursor at -32768 is 32752 pixels to the right.
      {-32768, 8, 4},
  };
  for (const Case& c : cases) {
    EyeStateRecord s = kEyeStateStart;
    Tick(s, c.x, c.y);
    EXPECT_EQ(s.direction, c.direction) << "cursor (" << c.x << ", " << c.y << ")";
  }
}

TEST(GazeDirection, OffsetAtTheEdgeOfSixteenBitsIsNotInTheCentre) {
  EXPECT_EQ(GazeDirection(-32768, 1, kCentre), 8);
  EXPECT_EQ(GazeDirection(1, -32768, kCentre), 6);
}

// Every whole-pixel offset in a large square: the centre zone is exactly the
// rectangle |dx| < 8, |dy| < 4; every other offset falls in the sector whose
// boundaries (as angles of (dx, -dy)) the engine's two constants put a little off
// the odd multiples of 22.5 degrees; and each direction's region is one
// 4-connected piece.
TEST(GazeDirection, SweepGivesExactCentreAndConnectedSectors) {
  constexpr int kR = 400;
  constexpr int kSide = 2 * kR + 1;
  std::vector<int8_t> grid(kSide * kSide);
  // Boundary angles in degrees, from -180 upwards, and the direction above each.
  const double bounds[] = {-157.502, -112.505, -67.508, -22.512, 22.485, 67.482, 112.478, 157.475};
  const int above[] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int dy = -kR; dy <= kR; ++dy) {
    for (int dx = -kR; dx <= kR; ++dx) {
      const int d = GazeDirection(static_cast<int16_t>(dx), static_cast<int16_t>(dy), kCentre);
      grid[(dy + kR) * kSide + (dx + kR)] = static_cast<int8_t>(d);
      const bool centre = std::abs(dx) < 8 && std::abs(dy) < 4;
      ASSERT_EQ(d == 0, centre) << dx << "," << dy;
      if (centre) continue;
      const double angle = std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
      int expected = 8;
      bool near_boundary = false;
      for (int i = 0; i < 8; ++i) {
        if (std::fabs(angle - bounds[i]) < 0.0005) near_boundary = true;
        if (angle >= bounds[i]) expected = above[i];
      }
      if (!near_boundary) {
        ASSERT_EQ(d, expected) << dx << "," << dy << " at " << angle;
      }
    }
  }
  for (int want = 0; want <= 8; ++want) {
    std::vector<bool> seen(grid.size());
    int pieces = 0;
    for (size_t start = 0; start < grid.size(); ++start) {
      if (grid[start] != want || seen[start]) continue;
      ++pieces;
      std::queue<size_t> todo;
      todo.push(start);
      seen[start] = true;
      while (!todo.empty()) {
        const size_t at = todo.front();
        todo.pop();
        const int x = static_cast<int>(at % kSide), y = static_cast<int>(at / kSide);
        const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= kSide || ny[k] >= kSide) continue;
          const size_t n = static_cast<size_t>(ny[k]) * kSide + nx[k];
          if (grid[n] == want && !seen[n]) {
            seen[n] = true;
            todo.push(n);
          }
        }
      }
    }
    EXPECT_EQ(pieces, 1) << "direction " << want;
  }
}

// The frames a still cursor brings after a gaze change, as (tick, frame) for
// every tick that asks for a repaint; ticks are counted from the one after the
// gaze change.
struct Event {
  int tick;
  int frame;
  bool operator==(const Event&) const = default;
};

std::vector<Event> StillCursorEvents(const Options& o, int gazeX, int gazeY, int ticks) {
  EyeStateRecord s = kEyeStateStart;
  EXPECT_TRUE(Tick(s, gazeX, gazeY, o));  // the gaze change
  std::vector<Event> events;
  for (int t = 1; t <= ticks; ++t) {
    if (Tick(s, gazeX, gazeY, o)) events.push_back({t, s.frame});
    EXPECT_GE(s.frame, 0);
    EXPECT_LE(s.frame, 24);
  }
  return events;
}

std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << "{" << e.tick << ", " << e.frame << "}";
}

TEST(EyeTick, AnimationAndDozingSequences) {
  auto with_doze = [](std::vector<Event> head, int end_tick) {
    // After an animation ends at end_tick, idle counting resumes at 21.
    for (int k = 0; k < 4; ++k) head.push_back({end_tick + 20 + 20 * k, 10 + k});
    return head;
  };
  struct Case {
    const char* name;
    Options options;
    int x, y;  // the still cursor
    std::vector<Event> events;
  } cases[] = {
      {"built-in blink, then dozing",
       {3, 9, 8, 10},
       40,
       9,
       with_doze(
           {{20, 9}, {21, 10}, {22, 11}, {23, 12}, {24, 13}, {25, 14}, {26, 15}, {27, 16}, {28, 9}},
           28)},
      {"dozing only", {1, 9, 8, 10}, 40, 9, {{20, 9}, {40, 10}, {60, 11}, {80, 12}, {100, 13}}},
      {"neither", {0, 9, 8, 10}, 40, 9, {}},
      {"other bits ignored", {0xFFF8, 9, 8, 10}, 40, 9, {}},
      {"frameCount 5",
       {3, 9, 5, 10},
       40,
       9,
       with_doze({{20, 9}, {21, 10}, {22, 11}, {23, 12}, {24, 13}, {25, 9}}, 25)},
      {"frameCount 7",
       {2, 9, 7, 10},
       40,
       9,
       {{20, 9}, {21, 10}, {22, 11}, {23, 12}, {24, 13}, {25, 14}, {26, 15}, {27, 9}}},
      {"frameCount 3 steps by 2", {2, 9, 3, 10}, 40, 9, {{20, 9}, {21, 11}, {22, 9}}},
      {"frameCount 4 steps by 2", {2, 9, 4, 10}, 40, 9, {{20, 9}, {21, 11}, {22, 9}}},
      {"frameCount 1", {2, 9, 1, 10}, 40, 9, {{20, 9}, {21, 9}}},
      {"frameCount 2", {2, 9, 2, 10}, 40, 9, {{20, 9}, {21, 9}}},
      {"frameCount 0 counts up from gaze frame 6",
       {2, 9, 0, 10},
       16,
       -100,
       {{20, 6}, {21, 7}, {22, 8}, {23, 9}}},
      {"second animation",
       {4, 17, 8, 10},
       40,
       9,
       {{20, 17}, {21, 18}, {22, 19}, {23, 20}, {24, 21}, {25, 22}, {26, 23}, {27, 24}, {28, 9}}},
      {"frameCount 0 up to frame 17",
       {4, 17, 0, 10},
       40,
       9,
       {{20, 4},
        {21, 5},
        {22, 6},
        {23, 7},
        {24, 8},
        {25, 9},
        {26, 10},
        {27, 11},
        {28, 12},
        {29, 13},
        {30, 14},
        {31, 15},
        {32, 16},
        {33, 9}}},
      // Options the loader never gives, read as the engine's rule says.
      {"negative frameCount counts as 0",
       {2, 9, -1, 10},
       40,
       9,
       {{20, 4}, {21, 5}, {22, 6}, {23, 7}, {24, 8}, {25, 9}}},
      {"very negative frameCount counts as 0",
       {2, 9, -32768, 10},
       40,
       9,
       {{20, 4}, {21, 5}, {22, 6}, {23, 7}, {24, 8}, {25, 9}}},
      {"frameCount above 8 counts as 8",
       {2, 17, 100, 10},
       40,
       9,
       {{20, 17}, {21, 18}, {22, 19}, {23, 20}, {24, 21}, {25, 22}, {26, 23}, {27, 24}, {28, 9}}},
      {"firstFrame other than 17 counts as 9", {2, 25, 3, 10}, 40, 9, {{20, 9}, {21, 11}, {22, 9}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StillCursorEvents(c.options, c.x, c.y, 400), c.events) << c.name;
  }
}

// A set without dozing rests on a gaze frame; when a set with dozing takes
// its place after the 20th idle tick, dozing begins at the rest frame rather
// than stepping on through the gaze frames that follow the one on screen.
TEST(EyeTick, DozingThatStartsAfterAChangeOfSetBeginsAtTheRestFrame) {
  struct Case {
    const char* name;
    int x, y;  // the still cursor
    Options after;
  } cases[] = {
      {"dozing only, looking right", 200, 9, {1, 9, 8, 10}},
      {"dozing and blink, looking right", 200, 9, {3, 9, 8, 10}},
      {"dozing and the second animation, looking up and left", -200, -200, {5, 17, 4, 10}},
      {"dozing only, just outside the centre zone", 0, 0, {1, 9, 8, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EyeStateRecord s = kEyeStateStart;
    const Options none = {0, 9, 8, 10};
    ASSERT_TRUE(Tick(s, c.x, c.y, none));
    const int gaze = s.frame;
    ASSERT_LT(gaze, 9);
    std::vector<Event> events;
    for (int t = 1; t <= 140; ++t)
      if (Tick(s, c.x, c.y, t < 30 ? none : c.after)) events.push_back({t, s.frame});
    // No animation either: its only chance, the 20th idle tick, has passed.
    EXPECT_EQ(events, (std::vector<Event>{{40, 9}, {60, 10}, {80, 11}, {100, 12}, {120, 13}}));
    EXPECT_EQ(s.animating, 0);
  }
}

TEST(EyeTick, StartsRestingAndBlinksWhenTheCursorStaysInTheCentre) {
  EyeStateRecord s = kEyeStateStart;
  for (int t = 1; t < 20; ++t) {
    EXPECT_FALSE(Tick(s, 16, 8)) << t;
    EXPECT_EQ(s.frame, 9);
  }
  EXPECT_TRUE(Tick(s, 16, 8));
  EXPECT_EQ(s.animating, 1);
  EXPECT_EQ(s.frame, 9);
}

// Moves the cursor away, lets the face rest past its blink and asks whether a
// move of the given size then wakes it.
TEST(EyeTick, WakesOnlyOnAMoveBeyondTheSensitivity) {
  struct Case {
    int move;
    bool wakes;
  } cases[] = {{10, false}, {11, true}, {0, false}, {-11, true}};
  for (const Case& c : cases) {
    EyeStateRecord s = kEyeStateStart;
    const int x = 200, y = 9;  // to the right, so moves along y stay in direction 4
    Tick(s, x, y);
    for (int t = 0; t < 60; ++t) Tick(s, x, y);
    ASSERT_EQ(s.frame, 10);
    // Split the move over both axes: the test is on |dx| + |dy|.
    const int mx = c.move / 2, my = c.move - mx;
    const bool repaint = Tick(s, x + mx, y + my);
    EXPECT_EQ(repaint, c.wakes) << c.move;
    EXPECT_EQ(s.frame, c.wakes ? 4 : 10) << c.move;
    EXPECT_EQ(s.idleTicks, c.wakes ? 0 : 53) << c.move;
  }
}

TEST(EyeTick, FirstTickAfterAnAnimationCannotWakeByMovement) {
  EyeStateRecord s = kEyeStateStart;
  Tick(s, 200, 9);
  for (int t = 0; t < 28; ++t) Tick(s, 200, 9);  // blink played and ended
  ASSERT_EQ(s.animating, 0);
  ASSERT_EQ(s.idleTicks, 20);
  EXPECT_FALSE(Tick(s, 200, 40));  // far, same direction: idleTicks is 20, not above
  EXPECT_EQ(s.idleTicks, 21);
  EXPECT_TRUE(Tick(s, 200, 9));  // the next one can
  EXPECT_EQ(s.frame, 4);
  EXPECT_EQ(s.idleTicks, 0);
}

TEST(EyeTick, NewDirectionShowsAtOnceWhileRestingButWaitsForTheAnimation) {
  EyeStateRecord s = kEyeStateStart;
  Tick(s, 200, 9);
  for (int t = 0; t < 22; ++t) Tick(s, 200, 9);  // two frames into the blink
  ASSERT_EQ(s.animating, 1);
  ASSERT_EQ(s.frame, 11);
  Tick(s, -200, 9);  // left, during the animation
  EXPECT_EQ(s.frame, 12);
  EXPECT_EQ(s.shownDirection, 4);
  EXPECT_EQ(s.lastOffset.x, -216);
  for (int t = 0; t < 5; ++t) Tick(s, -200, 9);
  EXPECT_EQ(s.animating, 0);
  EXPECT_EQ(s.frame, 9);
  Tick(s, -200, 9);
  EXPECT_EQ(s.frame, 8);

  // On closed eyes a new direction shows at the next tick.
  for (int t = 0; t < 200; ++t) Tick(s, -200, 9);
  ASSERT_EQ(s.frame, 13);
  EXPECT_TRUE(Tick(s, 16, 200));
  EXPECT_EQ(s.frame, 2);
}

// A face left alone for hours: the idle count stops at its largest value
// instead of wrapping, so it neither blinks again nor stops waking on a move.
TEST(EyeTick, LongRestNeitherBlinksAgainNorStopsWaking) {
  EyeStateRecord s = kEyeStateStart;
  Tick(s, 200, 9);
  int repaints = 0;
  for (int t = 0; t < 200000; ++t) repaints += Tick(s, 200, 9);
  EXPECT_EQ(repaints, 9 + 4);  // one blink, four lid steps
  EXPECT_EQ(s.frame, 13);
  EXPECT_EQ(s.idleTicks, INT16_MAX);
  EXPECT_TRUE(Tick(s, 200, 30));
  EXPECT_EQ(s.frame, 4);
}

TEST(EyeTick, NewOptionsTakeEffectMidAnimation) {
  EyeStateRecord s = kEyeStateStart;
  Tick(s, 200, 9);
  for (int t = 0; t < 21; ++t) Tick(s, 200, 9);
  ASSERT_EQ(s.frame, 10);
  // Another set is loaded: its first frame 17 and count 2 end the animation
  // only when frame reaches 19, stepping by 4.
  const Options other = {4, 17, 2, 10};
  Tick(s, 200, 9, other);
  EXPECT_EQ(s.frame, 14);
  Tick(s, 200, 9, other);
  EXPECT_EQ(s.frame, 18);
  Tick(s, 200, 9, other);
  EXPECT_EQ(s.frame, 9);
  EXPECT_EQ(s.animating, 0);
}

// Random cursors, far and near, and random options changing between ticks,
// including values the loader never gives: the frame stays in range.
TEST(EyeTick, FrameStaysInRangeWhateverTheOptions) {
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> any16(INT16_MIN, INT16_MAX);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> near(-40, 60);
  std::uniform_int_distribution<int> small_count(-12, 12);
  EyeStateRecord s = kEyeStateStart;
  Options o;
  int x = 40, y = 9;
  for (int t = 0; t < 2000000; ++t) {
    const int r = percent(rng);
    if (r < 1) {
      o.flags = static_cast<uint16_t>(any16(rng));
      o.firstFrame = percent(rng) < 50 ? 9 : 17;
      o.frameCount = static_cast<int16_t>(percent(rng) < 70 ? small_count(rng) : any16(rng));
      o.sensitivity = static_cast<int16_t>(percent(rng) < 70 ? near(rng) : any16(rng));
    }
    if (r < 3) {
      x = any16(rng);
      y = any16(rng);
    } else if (r < 10) {
      x = near(rng);
      y = near(rng);
    }
    Tick(s, x, y, o);
    ASSERT_TRUE(s.animating == 0 || s.animating == 1);
    ASSERT_GE(s.frame, 0) << t;
    ASSERT_LE(s.frame, s.animating ? 24 : 13) << t;
    ASSERT_GE(s.direction, 0);
    ASSERT_LE(s.direction, 8);
  }
}

}  // namespace
