// context_menu.cpp: the pop-up menu: Close, Choose eyes..., About (drawn by
// the program) and Help..., built anew for every opening, tracked modally
// and destroyed at once; and the drawing of the About entry, the word
// "About..." from the ABOUT_ bitmap with the face last painted beside it.
#include "ui/context_menu.h"

#include "window/program_state.h"

namespace {

// The ABOUT_ bitmap's size, which is the About entry's.
constexpr int kAboutWidth = 96;
constexpr int kAboutHeight = 32;

}  // namespace

void ShowContextMenu(UINT flags, int x, int y, HWND window) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, IDM_CLOSE, "Close\tAlt+F4");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, IDM_CHOOSE_EYES, "Choose eyes...");
  AppendMenu(menu, MF_OWNERDRAW, IDM_ABOUT, nullptr);  // item data 0
  AppendMenu(menu, MF_STRING, IDM_HELP, "Help...");

  // Painting takes the window out of the topmost band while the menu is up,
  // so the menu is never hidden behind it.
  TopmostSuspended = 1;

  // The cursor keeps off the outermost two pixels of every screen edge.
  const RECT keep_off_edges = {2, 2, GetSystemMetrics(SM_CXSCREEN) - 2,
                               GetSystemMetrics(SM_CYSCREEN) - 2};
  ClipCursor(&keep_off_edges);

  // Only the button: the menu's left edge is at x. Its result does not
  // matter; a chosen command comes back as WM_COMMAND.
  TrackPopupMenu(menu, flags, x, y, 0, window, nullptr);

  ClipCursor(nullptr);
  TopmostSuspended = 0;
  DestroyMenu(menu);

  // Only a paint puts the window back into the topmost band, and one made
  // while the menu was up took it out; without this request a face at rest
  // would stay out of the band it was asked to keep until it next moved.
  if (AlwaysOnTop != 0) InvalidateRect(window, nullptr, TRUE);
}

void MeasureAboutItem(MEASUREITEMSTRUCT* item) {
  // The size of the ABOUT_ bitmap, whatever was asked, and the identity the
  // platform gives the About entry.
  item->itemWidth = kAboutWidth;
  item->itemHeight = kAboutHeight;
  item->CtlType = ODT_MENU;
  item->CtlID = 0;
  item->itemID = IDM_ABOUT;
  item->itemData = 0;
}

void DrawAboutItem(const DRAWITEMSTRUCT* item) {
  // The whole entry every time, whatever the action; it is never checked,
  // grayed or disabled, so selection is the only state.
  const bool selected = item->itemState == ODS_SELECTED;
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  HDC memory = CreateCompatibleDC(dc);

  // The background in the menu's colours. Whatever cannot be made is left
  // out of the picture: no fill without a brush, no word without the bitmap
  // or the memory context.
  HBRUSH brush = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  HGDIOBJ kept_brush = nullptr;
  if (brush != nullptr) {
    kept_brush = SelectObject(dc, brush);
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  }

  HBITMAP word = LoadBitmap(ProgramInstance, "ABOUT_");
  HGDIOBJ kept_bitmap = nullptr;
  if (memory != nullptr && word != nullptr) kept_bitmap = SelectObject(memory, word);
  const int check_width = LOWORD(GetMenuCheckMarkDimensions());

  if (kept_bitmap != nullptr) {
    // Black letters on white: ANDed, the white leaves the background as it
    // is. Highlighted, the inverted bitmap is white letters on black, and
    // XORed its black leaves the highlight as it is while the letters invert
    // it.
    DWORD rop = SRCAND;
    if (selected) {
      BitBlt(memory, 0, 0, kAboutWidth, kAboutHeight, nullptr, 0, 0, DSTINVERT);
      rop = SRCINVERT;
    }
    BitBlt(dc, r.left + check_width, r.top, r.right - r.left - check_width, r.bottom - r.top,
           memory, 0, 0, rop);
  }

  // The face as it is on the screen at this moment, at the entry's right end.
  if (CurrentIcon != nullptr) DrawIcon(dc, r.right - check_width - 32, r.top, CurrentIcon);

  // Nothing outlives one drawing, so the inversion never does either.
  if (brush != nullptr) {
    SelectObject(dc, kept_brush);
    DeleteObject(brush);
  }
  if (kept_bitmap != nullptr) SelectObject(memory, kept_bitmap);
  if (memory != nullptr) DeleteDC(memory);
  if (word != nullptr) DeleteObject(word);
}
