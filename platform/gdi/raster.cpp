// raster.cpp: raster operations: PatBlt, BitBlt, FillRect, single pixels, and
// the transparent erase of a window's background.
//
// Every operation is the ternary raster operation of its 8-bit code over the
// 24 colour bits of pattern (the DC's brush), source and destination. Bit i of
// the code is the result for the inputs P = bit 2 of i, S = bit 1, D = bit 0,
// so SRCCOPY is 0xCC, PATCOPY 0xF0 and DSTINVERT 0x55.
//
// In a bitmap with a palette the operation works on the index bits (so
// DSTINVERT on a 16-colour bitmap turns index 0, black, into 15, white), and
// a copy between surfaces of different kinds takes each source pixel's colour
// and, for a destination with a palette, the nearest entry to it.
//
// Alpha: a pixel the operation writes becomes opaque. A pixel for which the
// operation, with its pattern and source, leaves every bit of the destination
// as it is (SRCAND with a white source, SRCINVERT with a black one) is left
// alone, alpha included, so the classic mask-then-image drawing keeps a
// window's transparent parts transparent, as DrawIcon does.
#include <algorithm>

#include "platform/core/out_of_memory.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/pixel_loop.h"

namespace gdi::detail {
namespace {

constexpr uint32_t kRgb = 0xFFFFFF;
constexpr COLORREF kInvalidColor = 0xFFFFFFFFu;

bool uses_source(uint8_t code) { return ((code >> 2) ^ code) & 0x33; }
bool uses_pattern(uint8_t code) { return ((code >> 4) ^ code) & 0x0F; }

// The code with the pattern fixed: for each source and destination bit pair
// (index s * 2 + d), the 24 result bits. The members work on one pixel or on
// four lanes alike.
struct Rop {
  uint32_t k[4];
  uint32_t mask;  // the bits a destination pixel's value uses
  explicit Rop(uint8_t code, uint32_t pattern, uint32_t bits = kRgb) : mask(bits) {
    for (int sd = 0; sd < 4; ++sd)
      k[sd] = (((code >> (4 + sd)) & 1) ? pattern : 0) | (((code >> sd) & 1) ? ~pattern : 0);
  }
  template <class T>
  T result(T s, T d) const {
    return ((k[3] & s & d) | (k[2] & s & ~d) | (k[1] & ~s & d) | (k[0] & ~s & ~d)) & mask;
  }
  // The bits for which the result is the destination, whatever it is.
  template <class T>
  T same(T s) const {
    return ((k[3] & ~k[2]) & s) | ((k[1] & ~k[0]) & ~s);
  }
  // False when no source leaves a pixel alone, so no pixel needs the test.
  bool may_keep() const { return (((k[3] & ~k[2]) | (k[1] & ~k[0])) & kRgb) == kRgb; }
  // The new pixel for source rgb s over the old pixel.
  template <class T>
  T apply(T s, T old) const {
    T keep = equal_mask(T(same(s) & kRgb), like(old, kRgb));
    return (old & keep) | (~keep & (0xFF000000u | result(s, old)));
  }
  template <class T>
  T apply_no_keep(T s, T old) const {
    return 0xFF000000u | result(s, old);
  }
};

void note_changes(Surface& surface, uint32_t diff) {
  if (!diff) return;
  ++surface.pixel_version;
  if (diff >> 24) ++surface.shape_version;
}

// The destination rectangle (logical coordinates) in surface coordinates,
// clipped; false when empty.
bool clip_target(const Dc& d, int x, int y, int w, int h, RECT& out) {
  if (!d.surface || w <= 0 || h <= 0) return false;
  RECT area = drawable(d);
  // Wide arithmetic, so coordinates near the ends of int never wrap.
  const int64_t f = d.scale;
  int64_t left = int64_t(x) * f + d.origin_x, top = int64_t(y) * f + d.origin_y;
  int64_t l = std::max<int64_t>(area.left, left), t = std::max<int64_t>(area.top, top);
  int64_t r = std::min<int64_t>(area.right, left + w * f),
          b = std::min<int64_t>(area.bottom, top + h * f);
  if (l >= r || t >= b) return false;
  out = {LONG(l), LONG(t), LONG(r), LONG(b)};
  return true;
}

// The brush's colour as a value of the DC's surface.
uint32_t pattern_rgb(const Dc& d, const Brush& b) { return value_of_color(d, b.rgb); }

// Fills the rectangle (surface coordinates) by the operation with no source.
void fill(Dc& d, const RECT& r, const Rop& rop) {
  Surface& s = *d.surface;
  // With no source the pattern is one colour, so each destination bit has
  // one of four fates for the whole rectangle: cleared, set, kept, inverted.
  const uint32_t when1 = rop.k[1] & rop.mask, when0 = rop.k[0] & rop.mask;
  if ((rop.same(0) & kRgb) == kRgb) return;  // leaves every pixel alone
  const LONG n = r.right - r.left;
  uint32_t diff = 0;
  for (LONG y = r.top; y < r.bottom; ++y) {
    uint32_t* row = s.pixels.data() + size_t(y) * s.width + r.left;
    if (when1 == when0) {
      const uint32_t value = 0xFF000000u | when0;
      diff |= run_row(row, n, [value](auto old) { return like(old, value); });
    } else {
      diff |= run_row(row, n, [when1, when0](auto old) {
        return 0xFF000000u | (when1 & old) | (when0 & ~old);
      });
    }
  }
  note_changes(s, diff);
}

bool pattern_blit(Dc& d, int x, int y, int w, int h, uint8_t code) {
  uint32_t pattern = 0;
  if (uses_pattern(code)) {
    const Brush* b = brush(d.brush);
    if (!b || b->hollow) return true;  // a hollow brush paints nothing
    pattern = pattern_rgb(d, *b);
  }
  RECT r;
  if (clip_target(d, x, y, w, h, r)) fill(d, r, Rop(code, pattern, value_mask(d)));
  return true;
}

// How source pixels become source bits for the destination.
enum class Convert { none, mono_to_color, color_to_mono };
// Which form of the operation each pixel takes.
enum class Form { copy, no_keep, keep };

template <Convert mode, Form form>
void copy_rows(Dc& dst, const RECT& r, const Dc& src, int src_dx, int src_dy, const Rop& rop) {
  Surface& ds = *dst.surface;
  const Surface& ss = *src.surface;
  const uint32_t text = dst.text_rgb, bk = dst.bk_rgb, src_bk = src.bk_rgb;
  // A copy of the operation, so stores to pixels cannot be taken to alter it.
  auto op = [rop, text, bk, src_bk](auto p, auto old) {
    // Each form uses only some of the captures.
    (void)rop, (void)text, (void)bk, (void)src_bk;
    auto s = p & kRgb;
    if constexpr (mode == Convert::mono_to_color) {
      auto white = nonzero_mask(s);
      s = (white & bk) | (~white & text);
    }
    if constexpr (mode == Convert::color_to_mono) s = equal_mask(s, like(s, src_bk)) & kRgb;
    if constexpr (form == Form::copy) return decltype(old)(0xFF000000u | s);
    if constexpr (form == Form::no_keep) return rop.apply_no_keep(s, old);
    if constexpr (form == Form::keep) return rop.apply(s, old);
  };
  // When both are the same surface, walk away from the overlap.
  const bool same = &ds == &ss;
  const bool up = same && src_dy < 0;
  const bool backwards = same && src_dy == 0 && src_dx < 0;
  const LONG n = r.right - r.left;
  uint32_t diff = 0;
  for (LONG i = 0, rows = r.bottom - r.top; i < rows; ++i) {
    LONG y = up ? r.bottom - 1 - i : r.top + i;
    uint32_t* d = ds.pixels.data() + size_t(y) * ds.width + r.left;
    const uint32_t* s = ss.pixels.data() + size_t(y + src_dy) * ss.width + src_dx + r.left;
    diff |= run_row(d, s, n, backwards, op);
  }
  note_changes(ds, diff);
}

// The source pixels under the destination rectangle r (surface coordinates;
// dx, dy from destination to source) as values of the destination, in a
// surface of r's size. Indices between bitmaps of one palette stay as they
// are; otherwise a pixel's colour is taken as a copy to that kind of surface
// takes it (see BitBlt) and given the destination's value for it.
void convert_source(const Dc& dst, const RECT& r, const Dc& src, int dx, int dy, Surface& out) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * h);
  const Surface& ss = *src.surface;
  const bool same_palette = src.palette && dst.palette && *src.palette == *dst.palette;
  if (src.palette && !dst.palette && !dst.monochrome) {
    // The common case, a picture copied to a window: a plain lookup.
    const std::vector<uint32_t>& palette = *src.palette;
    const uint32_t mask = value_mask(src);
    for (int y = 0; y < h; ++y) {
      const uint32_t* in = ss.pixels.data() + size_t(r.top + y + dy) * ss.width + r.left + dx;
      uint32_t* o = out.pixels.data() + size_t(y) * w;
      for (int x = 0; x < w; ++x) o[x] = 0xFF000000u | palette[in[x] & mask];
    }
    return;
  }
  // Runs of one value are common (the letters and the paper of a picture),
  // so the last conversion is kept.
  uint32_t last_in = 0, last_out = 0;
  bool have_last = false;
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = ss.pixels.data() + size_t(r.top + y + dy) * ss.width + r.left + dx;
    uint32_t* o = out.pixels.data() + size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      uint32_t v = in[x] & kRgb;
      if (have_last && v == last_in) {
        o[x] = last_out;
        continue;
      }
      uint32_t result;
      if (same_palette) {
        result = v & value_mask(dst);
      } else {
        uint32_t rgb = color_of_value(src, v);
        if (src.monochrome && !dst.monochrome)
          rgb = rgb ? dst.bk_rgb : dst.text_rgb;
        else if (!src.monochrome && dst.monochrome)
          rgb = rgb == (src.bk_rgb & kRgb) ? kRgb : 0;
        result = value_of_color(dst, rgb);
      }
      o[x] = 0xFF000000u | result;
      last_in = v, last_out = o[x], have_last = true;
    }
  }
}

template <Convert mode>
void copy_rows(Dc& dst, const RECT& r, const Dc& src, int dx, int dy, uint8_t code,
               const Rop& rop) {
  if (code == 0xCC)
    copy_rows<mode, Form::copy>(dst, r, src, dx, dy, rop);
  else if (rop.may_keep())
    copy_rows<mode, Form::keep>(dst, r, src, dx, dy, rop);
  else
    copy_rows<mode, Form::no_keep>(dst, r, src, dx, dy, rop);
}

}  // namespace

}  // namespace gdi::detail

namespace gdi {

void clear_transparent(HDC handle, const RECT* rect) {
  detail::Dc* d = detail::dc(handle);
  if (!d || !d->surface || d->memory) return;
  RECT r = detail::drawable(*d);
  if (rect && !detail::clip_target(*d, rect->left, rect->top, rect->right - rect->left,
                                   rect->bottom - rect->top, r))
    return;
  if (r.left >= r.right || r.top >= r.bottom) return;
  Surface& s = *d->surface;
  uint32_t diff = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    diff |= detail::run_row(s.pixels.data() + size_t(y) * s.width + r.left, r.right - r.left,
                            [](auto old) { return detail::like(old, 0); });
  detail::note_changes(s, diff);
}

}  // namespace gdi

using namespace gdi::detail;

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Dc* d = dc(handle);
    uint8_t code = (rop >> 16) & 0xFF;
    if (!d || uses_source(code)) return FALSE;
    return pattern_blit(*d, x, y, width, height, code);
  });
}

namespace gdi::detail {
namespace {

BOOL blit(Dc* d, int x, int y, int width, int height, const Dc* s, int srcX, int srcY,
          uint8_t code);

// A copy between surfaces of different scales (a picture drawn into a
// window): the part of the source that lies within its surface, taken to
// the destination's scale (each source pixel a block of them, or from a
// finer surface one pixel of each block), and copied from there.
BOOL blit_rescaled(Dc* d, int x, int y, int width, int height, const Dc* s, int srcX, int srcY,
                   uint8_t code) {
  const int64_t ss = s->scale, ds = d->scale;
  // The source rectangle cut to the source's surface, in logical pixels.
  int64_t l = srcX, t = srcY, r = int64_t(srcX) + width, b = int64_t(srcY) + height;
  auto floor_div = [](int64_t v, int64_t f) { return v >= 0 ? v / f : -((-v + f - 1) / f); };
  l = std::max(l, -floor_div(s->origin_x, ss));
  t = std::max(t, -floor_div(s->origin_y, ss));
  r = std::min(r, floor_div(int64_t(s->surface->width) - s->origin_x, ss));
  b = std::min(b, floor_div(int64_t(s->surface->height) - s->origin_y, ss));
  // And to what the destination may draw, so the piece made is no larger
  // than what shows of it.
  if (!d->surface) return TRUE;
  const RECT area = drawable(*d);
  const int64_t shift_x = int64_t(srcX) - x, shift_y = int64_t(srcY) - y;
  l = std::max(l, floor_div(area.left - int64_t(d->origin_x), ds) + shift_x);
  t = std::max(t, floor_div(area.top - int64_t(d->origin_y), ds) + shift_y);
  r = std::min(r, floor_div(area.right - int64_t(d->origin_x) + ds - 1, ds) + shift_x);
  b = std::min(b, floor_div(area.bottom - int64_t(d->origin_y) + ds - 1, ds) + shift_y);
  if (l >= r || t >= b) return TRUE;
  const int64_t w = r - l, h = b - t;
  gdi::Surface resampled;
  resampled.width = int(w * ds);
  resampled.height = int(h * ds);
  resampled.pixels.resize(size_t(resampled.width) * size_t(resampled.height));
  const gdi::Surface& from = *s->surface;
  for (int64_t py = 0; py < resampled.height; ++py) {
    const int64_t sy = (t * ds + py) * ss / ds + s->origin_y;
    const uint32_t* in = from.pixels.data() + size_t(sy) * from.width;
    uint32_t* o = resampled.pixels.data() + size_t(py) * resampled.width;
    for (int64_t px = 0; px < resampled.width; ++px)
      o[px] = in[(l * ds + px) * ss / ds + s->origin_x];
  }
  Dc source = *s;
  source.surface = &resampled;
  source.scale = int(ds);
  source.origin_x = source.origin_y = 0;
  source.clip = {0, 0, resampled.width, resampled.height};
  return blit(d, int(x + (l - srcX)), int(y + (t - srcY)), int(w), int(h), &source, 0, 0, code);
}

BOOL blit(Dc* d, int x, int y, int width, int height, const Dc* s, int srcX, int srcY,
          uint8_t code) {
  if (s->scale != d->scale) return blit_rescaled(d, x, y, width, height, s, srcX, srcY, code);
  uint32_t pattern = 0;
  if (uses_pattern(code)) {
    const Brush* b = brush(d->brush);
    if (!b || b->hollow) return TRUE;
    pattern = pattern_rgb(*d, *b);
  }
  RECT r;
  if (!clip_target(*d, x, y, width, height, r)) return TRUE;
  // Offset from destination to source surface coordinates.
  const int64_t f = d->scale;
  int64_t dx = int64_t(srcX) * f + s->origin_x - (int64_t(x) * f + d->origin_x);
  int64_t dy = int64_t(srcY) * f + s->origin_y - (int64_t(y) * f + d->origin_y);
  int64_t l = std::max<int64_t>(r.left, -dx), t = std::max<int64_t>(r.top, -dy);
  int64_t rr = std::min<int64_t>(r.right, s->surface->width - dx);
  int64_t b = std::min<int64_t>(r.bottom, s->surface->height - dy);
  if (l >= rr || t >= b) return TRUE;
  r = {LONG(l), LONG(t), LONG(rr), LONG(b)};
  Rop op(code, pattern, value_mask(*d));
  if (s->palette || d->palette) {
    // One side holds palette indices: the source pixels are first turned
    // into values of the destination, then combined as between equals.
    gdi::Surface converted;
    Dc as_destination;
    convert_source(*d, r, *s, int(dx), int(dy), converted);
    as_destination.surface = &converted;
    copy_rows<Convert::none>(*d, r, as_destination, -r.left, -r.top, code, op);
  } else if (s->monochrome && !d->monochrome)
    copy_rows<Convert::mono_to_color>(*d, r, *s, int(dx), int(dy), code, op);
  else if (!s->monochrome && d->monochrome)
    copy_rows<Convert::color_to_mono>(*d, r, *s, int(dx), int(dy), code, op);
  else
    copy_rows<Convert::none>(*d, r, *s, int(dx), int(dy), code, op);
  return TRUE;
}

}  // namespace
}  // namespace gdi::detail

// Where the source rectangle reaches beyond the source surface, the
// destination is left as it is. A monochrome source drawn in colour gives the
// destination's background colour for white and its text colour for black; a
// colour source drawn into a monochrome bitmap gives white where it has the
// source DC's background colour and black elsewhere. A source of another
// scale than the destination (a bitmap drawn into a window at a scale above
// 1) is drawn by whole blocks.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX, int srcY,
            DWORD rop) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Dc* d = dc(dest);
    uint8_t code = (rop >> 16) & 0xFF;
    if (!d) return FALSE;
    if (!uses_source(code)) return pattern_blit(*d, x, y, width, height, code);
    const Dc* s = dc(source);
    if (!s || !s->surface) return FALSE;
    return blit(d, x, y, width, height, s, srcX, srcY, code);
  });
}

// The rectangle's right and bottom edges are not filled. A hollow brush fills
// nothing and succeeds.
int FillRect(HDC handle, LPCRECT rect, HBRUSH brush_handle) {
  Dc* d = dc(handle);
  const Brush* b = brush(reinterpret_cast<uintptr_t>(brush_handle));
  if (!d || !rect || !b) return 0;
  if (b->hollow) return 1;
  RECT r;
  if (clip_target(*d, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, r))
    fill(*d, r, Rop(0xF0, pattern_rgb(*d, *b), value_mask(*d)));
  return 1;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  Dc* d = dc(handle);
  RECT r;
  if (!d || !clip_target(*d, x, y, 1, 1, r)) return kInvalidColor;
  return colorref_of(
      color_of_value(*d, d->surface->pixels[size_t(r.top) * d->surface->width + r.left]));
}

// The colour actually set (black or white in a monochrome bitmap, the
// nearest palette entry in a bitmap with a palette), or
// 0xFFFFFFFF when the point lies outside what the DC may touch.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  Dc* d = dc(handle);
  RECT r;
  if (!d || !clip_target(*d, x, y, 1, 1, r)) return kInvalidColor;
  uint32_t value = value_of_color(*d, rgb_of(color));
  uint32_t now = 0xFF000000u | value, diff = 0;
  // At a scale above 1 the program's pixel is a block of the surface's.
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) {
      uint32_t& p = d->surface->pixels[size_t(y) * d->surface->width + x];
      diff |= p ^ now;
      p = now;
    }
  note_changes(*d->surface, diff);
  return colorref_of(color_of_value(*d, value));
}
