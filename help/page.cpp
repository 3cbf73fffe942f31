// page.cpp: the page the viewer draws: its fonts, the topic laid out for
// the window's width, the topic with its links, the bar behind the buttons,
// and the sentence shown when the file cannot be.
#include <algorithm>

#include "help/viewer_parts.h"

namespace help {
namespace {

// Relayout turns the current topic, or the list of search results, into positioned runs for the
// content width; painting only shifts that stored layout by the scroll position and draws it. Both
// halves take fonts and line metrics from res(), so make_fonts has to run before the first layout.
// Word widths go through one shared DC, set just while a layout or a single measurement is under
// way.
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(34, 34, 34);
constexpr COLORREF kTitleInk = RGB(26, 58, 110);
constexpr COLORREF kLinkInk = RGB(0, 51, 204);
constexpr COLORREF kChosenLink = RGB(214, 228, 255);
constexpr COLORREF kBar = RGB(236, 236, 236);
constexpr COLORREF kBarLine = RGB(200, 200, 200);
constexpr COLORREF kStatusInk = RGB(150, 30, 30);
// The status line starts right of the bar's three buttons.
constexpr int kStatusLeft = 256;
constexpr COLORREF kExampleFill = RGB(245, 245, 242);
constexpr COLORREF kExampleEdge = RGB(218, 218, 212);

void fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The DC words are measured with while a topic is laid out.
HDC& measuring_dc() {
  static HDC dc = nullptr;
  return dc;
}

int text_width(Face face, std::string_view text) {
  HDC dc = measuring_dc();
  // With no DC a byte counts as 7 pixels, so "index" is 35 wide and a layout can still be made.
  if (!dc) return int(text.size()) * 7;
  // The face stays selected on return; relayout and measure_text put the old font back before they
  // release the DC.
  SelectObject(dc, res().faces[face]);
  SIZE size{};
  text_extent(dc, text, &size);
  return int(size.cx);
}

// The selected part of a run drawn over its highlight; the rest as it is.
// True when the run had a selected part.
bool paint_selected(HDC dc, const Run& run, int dx, int dy, COLORREF ink) {
  const TextRange& s = viewer().selection;
  // The index comes from the run's address, so the run must be an element of layout.runs itself,
  // not a copy.
  const int index = int(&run - viewer().layout.runs.data());
  if (s.empty() || index < s.begin.run || index > s.end.run) return false;
  const int size = int(run.text.size());
  const int from = index == s.begin.run ? std::min(s.begin.offset, size) : 0;
  // For a selection from run 2, offset 3, to run 4, offset 5, run 2 is selected from 3 to its end,
  // run 3 whole, and run 4 from 0 to 5.
  const int to = index == s.end.run ? std::min(s.end.offset, size) : size;
  // An empty range still counts when it lies at the run's end and the selection goes on to a later
  // run: the gap after the run has to be highlighted.
  if (from >= to && !(index < s.end.run && from == size)) return false;
  auto x_at = [&](int offset) {
    SIZE extent{};
    // The width is measured in whatever font the DC holds, so the caller selects the run's face
    // first.
    if (offset > 0) text_extent(dc, std::string_view(run.text).substr(0, size_t(offset)), &extent);
    return run.x + int(extent.cx);
  };
  const int x0 = x_at(from), x1 = x_at(to);
  const int height = res().metrics[run.face].height;
  // Up to the next run of the line when the selection goes on there, so a
  // selected line shows whole, blanks and all.
  int right = x1;
  const auto& runs = viewer().layout.runs;
  if (to == size && index < s.end.run && size_t(index) + 1 < runs.size() &&
      runs[size_t(index) + 1].y == run.y)
    right = runs[size_t(index) + 1].x;
  fill(dc, {x0 + dx, run.y + dy, right + dx, run.y + dy + height}, GetSysColor(COLOR_HIGHLIGHT));
  const int y = run.y + dy;
  SetTextColor(dc, ink);
  if (from > 0) text_out(dc, run.x + dx, y, std::string_view(run.text).substr(0, size_t(from)));
  if (to < size) text_out(dc, x1 + dx, y, std::string_view(run.text).substr(size_t(to)));
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  // Nothing to draw here when just the gap after the run is selected.
  if (to > from)
    text_out(dc, x0 + dx, y, std::string_view(run.text).substr(size_t(from), size_t(to - from)));
  return true;
}

void paint_failure(HDC dc) {
  ViewerState& v = viewer();
  RECT c = client();
  fill(dc, c, kPaper);
  HGDIOBJ old = SelectObject(dc, res().message_font);
  SetTextColor(dc, kInk);
  SetBkMode(dc, TRANSPARENT);
  RECT text{30, 0, c.right - 30, 0};
  // DT_CALCRECT draws nothing; it sets the rectangle's bottom to the height of the wrapped
  // message.
  draw_text(dc, v.message, &text, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
  int height = int(text.bottom - text.top);
  // The message ends 10 pixels below the middle and grows upward: in a client area 400 high, a
  // message of 40 spans 170 to 210.
  text = {30, int(c.bottom) / 2 + 10 - height, c.right - 30, int(c.bottom) / 2 + 10};
  draw_text(dc, v.message, &text, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

void paint_topic(HDC dc) {
  ViewerState& v = viewer();
  Resources& r = res();
  RECT c = content_rect();
  fill(dc, c, kPaper);
  SetBkMode(dc, TRANSPARENT);
  // Layout to window coordinates: with the content top at 40 and a scroll of 100, dy is -60, so a
  // run at y 150 is drawn at 90.
  const int dx = int(c.left), dy = int(c.top) - v.scroll;
  // Something partly in view is still drawn whole, so it can reach up into the bar; paint draws
  // the bar afterwards to cover that.
  auto visible = [&](int top, int bottom) { return bottom + dy > c.top && top + dy < c.bottom; };
  for (const Rect& box : v.layout.example_boxes) {
    if (!visible(box.top, box.bottom)) continue;
    fill(dc, {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy}, kExampleEdge);
    // Filling one pixel further in leaves the edge colour showing as a border.
    fill(dc, {box.left + dx + 1, box.top + dy + 1, box.right + dx - 1, box.bottom + dy - 1},
         kExampleFill);
  }
  for (const Rect& mark : v.layout.bullets) {
    if (!visible(mark.top, mark.bottom)) continue;
    fill(dc, {mark.left + dx, mark.top + dy, mark.right + dx, mark.bottom + dy}, kInk);
  }
  if (v.focus_link >= 0 && size_t(v.focus_link) < v.layout.link_rects.size()) {
    for (const Rect& piece : v.layout.link_rects[size_t(v.focus_link)])
      fill(dc, {piece.left + dx - 2, piece.top + dy, piece.right + dx + 2, piece.bottom + dy},
           kChosenLink);
  }
  // Match marks go over the boxes and the chosen link's background but under the text, which is
  // drawn next.
  paint_matches(dc, dx, dy);
  HGDIOBJ old = SelectObject(dc, r.faces[kBodyFace]);
  for (const Run& run : v.layout.runs) {
    const FaceMetrics& m = r.metrics[run.face];
    if (!visible(run.y, run.y + m.height)) continue;
    SelectObject(dc, r.faces[run.face]);
    COLORREF ink = run.link >= 0 ? kLinkInk : run.face == kTitleFace ? kTitleInk : kInk;
    SetTextColor(dc, ink);
    if (!paint_selected(dc, run, dx, dy, ink)) text_out(dc, run.x + dx, run.y + dy, run.text);
    if (run.link >= 0) {
      // Two pixels below the baseline: a run at window y 100 with an ascent of 12 is underlined at
      // 114. Coming after the selection, the line stays visible on the highlight.
      int line = run.y + dy + m.ascent + 2;
      fill(dc, {run.x + dx, line, run.x + dx + run.width, line + 1}, kLinkInk);
    }
  }
  SelectObject(dc, old);
}

void paint_bar(HDC dc) {
  RECT c = client();
  fill(dc, {0, 0, c.right, kBarHeight - 1}, kBar);
  fill(dc, {0, kBarHeight - 1, c.right, kBarHeight}, kBarLine);
  const ViewerState& v = viewer();
  // The search line, while it shows, has the place of the status line.
  if (v.status.empty() || v.search.open) return;
  HGDIOBJ old = SelectObject(dc, res().faces[kBodyFace]);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kStatusInk);
  RECT text{kStatusLeft, 0, c.right - kScrollBarWidth - 4, kBarHeight - 1};
  draw_text(dc, v.status, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

}  // namespace

void make_fonts() {
  Resources& r = res();
  struct Spec {
    int height, weight;
    BYTE pitch;
    // Indexed by Face value, so the rows must keep the order of that enum. Negative heights ask
    // for character height without the internal leading.
    const char* face;
  } specs[kFaceCount] = {
      {-22, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
      {-16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
      {-14, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
      {-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, ""},
  };
  HDC dc = GetDC(viewer().window);
  for (int f = 0; f < kFaceCount; ++f) {
    r.faces[f] = CreateFont(specs[f].height, 0, 0, 0, specs[f].weight, 0, 0, 0, ANSI_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            specs[f].pitch, specs[f].face);
    TEXTMETRIC tm{};
    HGDIOBJ old = SelectObject(dc, r.faces[f]);
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    // A little air between lines of body text; examples sit closer.
    int extra = f == kBodyFace ? 5 : f == kExampleFace ? 2 : 4;
    r.metrics[f] = {std::max(int(tm.tmHeight), 8) + extra, int(tm.tmAscent)};
  }
  ReleaseDC(viewer().window, dc);
  r.message_font =
      CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
}

void delete_fonts() {
  Resources& r = res();
  for (HFONT& f : r.faces) {
    if (f) DeleteObject(f);
    // Cleared handles let a second call pass over fonts already deleted.
    f = nullptr;
  }
  if (r.message_font) DeleteObject(r.message_font);
  r.message_font = nullptr;
}

RECT content_rect() {
  RECT c = client();
  // The limits keep the rectangle from turning inside out when the window is smaller than the bar
  // or the scroll bar.
  return {0, kBarHeight, std::max<LONG>(0, c.right - kScrollBarWidth),
          std::max<LONG>(kBarHeight, c.bottom)};
}

// A layout 900 high in a view of 600 scrolls to 300 at most; one that fits gives 0.
int max_scroll() { return std::max(0, viewer().layout.height - view_height()); }

int view_height() {
  RECT c = content_rect();
  return std::max(0, int(c.bottom - c.top));
}

void relayout(bool force) {
  ViewerState& v = viewer();
  if (v.failed) return;
  RECT c = content_rect();
  int width = int(c.right - c.left);
  // The width alone can't show that the topic, file or list changed, so callers pass force for
  // those.
  if (!force && width == v.layout_width) return;
  Measure m;
  m.width = text_width;
  for (int f = 0; f < kFaceCount; ++f) m.faces[f] = res().metrics[f];
  HDC dc = GetDC(v.window);
  measuring_dc() = dc;
  HGDIOBJ old = dc ? SelectObject(dc, res().faces[kBodyFace]) : nullptr;
  // A selection names runs by index, so it is marked before the layout is replaced and restored
  // against the new runs.
  const SelectionMark mark = mark_selection();
  v.layout = v.search.listing ? lay_out_results(width, m) : lay_out(v.file, v.topic, width, m);
  res().laid_out_topic = v.topic;
  res().laid_out_listing = v.search.listing;
  restore_selection(mark);
  if (dc) {
    SelectObject(dc, old);
    ReleaseDC(v.window, dc);
  }
  // Cleared so that a later measure_text gets a DC of its own instead of using the released one.
  measuring_dc() = nullptr;
  v.layout_width = width;
  // Needs the new layout, whose height may have shrunk below the old scroll position.
  v.scroll = std::clamp(v.scroll, 0, max_scroll());
  // Matches also hold run indexes, so they are found anew after each layout.
  find_matches();
  update_scroll_bar();
}

// No background erase is asked for, as the paint functions fill their own areas.
void repaint() { InvalidateRect(viewer().window, nullptr, FALSE); }

int measure_text(Face face, std::string_view text) {
  // During a layout the shared DC is already set; relayout owns it and restores its font.
  if (measuring_dc()) return text_width(face, text);
  HWND window = viewer().window;
  HDC dc = GetDC(window);
  if (!dc) return text_width(face, text);
  measuring_dc() = dc;
  HGDIOBJ old = SelectObject(dc, res().faces[kBodyFace]);
  const int width = text_width(face, text);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  measuring_dc() = nullptr;
  return width;
}

void paint() {
  ViewerState& v = viewer();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(v.window, &ps);
  if (!dc) return;
  if (v.failed) {
    paint_failure(dc);
  } else {
    paint_topic(dc);
    paint_bar(dc);
  }
  EndPaint(v.window, &ps);
}

}  // namespace help
