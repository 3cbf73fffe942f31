// list_box.cpp: the "ListBox" class: a list of text entries, one of which
// may be selected, with a vertical scroll bar when there are more entries
// than rows.
//
// The selection follows a click, the arrow keys, Home, End, Page Up and
// Page Down, and a typed letter (the next entry starting with it); the
// selected entry is always scrolled into view. With LBS_NOTIFY the parent
// hears of a change of selection made by the user (LBN_SELCHANGE), never of
// one made by LB_SETCURSEL, and of a double click (LBN_DBLCLK). The scroll
// bar works by its arrows (held down, they repeat), by clicks on its track
// (a page), by dragging its thumb and by the mouse wheel.
#include <algorithm>
#include <cstring>

#include "platform/core/out_of_memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/look.h"
#include "platform/user/controls/scroll_bar.h"

namespace user::controls {
namespace {

// An index is a 16-bit quantity for the program, so a list holds at most
// this many entries; LB_ADDSTRING answers LB_ERRSPACE beyond.
constexpr int kMaxEntries = 32767;

struct ListState : ControlState {
  std::vector<std::string> items;
  int selection = -1;
  int top = 0;
  scroll::Tracking bar;    // what the left button does to the scroll bar
  bool selecting = false;  // the button went down on the entries
  // The height the list was given (made or sized with), which whole rows
  // are fitted into, whatever font it has had since; -1 until it is known.
  int asked_height = -1;
  bool fitting = false;  // the size being set is the fitting's own
};

ListState* list_of(HWND hwnd) { return state_of<ListState>(hwnd); }

struct Layout {
  RECT inner{};          // inside the border
  RECT items{};          // where entries are drawn
  scroll::Geometry bar;  // the scroll bar, empty when none shows
  int row = 1;           // height of one entry
  int rows = 1;          // whole entries that fit
};

// WS_BORDER gives the list a sunken edge, two pixels deep (look's).
constexpr int kBorder = 2;
// A row is a line of the font and one pixel more, so the focus rectangle's
// dots never touch the next entry's letters; the text keeps two pixels
// from the left edge and one from the right.
constexpr int kRowGap = 1;
constexpr int kTextLeft = 2, kTextRight = 1;

int border_of(const Window& w) { return (w.style & WS_BORDER) ? kBorder : 0; }

// The bar's numbers: the entries are the range, the rows that fit a page,
// the top entry the position.
scroll::Info info_of(const Layout& l, const ListState& s) {
  return {0, int(s.items.size()) - 1, l.rows, s.top};
}

Layout layout_of(const Window& w, const ListState& s) {
  Layout l;
  int b = border_of(w);
  int width = int(w.rect.right - w.rect.left), height = int(w.rect.bottom - w.rect.top);
  l.inner = {b, b, std::max(b, width - b), std::max(b, height - b)};
  l.row = std::max(1, look::line_height(s.font) + kRowGap);
  l.rows = std::max(1, int(l.inner.bottom - l.inner.top) / l.row);
  l.items = l.inner;
  int count = int(s.items.size());
  if ((w.style & WS_VSCROLL) && count > l.rows) {
    int bar_width = std::min(GetSystemMetrics(SM_CXVSCROLL), int(l.inner.right - l.inner.left) / 2);
    RECT bar{l.inner.right - bar_width, l.inner.top, l.inner.right, l.inner.bottom};
    l.items.right = bar.left;
    l.bar = scroll::geometry(bar, info_of(l, s));
  }
  return l;
}

int max_top(const Layout& l, const ListState& s) {
  return std::max(0, int(s.items.size()) - l.rows);
}

void notify(HWND hwnd, int code) {
  Window* w = find(hwnd);
  if (!w || !is_child(*w) || !(w->style & LBS_NOTIFY)) return;
  SendMessage(w->parent, WM_COMMAND, MAKELONG(w->id, code), reinterpret_cast<LPARAM>(hwnd));
}

void set_top(HWND hwnd, int top) {
  Window* w = find(hwnd);
  ListState* s = list_of(hwnd);
  if (!w || !s) return;
  top = std::clamp(top, 0, max_top(layout_of(*w, *s), *s));
  if (top == s->top) return;
  s->top = top;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void scroll_into_view(HWND hwnd) {
  Window* w = find(hwnd);
  ListState* s = list_of(hwnd);
  if (!w || !s || s->selection < 0) return;
  Layout l = layout_of(*w, *s);
  if (s->selection < s->top)
    set_top(hwnd, s->selection);
  else if (s->selection >= s->top + l.rows)
    set_top(hwnd, s->selection - l.rows + 1);
}

// Selects an entry (or none, for an index outside the list); true when the
// selection changed.
bool select(HWND hwnd, int index) {
  ListState* s = list_of(hwnd);
  if (!s) return false;
  if (index < 0 || index >= int(s->items.size())) index = -1;
  bool changed = index != s->selection;
  s->selection = index;
  if (changed) InvalidateRect(hwnd, nullptr, TRUE);
  scroll_into_view(hwnd);
  return changed;
}

void user_select(HWND hwnd, int index) {
  if (select(hwnd, index)) notify(hwnd, LBN_SELCHANGE);
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // Drawing that runs out of memory stops; the paint still ends.
  core::unless_out_of_memory([&] {
    Window* w = find(hwnd);
    ListState* s = list_of(hwnd);
    if (dc && w && s) {
      RECT all{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
      if (border_of(*w)) look::sunken_edge(dc, all);
      Layout l = layout_of(*w, *s);
      look::fill(dc, l.items, look::Colour::window);
      bool focused = GetFocus() == hwnd;
      bool enabled = really_enabled(*w);
      // Whole rows only: a row cut by the bottom edge would show half a name.
      for (int row = 0; row < l.rows; ++row) {
        int i = s->top + row;
        if (i >= int(s->items.size())) break;
        RECT r{l.items.left, l.items.top + row * l.row, l.items.right,
               l.items.top + (row + 1) * l.row};
        bool selected = i == s->selection;
        if (selected) look::fill(dc, r, look::Colour::selection);
        COLORREF ink = look::colour(!enabled   ? look::Colour::gray_text
                                    : selected ? look::Colour::selection_text
                                               : look::Colour::window_text);
        RECT text{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
        look::draw_text(dc, s->font, s->items[size_t(i)], text, look::left | look::vcentre, ink);
      }
      if (focused) {
        int caret = s->selection >= 0 ? s->selection : s->top;
        int row = caret - s->top;
        // On the selected row the dots take the selection's text colour: the
        // window text's would vanish into the highlight.
        if (row >= 0 && row < l.rows)
          look::focus_rect(dc,
                           RECT{l.items.left, l.items.top + row * l.row, l.items.right,
                                l.items.top + (row + 1) * l.row},
                           look::colour(caret == s->selection ? look::Colour::selection_text
                                                              : look::Colour::window_text));
      }
      scroll::paint(dc, l.bar, s->bar, enabled);
    }
  });
  if (dc) EndPaint(hwnd, &ps);
}

// What the scroll bar asks, as WM_VSCROLL's codes.
void scroll_by(HWND hwnd, int code) {
  Window* w = find(hwnd);
  ListState* s = list_of(hwnd);
  if (!w || !s || code < 0) return;
  Layout l = layout_of(*w, *s);
  int page = std::max(1, l.rows - 1);
  switch (code) {
    case SB_LINEUP:
      set_top(hwnd, s->top - 1);
      break;
    case SB_LINEDOWN:
      set_top(hwnd, s->top + 1);
      break;
    case SB_PAGEUP:
      set_top(hwnd, s->top - page);
      break;
    case SB_PAGEDOWN:
      set_top(hwnd, s->top + page);
      break;
    case SB_THUMBTRACK:
      set_top(hwnd, s->bar.track_pos);
      break;
    default:
      break;
  }
}

int entry_at(HWND hwnd, int y) {
  Window* w = find(hwnd);
  ListState* s = list_of(hwnd);
  if (!w || !s) return -1;
  Layout l = layout_of(*w, *s);
  int row = (y - int(l.items.top)) / l.row;
  if (y < l.items.top) row = -1;
  int i = s->top + std::min(row, l.rows - 1);
  return i >= 0 && i < int(s->items.size()) ? i : -1;
}

void button_down(HWND hwnd, int x, int y, bool double_click) {
  Window* w = find(hwnd);
  ListState* s = list_of(hwnd);
  if (!w || !s) return;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!(w = find(hwnd)) || !(s = list_of(hwnd))) return;
  Layout l = layout_of(*w, *s);
  if (core::contains(l.items, POINT{x, y})) {
    int i = entry_at(hwnd, y);
    if (i >= 0) user_select(hwnd, i);
    if (!(s = list_of(hwnd))) return;
    s->selecting = true;
    SetCapture(hwnd);
    if (double_click && i >= 0) notify(hwnd, LBN_DBLCLK);
    return;
  }
  scroll_by(hwnd, scroll::press(hwnd, s->bar, l.bar, POINT{x, y}));
}

void button_up(HWND hwnd) {
  ListState* s = list_of(hwnd);
  if (!s) return;
  const bool selecting = s->selecting;
  s->selecting = false;
  scroll::release(hwnd, s->bar);
  if (selecting && GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, TRUE);
}

void key_down(HWND hwnd, WPARAM key) {
  Window* w = find(hwnd);
  ListState* s = list_of(hwnd);
  if (!w || !s || s->items.empty()) return;
  Layout l = layout_of(*w, *s);
  int last = int(s->items.size()) - 1;
  int page = std::max(1, l.rows - 1);
  int at = s->selection;
  int to = at;
  switch (key) {
    case VK_UP:
      to = at < 0 ? 0 : at - 1;
      break;
    case VK_DOWN:
      to = at < 0 ? 0 : at + 1;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = last;
      break;
    case VK_PRIOR:
      to = at < 0 ? 0 : at - page;
      break;
    case VK_NEXT:
      to = at < 0 ? 0 : at + page;
      break;
    default:
      return;
  }
  user_select(hwnd, std::clamp(to, 0, last));
}

char fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// A typed character selects the next entry that starts with it.
void typed(HWND hwnd, WPARAM code) {
  ListState* s = list_of(hwnd);
  if (!s || s->items.empty() || code < 0x20 || code > 0xFF) return;
  char c = fold(char(code));
  int n = int(s->items.size());
  for (int step = 1; step <= n; ++step) {
    int i = (std::max(s->selection, -1) + step + n) % n;
    const std::string& item = s->items[size_t(i)];
    if (!item.empty() && fold(item[0]) == c) {
      user_select(hwnd, i);
      return;
    }
  }
}

// Without LBS_NOINTEGRALHEIGHT a list is as tall as a whole number of rows
// (at least one) and its border, so it never shows half an entry: its height
// is brought down to that when it is made or sized and when its font, and so
// its row, changes.
// The rows are counted in the height the list was given, not in the one a
// fitting for an earlier font left, so a list made before its dialog's
// font arrives still gets every row the new font allows.
void fit_whole_rows(HWND hwnd) {
  Window* w = find(hwnd);
  ListState* s = list_of(hwnd);
  if (!w || !s || (w->style & LBS_NOINTEGRALHEIGHT) || s->fitting) return;
  const int height = int(w->rect.bottom - w->rect.top);
  if (s->asked_height < 0) s->asked_height = height;
  const int asked = s->asked_height;
  const int b = border_of(*w);
  const int row = layout_of(*w, *s).row;
  const int fitted = std::max(1, (asked - 2 * b) / row) * row + 2 * b;
  const int target = fitted >= asked ? asked : fitted;

  if (target == height) return;
  s->fitting = true;
  SetWindowPos(hwnd, nullptr, 0, 0, int(w->rect.right - w->rect.left), target,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (ListState* again = list_of(hwnd)) again->fitting = false;
}

LRESULT CALLBACK list_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find(hwnd);
  if (!w) return 0;
  if (ListState* s = list_of(hwnd)) {
    LRESULT answer = 0;
    if (font_message(hwnd, *s, message, wParam, lParam, answer)) {
      if (message == WM_SETFONT) fit_whole_rows(hwnd);
      return answer;
    }
  }
  int x = int16_t(LOWORD(lParam)), y = int16_t(HIWORD(lParam));
  switch (message) {
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_CREATE:
      fit_whole_rows(hwnd);
      return 0;
    case WM_SIZE:
      // A size the program sets is the one whole rows are fitted into.
      if (ListState* s = list_of(hwnd); s && !s->fitting)
        s->asked_height = int(w->rect.bottom - w->rect.top);
      fit_whole_rows(hwnd);
      [[fallthrough]];
    case WM_ENABLE:
      set_top(hwnd, list_of(hwnd) ? list_of(hwnd)->top : 0);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      button_down(hwnd, x, y, message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      if (ListState* s = list_of(hwnd)) {
        if (s->bar.held == scroll::Part::thumb) {
          Layout l = layout_of(*w, *s);
          scroll_by(hwnd, scroll::drag(s->bar, l.bar, info_of(l, *s), POINT{x, y}));
        }
        if (s->selecting && (wParam & MK_LBUTTON)) {
          Layout l = layout_of(*w, *s);
          // Dragged past the top or bottom, the list scrolls a row.
          if (y < l.items.top) {
            user_select(hwnd, std::max(0, s->top - 1));
          } else if (y >= l.items.bottom) {
            user_select(hwnd, std::min(int(s->items.size()) - 1, s->top + l.rows));
          } else if (int i = entry_at(hwnd, y); i >= 0) {
            user_select(hwnd, i);
          }
        }
      }
      return 0;
    case WM_LBUTTONUP:
      button_up(hwnd);
      return 0;
    case WM_TIMER:
      if (wParam == scroll::kRepeatTimer) {
        if (ListState* s = list_of(hwnd))
          scroll_by(hwnd, scroll::repeat(hwnd, s->bar, layout_of(*w, *s).bar));
        else
          KillTimer(hwnd, wParam);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      ListState* s = list_of(hwnd);
      if (!s) return 0;
      Layout l = layout_of(*w, *s);
      int notches = int(int16_t(HIWORD(wParam))) / WHEEL_DELTA;
      int lines = std::clamp(l.rows - 1, 1, 3);
      set_top(hwnd, s->top - notches * lines);
      return 0;
    }
    case WM_KEYDOWN:
      key_down(hwnd, wParam);
      return 0;
    case WM_CHAR:
      typed(hwnd, wParam);
      return 0;
    case WM_CANCELMODE:
      button_up(hwnd);
      return 0;
  }

  ListState* s = list_of(hwnd);
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  int index = int(int32_t(wParam));
  bool valid = index >= 0 && index < int(s->items.size());
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      if (int(s->items.size()) >= kMaxEntries) return LB_ERRSPACE;
      const char* text = reinterpret_cast<const char*>(lParam);
      int at = message == LB_ADDSTRING || index < 0 || index > int(s->items.size())
                   ? int(s->items.size())
                   : index;
      s->items.insert(s->items.begin() + at, text ? text : "");
      if (message == LB_INSERTSTRING && s->selection >= at) ++s->selection;
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case LB_DELETESTRING: {
      if (!valid) return LB_ERR;
      s->items.erase(s->items.begin() + index);
      if (s->selection == index) s->selection = -1;
      if (s->selection > index) --s->selection;
      set_top(hwnd, s->top);
      InvalidateRect(hwnd, nullptr, TRUE);
      return LRESULT(s->items.size());
    }
    case LB_RESETCONTENT:
      s->items.clear();
      s->selection = -1;
      s->top = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_SETCURSEL:
      select(hwnd, index);
      return valid ? index : LB_ERR;
    case LB_GETCURSEL:
      return s->selection >= 0 ? s->selection : LB_ERR;
    case LB_GETTEXT: {
      if (!valid) return LB_ERR;
      const std::string& item = s->items[size_t(index)];
      if (char* buffer = reinterpret_cast<char*>(lParam)) {
        std::memcpy(buffer, item.data(), item.size());
        buffer[item.size()] = '\0';
      }
      return LRESULT(item.size());
    }
    case LB_GETTEXTLEN:
      return valid ? LRESULT(s->items[size_t(index)].size()) : LB_ERR;
    case LB_GETCOUNT:
      return LRESULT(s->items.size());
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX:
      if (!valid) return LB_ERR;
      set_top(hwnd, index);
      return 0;
    case LB_GETITEMHEIGHT:
      return layout_of(*w, *s).row;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void register_list_box_class() {
  register_system_class("ListBox", list_box_proc, CS_DBLCLKS, new_state<ListState>);
}

}  // namespace user::controls
