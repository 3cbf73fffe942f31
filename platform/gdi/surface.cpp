// surface.cpp: the 32-bit pixel surfaces that windows and bitmaps draw into.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

void Surface::resize(int w, int h) {
  width = std::max(w, 0) * scale;
  height = std::max(h, 0) * scale;
  pixels.assign(size_t(width) * height, 0);
  ++shape_version;
  ++pixel_version;
}

}  // namespace gdi
