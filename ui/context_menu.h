// context_menu.h: the eye window's pop-up menu and its owner-drawn About
// entry, a picture of the word "About..." with the current face beside it.
#pragma once

#include <cstdint>

#include "platform/win.h"

// The menu's commands, as they reach the eye window in WM_COMMAND.
constexpr UINT IDM_ABOUT = 1;
constexpr UINT IDM_CLOSE = 101;
constexpr UINT IDM_CHOOSE_EYES = 102;
constexpr UINT IDM_HELP = 199;

// Opens the menu with its top-left corner at (x, y) on the screen, tracked
// with the button that flags names (TPM_LEFTBUTTON or TPM_RIGHTBUTTON), and
// returns when it has closed. A chosen command arrives later, posted to the
// window as WM_COMMAND.
void ShowContextMenu(UINT flags, int x, int y, HWND window);

// WM_MEASUREITEM: the About entry is as large as its bitmap.
void MeasureAboutItem(MEASUREITEMSTRUCT* item);

// WM_DRAWITEM: draws the whole About entry, highlighted or not, with the
// face last painted at its right end.
void DrawAboutItem(const DRAWITEMSTRUCT* item);
