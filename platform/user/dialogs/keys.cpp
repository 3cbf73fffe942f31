// keys.cpp: the dialog keys: Tab and the arrows move the focus, Enter
// presses a push button, Escape cancels.
#include <vector>

#include "platform/user/dialogs/dialogs.h"

namespace user::dialogs {
namespace {

// With a message, the control can answer for that very key; a null one asks what kind of control
// it is.
UINT dialog_code(HWND control, const MSG* msg) {
  return UINT(
      SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

bool usable(const Window& c) { return (c.style & WS_VISIBLE) && !(c.style & WS_DISABLED); }

// A copy, because messages sent during a search can run procedures that change the children.
// Handles from it are looked up again before use.
std::vector<HWND> controls_of(HWND dialog) {
  Window* d = find(dialog);
  return d ? d->children : std::vector<HWND>{};
}

int index_of(const std::vector<HWND>& list, HWND h) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == h) return int(i);
  return -1;
}

// The next (or previous) control with a tab stop, round the dialog.
HWND next_tab_stop(HWND dialog, HWND from, bool back) {
  std::vector<HWND> list = controls_of(dialog);
  int n = int(list.size());
  if (n == 0) return nullptr;
  int at = index_of(list, from);
  // When from is not a control of the dialog, the start is chosen so that the first step lands on
  // an end: of 5 controls, forward goes from 4 to 0, back from 0 to 4.
  if (at < 0) at = back ? 0 : n - 1;
  // The last step comes back to from itself, so a lone tab stop is its own next.
  for (int step = 1; step <= n; ++step) {
    int i = ((at + (back ? -step : step)) % n + n) % n;
    Window* c = find(list[size_t(i)]);
    if (c && (c->style & WS_TABSTOP) && usable(*c)) return list[size_t(i)];
  }
  return nullptr;
}

// The next (or previous) control of the same group, round the group; a
// group runs from a control with WS_GROUP (or the first) to the next one.
HWND next_in_group(HWND dialog, HWND from, bool back) {
  std::vector<HWND> list = controls_of(dialog);
  int at = index_of(list, from);
  if (at < 0) return nullptr;
  // With WS_GROUP on controls 0, 3 and 6, starting from 4 gives first 3 and last 5.
  int first = at;
  while (first > 0) {
    Window* c = find(list[size_t(first)]);
    if (c && (c->style & WS_GROUP)) break;
    --first;
  }
  int last = at;
  while (last + 1 < int(list.size())) {
    Window* c = find(list[size_t(last + 1)]);
    if (c && (c->style & WS_GROUP)) break;
    ++last;
  }
  int n = last - first + 1;
  for (int step = 1; step < n; ++step) {
    // The index wraps inside the group, and adding n keeps it from going negative: with first 3
    // and n 3, forward from 5 gives 3 + (2 + 1) % 3 = 3.
    int i = first + (((at - first) + (back ? -step : step)) % n + n) % n;
    Window* c = find(list[size_t(i)]);
    if (c && usable(*c) && !(dialog_code(list[size_t(i)], nullptr) & DLGC_STATIC))
      return list[size_t(i)];
  }
  return nullptr;
}

void press(HWND dialog, int id, HWND control) {
  // A disabled button stops the command, but a missing one does not: Escape still sends IDCANCEL
  // to a dialog without a Cancel button.
  if (control && !IsWindowEnabled(control)) return;
  SendMessage(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

}  // namespace

bool shows_as_default(HWND button) {
  Window* b = find(button);
  if (!b || !is_child(*b)) return false;
  HWND dialog = b->parent;
  DialogState* s = state_of<DialogState>(dialog);
  HWND focus = GetFocus();
  Window* f = find(focus);
  bool focus_in_dialog = f && is_child(*f) && f->parent == dialog;
  if (focus_in_dialog &&
      (dialog_code(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    return focus == button;
  // Compared as 16 bits, since default_id is cut to that when the dialog is built while an
  // extended template's control keeps its wider id.
  if (s) return uint16_t(b->id) == uint16_t(s->default_id);
  return (b->style & 0x0F) == BS_DEFPUSHBUTTON;
}

bool handle_dialog_key(HWND dialog, const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  Window* target = find(msg.hwnd);
  Window* top = target ? top_level(target) : nullptr;
  if (!top || top->handle != dialog) return false;
  // The dialog itself is not asked, so with the focus on it no key is held back.
  UINT code = msg.hwnd != dialog ? dialog_code(msg.hwnd, &msg) : 0;
  if (code & DLGC_WANTALLKEYS) return false;
  switch (msg.wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      bool back = GetKeyState(VK_SHIFT) < 0;
      if (HWND to = next_tab_stop(dialog, GetFocus(), back)) SetFocus(to);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
      if (HWND to = next_in_group(dialog, GetFocus(), back)) SetFocus(to);
      // The key counts as used even when the focus had nowhere to go.
      return true;
    }
    case VK_RETURN: {
      HWND focus = GetFocus();
      Window* f = find(focus);
      if (f && is_child(*f) && f->parent == dialog &&
          (dialog_code(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        // A focused push button takes Enter ahead of the dialog's default one, matching what
        // shows_as_default draws.
        press(dialog, int(uint16_t(f->id)), focus);
        return true;
      }
      // The low word is the id; the high word carries DC_HASDEFID.
      int id = LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0));
      press(dialog, id, GetDlgItem(dialog, id));
      return true;
    }
    case VK_ESCAPE:
      press(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
      return true;
  }
  return false;
}

}  // namespace user::dialogs
