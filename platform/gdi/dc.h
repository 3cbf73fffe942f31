// dc.h: device contexts, for the drawing code in platform/gdi/.
//
// A DC draws into one Surface: a window's (made by the window manager with
// create_surface_dc) or the bitmap selected into a memory DC. Logical
// coordinates are surface coordinates less the origin; nothing is drawn
// outside the clip rectangle or the surface.
#pragma once

#include <cstdint>

#include "platform/gdi/objects.h"

namespace gdi::detail {

struct Dc {
  Surface* surface = nullptr;
  int origin_x = 0;
  int origin_y = 0;
  RECT clip{};              // in surface coordinates, right and bottom exclusive
  bool memory = false;      // made by CreateCompatibleDC
  bool monochrome = false;  // draws into a monochrome bitmap
  uintptr_t brush = 0;
  uintptr_t pen = 0;
  uintptr_t font = 0;
  uintptr_t bitmap = 0;  // memory DCs only
  uint32_t text_rgb = 0x000000;
  uint32_t bk_rgb = 0xFFFFFF;
  int bk_mode = OPAQUE;
};

Dc* dc(HDC handle);

// The part of the surface a DC may draw in: its clip cut to the surface.
RECT drawable(const Dc& dc);

}  // namespace gdi::detail
