// draw_icon.cpp: DrawIcon, an icon drawn through its masks.
//
// For each pixel, destination = (destination AND mask) XOR colour. A mask bit
// of 1 keeps the destination, alpha included: with a colour of 0 the pixel
// stays exactly as it was, so a transparent window stays transparent there.
// A mask bit of 0 makes the pixel the icon's colour, opaque.
#include <algorithm>

#include "platform/gdi/dc.h"

using namespace gdi::detail;

BOOL DrawIcon(HDC handle, int x, int y, HICON icon) {
  Dc* d = dc(handle);
  const gdi::IconImage* image = gdi::icon_image(icon);
  if (!d || !image) return FALSE;
  const int w = image->width, h = image->height;
  if (w <= 0 || h <= 0 || image->and_mask.size() < size_t(w) * h ||
      image->xor_rgb.size() < size_t(w) * h)
    return FALSE;
  gdi::Surface& s = *d->surface;
  RECT area = drawable(*d);
  const int64_t left = int64_t(x) + d->origin_x, top = int64_t(y) + d->origin_y;
  // The part of the icon inside the drawable area, in icon coordinates.
  const int64_t x0 = std::max<int64_t>(0, area.left - left);
  const int64_t y0 = std::max<int64_t>(0, area.top - top);
  const int64_t x1 = std::min<int64_t>(w, area.right - left);
  const int64_t y1 = std::min<int64_t>(h, area.bottom - top);
  if (x0 >= x1 || y0 >= y1) return TRUE;
  const bool mono = d->monochrome;
  uint32_t diff = 0;
  for (int64_t iy = y0; iy < y1; ++iy) {
    const uint8_t* mask = image->and_mask.data() + size_t(iy) * w;
    const uint32_t* color = image->xor_rgb.data() + size_t(iy) * w;
    uint32_t* row = s.pixels.data() + size_t(top + iy) * s.width + left;
    for (int64_t ix = x0; ix < x1; ++ix) {
      const uint32_t keep = mask[ix] ? 0xFFFFFFFFu : 0u;
      const uint32_t old = row[ix];
      uint32_t now = ((old & keep) | (~keep & 0xFF000000u)) ^ (color[ix] & 0xFFFFFF);
      if (mono) now = 0xFF000000u | to_monochrome(now);
      diff |= old ^ now;
      row[ix] = now;
    }
  }
  if (diff) {
    ++s.pixel_version;
    if (diff >> 24) ++s.shape_version;
  }
  return TRUE;
}
