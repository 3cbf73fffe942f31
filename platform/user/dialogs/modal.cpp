// modal.cpp: the modal loop of a dialog.
//
// The loop pumps the one message queue, so every window of the program goes
// on receiving its timers and paints while the dialog is up; only the
// owner, disabled, takes no input. Nothing here is held across a dispatch
// but the dialog's record: the loop is its second owner, beside the window,
// so that the result can be read once the window has gone.
#include <new>

#include "platform/user/dialogs/dialogs.h"

namespace user::dialogs {

int run_modal(HWND dialog, HWND owner, LPARAM init_param, int quit_result) {
  Window* w = find(dialog);
  std::shared_ptr<DialogState> s = w ? std::dynamic_pointer_cast<DialogState>(w->state) : nullptr;
  if (!s) return -1;
  if (Window* o = find(owner)) owner = top_level(o)->handle;

  bool disabled_owner = false;
  bool quit = false;
  WPARAM quit_code = 0;
  // Memory that runs out in the dialog's own work (what the procedures meet
  // is answered in their calls) ends the dialog with -1, and the owner is
  // enabled again as after any end.
  try {
    // The owner takes no input from before WM_INITDIALOG on, so the
    // procedure meets it disabled (and without the focus), as on the
    // platform, even when it ends the dialog there.
    disabled_owner = owner && IsWindowEnabled(owner);
    if (disabled_owner) EnableWindow(owner, FALSE);
    HWND focus_to = first_tab_stop(dialog);
    LRESULT set_focus =
        SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus_to), init_param);
    if (set_focus && IsWindow(focus_to) && IsWindowEnabled(focus_to)) SetFocus(focus_to);

    if (!s->ended && IsWindow(dialog)) {
      if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOW);
      if (IsWindow(dialog) && GetActiveWindow() != dialog) SetActiveWindow(dialog);
    }

    MSG msg;
    ModalLoop loop;
    // As Escape would; a dialog that does not end on it ends anyway.
    auto end_as_escape = [&] {
      SendMessage(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      if (!s->ended) {
        s->ended = true;
        s->result = quit_result;
      }
    };
    // Once the loop has handled what was waiting, the owner hears that the
    // dialog is idle, before the loop waits; not for DS_NOIDLEMSG.
    const bool tell_idle = owner && !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG);
    bool idle_told = false;
    while (!s->ended && IsWindow(dialog)) {
      // The program is asked to end: the dialog goes as its close box would
      // take it, and the program then closes its window (ending.cpp).
      if (end_requested()) {
        end_as_escape();
        break;
      }
      if (tell_idle && !idle_told && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        idle_told = true;
        SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
        continue;
      }
      idle_told = false;
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        quit = true;
        quit_code = msg.wParam;
        end_as_escape();
        break;
      }
      if (handle_dialog_key(dialog, msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  } catch (const std::bad_alloc&) {
    if (!s->ended) {
      s->ended = true;
      s->result = -1;
    }
  }

  // The owner is enabled before the dialog goes, so it takes the activation
  // back.
  if (disabled_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  // A destruction that memory running out refused is asked once more.
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (quit) PostQuitMessage(int(quit_code));
  // A dialog destroyed by other means than EndDialog (its owner went, say)
  // ends as a quit would have ended it.
  return s->ended ? s->result : quit_result;
}

}  // namespace user::dialogs
