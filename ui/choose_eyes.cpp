// choose_eyes.cpp: the Choose Eyes dialog: the eye sets the settings file
// lists, the current one preselected, and "Always on top".
#include <new>

#include "engine/eye_set.h"
#include "settings/settings.h"
#include "ui/dialogs.h"
#include "window/program_state.h"

int16_t ChooseEyesSelection = 0;

namespace {

// The names read at set-up, one slot of 30 characters each, in key order;
// null when no table is held.
using NameSlot = char[kEyesNameSize];
NameSlot* NameTable = nullptr;

// The normal-weight font set-up made, deleted with the dialog.
HFONT ChooseEyesFont = nullptr;

void release_name_table() {
  delete[] NameTable;
  NameTable = nullptr;
}

BOOL on_init_dialog(HWND dialog) {
  static const int kNormalised[] = {IDCANCEL, IDOK, kEyeSetList, kAlwaysOnTopBox};
  ChooseEyesFont = NormaliseDialogFont(dialog, kNormalised, 4);

  char count_text[kNumEyesSize];
  GetPrivateProfileString(kMainSection, kKeyNumEyes, kDefaultText, count_text, kNumEyesSize,
                          SettingsPath);
  CheckDlgButton(dialog, kAlwaysOnTopBox, AlwaysOnTop != 0 ? 1 : 0);
  const int16_t count = TextToInt(count_text);

  release_name_table();  // one table at a time
  if (count >= 1) NameTable = new (std::nothrow) NameSlot[count];
  if (NameTable != nullptr) {
    for (int16_t i = 0; i < count; ++i) {
      char key[kEyesNameKeySize];
      wsprintf(key, kKeyEyesNameFormat, static_cast<int>(i));
      GetPrivateProfileString(kMainSection, key, kDefaultText, NameTable[i], kEyesNameSize,
                              SettingsPath);
      SendDlgItemMessage(dialog, kEyeSetList, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(NameTable[i]));
      // Of several equal names, the last is selected.
      if (NamesMatch(NameTable[i], CurrentEyeSetName)) ChooseEyesSelection = i;
    }
  }
  // An index beyond the list, or -1, leaves no entry selected.
  SendDlgItemMessage(dialog, kEyeSetList, LB_SETCURSEL,
                     static_cast<WPARAM>(static_cast<intptr_t>(ChooseEyesSelection)), 0);
  return TRUE;  // the focus goes to the first tab stop, Ok
}

BOOL on_ok(HWND dialog) {
  const LRESULT selected = SendDlgItemMessage(dialog, kEyeSetList, LB_GETCURSEL, 0, 0);
  ChooseEyesSelection = static_cast<int16_t>(selected);
  if (selected != LB_ERR) {
    SendDlgItemMessage(dialog, kEyeSetList, LB_GETTEXT, static_cast<WPARAM>(selected),
                       reinterpret_cast<LPARAM>(CurrentEyeSetName));
  }
  WritePrivateProfileString(kMainSection, kKeyLastEyes, CurrentEyeSetName, SettingsPath);
  const int16_t was_on_top = AlwaysOnTop;
  AlwaysOnTop = IsDlgButtonChecked(dialog, kAlwaysOnTopBox) ? 1 : 0;
  WritePrivateProfileString(kMainSection, kKeyTopmost, AlwaysOnTop != 0 ? "1" : "0", SettingsPath);
  // Painting only ever puts the window into the topmost band, so a face
  // whose "Always on top" was just switched off leaves the band here, at
  // once, rather than at the end of its next drag. Switching it on is left
  // to the next paint, as before.
  if (was_on_top != 0 && AlwaysOnTop == 0) {
    SetWindowPos(EyeWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Loaded while the dialog is still up, on every Ok.
  LoadEyeSet();
  release_name_table();
  EndDialog(dialog, 0);
  return TRUE;
}

}  // namespace

INT_PTR CALLBACK ChooseEyesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return on_init_dialog(dialog);
    case WM_COMMAND:
      if (wParam == IDOK) return on_ok(dialog);
      if (wParam == IDCANCEL) {
        // Nothing is written; the check box's state is dropped.
        release_name_table();
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;  // the list's notifications among them: the dialog stays
    case WM_DESTROY:
      if (ChooseEyesFont != nullptr) {
        DeleteObject(ChooseEyesFont);
        ChooseEyesFont = nullptr;
      }
      // A dialog destroyed without Ok or Cancel (its owner went) leaves no
      // table behind either.
      release_name_table();
      return FALSE;
    default:
      return FALSE;
  }
}
