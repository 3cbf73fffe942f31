// about_dialog.cpp: the About box: the face, "Oglet Version 3.0" and OK,
// centred on the screen, with the eye window out of the topmost band while
// it is up.
#include <cstdint>

#include "ui/dialogs.h"
#include "window/program_state.h"

namespace {

// The normal-weight font set-up made, deleted with the dialog.
HFONT AboutFont = nullptr;

// (full - size) / 2 in signed 16-bit arithmetic, the division rounding
// toward zero: a box larger than the screen gets a negative place.
int16_t centred(int full, LONG size) {
  const int16_t room =
      static_cast<int16_t>(static_cast<uint16_t>(full) - static_cast<uint16_t>(size));
  return static_cast<int16_t>(room / 2);
}

BOOL on_init_dialog(HWND dialog) {
  static const int kNormalised[] = {kVersionText, IDCANCEL};
  AboutFont = NormaliseDialogFont(dialog, kNormalised, 2);
  SetFocus(GetDlgItem(dialog, IDCANCEL));

  RECT r;
  GetWindowRect(dialog, &r);
  const LONG width = r.right - r.left;
  const LONG height = r.bottom - r.top;
  const int16_t x = centred(GetSystemMetrics(SM_CXFULLSCREEN), width);
  const int16_t y = centred(GetSystemMetrics(SM_CYFULLSCREEN), height);
  SetWindowPos(dialog, HWND_TOP, x, y, static_cast<int>(width), static_cast<int>(height),
               SWP_SHOWWINDOW);
  SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return FALSE;  // the focus is set
}

}  // namespace

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return on_init_dialog(dialog);
    case WM_COMMAND:
      // OK carries IDCANCEL; Enter and Escape arrive as one or the other.
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (AboutFont != nullptr) {
        DeleteObject(AboutFont);
        AboutFont = nullptr;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void ShowAboutDialog(HWND window) {
  TopmostSuspended = 1;
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  DialogBox(ProgramInstance, MAKEINTRESOURCE(kAboutDialog), window, AboutProcInstance);
  TopmostSuspended = 0;
  if (AlwaysOnTop != 0) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
