// shape_rects.h: a window's opaque pixels as rectangles for its shape.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/backend.h"

namespace x11 {

// The pixels whose alpha is not 0, as rectangles sorted by y then x, each
// band of rows with the same runs merged into one row of rectangles (the
// order and banding the shape request's YXBanded promise needs).
std::vector<display::Rect> opaque_rectangles(const uint32_t* argb, int width, int height,
                                             int stride);

}  // namespace x11
