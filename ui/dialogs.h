// dialogs.h: the program's two dialogs, Choose Eyes and About, and the
// set-up step they share. Both run modally over the eye window through the
// procedure instances window creation makes.
#pragma once

#include <cstdint>

#include "platform/win.h"

// The dialog templates, by number.
constexpr int kChooseEyesDialog = 102;
constexpr int kAboutDialog = 119;

// The controls of Choose Eyes.
constexpr int kEyeSetList = 400;
constexpr int kAlwaysOnTopBox = 401;
// The About box's version line.
constexpr int kVersionText = 800;

// The list index Choose Eyes preselects when it opens: 0 at start, then
// whatever the last opening left in it. It lives for the whole run.
extern int16_t ChooseEyesSelection;

// Gives the controls ids (count of them, in that order) the normal-weight
// variant of the dialog's font, leaving the dialog's own font as it is.
// Returns the font it made, which the dialog deletes once its window is
// destroyed, or none when any step could not be done (the controls then keep
// the template's font).
HFONT NormaliseDialogFont(HWND dialog, const int* ids, int count);

// Choose Eyes: lists the eye sets the settings file names, preselects
// ChooseEyesSelection or the current set, and on Ok stores the choice and
// "Always on top" and loads the chosen set while the dialog is still up.
INT_PTR CALLBACK ChooseEyesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// About: the face, the version line and OK, centred on the screen.
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the About box over the eye window, with the window out of the
// topmost band meanwhile and back in it afterwards when AlwaysOnTop says so.
void ShowAboutDialog(HWND window);
