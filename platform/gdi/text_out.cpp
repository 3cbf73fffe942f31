// text_out.cpp: TextOut, the text measures (GetTextExtent,
// GetTextExtentPoint, GetTextMetrics) and the text colour queries.
#include <algorithm>

#include "platform/core/out_of_memory.h"
#include "platform/gdi/text_render.h"

using namespace gdi::detail;

namespace {
// The answer of the colour queries for a handle with no DC. A real COLORREF has a zero top byte,
// so no colour can be mistaken for it.
constexpr COLORREF kInvalidColor = 0xFFFFFFFFu;
}

BOOL TextOut(HDC handle, int x, int y, LPCSTR text, int count) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Dc* d = dc(handle);
    std::u32string run;
    if (!d || count < 0 || !decode(text, count, run)) return FALSE;
    // An empty run, or a DC with no surface to draw on, counts as success with nothing drawn.
    if (run.empty() || !d->surface) return TRUE;
    RealFont& font = dc_font(*d);
    const RECT clip = drawable(*d);
    const int64_t left = int64_t(x) * d->scale, top = int64_t(y) * d->scale;
    // The background box spans the run's width and the font's height, and must be filled before
    // the glyphs, which it would otherwise cover.
    if (d->bk_mode == OPAQUE) {
      const int64_t width = run_width(font, run, 0);
      fill_rgb(*d, left, top, left + width, top + font.metrics().height(), clip, d->bk_rgb);
    }
    draw_run(*d, font, run, left, top, clip, 0);
    return TRUE;
  });
}

BOOL GetTextExtentPoint(HDC handle, LPCSTR text, int count, LPSIZE size) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Dc* d = dc(handle);
    std::u32string run;
    if (!d || !size || !decode(text, count, run)) return FALSE;
    RealFont& font = dc_font(*d);
    // The run is measured at the surface's resolution, then brought back to the program's pixels.
    size->cx = to_long(logical_nearest(run_width(font, run, 0), d->scale));
    size->cy = to_long(logical_up(font.metrics().height(), d->scale));
    return TRUE;
  });
}

// Packs the width into the low word and the height into the high one, so 100 by 16 gives
// 0x00100064. Each is capped at 0xFFFF, which keeps a long run's width from spilling into the
// height. Failure gives 0.
DWORD GetTextExtent(HDC handle, LPCSTR text, int count) {
  SIZE size{};
  if (!GetTextExtentPoint(handle, text, count, &size)) return 0;
  return DWORD(std::min<LONG>(size.cx, 0xFFFF)) | (DWORD(std::min<LONG>(size.cy, 0xFFFF)) << 16);
}

BOOL GetTextMetrics(HDC handle, LPTEXTMETRIC out) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Dc* d = dc(handle);
    if (!d || !out) return FALSE;
    RealFont& font = dc_font(*d);
    const FontMetrics& m = font.metrics();
    // At a scale above 1 the font is realised at the surface's resolution and
    // its measures are given in the program's pixels: heights rounded up, so
    // a line fits in the height given, widths to the nearest.
    const int f = d->scale;
    auto nearest = [f](int v) { return (v + f / 2) / f; };
    // Built in a local and copied out whole at the end, so a failure on the way leaves the
    // caller's structure untouched.
    TEXTMETRIC tm{};
    tm.tmHeight = LONG(logical_up(m.height(), f));
    // The descent is what the ascent leaves, so the two always add up to the height. At scale 2,
    // height 20 and ascent 15 become 10 and 8, leaving 2; rounding a descent of 5 up by itself
    // would give 3, one too many.
    tm.tmAscent = std::min<LONG>(tm.tmHeight, LONG(logical_up(m.ascent, f)));
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmInternalLeading = nearest(m.internal_leading);
    tm.tmExternalLeading = nearest(m.external_leading);
    // Rounding must not turn a real width into 0: width 1 at scale 3 gives (1 + 1) / 3 = 0, which
    // is raised to 1.
    tm.tmAveCharWidth = std::max(m.ave_char_width > 0 ? 1 : 0, nearest(m.ave_char_width));
    tm.tmMaxCharWidth = LONG(logical_up(m.max_char_width, f));
    tm.tmWeight = m.weight;
    tm.tmItalic = m.italic;
    tm.tmUnderlined = font.underline();
    tm.tmStruckOut = font.strikeout();
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    // The low bit set means a variable pitch, as the classic headers have it.
    tm.tmPitchAndFamily = BYTE((m.fixed_pitch ? 0 : TMPF_FIXED_PITCH) |
                               (m.outline ? TMPF_VECTOR | TMPF_TRUETYPE : 0) |
                               (m.fixed_pitch ? FF_MODERN : FF_SWISS));
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    *out = tm;
    return TRUE;
  });
}

COLORREF GetTextColor(HDC handle) {
  Dc* d = dc(handle);
  return d ? colorref_of(d->text_rgb) : kInvalidColor;
}

COLORREF GetBkColor(HDC handle) {
  Dc* d = dc(handle);
  return d ? colorref_of(d->bk_rgb) : kInvalidColor;
}

// Gives 0 for a handle with no DC, which is neither TRANSPARENT nor OPAQUE.
int GetBkMode(HDC handle) {
  Dc* d = dc(handle);
  return d ? d->bk_mode : 0;
}
