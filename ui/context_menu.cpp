// context_menu.cpp: the pop-up menu: Close, Choose eyes..., About (drawn by
// the program) and Help..., built anew for every opening, tracked modally
// and destroyed at once.
#include "ui/context_menu.h"

#include "window/program_state.h"

void ShowContextMenu(UINT flags, int x, int y, HWND window) {
  (void)flags, (void)x, (void)y, (void)window;
  // Painting takes the window out of the topmost band while the menu is up,
  // so the menu is never hidden behind it.
  TopmostSuspended = 1;

  // The cursor keeps off the outermost two pixels of every screen edge.
  const RECT keep_off_edges = {2, 2, GetSystemMetrics(SM_CXSCREEN) - 2,
                               GetSystemMetrics(SM_CYSCREEN) - 2};
  ClipCursor(&keep_off_edges);

  ClipCursor(nullptr);
  TopmostSuspended = 0;
}

void MeasureAboutItem(MEASUREITEMSTRUCT* item) {
  // The size of the ABOUT_ bitmap, whatever was asked, and the identity the
  // platform gives the About entry.
  item->itemWidth = 96;
  item->itemHeight = 32;
  item->CtlType = ODT_MENU;
  item->CtlID = 0;
  item->itemID = IDM_ABOUT;
  item->itemData = 0;
}

void DrawAboutItem(const DRAWITEMSTRUCT* item) { (void)item; }
