// rect.h: rectangles as the layer counts them: the left and top edges are
// inside, the right and bottom edges outside.
#pragma once

#include <algorithm>

#include "platform/win.h"

namespace core {

inline bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Whether p lies in r.
inline bool contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// What two rectangles share; {0, 0, 0, 0} when they share nothing.
inline RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (empty(r)) r = {0, 0, 0, 0};
  return r;
}

}  // namespace core
