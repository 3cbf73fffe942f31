// text_render.h: laying a run of characters out on one line and drawing it,
// shared by TextOut and DrawText.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/fonts.h"

namespace gdi::detail {

// The text's code points: count bytes, or up to the NUL when count is -1.
// False for any other negative count or a null text with a count.
bool decode(LPCSTR text, int count, std::u32string& out);

// The pen position after c drawn at x, in a run that starts at 0. A tab goes
// to the next multiple of tab_stop, or is a blank when tab_stop is 0.
// Positions are 64-bit, so no text and no place of it can overflow.
int64_t advance_past(RealFont& font, char32_t c, int64_t x, int tab_stop);
int64_t run_width(RealFont& font, std::u32string_view run, int tab_stop);

// A wide value cut to what a LONG holds, for the results the calls report.
LONG to_long(int64_t v);

// Draws the run with the top of its cell at (x, y) (logical coordinates
// times the DC's scale: the surface's pixels, before the origin) in the
// DC's text colour, within clip (surface coordinates, already cut to
// what the DC may draw). underlined, when given, marks the characters that
// get a line under them (the '&' prefixes). The background is not touched.
void draw_run(Dc& dc, RealFont& font, std::u32string_view run, int64_t x, int64_t y,
              const RECT& clip, int tab_stop, const std::vector<bool>* underlined = nullptr);

// Fills the rectangle from (left, top) to (right, bottom), exclusive, in
// logical coordinates times the DC's scale, with an opaque colour, within clip (surface
// coordinates).
void fill_rgb(Dc& dc, int64_t left, int64_t top, int64_t right, int64_t bottom, const RECT& clip,
              uint32_t rgb);

}  // namespace gdi::detail
