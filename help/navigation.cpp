// navigation.cpp: moving about the help: topics and the way back, links
// chosen by Tab and followed, the scroll (by keys, wheel and scroll bar),
// and the keys of the page.
#include <algorithm>

#include "help/viewer_parts.h"

namespace help {
namespace {

// A long session of reading keeps only the recent way back.
constexpr size_t kMaxHistory = 200;
// A chosen link is brought this far inside the view, not against its edge.
constexpr int kLinkMargin = 8;

void show_link(int link) {
  ViewerState& v = viewer();
  if (link < 0 || size_t(link) >= v.layout.link_rects.size()) return;
  const std::vector<Rect>& pieces = v.layout.link_rects[size_t(link)];
  if (pieces.empty()) return;
  int top = pieces.front().top, bottom = pieces.back().bottom;
  if (top < v.scroll + kLinkMargin)
    scroll_to(top - kLinkMargin);
  else if (bottom > v.scroll + view_height() - kLinkMargin)
    scroll_to(bottom - view_height() + kLinkMargin);
}

// The next link that shows after the chosen one (before it, step -1), or
// from the view when none is chosen; -1 past the last or before the first.
int next_link(int step) {
  ViewerState& v = viewer();
  const std::vector<std::vector<Rect>>& pieces = v.layout.link_rects;
  const int count = int(pieces.size());
  // A link whose text is only blanks has no place on the page, so it is
  // never chosen.
  auto shown = [&](int i) { return !pieces[size_t(i)].empty(); };
  int at = v.focus_link;
  if (at < 0) {
    // From the first (or last) link in view, rather than the topic's start.
    at = step > 0 ? -1 : count;
    for (int i = 0; i < count; ++i) {
      if (!shown(i)) continue;
      int top = pieces[size_t(i)].front().top;
      if (step > 0 && top >= v.scroll) {
        at = i - 1;
        break;
      }
      if (step < 0 && top < v.scroll + view_height()) at = i + 1;
    }
  }
  for (at += step; at >= 0 && at < count; at += step)
    if (shown(at)) return at;
  return -1;
}

void choose_link(int link) {
  ViewerState& v = viewer();
  v.focus_link = link;
  if (GetFocus() != v.window) SetFocus(v.window);
  show_link(link);
  repaint();
}

void focus_button(HWND button) {
  ViewerState& v = viewer();
  if (v.focus_link >= 0) {
    v.focus_link = -1;
    repaint();
  }
  SetFocus(button);
}

// The bar's controls that Tab stops at, in order: Back (only while there
// is a way back), Index, Search and the search line while it shows.
std::vector<HWND> bar_stops() {
  std::vector<HWND> stops;
  for (int id : {kBackButton, kIndexButton, kSearchButton, kSearchLine})
    if (HWND h = GetDlgItem(viewer().window, id); h && IsWindowEnabled(h)) stops.push_back(h);
  return stops;
}

// Tab and Shift+Tab go round the bar's controls and the topic's links, in
// that order.
void tab(int step) {
  ViewerState& v = viewer();
  const std::vector<HWND> stops = bar_stops();
  if (stops.empty()) return;
  const auto at = std::find(stops.begin(), stops.end(), GetFocus());
  if (at != stops.end()) {
    v.focus_link = -1;
    const long next = long(at - stops.begin()) + step;
    if (next >= 0 && next < long(stops.size())) return focus_button(stops[size_t(next)]);
  }
  const int link = next_link(step);
  if (link >= 0) return choose_link(link);
  // Past the last link, or before the first, or a topic without links.
  focus_button(step > 0 ? stops.front() : stops.back());
}

// Enter or Space on Back or Index presses it; the focus stays with the
// buttons, on Index when there is no further way back.
bool press_button(HWND button) {
  ViewerState& v = viewer();
  if (button == GetDlgItem(v.window, kBackButton))
    go_back();
  else if (button == GetDlgItem(v.window, kIndexButton))
    show_index();
  else if (button == GetDlgItem(v.window, kSearchButton)) {
    open_search();
    return true;
  } else
    return false;
  if (!IsWindowEnabled(GetFocus())) SetFocus(GetDlgItem(v.window, kIndexButton));
  return true;
}

// The viewer's window, or a control on it.
bool is_viewers(HWND window) {
  HWND top = viewer().window;
  return top && (window == top || IsChild(top, window));
}

}  // namespace

void scroll_to(int y) {
  ViewerState& v = viewer();
  int next = std::clamp(y, 0, max_scroll());
  if (next == v.scroll) return;
  v.scroll = next;
  update_scroll_bar();
  repaint();
}

void update_buttons() {
  ViewerState& v = viewer();
  EnableWindow(GetDlgItem(v.window, kBackButton), !v.history.empty());
}

void go_to(int topic, bool remember) {
  ViewerState& v = viewer();
  if (topic < 0 || size_t(topic) >= v.file.topics.size()) return;
  // A topic opened while the list of search results shows puts the list
  // away; the way back leads to what showed before it.
  if (v.search.listing) {
    v.search.listing = false;
    v.topic = v.search.before.topic;
    v.scroll = v.search.before.scroll;
  }
  if (remember) {
    v.history.push_back({v.topic, v.scroll});
    if (v.history.size() > kMaxHistory) v.history.erase(v.history.begin());
  }
  v.topic = topic;
  v.scroll = 0;
  v.focus_link = -1;
  relayout(true);
  update_buttons();
  repaint();
}

void go_back() {
  ViewerState& v = viewer();
  if (v.history.empty()) return;
  ViewerState::Place p = v.history.back();
  v.history.pop_back();
  go_to(p.topic, false);
  scroll_to(p.scroll);
  update_buttons();
}

void show_index() {
  ViewerState& v = viewer();
  if (v.topic != v.file.index || v.search.listing)
    go_to(v.file.index, true);
  else
    scroll_to(0);
}

void follow(int link) {
  ViewerState& v = viewer();
  if (link < 0 || size_t(link) >= v.layout.link_targets.size()) return;
  if (v.search.listing) return open_result(link);
  go_to(v.layout.link_targets[size_t(link)], true);
}

int link_at(POINT p) {
  ViewerState& v = viewer();
  RECT c = content_rect();
  if (p.x < c.left || p.x >= c.right || p.y < c.top || p.y >= c.bottom) return -1;
  int x = int(p.x - c.left), y = int(p.y - c.top) + v.scroll;
  for (size_t i = 0; i < v.layout.link_rects.size(); ++i)
    for (const Rect& r : v.layout.link_rects[i])
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return int(i);
  return -1;
}

void update_scroll_bar() {
  ViewerState& v = viewer();
  HWND bar = GetDlgItem(v.window, kScrollBar);
  if (!bar) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = std::max(v.layout.height, 1) - 1;
  info.nPage = UINT(view_height());
  info.nPos = v.scroll;
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

void on_scroll_bar(int code, int pos) {
  ViewerState& v = viewer();
  const int line = res().metrics[kBodyFace].height;
  // A page keeps a little of the one before in view.
  const int page = std::max(view_height() - 40, 20);
  switch (code) {
    case SB_LINEUP:
      scroll_to(v.scroll - line);
      break;
    case SB_LINEDOWN:
      scroll_to(v.scroll + line);
      break;
    case SB_PAGEUP:
      scroll_to(v.scroll - page);
      break;
    case SB_PAGEDOWN:
      scroll_to(v.scroll + page);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      scroll_to(pos);
      break;
  }
}

int broken_link_at(POINT p) {
  ViewerState& v = viewer();
  RECT c = content_rect();
  if (p.x < c.left || p.x >= c.right || p.y < c.top || p.y >= c.bottom) return -1;
  int x = int(p.x - c.left), y = int(p.y - c.top) + v.scroll;
  for (size_t i = 0; i < v.layout.broken_rects.size(); ++i)
    for (const Rect& r : v.layout.broken_rects[i])
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return int(i);
  return -1;
}

void update_status(POINT p) {
  ViewerState& v = viewer();
  const int broken = v.failed ? -1 : broken_link_at(p);
  std::string status;
  if (broken >= 0)
    status = "Broken link: this help file has no topic \u201c" +
             v.layout.broken_ids[size_t(broken)] + "\u201d.";
  if (status == v.status) return;
  v.status = status;
  repaint();
}

bool handle_key(const MSG& msg) {
  ViewerState& v = viewer();
  if (!is_viewers(msg.hwnd)) return false;
  if (const int search = search_key(msg); search >= 0) return search > 0;
  const bool alt = msg.message == WM_SYSKEYDOWN;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const int line = res().metrics[kBodyFace].height;
  const int page = std::max(view_height() - 2 * line, line);
  if (alt) {
    if (msg.wParam != VK_LEFT && msg.wParam != VK_HOME) return false;
    if (v.failed) return true;
    if (msg.wParam == VK_LEFT)
      go_back();
    else
      show_index();
    return true;
  }
  if (!v.failed && selection_key(msg)) return true;
  switch (msg.wParam) {
    case VK_ESCAPE:
      DestroyWindow(v.window);
      return true;
    case 'W':
      if (!control) return false;
      DestroyWindow(v.window);
      return true;
    case VK_RETURN:
      if (v.failed) {
        DestroyWindow(v.window);
        return true;
      }
      if (press_button(msg.hwnd)) return true;
      if (v.focus_link >= 0) {
        follow(v.focus_link);
        return true;
      }
      return msg.hwnd == v.window;
  }
  if (v.failed) return false;
  switch (msg.wParam) {
    case VK_F1: {
      const int topic = v.file.find(kUsingHelpTopic);
      if (topic >= 0 && (topic != v.topic || v.search.listing)) go_to(topic, true);
      return true;
    }
    case VK_TAB:
      tab(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      return true;
    case VK_BACK:
      go_back();
      return true;
    case VK_UP:
      scroll_to(v.scroll - 2 * line);
      return true;
    case VK_DOWN:
      scroll_to(v.scroll + 2 * line);
      return true;
    case VK_PRIOR:
      scroll_to(v.scroll - page);
      return true;
    case VK_NEXT:
    case VK_SPACE:
      if (msg.wParam == VK_SPACE && msg.hwnd != v.window) return press_button(msg.hwnd);
      scroll_to(v.scroll + page);
      return true;
    case VK_HOME:
      scroll_to(0);
      return true;
    case VK_END:
      scroll_to(max_scroll());
      return true;
  }
  return false;
}

}  // namespace help
