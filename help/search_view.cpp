// search_view.cpp: search in the viewer. Ctrl+F or the Search button shows
// a line in the bar; as words are typed into it, the topic area lists the
// topics that hold them all (search.h finds and ranks them), each with the
// line where they first occur, the words marked. Up and Down choose a
// topic, Enter or a click opens it, scrolled to the first word found; F3
// and Shift+F3 step through the words found, and Escape takes the line
// away.
//
// The list is laid out as a topic of its own (a link for each result's
// title, the line under it), so it scrolls, is clicked and is drawn as
// any topic is; while it shows, the topic the reader came from waits in
// search.before.
#include <algorithm>

#include "help/viewer_parts.h"

namespace help {
namespace {

constexpr COLORREF kMatch = RGB(255, 238, 150);
constexpr COLORREF kCurrentMatch = RGB(255, 178, 60);
// The most of a result's line shown under its title.
constexpr size_t kExcerptBytes = 150;

HWND search_line() { return GetDlgItem(viewer().window, kSearchLine); }

// The list comes up in place of the topic, which is kept to come back to.
void show_list() {
  ViewerState& v = viewer();
  if (!v.search.listing) v.search.before = {v.topic, v.scroll};
  v.search.listing = true;
  v.scroll = 0;
  v.focus_link = v.search.results.empty() ? -1 : 0;
  relayout(true);
  repaint();
}

// The topic the list stood in for shows again, as it was.
void end_list() {
  ViewerState& v = viewer();
  if (!v.search.listing) return;
  v.search.listing = false;
  v.topic = v.search.before.topic;
  v.focus_link = -1;
  relayout(true);
  scroll_to(v.search.before.scroll);
  repaint();
}

int height_of(const Run& run) { return res().metrics[run.face].height; }

// Brings a match into view, a third of the way down, unless it is in view.
void show_match(int index) {
  ViewerState& v = viewer();
  if (index < 0 || size_t(index) >= v.matches.size()) return;
  const Run& run = v.layout.runs[size_t(v.matches[size_t(index)].begin.run)];
  const int margin = height_of(run);
  if (run.y < v.scroll + margin || run.y + height_of(run) > v.scroll + view_height() - margin)
    scroll_to(run.y - view_height() / 3);
}

void step_match(int step) {
  ViewerState& v = viewer();
  if (v.search.listing || v.matches.empty()) return;
  const int n = int(v.matches.size());
  if (v.current_match < 0)
    v.current_match = step > 0 ? 0 : n - 1;
  else
    v.current_match = (v.current_match + step + n) % n;
  show_match(v.current_match);
  repaint();
}

// Up and Down in the list: the result before or after, kept in view.
void choose_result(int step) {
  ViewerState& v = viewer();
  const int n = int(v.search.results.size());
  if (n == 0) return;
  v.focus_link = std::clamp(v.focus_link + step, 0, n - 1);
  const std::vector<Rect>& pieces = v.layout.link_rects[size_t(v.focus_link)];
  if (!pieces.empty()) {
    // The title and the line under it.
    const int top = pieces.front().top - 4;
    const int bottom = pieces.back().bottom + 2 * res().metrics[kBodyFace].height;
    if (top < v.scroll)
      scroll_to(top);
    else if (bottom > v.scroll + view_height())
      scroll_to(bottom - view_height());
  }
  repaint();
}

std::string quoted(const std::string& query) {
  const size_t begin = query.find_first_not_of(" \t");
  const size_t end = query.find_last_not_of(" \t");
  return "\u201c" + (begin == std::string::npos ? "" : query.substr(begin, end - begin + 1)) +
         "\u201d";
}

}  // namespace

void open_search() {
  ViewerState& v = viewer();
  if (v.failed) return;
  HWND line = search_line();
  if (!line) {
    line = create_text_window(
        "Edit", v.search.query,
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 0, 0, 100, 24,
        v.window, reinterpret_cast<HMENU>(uintptr_t(kSearchLine)));
    if (!line) return;
    SendMessage(line, WM_SETFONT, reinterpret_cast<WPARAM>(res().faces[kBodyFace]), FALSE);
    v.search.open = true;
    place_search_line();
    on_search_line(EN_CHANGE);
  }
  SetFocus(line);
  SendMessage(line, EM_SETSEL, 0, -1);
  repaint();
}

void close_search() {
  ViewerState& v = viewer();
  if (HWND line = search_line()) {
    SetFocus(v.window);
    DestroyWindow(line);
  }
  v.search.open = false;
  v.search.words.clear();
  v.search.results.clear();
  end_list();
  find_matches();
  repaint();
}

void on_search_line(int code) {
  ViewerState& v = viewer();
  HWND line = search_line();
  if (code != EN_CHANGE || !line || !v.search.open) return;
  v.search.query = window_text(line);
  v.search.words = query_words(v.search.query);
  if (v.search.words.empty()) {
    v.search.results.clear();
    if (v.search.listing)
      end_list();
    else
      find_matches();
    repaint();
    return;
  }
  v.search.results = v.search_index.search(v.search.query);
  show_list();
}

int search_key(const MSG& msg) {
  ViewerState& v = viewer();
  if (v.failed || msg.message != WM_KEYDOWN) return -1;
  const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  if (msg.wParam == 'F' && control) {
    open_search();
    return 1;
  }
  if (msg.wParam == VK_F3) {
    step_match(shift ? -1 : 1);
    return 1;
  }
  if (!v.search.open) return -1;
  if (msg.wParam == VK_ESCAPE) {
    close_search();
    return 1;
  }
  if (v.search.listing && (msg.wParam == VK_UP || msg.wParam == VK_DOWN)) {
    choose_result(msg.wParam == VK_UP ? -1 : 1);
    return 1;
  }
  if (msg.hwnd != search_line()) return -1;
  switch (msg.wParam) {
    case VK_RETURN:
      // Enter opens the chosen topic; on a topic it goes on to the next
      // word found, as F3.
      if (v.search.listing)
        open_result(v.focus_link);
      else
        step_match(shift ? -1 : 1);
      return 1;
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_F1:
      return -1;
    case 'W':
      return control ? -1 : 0;
    case 'A':
      // Every word of the line, by the message every edit control takes:
      // not every one takes Ctrl+A itself.
      if (!control) return 0;
      SendMessage(msg.hwnd, EM_SETSEL, 0, -1);
      return 1;
  }
  return 0;
}

void open_result(int result) {
  ViewerState& v = viewer();
  if (result < 0 || size_t(result) >= v.search.results.size()) return;
  go_to(v.search.results[size_t(result)].topic, true);
  if (!v.matches.empty()) {
    v.current_match = 0;
    show_match(0);
  }
  repaint();
}

Layout lay_out_results(int width, const Measure& measure) {
  const ViewerState& v = viewer();
  const size_t n = v.search.results.size();
  HelpFile list;
  Topic& page = list.topics.emplace_back();
  page.title = "Search results";
  const std::string what = quoted(v.search.query);
  std::string summary = n == 0   ? "No topic contains " + what + "."
                        : n == 1 ? "One topic contains " + what + "."
                                 : std::to_string(n) + " topics contain " + what + ".";
  page.blocks.push_back({BlockKind::paragraph, {Span{summary, -1, {}}}});
  for (const SearchResult& r : v.search.results) {
    page.blocks.push_back(
        {BlockKind::heading, {Span{v.file.topics[size_t(r.topic)].title, r.topic, {}}}});
    // The line under the title, unless it is the title itself.
    if (r.block >= 0)
      page.blocks.push_back(
          {BlockKind::paragraph, {Span{excerpt(r.text, r.hits, kExcerptBytes).text, -1, {}}}});
  }
  return lay_out(list, 0, width, measure);
}

void find_matches() {
  ViewerState& v = viewer();
  const int of = v.search.listing ? -2 : v.topic;
  v.matches.clear();
  if (of != v.search.matches_of) v.current_match = -1;
  v.search.matches_of = of;
  if (!v.search.open || v.search.words.empty()) {
    v.current_match = -1;
    return;
  }
  // In the list, the words are marked in the results, not in the sentence
  // that sums them up.
  size_t first = 0;
  if (v.search.listing)
    while (first < v.layout.runs.size() && v.layout.runs[first].link < 0) ++first;
  for (size_t i = first; i < v.layout.runs.size(); ++i)
    for (const Hit& h : find_words(v.layout.runs[i].text, v.search.words))
      v.matches.push_back({{int(i), int(h.begin)}, {int(i), int(h.end)}});
  if (v.current_match >= int(v.matches.size())) v.current_match = -1;
}

void paint_matches(HDC dc, int dx, int dy) {
  const ViewerState& v = viewer();
  const RECT c = content_rect();
  SIZE size{};
  auto x_of = [&](const Run& run, int offset) {
    if (offset <= 0) return run.x;
    text_extent(dc, std::string_view(run.text).substr(0, size_t(offset)), &size);
    return run.x + int(size.cx);
  };
  HGDIOBJ old = nullptr;
  for (size_t k = 0; k < v.matches.size(); ++k) {
    const TextRange& m = v.matches[k];
    for (int r = m.begin.run; r <= m.end.run && size_t(r) < v.layout.runs.size(); ++r) {
      const Run& run = v.layout.runs[size_t(r)];
      const int top = run.y + dy, bottom = top + height_of(run);
      if (bottom <= c.top || top >= c.bottom) continue;
      HGDIOBJ was = SelectObject(dc, res().faces[run.face]);
      if (!old) old = was;
      const int x0 = x_of(run, r == m.begin.run ? m.begin.offset : 0);
      const int x1 = x_of(run, r == m.end.run ? m.end.offset : int(run.text.size()));
      HBRUSH brush = CreateSolidBrush(int(k) == v.current_match ? kCurrentMatch : kMatch);
      RECT box{x0 + dx, top, x1 + dx, bottom};
      FillRect(dc, &box, brush);
      DeleteObject(brush);
    }
  }
  if (old) SelectObject(dc, old);
}

}  // namespace help
