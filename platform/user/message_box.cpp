// message_box.cpp: MessageBox, a modal box owned by a window.
//
// The box is a real top-level window with a caption strip of its own
// drawing, a "Static" child holding the text and one "Button" child per
// answer, centred on the screen. While it is up its owner is disabled and a
// nested message loop runs, so every other window keeps its timers and
// paints. Enter presses the focused (or default) button; Escape and a close
// request answer as Cancel does, or as OK in a box that has only OK.
#include <algorithm>

#include "platform/user/user_internal.h"

namespace user {

namespace {

constexpr int kCaptionHeight = 18;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 8;
constexpr int kTextId = 0xFFFF;
constexpr int kAbort = 3, kRetry = 4, kIgnore = 5;

struct Answer {
  int id;
  const char* label;
};

struct BoxState {
  int result = 0;
  int escape_answer = 0;  // 0: Escape and close do nothing
  int default_answer = IDOK;
  std::vector<int> buttons;
};

std::vector<Answer> answers_for(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case 0x02:
      return {{kAbort, "Abort"}, {kRetry, "Retry"}, {kIgnore, "Ignore"}};
    case 0x03:
      return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "Yes"}, {IDNO, "No"}};
    case 0x05:
      return {{kRetry, "Retry"}, {IDCANCEL, "Cancel"}};
  }
  return {{IDOK, "OK"}};
}

BoxState* state_of(HWND box) {
  Window* w = find(box);
  return w ? reinterpret_cast<BoxState*>(w->internal) : nullptr;
}

bool in_box(HWND window, HWND box) {
  Window* w = find(window);
  Window* top = w ? top_level(w) : nullptr;
  return top && top->handle == box;
}

void paint_box(HWND box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(box, &ps);
  Window* w = find(box);
  if (dc && w) {
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    RECT caption{0, 0, r.right, kCaptionHeight};
    HBRUSH strip = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(dc, &caption, strip);
    DeleteObject(strip);
    HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT edges[4] = {{0, 0, r.right, 1},
                     {0, r.bottom - 1, r.right, r.bottom},
                     {0, 0, 1, r.bottom},
                     {r.right - 1, 0, r.right, r.bottom}};
    for (const RECT& e : edges) FillRect(dc, &e, black);
    RECT title{6, 0, r.right - 6, kCaptionHeight};
    HGDIOBJ kept = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawText(dc, w->text.c_str(), int(w->text.size()), &title,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, kept);
  }
  if (dc) EndPaint(box, &ps);
}

// The size of text drawn in the font, wrapped at width when wrap is set.
SIZE measure(const std::string& text, int font, int width, bool wrap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ kept = SelectObject(dc, GetStockObject(font));
  RECT r{0, 0, width, 0};
  DrawText(dc, text.c_str(), int(text.size()), &r,
           DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, kept);
  DeleteDC(dc);
  return SIZE{r.right, r.bottom};
}

// Moves the focus to the next or previous button of the box.
void step_focus(HWND box, BoxState& s, int step) {
  if (s.buttons.empty()) return;
  int n = int(s.buttons.size());
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (GetDlgItem(box, s.buttons[size_t(i)]) == GetFocus()) at = i;
  at = ((at + step) % n + n) % n;
  SetFocus(GetDlgItem(box, s.buttons[size_t(at)]));
}

}  // namespace

LRESULT CALLBACK message_box_proc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  BoxState* s = state_of(box);
  switch (message) {
    case WM_PAINT:
      paint_box(box);
      return 0;
    case WM_COMMAND:
      if (s && HIWORD(wParam) == OGLET_BN_CLICKED &&
          std::count(s->buttons.begin(), s->buttons.end(), int(LOWORD(wParam))))
        s->result = LOWORD(wParam);
      return 0;
    case WM_CLOSE:
      if (s && s->escape_answer) s->result = s->escape_answer;
      return 0;
  }
  return DefWindowProc(box, message, wParam, lParam);
}

}  // namespace user

using namespace user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner && !IsWindow(owner)) owner = nullptr;
  std::string body = text ? text : "";
  std::string title = caption ? caption : "Error";
  std::vector<Answer> answers = answers_for(type);

  BoxState state;
  for (const Answer& a : answers) state.buttons.push_back(a.id);
  state.default_answer = answers.front().id;
  if (std::count(state.buttons.begin(), state.buttons.end(), IDCANCEL))
    state.escape_answer = IDCANCEL;
  else if (answers.size() == 1)
    state.escape_answer = IDOK;

  display::Size screen = display::backend().screen_size();
  // Long text wraps, so the box stays well inside the screen.
  int wrap_width = std::clamp(screen.width - 2 * kMargin - 40, 120, 480);
  const SIZE text_size = measure(body, DEFAULT_GUI_FONT, wrap_width, true);
  const int text_width = text_size.cx;
  const int text_height = text_size.cy;
  int n = int(answers.size());
  int buttons_width = n * kButtonWidth + (n - 1) * kButtonGap;
  int width = std::max({text_width + 2 * kMargin, buttons_width + 2 * kMargin,
                        int(measure(title, SYSTEM_FONT, 0, false).cx) + 2 * kMargin, 160});
  width = std::min(width, std::max(screen.width, 160));
  int height = kCaptionHeight + kMargin + text_height + kMargin + kButtonHeight + kMargin;
  int x = std::max((screen.width - width) / 2, 0);
  int y = std::max((screen.height - height) / 2, 0);

  HWND box = CreateWindow("OgletMessageBox", title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, x,
                          y, width, height, owner, nullptr, nullptr, nullptr);
  if (!box) return 0;
  find(box)->internal = reinterpret_cast<uintptr_t>(&state);
  CreateWindow("Static", body.c_str(), WS_CHILD | WS_VISIBLE | 0x80L /* SS_NOPREFIX */, kMargin,
               kCaptionHeight + kMargin, width - 2 * kMargin, text_height, box,
               reinterpret_cast<HMENU>(uintptr_t(kTextId)), nullptr, nullptr);
  int bx = (width - buttons_width) / 2;
  int by = height - kMargin - kButtonHeight;
  for (size_t i = 0; i < answers.size(); ++i) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? 0x1L : 0);
    CreateWindow("Button", answers[i].label, style, bx + int(i) * (kButtonWidth + kButtonGap), by,
                 kButtonWidth, kButtonHeight, box,
                 reinterpret_cast<HMENU>(uintptr_t(answers[i].id)), nullptr, nullptr);
  }

  bool disabled_owner = owner && IsWindowEnabled(owner);
  if (disabled_owner) EnableWindow(owner, FALSE);
  ShowWindow(box, SW_SHOW);
  SetFocus(GetDlgItem(box, state.default_answer));

  bool quit = false;
  WPARAM quit_code = 0;
  MSG msg;
  while (state.result == 0 && IsWindow(box)) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      quit = true;
      quit_code = msg.wParam;
      break;
    }
    if (msg.message == WM_KEYDOWN && in_box(msg.hwnd, box)) {
      if (msg.wParam == VK_RETURN) {
        HWND focus = GetFocus();
        int id = in_box(focus, box) && focus != box ? GetDlgCtrlID(focus) : 0;
        if (!std::count(state.buttons.begin(), state.buttons.end(), id)) id = state.default_answer;
        state.result = id;
        continue;
      }
      if (msg.wParam == VK_ESCAPE) {
        if (state.escape_answer) state.result = state.escape_answer;
        continue;
      }
      if (msg.wParam == VK_TAB || msg.wParam == VK_RIGHT || msg.wParam == VK_LEFT) {
        bool back = msg.wParam == VK_LEFT || (msg.wParam == VK_TAB && (GetKeyState(VK_SHIFT) < 0));
        step_focus(box, state, back ? -1 : 1);
        continue;
      }
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }

  // A quit message ends the box as Escape would, and is passed on to the
  // loop outside, which must end too.
  int result = state.result;
  if (!result) result = state.escape_answer ? state.escape_answer : state.default_answer;
  if (disabled_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (Window* w = find(box)) {
    w->internal = 0;
    DestroyWindow(box);
  }
  if (quit) PostQuitMessage(int(quit_code));
  return result;
}
