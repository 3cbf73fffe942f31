// gaze.cpp: the gaze direction and the animation steps of one timer tick.
#include "engine/gaze.h"

#include <cstdlib>

EyeStateRecord EyeState = kEyeStateStart;

namespace {

// The angle of (dx, -dy) in degrees is taken as 57.3 * (angle + 3.1415926):
// close to 180/pi and pi but not equal to them, so the eight sector
// boundaries (where that number of degrees is 22.5, 67.5, ... 337.5) fall a
// little off the odd multiples of 22.5 degrees. Each boundary is kept as the
// unit vector at its angle, cos and sin of (22.5 + 45k) / 57.3 - 3.1415926,
// and an offset is placed by the side of each boundary it lies on: the same
// sector as measuring the angle, for every 16-bit offset, without a call
// into the maths library (which the program would otherwise load at start
// for this alone).
struct Boundary {
  double c, s;
};
constexpr Boundary kSectorStart[8] = {
    {-0.9238905805952567, -0.38265675884186273},  // sector 1 starts here
    {-0.38276355003826823, -0.9238463426144534},  // 2
    {0.3825498635056905, -0.9239348472331681},    // 3
    {0.9238020512539183, -0.38287043513315666},   // 4
    {0.9239791015031507, 0.3824429630486491},     // 5
    {0.38297731510288513, 0.923757747527232},     // 6
    {-0.38233605747216914, 0.9240233434046123},   // 7
    {-0.9237134314349879, 0.3830841899460221},    // 8, on through the left to sector 1
};

// Positive when (x, y) lies anticlockwise of the boundary, within half a turn.
double side_of(const Boundary& b, double x, double y) { return b.c * y - b.s * x; }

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
  // No offset at all has the angle 0 (of (+0, -0)), which is in sector 4.
  if (dx == 0 && dy == 0) return 4;
  const double x = dx, y = -static_cast<double>(dy);
  // Sectors 1 to 7 are each the wedge from their boundary up to the next one,
  // less than half a turn wide; an offset exactly on sector 1's start belongs
  // to 8. What is in none of them is sector 8, across the negative x axis.
  for (int k = 0; k < 7; ++k) {
    const double from = side_of(kSectorStart[k], x, y);
    if ((k == 0 ? from > 0 : from >= 0) && side_of(kSectorStart[k + 1], x, y) < 0)
      return static_cast<int16_t>(k + 1);
  }
  return 8;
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
