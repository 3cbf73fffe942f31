// gaze.cpp: the gaze direction and the animation steps of one timer tick.
#include "engine/gaze.h"

#include <cmath>
#include <cstdlib>

EyeStateRecord EyeState = kEyeStateStart;

namespace {

// Close to pi and 180/pi but not equal to them: the sector boundaries fall
// where these two put them, a little off the multiples of 22.5 degrees.
constexpr double kHalfTurn = 3.1415926;
constexpr double kDegreesPerRadian = 57.3;
// Division by a constant is correctly rounded, so this is the double nearest
// 1/45; the sector number is a multiplication by it, not a division by 45.
constexpr double kOneFortyFifth = 1.0 / 45.0;
static_assert(kOneFortyFifth == 0.022222222222222223);

// 16-bit wrapping subtraction, done in unsigned arithmetic.
int16_t sub16(int16_t a, int16_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b)));
}

int16_t effective_frame_count(int16_t frameCount) {
  if (frameCount < 0) return 0;
  if (frameCount > kMaxFrameCount) return kMaxFrameCount;
  return frameCount;
}

}  // namespace

int16_t GazeDirection(int16_t dx, int16_t dy, GazePoint centre) {
  // The magnitudes are taken in int, so an offset of -32768 is far away, not
  // wrapped back into the centre zone.
  if (std::abs(int{dx}) < centre.x / 2 && std::abs(int{dy}) < centre.y / 2) return 0;
  const double a = std::atan2(-static_cast<double>(dy), static_cast<double>(dx));
  const double t = a + kHalfTurn;
  const double deg = kDegreesPerRadian * t;
  double v;
  if (deg <= 22.5) {
    v = 8.0;
  } else {
    v = (deg - 22.5) * kOneFortyFifth + 1.0;
  }
  return static_cast<int16_t>(v);  // truncated towards zero
}

bool EyeTick(EyeStateRecord& state, int16_t cursorX, int16_t cursorY, GazePoint centre,
             uint16_t flags, int16_t firstFrame, int16_t frameCount, int16_t sensitivity) {
  const int16_t count = effective_frame_count(frameCount);
  const int16_t first = firstFrame == 17 ? 17 : kRestFrame;

  // The offset from the centre, never 0 in either coordinate, so the
  // angle is always defined.
  int16_t dx = sub16(cursorX, centre.x);
  int16_t dy = sub16(cursorY, centre.y);
  if (dx == 0) dx = 1;
  if (dy == 0) dy = 1;

  // Direction.
  state.direction = GazeDirection(dx, dy, centre);

  // Wake test, used below. The distance is exact (int), so a large
  // move always counts as large.
  const int moved =
      std::abs(int{state.lastOffset.x} - int{dx}) + std::abs(int{state.lastOffset.y} - int{dy});
  const bool wake = state.animating == 0 && state.idleTicks > kIdleStep && moved > sensitivity;

  // The offset is remembered at every tick, also during an animation.
  state.lastOffset = {dx, dy};

  // A running animation plays to its end whatever the cursor does.
  if (state.animating == 1) {
    const int16_t step = count != 0 ? static_cast<int16_t>(kMaxFrameCount / count) : 1;
    state.frame = static_cast<int16_t>(state.frame + step);
    if (state.frame >= first + count) {
      state.animating = 0;
      state.frame = kRestFrame;
    }
    return true;
  }

  // Gaze change or wake-up.
  if (state.direction != state.shownDirection || wake) {
    state.idleTicks = 0;
    state.frame = state.direction;
    state.shownDirection = state.direction;
    return true;
  }

  // Idle tick.
  if (state.idleTicks < INT16_MAX) ++state.idleTicks;
  if (state.idleTicks % kIdleStep != 0) return false;

  // The animation starts at the 20th idle tick. With a frame count of 0
  // it counts up from the frame on screen until it reaches the first frame.
  if (state.idleTicks == kIdleStep && (flags & kFlagAnimationMask) != 0) {
    if (count != 0) state.frame = first;
    state.animating = 1;
    return true;
  }

  // Dozing: the rest frame at the 20th idle tick, then one lid step at
  // each later multiple of 20 until the eyes are closed. A gaze frame still
  // on screen then (dozing came on with another set after the 20th tick)
  // gives way to the rest frame, the first step of dozing.
  if ((flags & kFlagDoze) == 0) return false;
  if (state.idleTicks == kIdleStep || state.frame < kRestFrame) {
    state.frame = kRestFrame;
    return true;
  }
  if (state.frame < kClosedFrame) {
    ++state.frame;
    return true;
  }
  return false;
}
