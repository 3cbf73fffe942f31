// edit.cpp: the "Edit" class, one line of text the user types into.
//
// The text is the window's own (w.text); the control keeps the caret and
// the anchor of the selection as byte offsets into it, always on a
// character's boundary, and how far the text is scrolled to the left. Start
// at edit_proc; every change of the text goes through replace_selection,
// every move of the caret through move_caret, and both bring the caret into
// view and repaint.
#include <algorithm>

#include "platform/core/out_of_memory.h"
#include "platform/core/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/look.h"

namespace user::controls {
namespace {

constexpr size_t kDefaultLimit = 65535;
// WS_BORDER gives the sunken edge of a list, two pixels deep; the text
// keeps two pixels from it on either side.
constexpr int kBorder = 2;
constexpr int kMargin = 2;

struct EditState : ControlState {
  size_t caret = 0;
  size_t anchor = 0;  // the other end of the selection; == caret: none
  int scroll_x = 0;   // pixels of the text left of the view
  size_t limit = kDefaultLimit;
  bool selecting = false;  // the left button went down on the text
};

// The length of the character at i: a well-formed UTF-8 sequence, else
// one byte (read as Windows-1252 when drawn).
size_t char_length(const std::string& t, size_t i) {
  return std::max<size_t>(core::sequence_length(t, i), 1);
}

// Every character boundary of the text, 0 and its length among them.
std::vector<size_t> boundaries(const std::string& t) {
  std::vector<size_t> out{0};
  for (size_t i = 0; i < t.size();) out.push_back(i += char_length(t, i));
  return out;
}

// The boundary at or before i.
size_t snap(const std::string& t, size_t i) {
  if (i >= t.size()) return t.size();
  size_t at = 0;
  for (size_t b : boundaries(t)) {
    if (b > i) break;
    at = b;
  }
  return at;
}

size_t next_char(const std::string& t, size_t i) {
  return i >= t.size() ? t.size() : i + char_length(t, i);
}
size_t previous_char(const std::string& t, size_t i) {
  size_t before = 0;
  for (size_t b : boundaries(t)) {
    if (b >= i) break;
    before = b;
  }
  return before;
}

bool is_word_byte(char c) { return c != ' ' && c != '\t'; }

// Control+Right: past the rest of this word and the blanks after it, to
// the start of the next; Control+Left: back to the start of this word or
// the one before.
size_t next_word(const std::string& t, size_t i) {
  while (i < t.size() && is_word_byte(t[i])) i = next_char(t, i);
  while (i < t.size() && !is_word_byte(t[i])) ++i;
  return i;
}
size_t previous_word(const std::string& t, size_t i) {
  while (i > 0 && !is_word_byte(t[i - 1])) --i;
  while (i > 0 && is_word_byte(t[i - 1])) i = previous_char(t, i);
  return i;
}

// The DC text is measured with, in the control's font.
class Measuring {
 public:
  explicit Measuring(HFONT font) : dc_(GetDC(nullptr)) {
    if (dc_) old_ = SelectObject(dc_, font ? font : (HFONT)GetStockObject(SYSTEM_FONT));
  }
  ~Measuring() {
    if (!dc_) return;
    SelectObject(dc_, old_);
    ReleaseDC(nullptr, dc_);
  }
  Measuring(const Measuring&) = delete;
  Measuring& operator=(const Measuring&) = delete;
  int width(const std::string& t, size_t n) const {
    SIZE size{};
    if (!dc_ || n == 0) return 0;
    GetTextExtentPoint(dc_, t.data(), int(std::min(n, t.size())), &size);
    return int(size.cx);
  }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

int border_of(const Window& w) { return (w.style & WS_BORDER) ? kBorder : 0; }

// Where the text shows, in client coordinates.
RECT text_area(const Window& w) {
  const int b = border_of(w) + kMargin;
  const int width = int(w.rect.right - w.rect.left), height = int(w.rect.bottom - w.rect.top);
  return {b, border_of(w), std::max(b, width - b), std::max(border_of(w), height - border_of(w))};
}

void notify(HWND hwnd, int code) {
  Window* w = find(hwnd);
  if (!w || !is_child(*w)) return;
  SendMessage(w->parent, WM_COMMAND, MAKELONG(w->id, code), reinterpret_cast<LPARAM>(hwnd));
}

// Scrolls so that the caret shows: when it has gone off either side, the
// view jumps a third of its width past it, as the classic control does,
// and never leaves blank room right of the text that could hold text.
void show_caret(const Window& w, EditState& s) {
  const RECT area = text_area(w);
  const int view = std::max(1, int(area.right - area.left));
  Measuring m(s.font);
  const int caret = m.width(w.text, s.caret);
  const int whole = m.width(w.text, w.text.size());
  if (!(w.style & ES_AUTOHSCROLL)) {
    s.scroll_x = 0;
    return;
  }
  if (caret < s.scroll_x)
    s.scroll_x = std::max(0, caret - view / 3);
  else if (caret >= s.scroll_x + view)
    s.scroll_x = caret - view + view / 3;
  s.scroll_x = std::clamp(s.scroll_x, 0, std::max(0, whole - view + 1));
  if (caret < s.scroll_x || caret >= s.scroll_x + view) s.scroll_x = std::max(0, caret - view + 1);
}

void changed_view(HWND hwnd) {
  Window* w = find(hwnd);
  EditState* s = w ? state_of<EditState>(*w) : nullptr;
  if (!s) return;
  show_caret(*w, *s);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void move_caret(HWND hwnd, size_t to, bool extend) {
  Window* w = find(hwnd);
  EditState* s = w ? state_of<EditState>(*w) : nullptr;
  if (!s) return;
  s->caret = std::min(to, w->text.size());
  if (!extend) s->anchor = s->caret;
  changed_view(hwnd);
}

// Puts text where the selection is (the caret, when none); false, with
// EN_MAXTEXT to the parent, when it would go past the limit or, without
// ES_AUTOHSCROLL, past the control's width. The text changes whole or not
// at all, so memory that runs out leaves it as it was.
bool replace_selection(HWND hwnd, const std::string& text) {
  Window* w = find(hwnd);
  EditState* s = w ? state_of<EditState>(*w) : nullptr;
  if (!s) return false;
  const size_t from = std::min(s->caret, s->anchor), to = std::max(s->caret, s->anchor);
  // A character that ends a line has no place on one line.
  std::string clean;
  for (char c : text)
    if (c != '\n' && c != '\r') clean.push_back(c);
  std::string next = w->text.substr(0, from) + clean + w->text.substr(to);
  bool fits = next.size() <= s->limit;
  if (fits && !(w->style & ES_AUTOHSCROLL)) {
    const RECT area = text_area(*w);
    fits = Measuring(s->font).width(next, next.size()) <= int(area.right - area.left);
  }
  if (!fits) {
    notify(hwnd, EN_MAXTEXT);
    return false;
  }
  w->text.swap(next);
  s->caret = s->anchor = from + clean.size();
  changed_view(hwnd);
  notify(hwnd, EN_CHANGE);
  return true;
}

// The boundary nearest to x, in client coordinates.
size_t position_at(const Window& w, const EditState& s, int x) {
  const RECT area = text_area(w);
  const int want = x - int(area.left) + s.scroll_x;
  Measuring m(s.font);
  size_t best = 0;
  int best_distance = 1 << 30;
  for (size_t b : boundaries(w.text)) {
    const int distance = std::abs(m.width(w.text, b) - want);
    if (distance < best_distance) {
      best = b;
      best_distance = distance;
    }
  }
  return best;
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // Drawing that runs out of memory stops; the paint still ends.
  core::unless_out_of_memory([&] {
    Window* w = find(hwnd);
    EditState* s = w ? state_of<EditState>(*w) : nullptr;
    if (!dc || !s) return;
    const RECT c{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    const bool enabled = really_enabled(*w);
    const bool focused = GetFocus() == hwnd;
    const COLORREF paper = look::colour(enabled ? look::Colour::window : look::Colour::face);
    look::fill(dc, c, paper);
    const RECT area = text_area(*w);
    HFONT font = s->font ? s->font : (HFONT)GetStockObject(SYSTEM_FONT);
    const int line = look::line_height(font);
    const int top = (int(area.top) + int(area.bottom) - line) / 2;
    const int origin = int(area.left) - s->scroll_x;
    Measuring m(font);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT box{origin, top, area.right, top + line};
    SetTextColor(dc, look::colour(enabled ? look::Colour::window_text : look::Colour::gray_text));
    DrawText(dc, w->text.c_str(), int(w->text.size()), &box, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    const size_t from = std::min(s->caret, s->anchor), to = std::max(s->caret, s->anchor);
    if (from != to && (focused || (w->style & ES_NOHIDESEL))) {
      const int x0 = origin + m.width(w->text, from), x1 = origin + m.width(w->text, to);
      RECT mark{std::max<LONG>(x0, area.left), top, std::min<LONG>(x1, area.right), top + line};
      look::fill(dc, mark, look::Colour::selection);
      SetTextColor(dc, look::colour(look::Colour::selection_text));
      RECT piece{x0, top, mark.right, top + line};
      // Clipped on the left by hand: the part scrolled out of view is not
      // drawn into the margin.
      if (x0 >= area.left)
        DrawText(dc, w->text.c_str() + from, int(to - from), &piece,
                 DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
      else
        DrawText(dc, w->text.c_str(), int(to), &box, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
      if (x0 < area.left) look::fill(dc, {area.left, top, mark.left, top + line}, paper);
    }
    SelectObject(dc, old);
    // The margins, over any text scrolled into them.
    look::fill(dc, {border_of(*w), top, area.left, top + line}, paper);
    look::fill(dc, {area.right, top, c.right - border_of(*w), top + line}, paper);
    if (focused && enabled) {
      const int x = origin + m.width(w->text, s->caret);
      if (x >= area.left - 1 && x <= area.right)
        look::fill(dc, {x, top, x + 1, top + line}, look::Colour::window_text);
    }
    if (w->style & WS_BORDER) look::sunken_edge(dc, c);
  });
  if (dc) EndPaint(hwnd, &ps);
}

void key_down(HWND hwnd, WPARAM key) {
  Window* w = find(hwnd);
  EditState* s = w ? state_of<EditState>(*w) : nullptr;
  if (!s) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  const std::string& t = w->text;
  const bool selection = s->caret != s->anchor;
  switch (key) {
    case VK_LEFT:
      if (selection && !shift)
        move_caret(hwnd, std::min(s->caret, s->anchor), false);
      else
        move_caret(hwnd, control ? previous_word(t, s->caret) : previous_char(t, s->caret), shift);
      return;
    case VK_RIGHT:
      if (selection && !shift)
        move_caret(hwnd, std::max(s->caret, s->anchor), false);
      else
        move_caret(hwnd, control ? next_word(t, s->caret) : next_char(t, s->caret), shift);
      return;
    case VK_HOME:
      move_caret(hwnd, 0, shift);
      return;
    case VK_END:
      move_caret(hwnd, t.size(), shift);
      return;
    case VK_BACK:
    case VK_DELETE:
      if (!selection) {
        if (key == VK_BACK && s->caret == 0) return;
        if (key == VK_DELETE && s->caret == t.size()) return;
        s->anchor = key == VK_BACK
                        ? (control ? previous_word(t, s->caret) : previous_char(t, s->caret))
                        : (control ? next_word(t, s->caret) : next_char(t, s->caret));
      }
      replace_selection(hwnd, "");
      return;
    case 'A':
      if (control && !shift) {
        s->anchor = 0;
        move_caret(hwnd, t.size(), true);
      }
      return;
  }
}

// A typed character in the classic character set (Windows-1252), put in as
// UTF-8. Control characters (Backspace's, Enter's, Tab's, Escape's, those
// typed with Control) are not text.
void typed(HWND hwnd, WPARAM code) {
  if (code < 0x20 || code == 0x7F || code > 0xFF) return;
  if (GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) return;
  std::string text;
  if (code < 0x80)
    text.push_back(char(code));
  else
    core::append_utf8(text, uint32_t(core::decode_text(std::string(1, char(code)))[0]));
  replace_selection(hwnd, text);
}

LRESULT CALLBACK edit_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find(hwnd);
  if (!w) return 0;
  EditState* s = state_of<EditState>(*w);
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT answer = 0;
  if (font_message(hwnd, *s, message, wParam, lParam, answer)) {
    if (message == WM_SETFONT) changed_view(hwnd);
    return answer;
  }
  switch (message) {
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->selecting = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      changed_view(hwnd);
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!(w = find(hwnd)) || !(s = state_of<EditState>(*w))) return 0;
      const bool extend = (wParam & MK_SHIFT) != 0;
      move_caret(hwnd, position_at(*w, *s, int16_t(LOWORD(lParam))), extend);
      s->selecting = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      // A double click selects the word under the pointer.
      const std::string& t = w->text;
      size_t begin = position_at(*w, *s, int16_t(LOWORD(lParam))), end = begin;
      while (begin > 0 && is_word_byte(t[begin - 1])) begin = previous_char(t, begin);
      while (end < t.size() && is_word_byte(t[end])) end = next_char(t, end);
      s->anchor = begin;
      move_caret(hwnd, end, true);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->selecting) move_caret(hwnd, position_at(*w, *s, int16_t(LOWORD(lParam))), true);
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      if (s->selecting) {
        s->selecting = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_KEYDOWN:
      key_down(hwnd, wParam);
      return 0;
    case WM_CHAR:
      typed(hwnd, wParam);
      return 0;
    case WM_SETTEXT:
      DefWindowProc(hwnd, message, wParam, lParam);
      if (!(w = find(hwnd)) || !(s = state_of<EditState>(*w))) return TRUE;
      s->caret = s->anchor = 0;
      s->scroll_x = 0;
      changed_view(hwnd);
      notify(hwnd, EN_CHANGE);
      return TRUE;
    case EM_GETSEL: {
      const size_t from = std::min(s->caret, s->anchor), to = std::max(s->caret, s->anchor);
      if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = DWORD(from);
      if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = DWORD(to);
      return MAKELONG(std::min<size_t>(from, 0xFFFF), std::min<size_t>(to, 0xFFFF));
    }
    case EM_SETSEL: {
      // -1 as the start takes the selection away; -1 (or any end past the
      // text) as the end means its end. The caret goes to the end given.
      const long start = long(int32_t(wParam)), end = long(int32_t(lParam));
      const size_t size = w->text.size();
      if (start < 0) {
        s->anchor = s->caret;
      } else {
        s->anchor = snap(w->text, std::min(size_t(start), size));
        s->caret = end < 0 ? size : snap(w->text, std::min(size_t(end), size));
      }
      changed_view(hwnd);
      return 0;
    }
    case EM_REPLACESEL:
      replace_selection(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return 0;
    case EM_LIMITTEXT:
      s->limit = wParam ? size_t(wParam) : kDefaultLimit;
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void register_edit_class() {
  register_system_class("Edit", edit_proc, CS_DBLCLKS, new_state<EditState>);
}

}  // namespace user::controls
