// draw_text.cpp: DrawText: text formatted in a rectangle, in lines broken at
// line breaks and, with DT_WORDBREAK, between words.
#include <algorithm>
#include <vector>

#include "platform/core/out_of_memory.h"
#include "platform/gdi/text_render.h"

using namespace gdi::detail;

namespace {

struct Line {
  size_t begin = 0;
  size_t end = 0;
  int64_t width = 0;
};

bool blank(char32_t c) { return c == U' ' || c == U'\t'; }

// Takes out the '&' marks: "&&" is one '&', "&x" an underlined x, and a
// lone '&' at the end is dropped.
void take_prefixes(std::u32string& text, std::vector<bool>& underlined) {
  std::u32string out;
  out.reserve(text.size());
  underlined.assign(text.size(), false);
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'&') {
      out += text[i];
      ++n;
      continue;
    }
    if (i + 1 >= text.size()) break;
    ++i;
    if (text[i] != U'&') underlined[n] = true;
    out += text[i];
    ++n;
  }
  underlined.resize(n);
  text = std::move(out);
}

// Breaks the paragraph [begin, end) into lines no wider than width where
// words allow: a line ends before the blanks at which it is broken, and the
// next begins at the following word. A word wider than the line stays whole.
void wrap(RealFont& font, const std::u32string& text, size_t begin, size_t end, int64_t width,
          int tab_stop, std::vector<Line>& lines) {
  size_t pos = begin;
  for (;;) {
    int64_t x = 0;
    bool seen_word = false;
    size_t break_end = 0, break_next = 0;
    bool have_break = false;
    size_t i = pos;
    for (; i < end; ++i) {
      char32_t c = text[i];
      int64_t next = advance_past(font, c, x, tab_stop);
      if (blank(c)) {
        if (seen_word) {
          if (!have_break || break_next != i) break_end = i;
          have_break = true;
          break_next = i + 1;
        }
      } else {
        if (next > width && have_break) break;
        seen_word = true;
      }
      x = next;
    }
    if (i >= end) {
      lines.push_back(
          {pos, end, run_width(font, std::u32string_view(text).substr(pos, end - pos), tab_stop)});
      return;
    }
    lines.push_back(
        {pos, break_end,
         run_width(font, std::u32string_view(text).substr(pos, break_end - pos), tab_stop)});
    pos = break_next;
  }
}

}  // namespace

int DrawText(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format) {
  return core::unless_out_of_memory<int>(0, [&]() -> int {
    Dc* d = dc(handle);
    std::u32string chars;
    if (!d || !rect || !decode(text, count, chars)) return 0;
    RealFont& font = dc_font(*d);
    const FontMetrics& m = font.metrics();

    // With DT_TABSTOP the high byte is the tab size, in average character
    // widths, and not flags.
    int tab_chars = 8;
    if (format & DT_TABSTOP) {
      tab_chars = int((format >> 8) & 0xFF);
      if (tab_chars == 0) tab_chars = 8;
      format &= 0xFF;
    }
    // In whole pixels of the program's, as every advance is (fonts.h).
    const int f = d->scale;
    const int tab_stop =
        (format & DT_EXPANDTABS)
            ? tab_chars * std::max(1, int(logical_nearest(m.ave_char_width, f))) * f
            : 0;

    std::vector<bool> underlined;
    if (!(format & DT_NOPREFIX)) take_prefixes(chars, underlined);

    // The layout is made in the surface's pixels (the font is realised at its
    // scale), and only what is reported goes back to the program's.
    const RECT box = *rect;
    const int64_t left = int64_t(box.left) * f, top = int64_t(box.top) * f;
    const int64_t right = int64_t(box.right) * f, bottom = int64_t(box.bottom) * f;
    const int64_t width = right - left;
    const bool single = format & DT_SINGLELINE;
    std::vector<Line> lines;
    const std::u32string_view all(chars);
    if (!chars.empty()) {
      if (single) {
        lines.push_back({0, chars.size(), run_width(font, all, tab_stop)});
      } else {
        size_t begin = 0;
        for (size_t i = 0; i <= chars.size(); ++i) {
          if (i < chars.size() && chars[i] != U'\r' && chars[i] != U'\n') continue;
          if (format & DT_WORDBREAK)
            wrap(font, chars, begin, i, width, tab_stop, lines);
          else
            lines.push_back({begin, i, run_width(font, all.substr(begin, i - begin), tab_stop)});
          if (i + 1 < chars.size() && chars[i] == U'\r' && chars[i + 1] == U'\n') ++i;
          begin = i + 1;
        }
      }
    }

    const int64_t line_height =
        m.height() + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
    const int64_t text_height = line_height * int64_t(lines.size());
    int64_t y = top;
    if (single && (format & DT_VCENTER))
      y = top + (bottom - top - text_height) / 2;
    else if (single && (format & DT_BOTTOM))
      y = bottom - text_height;
    const int result = int(std::clamp<int64_t>(
        logical_up(
            (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y + text_height - top : text_height,
            f),
        0, INT32_MAX));

    if (format & DT_CALCRECT) {
      int64_t widest = 0;
      for (const Line& line : lines) widest = std::max(widest, line.width);
      rect->right = to_long(int64_t(box.left) + logical_nearest(widest, f));
      rect->bottom = to_long(int64_t(box.top) + logical_up(text_height, f));
      return int(std::min<int64_t>(logical_up(text_height, f), INT32_MAX));
    }

    RECT clip = drawable(*d);
    if (!(format & DT_NOCLIP)) {
      clip.left = to_long(std::max<int64_t>(clip.left, left + d->origin_x));
      clip.top = to_long(std::max<int64_t>(clip.top, top + d->origin_y));
      clip.right = to_long(std::min<int64_t>(clip.right, right + d->origin_x));
      clip.bottom = to_long(std::min<int64_t>(clip.bottom, bottom + d->origin_y));
      if (clip.right < clip.left) clip.right = clip.left;
      if (clip.bottom < clip.top) clip.bottom = clip.top;
    }
    std::vector<bool> marks;
    for (const Line& line : lines) {
      int64_t x = left;
      if (format & DT_CENTER)
        x = left + (width - line.width) / 2;
      else if (format & DT_RIGHT)
        x = right - line.width;
      if (d->bk_mode == OPAQUE)
        fill_rgb(*d, x, y, x + line.width, y + line_height, clip, d->bk_rgb);
      const std::u32string_view run = all.substr(line.begin, line.end - line.begin);
      const std::vector<bool>* line_marks = nullptr;
      if (!underlined.empty()) {
        marks.assign(underlined.begin() + ptrdiff_t(line.begin),
                     underlined.begin() + ptrdiff_t(line.end));
        line_marks = &marks;
      }
      draw_run(*d, font, run, x, y, clip, tab_stop, line_marks);
      y += line_height;
    }
    return result;
  });
}
