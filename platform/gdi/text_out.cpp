// text_out.cpp: TextOut, the text measures (GetTextExtent,
// GetTextExtentPoint, GetTextMetrics) and the text colour queries.
#include <algorithm>

#include "platform/gdi/text_render.h"

using namespace gdi::detail;

namespace {
constexpr COLORREF kInvalidColor = 0xFFFFFFFFu;
}

BOOL TextOut(HDC handle, int x, int y, LPCSTR text, int count) {
  Dc* d = dc(handle);
  std::u32string run;
  if (!d || count < 0 || !decode(text, count, run)) return FALSE;
  if (run.empty() || !d->surface) return TRUE;
  RealFont& font = dc_font(*d);
  const RECT clip = drawable(*d);
  if (d->bk_mode == OPAQUE) {
    const int64_t width = run_width(font, run, 0);
    fill_rgb(*d, x, y, int64_t(x) + width, int64_t(y) + font.metrics().height(), clip, d->bk_rgb);
  }
  draw_run(*d, font, run, x, y, clip, 0);
  return TRUE;
}

BOOL GetTextExtentPoint(HDC handle, LPCSTR text, int count, LPSIZE size) {
  Dc* d = dc(handle);
  std::u32string run;
  if (!d || !size || !decode(text, count, run)) return FALSE;
  RealFont& font = dc_font(*d);
  size->cx = to_long(run_width(font, run, 0));
  size->cy = font.metrics().height();
  return TRUE;
}

DWORD GetTextExtent(HDC handle, LPCSTR text, int count) {
  SIZE size{};
  if (!GetTextExtentPoint(handle, text, count, &size)) return 0;
  return DWORD(std::min<LONG>(size.cx, 0xFFFF)) | (DWORD(std::min<LONG>(size.cy, 0xFFFF)) << 16);
}

BOOL GetTextMetrics(HDC handle, LPTEXTMETRIC out) {
  Dc* d = dc(handle);
  if (!d || !out) return FALSE;
  RealFont& font = dc_font(*d);
  const FontMetrics& m = font.metrics();
  TEXTMETRIC tm{};
  tm.tmHeight = m.height();
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internal_leading;
  tm.tmExternalLeading = m.external_leading;
  tm.tmAveCharWidth = m.ave_char_width;
  tm.tmMaxCharWidth = m.max_char_width;
  tm.tmWeight = m.weight;
  tm.tmItalic = m.italic;
  tm.tmUnderlined = font.underline();
  tm.tmStruckOut = font.strikeout();
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  // The low bit set means a variable pitch, as the classic headers have it.
  tm.tmPitchAndFamily =
      BYTE((m.fixed_pitch ? 0 : TMPF_FIXED_PITCH) | (m.outline ? TMPF_VECTOR | TMPF_TRUETYPE : 0) |
           (m.fixed_pitch ? FF_MODERN : FF_SWISS));
  tm.tmCharSet = ANSI_CHARSET;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  *out = tm;
  return TRUE;
}

COLORREF GetTextColor(HDC handle) {
  Dc* d = dc(handle);
  return d ? colorref_of(d->text_rgb) : kInvalidColor;
}

COLORREF GetBkColor(HDC handle) {
  Dc* d = dc(handle);
  return d ? colorref_of(d->bk_rgb) : kInvalidColor;
}

int GetBkMode(HDC handle) {
  Dc* d = dc(handle);
  return d ? d->bk_mode : 0;
}
