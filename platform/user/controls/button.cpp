// button.cpp: the "Button" class: push buttons, the default push button,
// and check boxes.
//
// A push button looks pressed while the mouse holds it down over it or the
// space bar is down on it, and sends BN_CLICKED to its parent when released
// over it (or when the space bar comes up). A check box does the same and,
// when it is an automatic one, ticks or clears itself first. The default
// push button wears a dark outline; it moves to whichever push button has
// the focus, as in every dialog.
#include <algorithm>

#include "platform/core/out_of_memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/look.h"
#include "platform/user/dialogs/dialogs.h"

namespace user::controls {
namespace {

constexpr unsigned kPressed = 1, kTracking = 2, kChecked = 4, kSpace = 8, kIndeterminate = 16;

struct ButtonState : ControlState {
  unsigned bits = 0;  // kPressed and the rest, above
};
constexpr int kCheckSize = 13;  // the check box's square, edge and all
// A push button's text keeps inside its raised edge, two pixels deep, with
// a pixel to spare across; a check box's text starts this far right of the
// box.
constexpr int kPushTextX = 3, kPushTextY = 2;
constexpr int kCheckTextGap = 4;

DWORD kind(const Window& w) { return w.style & 0x0F; }
bool is_check_box(const Window& w) {
  DWORD k = kind(w);
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE ||
         k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

RECT client(const Window& w) {
  return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

// Every push button of the dialog is drawn again: the default outline may
// have moved.
void refresh_siblings(HWND button) {
  Window* w = find(button);
  Window* parent = w && is_child(*w) ? find(w->parent) : nullptr;
  if (!parent) {
    InvalidateRect(button, nullptr, TRUE);
    return;
  }
  for (HWND h : std::vector<HWND>(parent->children))
    if (Window* c = find(h); c && c->class_name == w->class_name) InvalidateRect(h, nullptr, TRUE);
}

void clicked(HWND button) {
  Window* w = find(button);
  ButtonState* s = w ? state_of<ButtonState>(*w) : nullptr;
  if (!s || !really_enabled(*w)) return;
  if (kind(*w) == BS_AUTOCHECKBOX) s->bits ^= kChecked;
  if (kind(*w) == BS_AUTO3STATE) {
    unsigned state = (s->bits & kChecked) ? 1 : (s->bits & kIndeterminate) ? 2 : 0;
    state = (state + 1) % 3;
    s->bits &= ~(kChecked | kIndeterminate);
    s->bits |= state == 1 ? kChecked : state == 2 ? kIndeterminate : 0;
  }
  if (kind(*w) == BS_AUTORADIOBUTTON) s->bits |= kChecked;
  InvalidateRect(button, nullptr, TRUE);
  if (is_child(*w))
    SendMessage(w->parent, WM_COMMAND, MAKELONG(w->id, BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
}

void paint_push(HDC dc, HWND hwnd, const Window& w, const ButtonState& s) {
  RECT r = client(w);
  bool pressed = (s.bits & kPressed) != 0;
  look::fill(dc, r, look::Colour::face);
  if (dialogs::shows_as_default(hwnd)) {
    look::outline(dc, r, look::colour(look::Colour::frame));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (pressed) {
    look::outline(dc, r, look::colour(look::Colour::frame));
    look::outline(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                  look::colour(look::Colour::shadow));
  } else {
    look::raised_edge(dc, r);
  }
  int shift = pressed ? 1 : 0;
  RECT text{r.left + kPushTextX + shift, r.top + kPushTextY + shift, r.right - kPushTextX + shift,
            r.bottom - kPushTextY + shift};
  COLORREF ink = look::colour(really_enabled(w) ? look::Colour::text : look::Colour::gray_text);
  look::draw_text(dc, s.font, w.text, text, look::centre | look::vcentre, ink);
  if (GetFocus() == hwnd) {
    look::Extent e = look::measure(s.font, w.text);
    int cx = (text.left + text.right) / 2, cy = (text.top + text.bottom) / 2;
    RECT f{std::max<LONG>(cx - e.width / 2 - 2, r.left + 2),
           std::max<LONG>(cy - e.height / 2 - 1, r.top + 2),
           std::min<LONG>(cx + (e.width + 1) / 2 + 2, r.right - 2),
           std::min<LONG>(cy + (e.height + 1) / 2 + 1, r.bottom - 2)};
    look::focus_rect(dc, f);
  }
}

void paint_check(HDC dc, HWND hwnd, const Window& w, const ButtonState& s) {
  RECT r = client(w);
  look::fill(dc, r, look::Colour::face);
  int top = (int(r.bottom) - kCheckSize) / 2;
  RECT box{0, top, kCheckSize, top + kCheckSize};
  bool pressed = (s.bits & kPressed) != 0;
  look::fill(dc, box, look::colour(pressed ? look::Colour::face : look::Colour::window));
  look::sunken_edge(dc, box);
  COLORREF mark =
      look::colour(really_enabled(w) ? look::Colour::window_text : look::Colour::gray_text);
  if (s.bits & (kChecked | kIndeterminate)) {
    if (s.bits & kIndeterminate) mark = look::colour(look::Colour::shadow);
    // A tick: down from the left, then up to the right, three pixels thick.
    int x0 = box.left + 3, y0 = box.top + 5;
    for (int i = 0; i < 7; ++i) {
      int x = x0 + i;
      int y = i < 3 ? y0 + i : y0 + 4 - i;
      for (int t = 0; t < 3; ++t) SetPixel(dc, x, y + t, mark);
    }
  }
  RECT text{kCheckSize + kCheckTextGap, r.top, r.right, r.bottom};
  COLORREF ink = look::colour(really_enabled(w) ? look::Colour::text : look::Colour::gray_text);
  look::draw_text(dc, s.font, w.text, text, look::left | look::vcentre, ink);
  if (GetFocus() == hwnd) {
    look::Extent e = look::measure(s.font, w.text);
    int cy = (int(r.bottom) - e.height) / 2;
    RECT f{text.left - 2, cy - 1, std::min<LONG>(text.left + e.width + 2, r.right),
           std::min<LONG>(cy + e.height + 1, r.bottom)};
    look::focus_rect(dc, f);
  }
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find(hwnd);
  if (!w) return 0;
  ButtonState* s = state_of<ButtonState>(*w);
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT answer = 0;
  if (font_message(hwnd, *s, message, wParam, lParam, answer)) return answer;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // Drawing that runs out of memory stops; the paint still ends.
      core::unless_out_of_memory([&] {
        if (dc && (w = find(hwnd)) && (s = state_of<ButtonState>(*w))) {
          if (is_check_box(*w))
            paint_check(dc, hwnd, *w, *s);
          else
            paint_push(dc, hwnd, *w, *s);
        }
      });
      if (dc) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_GETDLGCODE:
      if (is_check_box(*w))
        return DLGC_BUTTON | (kind(*w) >= BS_RADIOBUTTON ? DLGC_RADIOBUTTON : 0);
      return DLGC_BUTTON |
             (kind(*w) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      s->bits |= kPressed | kTracking;
      SetCapture(hwnd);
      SetFocus(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      if (s->bits & kTracking) {
        int x = int16_t(LOWORD(lParam)), y = int16_t(HIWORD(lParam));
        bool inside = x >= 0 && y >= 0 && x < w->rect.right - w->rect.left &&
                      y < w->rect.bottom - w->rect.top;
        unsigned now = (s->bits & ~kPressed) | (inside ? kPressed : 0);
        if (now != s->bits) {
          s->bits = now;
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->bits & kTracking) {
        bool pressed = (s->bits & kPressed) != 0;
        s->bits &= ~(kPressed | kTracking);
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        if (pressed) clicked(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !(s->bits & kSpace)) {
        s->bits |= kSpace | kPressed;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && (s->bits & kSpace)) {
        s->bits &= ~(kSpace | kPressed);
        InvalidateRect(hwnd, nullptr, TRUE);
        clicked(hwnd);
      }
      return 0;
    case WM_KILLFOCUS:
      // A press the focus leaves is dropped, not clicked.
      s->bits &= ~(kSpace | (s->bits & kTracking ? 0 : kPressed));
      refresh_siblings(hwnd);
      return 0;
    case WM_SETFOCUS:
      refresh_siblings(hwnd);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETTEXT:
      DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case BM_GETCHECK:
      return (s->bits & kChecked)         ? BST_CHECKED
             : (s->bits & kIndeterminate) ? BST_INDETERMINATE
                                          : BST_UNCHECKED;
    case BM_SETCHECK: {
      unsigned before = s->bits;
      s->bits &= ~(kChecked | kIndeterminate);
      if (wParam == BST_CHECKED) s->bits |= kChecked;
      if (wParam == BST_INDETERMINATE && (kind(*w) == BS_3STATE || kind(*w) == BS_AUTO3STATE))
        s->bits |= kIndeterminate;
      if (before != s->bits) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_GETSTATE:
      return LRESULT(SendMessage(hwnd, BM_GETCHECK, 0, 0)) |
             ((s->bits & kPressed) ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
      s->bits = wParam ? (s->bits | kPressed) : (s->bits & ~kPressed);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BM_SETSTYLE:
      w->style = (w->style & ~0xFFFFul) | (DWORD(wParam) & 0xFFFF);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void register_button_class() {
  register_system_class("Button", button_proc, 0, new_state<ButtonState>);
}

}  // namespace user::controls
