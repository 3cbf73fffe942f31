// message_box.cpp: MessageBox, a modal dialog owned by a window.
//
// The box is a dialog of the dialog manager: a "Static" holding the text,
// another the system's icon that the type names (left of the text), and
// one "Button" per answer, centred on the screen, run by the same modal
// loop and dialog keys as every dialog. Enter presses the focused (or
// default) button; Escape and a close request answer as Cancel does, or as
// OK in a box that has only OK.
#include <algorithm>
#include <new>

#include "platform/user/controls/look.h"
#include "platform/user/dialogs/dialogs.h"

namespace user {

namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 8;
// A button is a line of its font high and a label wide, with room around
// them for its edges and the focus rectangle.
constexpr int kButtonPadY = 8, kButtonPadX = 16;
// Text wraps at the screen's width less the margins and this much more of
// the screen left showing, and at least and at most these widths.
constexpr int kScreenLeftShowing = 40;
constexpr int kMinWrap = 120, kMaxWrap = 480;
constexpr int kMinWidth = 160;  // a box never narrower, title or not
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;
constexpr int kAbort = 3, kRetry = 4, kIgnore = 5;

struct Answer {
  int id;
  const char* label;
};

// A message box is a dialog that also knows its answers.
struct BoxState : dialogs::DialogState {
  int escape_answer = 0;  // 0: Escape and close do nothing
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

// The system icon the box shows left of its text, by the MB_ICON bits
// ("#32515": IDI_EXCLAMATION, for a static to load); null for none.
const char* icon_for(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND:
      return "#32513";
    case MB_ICONQUESTION:
      return "#32514";
    case MB_ICONEXCLAMATION:
      return "#32515";
    case MB_ICONASTERISK:
      return "#32516";
  }
  return nullptr;
}

INT_PTR CALLBACK box_proc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  BoxState* s = state_of<BoxState>(box);
  if (!s) return FALSE;
  int id = LOWORD(wParam);
  if (std::count(s->buttons.begin(), s->buttons.end(), id)) {
    EndDialog(box, id);
  } else if (id == IDCANCEL && s->escape_answer) {
    EndDialog(box, s->escape_answer);
  }
  return TRUE;
}

}  // namespace

}  // namespace user

using namespace user;

namespace {

int message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner && !IsWindow(owner)) owner = nullptr;
  std::string body = text ? text : "";
  std::string title = caption ? caption : "Error";
  std::vector<Answer> answers = answers_for(type);

  auto state = std::make_shared<BoxState>();
  for (const Answer& a : answers) state->buttons.push_back(a.id);
  int default_answer = answers.front().id;
  if (std::count(state->buttons.begin(), state->buttons.end(), IDCANCEL))
    state->escape_answer = IDCANCEL;
  else if (answers.size() == 1)
    state->escape_answer = IDOK;

  // The desktop's dialog face, at its usual size and weight; the box's
  // record deletes it when it goes.
  HFONT font =
      CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  display::Size screen = display::backend().screen_size();
  // An icon stands left of the text, a margin apart from it.
  const char* icon = icon_for(type);
  const int icon_size = icon ? GetSystemMetrics(SM_CXICON) : 0;
  const int text_left = kMargin + (icon ? icon_size + kMargin : 0);
  // Long text wraps, so the box stays well inside the screen.
  int wrap_width =
      std::clamp(screen.width - text_left - kMargin - kScreenLeftShowing, kMinWrap, kMaxWrap);
  look::Extent text_size = look::measure(font, body, look::wrap, wrap_width);
  look::Extent title_size = look::measure(font, title);
  int button_width = kButtonWidth,
      button_height = std::max(kButtonHeight, look::line_height(font) + kButtonPadY);
  for (const Answer& a : answers)
    button_width = std::max(button_width, look::measure(font, a.label).width + kButtonPadX);
  int n = int(answers.size());
  int buttons_width = n * button_width + (n - 1) * kButtonGap;
  // Wide enough for the title in the box's font, and in the caption the
  // layer draws when no window manager does.
  int width = std::max({text_size.width + text_left + kMargin, buttons_width + 2 * kMargin,
                        title_size.width + 2 * kMargin,
                        caption_client_width(title, WS_CAPTION | WS_SYSMENU), kMinWidth});
  width = std::min(width, std::max(screen.width, kMinWidth));
  // Text shorter than the icon stands level with its middle.
  const int content_height = std::max(text_size.height, icon_size);
  int height = kMargin + content_height + kMargin + button_height + kMargin;

  state->proc = box_proc;
  state->font = font;
  state->owned_font = font;
  int quit_answer = state->escape_answer ? state->escape_answer : default_answer;
  HWND box = dialogs::create_dialog_window(dialogs::kDialogClass, title,
                                           WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0,
                                           width, height, owner, nullptr, std::move(state));
  if (!box) return 0;
  if (icon)
    CreateWindow("Static", icon, WS_CHILD | WS_VISIBLE | SS_ICON, kMargin,
                 kMargin + (content_height - icon_size) / 2, icon_size, icon_size, box,
                 reinterpret_cast<HMENU>(uintptr_t(kIconId)), nullptr, nullptr);
  HWND text_control = CreateWindow("Static", body.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT,
                                   text_left, kMargin + (content_height - text_size.height) / 2,
                                   width - text_left - kMargin, text_size.height, box,
                                   reinterpret_cast<HMENU>(uintptr_t(kTextId)), nullptr, nullptr);
  if (text_control && font) SendMessage(text_control, WM_SETFONT, WPARAM(font), FALSE);
  int bx = (width - buttons_width) / 2;
  int by = height - kMargin - button_height;
  for (size_t i = 0; i < answers.size(); ++i) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                  (answers[i].id == default_answer ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b =
        CreateWindow("Button", answers[i].label, style, bx + int(i) * (button_width + kButtonGap),
                     by, button_width, button_height, box,
                     reinterpret_cast<HMENU>(uintptr_t(answers[i].id)), nullptr, nullptr);
    if (b && font) SendMessage(b, WM_SETFONT, WPARAM(font), FALSE);
  }
  SendMessage(box, DM_SETDEFID, WPARAM(default_answer), 0);

  // Centred on the screen, frame and all, and never off its top left.
  RECT r;
  GetWindowRect(box, &r);
  int x = std::max((screen.width - int(r.right - r.left)) / 2, 0);
  int y = std::max((screen.height - int(r.bottom - r.top)) / 2, 0);
  SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(GetDlgItem(box, default_answer));

  return dialogs::run_modal(box, owner, 0, quit_answer);
}

}  // namespace

// Out of memory while the box is made: no box, and 0, as the platform
// answers when it cannot make one.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::vector<HWND> before;
  bool taken = false;  // until then nothing was made
  try {
    before = all_windows();
    taken = true;
    return message_box(owner, text, caption, type);
  } catch (const std::bad_alloc&) {
    if (taken) destroy_windows_since(before);
    return 0;
  }
}
