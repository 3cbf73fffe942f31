// static.cpp: the "Static" class: text (left, centred or right, wrapped at
// words) and icons taken by number from the instance that made the control.
//
// An icon static holds its icon for its whole life and takes the icon's
// size, as the classic control does; it releases the icon when it goes.
#include "platform/core/out_of_memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/look.h"

namespace user::controls {
namespace {

DWORD kind(const Window& w) { return w.style & 0x1F; }

// The icon a static shows goes with the static: its handle is counted like
// any other, so a static that forgot it would show in the counts.
struct StaticState : ControlState {
  HICON icon = nullptr;
  ~StaticState() override { release(); }
  void release() {
    if (icon) DestroyIcon(icon);
    icon = nullptr;
  }
};

void load_icon(HWND hwnd, Window& w, StaticState& s) {
  s.release();
  s.icon = LoadIcon(w.instance, w.text.c_str());
  if (!s.icon) return;
  SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // Drawing that runs out of memory stops; the paint still ends.
  core::unless_out_of_memory([&] {
    Window* w = find(hwnd);
    StaticState* s = w ? state_of<StaticState>(*w) : nullptr;
    if (dc && s) {
      RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
      look::fill(dc, r, look::Colour::face);
      if (kind(*w) == SS_ICON) {
        if (s->icon) DrawIcon(dc, 0, 0, s->icon);
      } else {
        unsigned flags = kind(*w) == SS_CENTER  ? look::centre
                         : kind(*w) == SS_RIGHT ? look::right
                                                : look::left;
        if (kind(*w) != SS_LEFTNOWORDWRAP && kind(*w) != SS_SIMPLE) flags |= look::wrap;
        COLORREF ink =
            look::colour(really_enabled(*w) ? look::Colour::text : look::Colour::gray_text);
        look::draw_text(dc, s->font, w->text, r, flags, ink);
      }
    }
  });
  if (dc) EndPaint(hwnd, &ps);
}

LRESULT CALLBACK static_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find(hwnd);
  if (!w) return 0;
  StaticState* s = state_of<StaticState>(*w);
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT answer = 0;
  if (font_message(hwnd, *s, message, wParam, lParam, answer)) return answer;
  switch (message) {
    case WM_CREATE:
      if (kind(*w) == SS_ICON) load_icon(hwnd, *w, *s);
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT:
      DefWindowProc(hwnd, message, wParam, lParam);
      if ((w = find(hwnd)) && kind(*w) == SS_ICON && (s = state_of<StaticState>(*w)))
        load_icon(hwnd, *w, *s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void register_static_class() {
  register_system_class("Static", static_proc, 0, new_state<StaticState>);
}

}  // namespace user::controls
