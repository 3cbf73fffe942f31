// objects.h: GDI's drawing objects (brushes, pens, fonts, bitmaps) and the
// tables behind their handles, for the rest of platform/gdi/.
//
// Stock objects live in the same tables as made ones, flagged as stock: they
// are valid handles everywhere, never deleted and not counted as live.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/handles.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi::detail {

struct Brush {
  uint32_t rgb = 0;     // 0x00RRGGBB
  bool hollow = false;  // NULL_BRUSH: paints nothing
  bool stock = false;
  int selections = 0;  // DCs it is selected into
};

struct Pen {
  uint32_t rgb = 0;
  bool hollow = false;
  bool stock = false;
  int selections = 0;
};

class RealFont;
struct Font {
  LOGFONT description{};
  bool stock = false;
  int selections = 0;
  std::shared_ptr<RealFont> realised;  // made at the first text drawn or measured
  int realised_scale = 1;              // for a surface of this scale (gdi/dc.h)
};

struct Bitmap {
  Surface surface;  // always opaque
  // One bit per pixel: every pixel is black (0) or white (1), stored as
  // opaque 0xFF000000 or 0xFFFFFFFF so the raster code reads both kinds alike.
  bool monochrome = false;
  // A bitmap with a palette (2, 16 or 256 colours, 0x00RRGGBB) holds in each
  // pixel an index into it (opaque, 0xFF000000 | index), as a bitmap of that
  // depth does on the original platform: raster operations in its memory DC
  // work on the index bits, and copies to other surfaces take each pixel's
  // colour from the palette.
  std::vector<uint32_t> palette;
  bool stock = false;
  uintptr_t selected_in = 0;  // the memory DC holding it, or 0
};

Brush* brush(uintptr_t handle);
Pen* pen(uintptr_t handle);
Font* font(uintptr_t handle);
Bitmap* bitmap(uintptr_t handle);

// Makes a counted font handle, or 0 when the table is full.
uintptr_t add_font(std::unique_ptr<Font> font);

// The kind a GDI handle names (brush, pen, font, bitmap, dc...), from its
// value alone; core::Kind::count_ for anything else.
core::Kind kind_of(uintptr_t handle);

// The stock objects a new DC starts with.
uintptr_t stock_handle(int object);
// The 1 by 1 monochrome bitmap of a fresh memory DC.
uintptr_t default_bitmap();
// Makes a counted bitmap, black, or 0 when the size is out of reach; a width
// or height of 0 gives the stock 1 by 1 monochrome bitmap.
uintptr_t new_bitmap(int width, int height, bool monochrome);
// Takes a made bitmap into the table: its handle, or 0 when the table is full
// or the bitmap is empty or larger than new_bitmap would make.
uintptr_t add_bitmap(std::unique_ptr<Bitmap> bitmap);

// 0x00BBGGRR (COLORREF) to 0x00RRGGBB and back; the top byte of a COLORREF is
// ignored.
inline uint32_t rgb_of(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF colorref_of(uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
// Black or white, whichever is nearer in brightness.
inline uint32_t to_monochrome(uint32_t rgb) {
  uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFF : 0;
}

}  // namespace gdi::detail
