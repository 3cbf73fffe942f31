// Whole-program tests of dragging: the window follows the pointer with the
// left button held, never leaves the screen, is placed and saved where it is
// dropped, rides in the topmost band while it moves, and the face stands
// still from the press to the release.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/headless/harness.h"

namespace {

// The window at (300, 200) on a 640 by 480 screen. Only the face's opaque
// pixels (its eyes and nose) take the mouse; the rest shows the desktop.
constexpr const char* kPlaced = "[OGLET]\nLAST_X=300\nLAST_Y=200\n";

// Things to do at given ticks of a run.
using Script = std::map<int, std::function<void()>>;

void play(harness::Run& run, Script script, std::function<void(int)> each = {}) {
  run.each_tick = [script = std::move(script), each = std::move(each)](int tick) {
    if (each) each(tick);
    if (auto it = script.find(tick); it != script.end()) it->second();
  };
}

harness::Frame eye_frame() {
  const auto eye = harness::eye_window();
  EXPECT_TRUE(eye.has_value());
  if (!eye) return {};
  return {eye->frame.x, eye->frame.y, eye->frame.width, eye->frame.height};
}

// A drag grabbed at (10, 5) in the window at (300, 200), with the pointer
// sent to (to_x, to_y): where the window lands and what is saved.
TEST(ProgramDrag, DropPlaceAndSavedKeys) {
  struct Case {
    int to_x, to_y;  // where the pointer is sent
    int left, top;   // where the window ends
    const char* saved;
  } cases[] = {
      {410, 305, 400, 300, "LAST_X=400\nLAST_Y=300\n"},
      {310, 205, 300, 200, "LAST_X=300\nLAST_Y=200\n"},      // a move is a drag, even back home
      {-50, 100, 0, 95, "LAST_X=0\nLAST_Y=95\n"},            // the left edge saves 0
      {200, -9, 190, 0, "LAST_X=190\nLAST_Y=0\n"},           // the top edge too
      {618, 100, 608, 95, "LAST_X=32767\nLAST_Y=95\n"},      // exactly width - 32: anchored
      {617, 100, 607, 95, "LAST_X=607\nLAST_Y=95\n"},        // one pixel further left: the number
      {900, 900, 608, 448, "LAST_X=32767\nLAST_Y=32767\n"},  // pushed past the corner
  };
  for (const Case& c : cases) {
    harness::Run run;
    run.settings = kPlaced;
    run.pointer_x = 310, run.pointer_y = 205;
    run.ticks = 6;
    harness::Frame during, after;
    play(run, {{1, [] { headless::press(1); }},
               {2, [&] { headless::move_pointer(c.to_x, c.to_y); }},
               {3,
                [&] {
                  during = eye_frame();
                  headless::release(1);
                }},
               {4, [&] { after = eye_frame(); }}});
    EXPECT_EQ(run.go(), 0);
    EXPECT_EQ(during.x, c.left) << c.to_x << "," << c.to_y;
    EXPECT_EQ(during.y, c.top) << c.to_x << "," << c.to_y;
    EXPECT_EQ(after.x, c.left) << c.to_x << "," << c.to_y;
    EXPECT_EQ(after.y, c.top) << c.to_x << "," << c.to_y;
    EXPECT_EQ(run.ini(), std::string("[OGLET]\n") + c.saved) << c.to_x << "," << c.to_y;
  }
}

// The release comes in with the last move, before the program has handled
// it: the window is dropped where the pointer is, not a step further on.
TEST(ProgramDrag, ReleaseThatComesWithTheLastMoveDropsAtThePointer) {
  const struct Case {
    int to_x, to_y;
    int left, top;
    const char* saved;
  } cases[] = {
      {410, 305, 400, 300, "LAST_X=400\nLAST_Y=300\n"},
      {900, 305, 608, 300, "LAST_X=32767\nLAST_Y=300\n"},
  };
  for (const Case& c : cases) {
    harness::Run run;
    run.settings = kPlaced;
    run.pointer_x = 310, run.pointer_y = 205;
    run.ticks = 6;
    harness::Frame after;
    play(run, {{1, [] { headless::press(1); }},
               {2, [] { headless::move_pointer(360, 255); }},
               {3,
                [&] {
                  headless::move_pointer(c.to_x, c.to_y);
                  headless::release(1);
                }},
               {4, [&] { after = eye_frame(); }}});
    EXPECT_EQ(run.go(), 0);
    EXPECT_EQ(after.x, c.left) << c.to_x << "," << c.to_y;
    EXPECT_EQ(after.y, c.top) << c.to_x << "," << c.to_y;
    EXPECT_EQ(run.ini(), std::string("[OGLET]\n") + c.saved) << c.to_x << "," << c.to_y;
  }
}

// The pointer is held where the whole window stays on the screen, and is
// free again after the release.
TEST(ProgramDrag, ClipKeepsTheWholeWindowOnTheScreen) {
  harness::Run run;
  run.settings = kPlaced;
  run.pointer_x = 320, run.pointer_y = 210;  // grabbed at (20, 10), on an eye
  run.ticks = 12;
  std::optional<display::Rect> clip_during, clip_after;
  std::vector<harness::Frame> frames;
  const POINT pushes[] = {{-100, -100}, {2000, -100}, {2000, 2000}, {-100, 2000}};
  Script script = {{1, [] { headless::press(1); }},
                   {6,
                    [&] {
                      clip_during = headless::confine_rect();
                      headless::release(1);
                    }},
                   {7, [&] { clip_after = headless::confine_rect(); }}};
  for (int k = 0; k < 4; ++k) {
    script[2 + k] = [&, k] { headless::move_pointer(pushes[k].x, pushes[k].y); };
  }
  play(run, script, [&](int tick) {
    if (tick >= 3 && tick <= 6) frames.push_back(eye_frame());
  });
  EXPECT_EQ(run.go(), 0);
  ASSERT_TRUE(clip_during.has_value());
  // left grabX, top grabY, right width + grabX - 31, bottom height + grabY - 31
  EXPECT_EQ(clip_during->x, 20);
  EXPECT_EQ(clip_during->y, 10);
  EXPECT_EQ(clip_during->x + clip_during->width, 640 + 20 - 31);
  EXPECT_EQ(clip_during->y + clip_during->height, 480 + 10 - 31);
  EXPECT_FALSE(clip_after.has_value());
  ASSERT_EQ(frames.size(), 4u);
  const harness::Frame corners[] = {
      {0, 0, 32, 32}, {608, 0, 32, 32}, {608, 448, 32, 32}, {0, 448, 32, 32}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(frames[k].x, corners[k].x) << "push " << k;
    EXPECT_EQ(frames[k].y, corners[k].y) << "push " << k;
  }
  EXPECT_EQ(run.ini(), "[OGLET]\nLAST_X=0\nLAST_Y=32767\n");
}

// In the topmost band while moving; afterwards only when TOPMOST asks.
TEST(ProgramDrag, TopmostBandDuringAndAfterTheDrag) {
  for (const bool topmost : {false, true}) {
    harness::Run run;
    run.settings = std::string(kPlaced) + (topmost ? "TOPMOST=1\n" : "");
    run.pointer_x = 310, run.pointer_y = 205;
    run.ticks = 8;
    std::vector<bool> band;
    play(run,
         {{1, [] { headless::press(1); }},
          {2, [] { headless::move_pointer(350, 250); }},
          {3, [] { headless::move_pointer(360, 260); }},
          {4, [] { headless::release(1); }}},
         [&](int) { band.push_back(harness::eye_window()->topmost); });
    EXPECT_EQ(run.go(), 0);
    // ticks 0..7: before the press, pressed, moving twice, released...
    const std::vector<bool> expected = {topmost, topmost, topmost, true,
                                        true,    topmost, topmost, topmost};
    EXPECT_EQ(band, expected) << "TOPMOST " << topmost;
  }
}

// A drop after the screen width changed and before any paint saw the new
// width is not kept: the window goes back to its saved place, against the
// new screen, and nothing is written.
TEST(ProgramDrag, DropAfterAScreenWidthChangeGoesToTheSavedPlace) {
  harness::Run run;
  run.settings = "[OGLET]\nLAST_X=32767\nLAST_Y=200\n";
  run.pointer_x = 618, run.pointer_y = 205;  // the window at (608, 200)
  run.ticks = 6;
  harness::Frame after;
  play(run, {{1, [] { headless::press(1); }},
             {2, [] { headless::move_pointer(400, 300); }},
             {3,
              [] {
                headless::set_screen_size(800, 600);
                headless::release(1);
              }},
             {4, [&] { after = eye_frame(); }}});
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(after.x, 768);
  EXPECT_EQ(after.y, 200);
  EXPECT_EQ(run.ini(), run.settings);
}

// From the press to the release the animation does not run at all: the
// pointer rests beside the face for far longer than it takes to blink, and
// nothing changes, neither for a click nor for a drag.
TEST(ProgramDrag, TicksDoNothingFromPressToRelease) {
  for (const bool drag : {false, true}) {
    harness::Run run;
    run.settings = kPlaced;
    run.pointer_x = 305, run.pointer_y = 210;  // on the left eye
    run.ticks = 40;
    std::vector<EyeStateRecord> states;
    Script script = {{2, [] { headless::press(1); }}, {35, [] { headless::release(1); }}};
    if (drag) script[3] = [] { headless::move_pointer(402, 330); };
    play(run, script, [&](int tick) {
      if (tick >= 4 && tick <= 35) states.push_back(EyeState);
    });
    EXPECT_EQ(run.go(), 0);
    ASSERT_FALSE(states.empty());
    for (const EyeStateRecord& s : states) {
      EXPECT_EQ(s.idleTicks, states.front().idleTicks) << "drag " << drag;
      EXPECT_EQ(s.frame, states.front().frame) << "drag " << drag;
      EXPECT_EQ(s.lastOffset.x, states.front().lastOffset.x) << "drag " << drag;
      EXPECT_EQ(s.lastOffset.y, states.front().lastOffset.y) << "drag " << drag;
    }
  }
}

}  // namespace
