// draw_icon.cpp: DrawIcon, an icon drawn through its masks.
//
// For each pixel, destination = (destination AND mask) XOR colour. A mask bit
// of 1 keeps the destination, alpha included: with a colour of 0 the pixel
// stays exactly as it was, so a transparent window stays transparent there.
// A mask bit of 0 makes the pixel the icon's colour, opaque.
#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/out_of_memory.h"
#include "platform/gdi/dc.h"

using namespace gdi::detail;

namespace {

// One pixel: mask bit 1 keeps the old pixel, 0 starts from opaque black; the
// colour is XORed in.
inline uint32_t icon_pixel(uint32_t old, uint8_t mask, uint32_t color) {
  const uint32_t keep = 0u - uint32_t(mask != 0);
  return ((old & keep) | (~keep & 0xFF000000u)) ^ (color & 0xFFFFFF);
}

// One row of the icon over one row of pixels; returns the OR of old ^ new.
uint32_t draw_row(uint32_t* row, const uint8_t* mask, const uint32_t* color, int64_t n) {
  uint32_t diff = 0;
  int64_t i = 0;
#if defined(__SSE2__)
  // Sixteen pixels at a time: the sixteen mask bytes widen to four masks of
  // four pixels each.
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u)), rgb = _mm_set1_epi32(0xFFFFFF);
  __m128i diff4 = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    __m128i paint =
        _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(mask + i)), _mm_setzero_si128());
    __m128i lo = _mm_unpacklo_epi8(paint, paint), hi = _mm_unpackhi_epi8(paint, paint);
    const __m128i masks[4] = {_mm_unpacklo_epi16(lo, lo), _mm_unpackhi_epi16(lo, lo),
                              _mm_unpacklo_epi16(hi, hi), _mm_unpackhi_epi16(hi, hi)};
    for (int j = 0; j < 4; ++j) {
      __m128i* at = (__m128i*)(row + i + 4 * j);
      __m128i old = _mm_loadu_si128(at);
      __m128i c = _mm_and_si128(_mm_loadu_si128((const __m128i*)(color + i + 4 * j)), rgb);
      __m128i base = _mm_or_si128(_mm_andnot_si128(masks[j], old), _mm_and_si128(masks[j], alpha));
      __m128i now = _mm_xor_si128(base, c);
      diff4 = _mm_or_si128(diff4, _mm_xor_si128(old, now));
      _mm_storeu_si128(at, now);
    }
  }
  alignas(16) uint32_t lanes[4];
  _mm_store_si128((__m128i*)lanes, diff4);
  diff = lanes[0] | lanes[1] | lanes[2] | lanes[3];
#endif
  for (; i < n; ++i) {
    const uint32_t old = row[i], now = icon_pixel(old, mask[i], color[i]);
    diff |= old ^ now;
    row[i] = now;
  }
  return diff;
}

// One row of the icon over the surface's row, for any kind of surface: a
// bitmap of palette indices has the icon drawn over its colours and each
// result given its nearest entry; a monochrome one takes the nearer of black
// and white. Returns the bits that changed.
uint32_t draw_span(const Dc& d, uint32_t* row, const uint8_t* mask, const uint32_t* color,
                   int64_t n) {
  if (!d.palette && !d.monochrome) return draw_row(row, mask, color, n);
  uint32_t diff = 0;
  for (int64_t ix = 0; ix < n; ++ix) {
    const uint32_t old = row[ix];
    const uint32_t drawn =
        d.palette ? icon_pixel(0xFF000000u | color_of_value(d, old), mask[ix], color[ix])
                  : icon_pixel(old, mask[ix], color[ix]);
    const uint32_t now =
        0xFF000000u | (d.palette ? value_of_color(d, drawn) : to_monochrome(drawn));
    diff |= old ^ now;
    row[ix] = now;
  }
  return diff;
}

// A change of pixels, and of the shape when an alpha bit changed.
void note_change(gdi::Surface& s, uint32_t diff) {
  if (diff) {
    ++s.pixel_version;
    if (diff >> 24) ++s.shape_version;
  }
}

// The icon at a scale above 1: each of its pixels a block of the surface's,
// each row widened once and drawn as often as the block is high.
BOOL draw_scaled(Dc& d, const gdi::IconImage& image, int64_t left, int64_t top, const RECT& area) {
  const int f = d.scale;
  const int64_t w = int64_t(image.width) * f, h = int64_t(image.height) * f;
  const int64_t x0 = std::max<int64_t>(0, area.left - left);
  const int64_t y0 = std::max<int64_t>(0, area.top - top);
  const int64_t x1 = std::min<int64_t>(w, area.right - left);
  const int64_t y1 = std::min<int64_t>(h, area.bottom - top);
  if (x0 >= x1 || y0 >= y1) return TRUE;
  const int64_t n = x1 - x0;
  static std::vector<uint8_t> mask;
  static std::vector<uint32_t> color;
  mask.resize(size_t(n));
  color.resize(size_t(n));
  gdi::Surface& s = *d.surface;
  uint32_t diff = 0;
  int64_t widened = -1;
  for (int64_t py = y0; py < y1; ++py) {
    const int64_t iy = py / f;
    if (iy != widened) {
      for (int64_t i = 0; i < n; ++i) {
        const size_t at = size_t(iy) * image.width + size_t((x0 + i) / f);
        mask[i] = image.and_mask[at];
        color[i] = image.xor_rgb[at];
      }
      widened = iy;
    }
    uint32_t* row = s.pixels.data() + size_t(top + py) * s.width + left + x0;
    diff |= draw_span(d, row, mask.data(), color.data(), n);
  }
  note_change(s, diff);
  return TRUE;
}

}  // namespace

BOOL DrawIcon(HDC handle, int x, int y, HICON icon) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Dc* d = dc(handle);
    const gdi::IconImage* image = gdi::icon_image(icon);
    if (!d || !image) return FALSE;
    const int w = image->width, h = image->height;
    if (w <= 0 || h <= 0 || image->and_mask.size() < size_t(w) * h ||
        image->xor_rgb.size() < size_t(w) * h)
      return FALSE;
    gdi::Surface& s = *d->surface;
    RECT area = drawable(*d);
    const int f = d->scale;
    const int64_t left = int64_t(x) * f + d->origin_x, top = int64_t(y) * f + d->origin_y;
    if (f > 1) return draw_scaled(*d, *image, left, top, area);
    // The part of the icon inside the drawable area, in icon coordinates.
    const int64_t x0 = std::max<int64_t>(0, area.left - left);
    const int64_t y0 = std::max<int64_t>(0, area.top - top);
    const int64_t x1 = std::min<int64_t>(w, area.right - left);
    const int64_t y1 = std::min<int64_t>(h, area.bottom - top);
    if (x0 >= x1 || y0 >= y1) return TRUE;
    const int64_t n = x1 - x0;
    const size_t width = size_t(s.width);
    uint32_t diff = 0;
    for (int64_t iy = y0; iy < y1; ++iy) {
      const uint8_t* mask = image->and_mask.data() + size_t(iy) * w + x0;
      const uint32_t* color = image->xor_rgb.data() + size_t(iy) * w + x0;
      uint32_t* row = s.pixels.data() + size_t(top + iy) * width + left + x0;
      diff |= draw_span(*d, row, mask, color, n);
    }
    note_change(s, diff);
    return TRUE;
  });
}
