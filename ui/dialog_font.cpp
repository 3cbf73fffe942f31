// dialog_font.cpp: NormaliseDialogFont, the set-up step of both dialogs.
#include "ui/dialogs.h"

// Reads the dialog font's description, sets its weight to normal and hands one new font to the
// listed controls, all of which share it.
HFONT NormaliseDialogFont(HWND dialog, const int* ids, int count) {
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
  if (font == nullptr) return nullptr;
  LOGFONT description;
  if (GetObject(font, 50, &description) == 0) return nullptr;
  description.lfWeight = FW_NORMAL;
  HFONT normal = CreateFontIndirect(&description);
  if (normal == nullptr) return nullptr;
  // WM_SETFONT passes no ownership, so the font must outlive these controls; the zero lParam
  // requests no immediate redraw.
  for (int i = 0; i < count; ++i)
    SendDlgItemMessage(dialog, ids[i], WM_SETFONT, reinterpret_cast<WPARAM>(normal), 0);
  return normal;
}
