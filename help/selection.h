// selection.h: places and ranges in a laid-out topic's text, and the text a
// range copies. Nothing here draws or measures: hit-testing takes the
// viewer's measure (layout.h).
//
// The topic's text, as copied, is the title, then each block on a line of
// its own: a paragraph, heading or bullet item with its wrapped lines joined
// by the blanks they broke at, an example with its lines exactly as the
// file has them. That text does not depend on the window's width, so a
// place in it (an offset) survives a new layout.
#pragma once

#include <string>

#include "help/layout.h"

namespace help {

// The text from range.begin to range.end, as described above.
std::string text_of(const Layout& layout, TextRange range);

// The offset of a place in the topic's text, and the place at an offset
// (past the end: the end).
size_t offset_of(const Layout& layout, TextPos pos);
TextPos pos_at_offset(const Layout& layout, size_t offset);

// The start of the topic's text and its end.
TextPos topic_start();
TextPos topic_end(const Layout& layout);

// One character (code point) before or after, across runs; the same place
// at either end.
TextPos step_back(const Layout& layout, TextPos pos);
TextPos step_forward(const Layout& layout, TextPos pos);

// The word around a place (letters and digits, in any script), or the
// single character there when it is no letter; the block (paragraph,
// heading, bullet item or example) a place lies in.
TextRange word_at(const Layout& layout, TextPos pos);
TextRange block_at(const Layout& layout, TextPos pos);

// The first and the last place of the line (runs of the same y) a place
// lies on.
TextPos line_start(const Layout& layout, TextPos pos);
TextPos line_end(const Layout& layout, TextPos pos);

// The place nearest to a point in content coordinates: on the line at that
// height (the nearest line, between lines), at the character boundary
// nearest to x.
TextPos pos_at_point(const Layout& layout, const Measure& measure, int x, int y);

// The x of a place, in content coordinates.
int x_of(const Layout& layout, const Measure& measure, TextPos pos);

}  // namespace help
