// placement.h: keeping the eye window on the screen and where the user left
// it. A window left against the right or bottom edge is saved as EdgeAnchor
// and so comes back against that edge on any screen size.
#pragma once

#include <cstdint>

#include "platform/win.h"

// The window's position and the screen limits it was computed for, in screen
// pixels, all starting at 0.
struct PlacementRecord {
  int16_t left;        // left edge as last placed
  int16_t top;         // top edge as last placed
  int16_t anchorLeft;  // left, or EdgeAnchor at the right edge: saved as LAST_X
  int16_t anchorTop;   // top, or EdgeAnchor at the bottom edge: saved as LAST_Y
  int16_t maxLeft;     // screen width - 32 when last computed
  int16_t maxTop;      // screen height - 32 when last computed
};
extern PlacementRecord Placement;

// Larger than any limit: clamped, it becomes the right or bottom edge of the
// screen in use.
constexpr int16_t EdgeAnchor = 32767;

// Places the window at (x, y), kept wholly on the screen; an x of -1 asks for
// the saved position (LAST_X, LAST_Y). When the screen width differs from the
// one the limits were computed for (or they never were), the limits are
// computed again and the saved position is read and applied whatever was
// asked. Otherwise, with force and save both off, nothing at all is done.
// The window is moved when force is on or the position changed; with save on
// the anchored position is written as LAST_X and LAST_Y.
void PlaceEyeWindow(HWND window, int16_t x, int16_t y, bool force, bool save);
