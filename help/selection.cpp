// selection.cpp: selecting text in the topic and copying it.
//
// The first half works on a layout alone (selection.h): the topic's text as
// it is copied, places in it, words, blocks and lines. The second half is
// the viewer's: the mouse (press and drag, a double click for a word, a
// triple click for a block, Shift with a click to extend), the keys (Shift
// with the arrows, Home and End; Ctrl+A; Ctrl+C and Ctrl+Insert), the
// scroll while a drag goes past the view, the pointer's shape, and the
// clipboard and the primary selection the text goes to.
#include "help/selection.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "help/viewer_parts.h"
#include "platform/oglet_ext.h"

namespace help {
namespace {

// The byte length of the UTF-8 sequence that starts with b (1 for a byte
// that starts none, so every byte is passed over).
int sequence_length(unsigned char b) {
  if (b >= 0xF0 && b < 0xF8) return 4;
  if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
  if (b >= 0xC0) return 2;
  return 1;
}

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The code point at byte i (a byte that is no UTF-8 as itself).
char32_t code_point_at(const std::string& s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int n = sequence_length(b);
  if (n == 1 || i + size_t(n) > s.size()) return b;
  char32_t cp = b & (0xFF >> (n + 1));
  for (int k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + size_t(k)]);
    if (!continuation(c)) return b;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}

int next_boundary(const std::string& s, int i) {
  if (size_t(i) >= s.size()) return int(s.size());
  ++i;
  while (size_t(i) < s.size() && continuation(static_cast<unsigned char>(s[size_t(i)]))) ++i;
  return i;
}

int previous_boundary(const std::string& s, int i) {
  if (i <= 0) return 0;
  --i;
  while (i > 0 && continuation(static_cast<unsigned char>(s[size_t(i)]))) --i;
  return i;
}

// Letters and digits of any script; punctuation, symbols and blanks are
// not.
bool word_character(char32_t cp) {
  if (cp < 0x80) return std::isalnum(int(cp)) || cp == '_';
  if (cp <= 0xBF || cp == 0xD7 || cp == 0xF7) return false;
  if (cp >= 0x2000 && cp <= 0x2BFF) return false;  // punctuation, arrows, symbols
  if (cp >= 0x3000 && cp <= 0x303F) return false;
  return true;
}

// What goes between run i - 1 and run i in the copied text.
std::string separator(const Layout& layout, size_t i) {
  if (i == 0) return {};
  const Run& before = layout.runs[i - 1];
  const Run& run = layout.runs[i];
  if (run.block != before.block) return std::string(1 + size_t(std::max(0, run.line)), '\n');
  if (run.face == kExampleFace)
    return std::string(size_t(std::max(0, run.line - before.line)), '\n');
  return run.space_before ? " " : "";
}

// The topic's text and where each run's text starts in it.
struct Linear {
  std::string text;
  std::vector<size_t> starts;
};

Linear linear(const Layout& layout) {
  Linear out;
  out.starts.reserve(layout.runs.size());
  for (size_t i = 0; i < layout.runs.size(); ++i) {
    out.text += separator(layout, i);
    out.starts.push_back(out.text.size());
    out.text += layout.runs[i].text;
  }
  return out;
}

TextPos clamp(const Layout& layout, TextPos pos) {
  if (layout.runs.empty()) return {};
  pos.run = std::clamp(pos.run, 0, int(layout.runs.size()) - 1);
  pos.offset = std::clamp(pos.offset, 0, int(layout.runs[size_t(pos.run)].text.size()));
  return pos;
}

int line_height(const Measure& measure, const Run& run) { return measure.faces[run.face].height; }

}  // namespace

std::string text_of(const Layout& layout, TextRange range) {
  if (range.empty() || layout.runs.empty()) return {};
  const Linear all = linear(layout);
  auto at = [&](TextPos p) {
    p = clamp(layout, p);
    return all.starts[size_t(p.run)] + size_t(p.offset);
  };
  const size_t begin = at(range.begin), end = at(range.end);
  return end > begin ? all.text.substr(begin, end - begin) : std::string();
}

size_t offset_of(const Layout& layout, TextPos pos) {
  if (layout.runs.empty()) return 0;
  pos = clamp(layout, pos);
  size_t offset = 0;
  for (size_t i = 0; i <= size_t(pos.run); ++i) {
    offset += separator(layout, i).size();
    if (i < size_t(pos.run)) offset += layout.runs[i].text.size();
  }
  return offset + size_t(pos.offset);
}

TextPos pos_at_offset(const Layout& layout, size_t offset) {
  size_t at = 0;
  for (size_t i = 0; i < layout.runs.size(); ++i) {
    at += separator(layout, i).size();
    const size_t size = layout.runs[i].text.size();
    // A place in the separator before a run is the end of the run before.
    if (offset < at) return {int(i) - 1, int(layout.runs[i - 1].text.size())};
    if (offset <= at + size) return {int(i), int(offset - at)};
    at += size;
  }
  return topic_end(layout);
}

TextPos topic_start() { return {}; }

TextPos topic_end(const Layout& layout) {
  if (layout.runs.empty()) return {};
  return {int(layout.runs.size()) - 1, int(layout.runs.back().text.size())};
}

TextPos step_forward(const Layout& layout, TextPos pos) {
  if (layout.runs.empty()) return {};
  pos = clamp(layout, pos);
  const std::string& text = layout.runs[size_t(pos.run)].text;
  if (size_t(pos.offset) < text.size()) return {pos.run, next_boundary(text, pos.offset)};
  if (size_t(pos.run) + 1 >= layout.runs.size()) return pos;
  // The start of the next run is one step on when something stands between
  // the two (a blank, a line break); else it is the same place as this end.
  TextPos next{pos.run + 1, 0};
  if (separator(layout, size_t(next.run)).empty()) return step_forward(layout, next);
  return next;
}

TextPos step_back(const Layout& layout, TextPos pos) {
  if (layout.runs.empty()) return {};
  pos = clamp(layout, pos);
  if (pos.offset > 0)
    return {pos.run, previous_boundary(layout.runs[size_t(pos.run)].text, pos.offset)};
  if (pos.run == 0) return pos;
  TextPos before{pos.run - 1, int(layout.runs[size_t(pos.run) - 1].text.size())};
  if (separator(layout, size_t(pos.run)).empty()) return step_back(layout, before);
  return before;
}

TextRange word_at(const Layout& layout, TextPos pos) {
  if (layout.runs.empty()) return {};
  pos = clamp(layout, pos);
  const std::string& text = layout.runs[size_t(pos.run)].text;
  if (text.empty()) return {pos, pos};
  int at = pos.offset;
  // At the end of a run, or before a blank, the character before counts.
  if (size_t(at) >= text.size() ||
      (!word_character(code_point_at(text, size_t(at))) && at > 0 &&
       word_character(code_point_at(text, size_t(previous_boundary(text, at))))))
    at = previous_boundary(text, at);
  if (!word_character(code_point_at(text, size_t(at))))
    return {{pos.run, at}, {pos.run, next_boundary(text, at)}};
  int begin = at, end = at;
  while (begin > 0) {
    int before = previous_boundary(text, begin);
    if (!word_character(code_point_at(text, size_t(before)))) break;
    begin = before;
  }
  while (size_t(end) < text.size() && word_character(code_point_at(text, size_t(end))))
    end = next_boundary(text, end);
  return {{pos.run, begin}, {pos.run, end}};
}

TextRange block_at(const Layout& layout, TextPos pos) {
  if (layout.runs.empty()) return {};
  pos = clamp(layout, pos);
  const int block = layout.runs[size_t(pos.run)].block;
  int first = pos.run, last = pos.run;
  while (first > 0 && layout.runs[size_t(first) - 1].block == block) --first;
  while (size_t(last) + 1 < layout.runs.size() && layout.runs[size_t(last) + 1].block == block)
    ++last;
  return {{first, 0}, {last, int(layout.runs[size_t(last)].text.size())}};
}

TextPos line_start(const Layout& layout, TextPos pos) {
  if (layout.runs.empty()) return {};
  pos = clamp(layout, pos);
  int first = pos.run;
  while (first > 0 && layout.runs[size_t(first) - 1].y == layout.runs[size_t(pos.run)].y) --first;
  return {first, 0};
}

TextPos line_end(const Layout& layout, TextPos pos) {
  if (layout.runs.empty()) return {};
  pos = clamp(layout, pos);
  int last = pos.run;
  while (size_t(last) + 1 < layout.runs.size() &&
         layout.runs[size_t(last) + 1].y == layout.runs[size_t(pos.run)].y)
    ++last;
  return {last, int(layout.runs[size_t(last)].text.size())};
}

int x_of(const Layout& layout, const Measure& measure, TextPos pos) {
  if (layout.runs.empty()) return 0;
  pos = clamp(layout, pos);
  const Run& run = layout.runs[size_t(pos.run)];
  if (pos.offset == 0) return run.x;
  return run.x + measure.width(run.face, std::string_view(run.text).substr(0, size_t(pos.offset)));
}

TextPos pos_at_point(const Layout& layout, const Measure& measure, int x, int y) {
  if (layout.runs.empty()) return {};
  // The line at that height, or the nearest one.
  size_t best = 0;
  int best_distance = -1;
  for (size_t i = 0; i < layout.runs.size(); ++i) {
    const Run& run = layout.runs[i];
    const int top = run.y, bottom = run.y + line_height(measure, run);
    const int distance = y < top ? top - y : (y >= bottom ? y - bottom + 1 : 0);
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
    if (distance == 0) break;
  }
  const TextPos first = line_start(layout, {int(best), 0});
  const TextPos last = line_end(layout, {int(best), 0});
  if (x <= layout.runs[size_t(first.run)].x) return first;
  // The run under x, or the one whose end is nearest before it.
  int r = first.run;
  for (int i = first.run; i <= last.run; ++i) {
    if (layout.runs[size_t(i)].x <= x) r = i;
  }
  const Run& run = layout.runs[size_t(r)];
  if (x >= run.x + run.width) {
    // In the gap after the run: the nearer of its end and the next start.
    if (r < last.run && layout.runs[size_t(r) + 1].x - x < x - (run.x + run.width))
      return {r + 1, 0};
    return {r, int(run.text.size())};
  }
  // The character boundary nearest to x, found by halving: widths grow with
  // the prefix.
  std::vector<int> bounds{0};
  for (int i = 0; size_t(i) < run.text.size();) bounds.push_back(i = next_boundary(run.text, i));
  size_t low = 0, high = bounds.size() - 1;
  auto width_to = [&](size_t k) {
    return bounds[k] == 0
               ? 0
               : measure.width(run.face, std::string_view(run.text).substr(0, size_t(bounds[k])));
  };
  while (high - low > 1) {
    const size_t middle = (low + high) / 2;
    if (run.x + width_to(middle) <= x)
      low = middle;
    else
      high = middle;
  }
  const int left = run.x + width_to(low), right = run.x + width_to(high);
  return {r, bounds[x - left <= right - x ? low : high]};
}

// ---------------------------------------------------------------------------
// The viewer's selection

namespace {

constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollMs = 50;
// A press that moves less than this is a click, not a drag.
constexpr int kDragSlop = 3;

TextRange ordered(TextPos a, TextPos b) { return a < b ? TextRange{a, b} : TextRange{b, a}; }

// A point of the window in content coordinates.
POINT content_point(POINT p) {
  const RECT c = content_rect();
  return {p.x - c.left, p.y - c.top + viewer().scroll};
}

TextPos pos_at_window_point(POINT p) {
  const POINT at = content_point(p);
  return pos_at_point(viewer().layout, page_measure(), int(at.x), int(at.y));
}

void set_selection(TextPos anchor, TextPos caret) {
  ViewerState& v = viewer();
  Resources& r = res();
  r.anchor = anchor;
  r.caret = caret;
  r.has_caret = true;
  const TextRange next = ordered(anchor, caret);
  if (next == v.selection) return;
  v.selection = next;
  repaint();
}

// The selection, when there is one, is what a middle click pastes.
void offer_primary() {
  const ViewerState& v = viewer();
  if (v.selection.empty()) return;
  OgletSetPrimaryText(v.window, text_of(v.layout, v.selection).c_str());
}

// The caret's line kept in view as keys move it.
void show_caret() {
  ViewerState& v = viewer();
  if (v.layout.runs.empty()) return;
  const Run& run =
      v.layout.runs[size_t(std::clamp(res().caret.run, 0, int(v.layout.runs.size()) - 1))];
  const int height = res().metrics[run.face].height;
  if (run.y < v.scroll)
    scroll_to(run.y);
  else if (run.y + height > v.scroll + view_height())
    scroll_to(run.y + height - view_height());
}

// The pointer past the top or the bottom of the view while a drag goes on:
// the view scrolls, faster the farther it is, and the selection follows.
void drag_to(POINT p) {
  ViewerState& v = viewer();
  Resources& r = res();
  const RECT c = content_rect();
  const bool outside = p.y < c.top || p.y >= c.bottom;
  if (outside && !r.autoscroll) {
    r.autoscroll = SetTimer(v.window, kAutoScrollTimer, kAutoScrollMs, nullptr) != 0;
  } else if (!outside && r.autoscroll) {
    KillTimer(v.window, kAutoScrollTimer);
    r.autoscroll = false;
  }
  POINT held{std::clamp<LONG>(p.x, c.left, std::max(c.left, c.right - 1)),
             std::clamp<LONG>(p.y, c.top, std::max(c.top, c.bottom - 1))};
  if (p.y < c.top) held.y = c.top - 1;
  if (p.y >= c.bottom) held.y = c.bottom;
  set_selection(r.anchor, pos_at_window_point(held));
}

void stop_autoscroll() {
  Resources& r = res();
  if (!r.autoscroll) return;
  KillTimer(viewer().window, kAutoScrollTimer);
  r.autoscroll = false;
}

}  // namespace

Measure page_measure() {
  Measure m;
  m.width = measure_text;
  for (int f = 0; f < kFaceCount; ++f) m.faces[f] = res().metrics[f];
  return m;
}

void clear_selection() {
  ViewerState& v = viewer();
  Resources& r = res();
  r.has_caret = false;
  r.anchor = r.caret = {};
  if (v.selection.empty()) return;
  v.selection = {};
  repaint();
}

SelectionMark mark_selection() {
  const ViewerState& v = viewer();
  const Resources& r = res();
  SelectionMark mark;
  if (!r.has_caret) return mark;
  mark.kept = true;
  mark.topic = r.laid_out_topic;
  mark.listing = r.laid_out_listing;
  mark.anchor = offset_of(v.layout, r.anchor);
  mark.caret = offset_of(v.layout, r.caret);
  return mark;
}

void restore_selection(const SelectionMark& mark) {
  ViewerState& v = viewer();
  Resources& r = res();
  if (!mark.kept || mark.topic != v.topic || mark.listing != v.search.listing) {
    r.has_caret = false;
    r.anchor = r.caret = {};
    v.selection = {};
    return;
  }
  r.anchor = pos_at_offset(v.layout, mark.anchor);
  r.caret = pos_at_offset(v.layout, mark.caret);
  v.selection = ordered(r.anchor, r.caret);
}

void selection_press(POINT p, bool double_click, bool shift) {
  ViewerState& v = viewer();
  Resources& r = res();
  const DWORD now = GetMessageTime();
  int clicks = 1;
  if (double_click) {
    clicks = 2;
    r.after_double_click = true;
    r.double_click_time = now;
    r.double_click_point = p;
  } else if (r.after_double_click && now - r.double_click_time <= GetDoubleClickTime() &&
             std::abs(int(p.x - r.double_click_point.x)) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
             std::abs(int(p.y - r.double_click_point.y)) <= GetSystemMetrics(SM_CYDOUBLECLK)) {
    clicks = 3;
    r.after_double_click = false;
  } else {
    r.after_double_click = false;
  }
  r.clicks = clicks;
  r.press = p;
  r.dragged = false;
  r.selecting = true;
  SetCapture(v.window);
  const TextPos at = pos_at_window_point(p);
  if (clicks == 2 || clicks == 3) {
    const TextRange range = clicks == 2 ? word_at(v.layout, at) : block_at(v.layout, at);
    r.pressed_link = -1;
    set_selection(range.begin, range.end);
    return;
  }
  if (shift && r.has_caret) {
    set_selection(r.anchor, at);
    return;
  }
  set_selection(at, at);
}

void selection_drag(POINT p) {
  Resources& r = res();
  if (!r.selecting) return;
  if (!r.dragged && std::abs(int(p.x - r.press.x)) <= kDragSlop &&
      std::abs(int(p.y - r.press.y)) <= kDragSlop)
    return;
  r.dragged = true;
  // A drag that began on a link selects its text rather than following it.
  r.pressed_link = -1;
  if (r.clicks == 1) drag_to(p);
}

void selection_release() {
  Resources& r = res();
  if (!r.selecting) return;
  r.selecting = false;
  stop_autoscroll();
  offer_primary();
}

void selection_autoscroll() {
  ViewerState& v = viewer();
  Resources& r = res();
  if (!r.selecting) return stop_autoscroll();
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(v.window, &p);
  const RECT c = content_rect();
  const int line = r.metrics[kBodyFace].height;
  const int past = p.y < c.top ? int(c.top - p.y) : p.y >= c.bottom ? int(p.y - c.bottom + 1) : 0;
  if (past == 0) return stop_autoscroll();
  const int step = std::clamp(past / 2, line / 2, 3 * line);
  scroll_to(v.scroll + (p.y < c.top ? -step : step));
  drag_to(p);
}

void copy_selection() {
  const ViewerState& v = viewer();
  if (v.selection.empty()) return;
  // UTF-16 for the clipboard, which every program of the desktop reads.
  const std::string text = text_of(v.layout, v.selection);
  std::u16string wide;
  for (size_t i = 0; i < text.size(); i = size_t(next_boundary(text, int(i)))) {
    char32_t cp = code_point_at(text, i);
    if (cp >= 0x10000) {
      wide.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      wide.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(char16_t(cp));
    }
  }
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(WCHAR));
  if (!memory) return;
  auto* units = static_cast<WCHAR*>(GlobalLock(memory));
  if (!units) {
    GlobalFree(memory);
    return;
  }
  for (size_t i = 0; i < wide.size(); ++i) units[i] = WCHAR(wide[i]);
  units[wide.size()] = 0;
  GlobalUnlock(memory);
  if (!OpenClipboard(v.window)) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  CloseClipboard();
}

bool selection_key(const MSG& msg) {
  ViewerState& v = viewer();
  Resources& r = res();
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  if (control && !shift && msg.wParam == 'A') {
    set_selection(topic_start(), topic_end(v.layout));
    offer_primary();
    return true;
  }
  if (control && (msg.wParam == 'C' || msg.wParam == VK_INSERT)) {
    copy_selection();
    return true;
  }
  if (!shift || control) return false;
  const WPARAM key = msg.wParam;
  if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN && key != VK_HOME &&
      key != VK_END)
    return false;
  if (v.layout.runs.empty()) return true;
  if (!r.has_caret) {
    // No place chosen yet: from the start of the first line in view, or
    // the end of the last one going back.
    const Measure m = page_measure();
    const bool back = key == VK_LEFT || key == VK_UP || key == VK_HOME;
    const TextPos at = back ? pos_at_point(v.layout, m, 1 << 20, v.scroll + view_height() - 1)
                            : pos_at_point(v.layout, m, -1, v.scroll);
    r.anchor = r.caret = back ? line_end(v.layout, at) : line_start(v.layout, at);
    r.has_caret = true;
  }
  TextPos caret = r.caret;
  const Measure m = page_measure();
  switch (key) {
    case VK_LEFT:
      caret = step_back(v.layout, caret);
      break;
    case VK_RIGHT:
      caret = step_forward(v.layout, caret);
      break;
    case VK_HOME:
      caret = line_start(v.layout, caret);
      break;
    case VK_END:
      caret = line_end(v.layout, caret);
      break;
    case VK_UP:
    case VK_DOWN: {
      // The line above or below, at the same x; past the first line or the
      // last, the start or the end of the topic.
      const int y = v.layout.runs[size_t(caret.run)].y;
      int line = -1;
      for (const Run& run : v.layout.runs) {
        if (key == VK_DOWN && run.y > y && (line < 0 || run.y < line)) line = run.y;
        if (key == VK_UP && run.y < y && (line < 0 || run.y > line)) line = run.y;
      }
      if (line < 0)
        caret = key == VK_UP ? topic_start() : topic_end(v.layout);
      else
        caret = pos_at_point(v.layout, m, x_of(v.layout, m, caret), line + 1);
      break;
    }
  }
  set_selection(r.anchor, caret);
  show_caret();
  offer_primary();
  return true;
}

HCURSOR cursor_at(POINT p) {
  const ViewerState& v = viewer();
  const RECT c = content_rect();
  if (v.failed || p.x < c.left || p.x >= c.right || p.y < c.top || p.y >= c.bottom)
    return LoadCursor(nullptr, IDC_ARROW);
  if (link_at(p) >= 0) return LoadCursor(nullptr, IDC_HAND);
  const POINT at = content_point(p);
  const Measure m = page_measure();
  for (const Run& run : v.layout.runs)
    if (at.x >= run.x && at.x < run.x + run.width && at.y >= run.y &&
        at.y < run.y + m.faces[run.face].height)
      return LoadCursor(nullptr, IDC_IBEAM);
  return LoadCursor(nullptr, IDC_ARROW);
}

}  // namespace help
