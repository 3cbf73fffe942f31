// gaze.h: the eye engine. Once per timer tick EyeTick turns the cursor's
// position into the frame the eye window shows: one of nine gaze frames, the
// rest frame, a dozing step or a frame of the eye set's animation. Pure logic,
// no platform call; the window procedure feeds it and repaints on its answer.
#pragma once

#include <cstdint>

// A point in the eye window's client coordinates, or an offset from EyeCentre.
struct GazePoint {
  int16_t x;
  int16_t y;
};

// The engine's whole state; every field is a signed 16-bit number.
struct EyeStateRecord {
  int16_t direction;       // direction found at the latest tick, 0 to 8
  int16_t shownDirection;  // direction last put on screen by a gaze change
  int16_t idleTicks;       // ticks since the last gaze change or wake-up
  int16_t frame;           // frame to paint: 0 to 24, 0 to 13 when not animating
  int16_t animating;       // 1 while an animation plays
  GazePoint lastOffset;    // offset from EyeCentre at the previous tick
};

// Start values: resting on frame 9, nothing shown yet.
constexpr EyeStateRecord kEyeStateStart = {0, 0, 0, 9, 0, {0, 0}};

// The running copy's engine state; only EyeTick writes it.
extern EyeStateRecord EyeState;

// Frames the engine uses.
constexpr int16_t kRestFrame = 9;
constexpr int16_t kClosedFrame = 13;
constexpr int16_t kIdleStep = 20;  // idle ticks between animation and dozing steps
constexpr int16_t kMaxFrameCount = 8;

// Animation option bits of an eye set's flags.
constexpr uint16_t kFlagDoze = 1;
constexpr uint16_t kFlagAnimationMask = 6;

// The direction, 0 to 8, of an offset (dx, dy) from the centre: 0 inside the
// centre zone of half the centre's coordinates, else one of eight sectors
// counted from down-left (1) round through down, right and up to left (8).
int16_t GazeDirection(int16_t dx, int16_t dy, GazePoint centre);

// One timer tick. cursorX and cursorY are the cursor in the window's client
// coordinates; flags, firstFrame and frameCount are the active eye set's
// animation options, sensitivity the largest move (|dx| + |dy| between two
// ticks) that does not wake a resting face. Returns true when the window must
// be repainted.
//
// The eye-set loader hands this only firstFrame 9 or 17 and frameCount 0 to
// 8, except that a negative MOREFLAGS passes through it unchanged. So that
// frame stays within 0 to 24 whatever it is given, the options are read thus:
//   - a negative frameCount counts as 0 (the counting-up animation, as for a
//     MOREFLAGS that is not a number), both where the animation starts and
//     in its step and end test; a negative step would walk frame below 0;
//   - a frameCount above 8 counts as 8, as the loader makes it; a step of 0
//     would never end the animation;
//   - a firstFrame other than 17 counts as 9, the loader's other value.
// When dozing is on and a later multiple of 20 idle ticks finds a gaze frame
// (below 9) on screen, frame goes to the rest frame 9, the first step of
// dozing, rather than up by one. Only a change of eye set between two ticks
// brings this about (a set without dozing rests on its gaze frame, and one
// with dozing takes its place after the 20th tick); stepping up would turn
// the eyes through the gaze frames that follow while the cursor stands still.
// idleTicks stops counting at 32767 instead of wrapping: a face left resting
// for hours must still wake on a small move (the wake test needs idleTicks
// above 20), and must not blink again when the count comes round.
bool EyeTick(EyeStateRecord& state, int16_t cursorX, int16_t cursorY, GazePoint centre,
             uint16_t flags, int16_t firstFrame, int16_t frameCount, int16_t sensitivity);
