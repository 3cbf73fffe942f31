// dialog_proc.cpp: the dialog class: its procedure, which hands each message
// to the dialog's own procedure first, and the default handling after it.
#include "platform/user/controls/look.h"
#include "platform/user/dialogs/dialogs.h"

namespace user::dialogs {
namespace {

bool in_dialog(HWND control, HWND dialog) {
  Window* w = find(control);
  Window* top = w ? top_level(w) : nullptr;
  return top && top->handle == dialog && control != dialog;
}

// The focus goes back to the control that last had it, else the first tab
// stop, else the dialog itself.
void restore_focus(HWND dialog) {
  Window* w = find(dialog);
  if (!w) return;
  HWND to = nullptr;
  if (Window* c = find(w->focus_child);
      c && in_dialog(c->handle, dialog) && really_visible(*c) && really_enabled(*c))
    to = c->handle;
  if (!to) to = first_tab_stop(dialog);
  if (!to) to = dialog;
  if (GetFocus() != to) SetFocus(to);
}

// Messages whose answer is the dialog procedure's own return value.
bool answers_directly(UINT message) {
  return message == WM_INITDIALOG || message == WM_CTLCOLOR || message == WM_QUERYDRAGICON;
}

LRESULT CALLBACK dialog_class_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* s = state_of<DialogState>(dialog);
  if (s && s->proc && message != WM_NCCREATE && message != WM_NCDESTROY) {
    const INT_PTR handled = s->proc(dialog, message, wParam, lParam);
    if (answers_directly(message)) return handled;
    if (handled != 0) return 0;
    if (!IsWindow(dialog)) return 0;
  }
  return DefDlgProc(dialog, message, wParam, lParam);
}

}  // namespace

DialogState::~DialogState() {
  if (owned_font) DeleteObject(owned_font);
}

HWND first_tab_stop(HWND dialog) {
  Window* d = find(dialog);
  if (!d) return nullptr;
  for (HWND h : std::vector<HWND>(d->children)) {
    Window* c = find(h);
    if (c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
      return h;
  }
  return nullptr;
}

HWND create_dialog_window(const std::string& class_name, const std::string& caption, DWORD style,
                          int frame_x, int frame_y, int client_width, int client_height, HWND owner,
                          HINSTANCE instance, std::shared_ptr<DialogState> record) {
  look::BaseUnits units = look::base_units(record->font);
  record->base_x = units.x;
  record->base_y = units.y;
  Creation how;
  how.dialog = true;
  how.modal = true;
  how.close_box = (style & WS_SYSMENU) != 0;
  how.state = record;
  style = (style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  HWND dialog = create_window(how, class_name.c_str(), caption.c_str(), style, frame_x, frame_y,
                              client_width, client_height, owner, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  Window* w = find(dialog);
  w->framed = true;
  if (use_own_frame(*w)) {
    // No window manager runs: the layer draws the frame, caption and all.
  } else if (std::optional<display::FrameExtents> e = display::backend().frame_extents(w->native)) {
    w->frame = {e->left, e->top, e->right, e->bottom};
  } else {
    // A window manager that does not say what frame it gives: the layer's
    // metrics stand in, and the dialog outlines its own edge.
    record->own_edge = (style & (WS_DLGFRAME | WS_BORDER | DS_MODALFRAME)) != 0;
    w->frame = frame_metrics(style);
  }
  SetWindowPos(dialog, nullptr, frame_x, frame_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return IsWindow(dialog) ? dialog : nullptr;
}

void keep_on_screen(HWND dialog) {
  RECT r;
  if (!GetWindowRect(dialog, &r)) return;
  display::Size screen = display::backend().screen_size();
  LONG x = r.left, y = r.top;
  if (r.right > screen.width) x -= r.right - screen.width;
  if (r.bottom > screen.height) y -= r.bottom - screen.height;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (x != r.left || y != r.top)
    SetWindowPos(dialog, nullptr, int(x), int(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void register_dialog_class() { register_system_class(kDialogClass, dialog_class_proc); }

}  // namespace user::dialogs

using namespace user;
using namespace user::dialogs;

// The dialog class's default handling. The dialog's own procedure has
// already seen the message when this runs.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* s = state_of<DialogState>(dialog);
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(dialog, &r);
      HDC dc = reinterpret_cast<HDC>(wParam);
      look::fill(dc, r, look::Colour::face);
      if (s && s->own_edge && r.right > 4 && r.bottom > 4) {
        look::outline(dc, r, look::colour(look::Colour::frame));
        look::raised_edge(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
      }
      return 1;
    }
    case WM_CLOSE: {
      // As Escape: the Cancel button, unless it is there and disabled.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      SendMessage(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_GETFONT:
      return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case WM_SETFONT:
      if (s) s->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) restore_focus(dialog);
      return 0;
    case WM_SETFOCUS:
      // The dialog itself holds the focus only when it has no control to
      // give it to.
      if (HWND to = first_tab_stop(dialog)) SetFocus(to);
      return 0;
    case DM_GETDEFID:
      return s ? LRESULT(MAKELONG(s->default_id, DC_HASDEFID)) : 0;
    case DM_SETDEFID:
      if (s) {
        s->default_id = int(wParam);
        if (Window* d = find(dialog))
          for (HWND h : std::vector<HWND>(d->children)) InvalidateRect(h, nullptr, TRUE);
      }
      return TRUE;
  }
  return DefWindowProc(dialog, message, wParam, lParam);
}
