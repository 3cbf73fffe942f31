// dc.h: device contexts, for the drawing code in platform/gdi/.
//
// A DC draws into one Surface: a window's (made by the window manager with
// create_surface_dc) or the bitmap selected into a memory DC. Logical
// coordinates times the surface's scale are device coordinates, and device
// coordinates less the origin are the surface's pixels; nothing is drawn
// outside the clip rectangle or the surface. At a scale above 1 a pixel the
// program names is scale by scale of the surface's, so lines and fills grow
// with it, pictures are drawn by whole blocks and text at the surface's
// resolution.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/objects.h"

namespace gdi::detail {

struct Dc {
  Surface* surface = nullptr;
  int scale = 1;     // the surface's
  int origin_x = 0;  // in the surface's pixels
  int origin_y = 0;
  RECT clip{};              // in the surface's pixels, right and bottom exclusive
  bool memory = false;      // made by CreateCompatibleDC
  bool monochrome = false;  // draws into a monochrome bitmap
  uintptr_t brush = 0;
  uintptr_t pen = 0;
  uintptr_t font = 0;
  uintptr_t bitmap = 0;  // memory DCs only
  // The selected bitmap's palette when it has one: the surface then holds
  // palette indices (see Bitmap).
  const std::vector<uint32_t>* palette = nullptr;
  uint32_t text_rgb = 0x000000;
  uint32_t bk_rgb = 0xFFFFFF;
  int bk_mode = OPAQUE;
};

Dc* dc(HDC handle);

// The part of the surface a DC may draw in: its clip cut to the surface.
RECT drawable(const Dc& dc);

// What a pixel of the DC's surface holds and what colour that is. In colour
// surfaces a pixel is its colour (0x00RRGGBB in the low 24 bits); in
// monochrome bitmaps black or white; in bitmaps with a palette an index.
// value_mask gives the bits a pixel's value uses, value_of_color the value
// that stands for a colour (the nearest palette entry, the nearer of black
// and white), color_of_value the colour of a value.
uint32_t value_mask(const Dc& dc);
uint32_t value_of_color(const Dc& dc, uint32_t rgb);
uint32_t color_of_value(const Dc& dc, uint32_t value);

}  // namespace gdi::detail
