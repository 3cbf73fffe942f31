// text_render.cpp: glyphs blended onto a surface in the text colour.
//
// Coverage mixes the text colour into the pixel beneath it. A transparent
// pixel of a window (where the desktop shows through) has no colour to mix
// with, so it takes the text colour where the glyph covers it at least half
// and stays transparent elsewhere. A monochrome bitmap takes the text
// colour, as black or white, where a glyph covers at least half a pixel.
#include "platform/gdi/text_render.h"

#include <algorithm>
#include <cstring>

#include "platform/core/text.h"

namespace gdi::detail {
namespace {

void note(Surface& s, uint32_t diff) {
  if (!diff) return;
  ++s.pixel_version;
  if (diff >> 24) ++s.shape_version;
}

inline uint32_t mix(uint32_t old, uint32_t rgb, uint32_t a) {
  uint32_t inv = 255 - a;
  uint32_t r = (((old >> 16) & 0xFF) * inv + ((rgb >> 16) & 0xFF) * a + 127) / 255;
  uint32_t g = (((old >> 8) & 0xFF) * inv + ((rgb >> 8) & 0xFF) * a + 127) / 255;
  uint32_t b = ((old & 0xFF) * inv + (rgb & 0xFF) * a + 127) / 255;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Blends a coverage block whose top left is at (sx, sy) in the surface; a
// null coverage is a solid block.
uint32_t blend(Surface& s, const RECT& clip, int64_t sx, int64_t sy, int64_t w, int64_t h,
               const uint8_t* coverage, int stride, uint32_t rgb, bool monochrome) {
  const int x0 = int(std::max<int64_t>(sx, clip.left)),
            x1 = int(std::min<int64_t>(sx + w, clip.right));
  const int y0 = int(std::max<int64_t>(sy, clip.top)),
            y1 = int(std::min<int64_t>(sy + h, clip.bottom));
  uint32_t diff = 0;
  const uint32_t solid = 0xFF000000u | (monochrome ? to_monochrome(rgb) : rgb);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = s.pixels.data() + size_t(y) * s.width;
    const uint8_t* cov = coverage ? coverage + size_t(y - sy) * stride : nullptr;
    for (int x = x0; x < x1; ++x) {
      const uint32_t a = cov ? cov[x - sx] : 255;
      if (a == 0) continue;
      const uint32_t old = row[x];
      uint32_t now;
      if (a == 255)
        now = solid;
      else if (monochrome || (old >> 24) == 0)
        now = a >= 128 ? solid : old;
      else
        now = mix(old, rgb, a);
      diff |= old ^ now;
      row[x] = now;
    }
  }
  return diff;
}

}  // namespace

bool decode(LPCSTR text, int count, std::u32string& out) {
  out.clear();
  if (count == -1) {
    if (!text) return false;
    out = core::decode_text(std::string_view(text));
    return true;
  }
  if (count < 0) return false;
  if (count == 0) return true;
  if (!text) return false;
  out = core::decode_text(std::string_view(text, size_t(count)));
  return true;
}

int64_t advance_past(RealFont& font, char32_t c, int64_t x, int tab_stop) {
  if (c == U'\t') {
    if (tab_stop <= 0) return x + font.advance(U' ');
    return (x / tab_stop + 1) * tab_stop;
  }
  return x + font.advance(c);
}

int64_t run_width(RealFont& font, std::u32string_view run, int tab_stop) {
  int64_t x = 0;
  for (char32_t c : run) x = advance_past(font, c, x, tab_stop);
  return x;
}

LONG to_long(int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void fill_rgb(Dc& d, int64_t left, int64_t top, int64_t right, int64_t bottom, const RECT& clip,
              uint32_t rgb) {
  if (!d.surface) return;
  const int64_t l = std::max<int64_t>(left + d.origin_x, clip.left);
  const int64_t t = std::max<int64_t>(top + d.origin_y, clip.top);
  const int64_t r = std::min<int64_t>(right + d.origin_x, clip.right);
  const int64_t b = std::min<int64_t>(bottom + d.origin_y, clip.bottom);
  if (l >= r || t >= b) return;
  const uint32_t colour = 0xFF000000u | (d.monochrome ? to_monochrome(rgb) : rgb);
  uint32_t diff = 0;
  for (int64_t y = t; y < b; ++y) {
    uint32_t* row = d.surface->pixels.data() + size_t(y) * d.surface->width;
    for (int64_t x = l; x < r; ++x) {
      diff |= row[x] ^ colour;
      row[x] = colour;
    }
  }
  note(*d.surface, diff);
}

void draw_run(Dc& d, RealFont& font, std::u32string_view run, int64_t x, int64_t y,
              const RECT& clip, int tab_stop, const std::vector<bool>* underlined) {
  if (!d.surface || clip.left >= clip.right || clip.top >= clip.bottom) return;
  Surface& s = *d.surface;
  const FontMetrics& m = font.metrics();
  const int64_t left = x + d.origin_x;
  const int64_t top = y + d.origin_y;
  // A run whose cell lies wholly above or below the clip draws nothing.
  if (top >= clip.bottom || top + m.height() <= clip.top) return;
  const int64_t baseline = top + m.ascent;
  uint32_t diff = 0;
  int64_t pen = 0;
  for (size_t i = 0; i < run.size(); ++i) {
    if (left + pen >= clip.right) break;  // the rest lies right of the clip
    const char32_t c = run[i];
    const int64_t next = advance_past(font, c, pen, tab_stop);
    if (c != U'\t') {
      const Glyph& g = font.glyph(c);
      if (g.width > 0 && g.height > 0)
        diff |= blend(s, clip, left + pen + g.left, baseline - g.top, g.width, g.height,
                      g.coverage.data(), g.width, d.text_rgb, d.monochrome);
    }
    if (underlined && i < underlined->size() && (*underlined)[i])
      diff |= blend(s, clip, left + pen, baseline + m.underline_offset, next - pen,
                    m.line_thickness, nullptr, 0, d.text_rgb, d.monochrome);
    pen = next;
  }
  if (font.underline() || font.strikeout()) pen = run_width(font, run, tab_stop);
  if (font.underline())
    diff |= blend(s, clip, left, baseline + m.underline_offset, pen, m.line_thickness, nullptr, 0,
                  d.text_rgb, d.monochrome);
  if (font.strikeout())
    diff |= blend(s, clip, left, baseline - m.strikeout_offset, pen, m.line_thickness, nullptr, 0,
                  d.text_rgb, d.monochrome);
  note(s, diff);
}

}  // namespace gdi::detail
