// scale.h: the one whole-number factor between the layer's pixels and the
// display's, for screens of high density.
//
// A program of the layer works in its own (logical) pixels whatever the
// screen: at a factor of 2 the screen it sees is half the display's width
// and height, and every one of its pixels is two by two of the display's.
// The factor is chosen once, when the layer starts (kernel/startup.cpp):
// from the command line, else from OGLET_SCALE in the environment, else from
// the desktop's setting of dots per inch (Xft.dpi in the X resources).
//
// backend() hands the layer the back end through a translation that
// multiplies every place and size on the way to the display and divides
// every position that comes from it; pixels pass unchanged, since the layer
// draws at the display's resolution (gdi/dc.h). At a factor of 1 backend()
// is the back end itself, so an unscaled run costs nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/display/backend.h"

namespace display {

// The largest factor taken: a 32-pixel face is then 256 pixels wide.
constexpr int kMaxScale = 8;

// The factor of this run: 1 until the layer starts, and again after it ends.
int scale();
void set_scale(int factor);

// The factor for a desktop's dots per inch: 96 per step, to the nearest
// step, half-way going up (144 gives 2, 143 gives 1; 192 gives 2, 240 gives
// 3, 288 gives 3), never below 1 nor above kMaxScale. 0 (the desktop says
// nothing) gives 1.
int scale_for_dpi(double dpi);

// The value of Xft.dpi in the text of an X resource database (the root
// window's RESOURCE_MANAGER), or 0 when it names none or an unreadable one.
double dpi_from_resources(std::string_view resources);

// A factor as a person writes it (in an option or the environment): a whole
// number from 1 to kMaxScale, or nothing.
std::optional<int> parse_scale(std::string_view text);

// Scale conversions. Positions from the display are divided downwards, so a
// display pixel falls in the logical pixel that covers it, negative ones
// included.
inline int to_device(int v, int factor) { return v * factor; }
inline int to_logical(int v, int factor) {
  return v >= 0 ? v / factor : -((-v + factor - 1) / factor);
}
// Sizes from the display are divided upwards, so what the display shows
// fits in what the layer counts.
inline int to_logical_size(int v, int factor) { return v > 0 ? (v + factor - 1) / factor : v; }

}  // namespace display
