// dialog_box.cpp: DialogBox and the calls that work on a dialog's controls.
#include <cstring>
#include <new>
#include <vector>

#include "platform/kernel/instance.h"
#include "platform/kernel/resources.h"
#include "platform/user/controls/look.h"
#include "platform/user/dialogs/dialogs.h"

namespace user::dialogs {
namespace {

// The template's bytes, from the program's own resources or a loaded
// module's.
bool find_template(HINSTANCE instance, LPCSTR name, std::vector<uint8_t>& bytes) {
  const uint8_t* data;
  size_t size;
  // A null instance means the program's own module, so the lookup has a definite module to search.
  if (!instance) instance = kernel::program_instance();
  if (!kernel::find_resource_bytes(instance, kernel::kRtDialog, name, data, size)) return false;
  bytes.assign(data, data + size);
  return true;
}

}  // namespace
}  // namespace user::dialogs

using namespace user;
using namespace user::dialogs;

// Out of memory while the dialog is made: what was made goes, and -1.
int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  std::vector<HWND> before;
  // Set only once the list of existing windows is complete. If making that list runs out of
  // memory, before is empty and cannot tell older windows from new ones, so the cleanup below must
  // not run.
  bool taken = false;  // until then nothing was made
  HWND dialog = nullptr;
  try {
    before = all_windows();
    taken = true;
    std::vector<uint8_t> bytes;
    if (!find_template(instance, name, bytes)) return -1;
    DialogTemplate t;
    if (!parse_dialog_template(bytes.data(), bytes.size(), t)) return -1;
    // A stale owner handle is dropped, so the dialog is made without an owner instead of failing.
    if (owner && !IsWindow(owner)) owner = nullptr;
    dialog = create_from_template(t, instance, owner, proc);
  } catch (const std::bad_alloc&) {
    if (taken) destroy_windows_since(before);
    return -1;
  }
  if (!dialog) return -1;
  // This runs outside the try, so running out of memory in the modal loop is not answered with -1
  // here.
  return run_modal(dialog, owner, param, IDCANCEL);
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

// Only marks the record. The window stays until run_modal sees the mark, destroys it and returns
// the result, so a dialog procedure may still use its controls after this call.
BOOL EndDialog(HWND dialog, int result) {
  DialogState* s = state_of<DialogState>(dialog);
  if (!s) return FALSE;
  s->ended = true;
  s->result = result;
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

// A missing control answers 0, the same as an unchecked one.
UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? UINT(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SetWindowText(control, text);
  return TRUE;
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  // Emptied first, so a missing control leaves an empty string rather than the caller's old bytes.
  if (buffer && size > 0) buffer[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  return control ? GetWindowText(control, buffer, size) : 0;
}

LONG GetDialogBaseUnits() {
  look::BaseUnits units = look::base_units(nullptr);
  return MAKELONG(units.x, units.y);
}

// Uses the base units recorded when the dialog was made, so a later WM_SETFONT does not change the
// mapping. With base_x 7, a right of 50 becomes 350 / 4 = 87.5, rounded to 88.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogState* s = state_of<DialogState>(dialog);
  if (!s || !rect) return FALSE;
  rect->left = units_to_pixels(rect->left, s->base_x, 4);
  rect->right = units_to_pixels(rect->right, s->base_x, 4);
  rect->top = units_to_pixels(rect->top, s->base_y, 8);
  rect->bottom = units_to_pixels(rect->bottom, s->base_y, 8);
  return TRUE;
}
