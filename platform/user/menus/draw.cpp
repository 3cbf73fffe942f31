// draw.cpp: painting a menu: the raised frame, text entries with their two
// columns, etched separators, check marks, and the owner's WM_DRAWITEM for
// owner-drawn entries. The layout comes from geometry.cpp; nothing here
// decides where anything goes.
#include "platform/user/menus/menus.h"

namespace menus {
namespace {

void fill(HDC dc, const RECT& r, COLORREF color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// One pixel wide or high lines, as rectangles.
void hline(HDC dc, int x0, int x1, int y, COLORREF c) { fill(dc, RECT{x0, y, x1, y + 1}, c); }
void vline(HDC dc, int x, int y0, int y1, COLORREF c) { fill(dc, RECT{x, y0, x + 1, y1}, c); }

// The classic raised edge: light above and left, dark below and right, two
// pixels deep.
void raised_frame(HDC dc, int width, int height) {
  COLORREF outer_light = GetSysColor(COLOR_BTNFACE);
  COLORREF inner_light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF inner_dark = GetSysColor(COLOR_BTNSHADOW);
  COLORREF outer_dark = GetSysColor(COLOR_WINDOWFRAME);
  hline(dc, 0, width - 1, 0, outer_light);
  vline(dc, 0, 0, height - 1, outer_light);
  hline(dc, 0, width, height - 1, outer_dark);
  vline(dc, width - 1, 0, height, outer_dark);
  hline(dc, 1, width - 2, 1, inner_light);
  vline(dc, 1, 1, height - 2, inner_light);
  hline(dc, 1, width - 1, height - 2, inner_dark);
  vline(dc, width - 2, 1, height - 1, inner_dark);
}

// A check mark centred in the check-mark column of the entry.
void check_mark(HDC dc, const RECT& entry, COLORREF color) {
  int x = entry.left + (kCheckWidth - 7) / 2;
  int y = entry.top + (entry.bottom - entry.top - 7) / 2;
  // Down to the right for three pixels, then up to the right for four; two
  // pixels thick.
  static const int kRise[7] = {4, 5, 6, 5, 4, 3, 2};
  for (int i = 0; i < 7; ++i)
    fill(dc, RECT{x + i, y + kRise[i] - 1, x + i + 1, y + kRise[i] + 1}, color);
}

void draw_separator(HDC dc, const RECT& r) {
  fill(dc, r, GetSysColor(COLOR_MENU));
  int y = r.top + (r.bottom - r.top) / 2 - 1;
  hline(dc, r.left + 1, r.right - 1, y, GetSysColor(COLOR_BTNSHADOW));
  hline(dc, r.left + 1, r.right - 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
}

void draw_text_entry(HDC dc, const Tracking& t, const Item& item, const RECT& r, bool selected) {
  fill(dc, r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  COLORREF ink = (item.flags & MF_GRAYED)
                     ? GetSysColor(COLOR_GRAYTEXT)
                     : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  if (item.flags & MF_CHECKED) check_mark(dc, r, ink);
  EntryText text = split_text(item.text);
  int y = r.top + (r.bottom - r.top - text_height(dc)) / 2;
  draw_text(dc, t.layout.text_left, y, text.left, ink);
  if (!text.right.empty())
    draw_text(dc, t.layout.text_right - text_width(dc, text.right), y, text.right, ink);
}

UINT owner_state(const Item& item, bool selected) {
  UINT state = selected ? ODS_SELECTED : 0;
  if (item.flags & MF_GRAYED) state |= ODS_GRAYED;
  if (item.flags & MF_DISABLED) state |= ODS_DISABLED;
  if (item.flags & MF_CHECKED) state |= ODS_CHECKED;
  return state;
}

}  // namespace

void paint_entry(HDC dc, const Tracking& t, int index, bool selection_changed) {
  Menu* m = find(t.menu);
  if (!m || index < 0 || size_t(index) >= m->items.size() ||
      size_t(index) >= t.layout.entries.size())
    return;
  const Item& item = m->items[size_t(index)];
  const RECT& r = t.layout.entries[size_t(index)];
  bool selected = index == t.highlighted;
  if (is_separator(item)) {
    draw_separator(dc, r);
  } else if (item.flags & MF_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.CtlID = 0;
    dis.itemID = item.id;
    dis.itemAction = selection_changed ? ODA_SELECT : ODA_DRAWENTIRE;
    dis.itemState = owner_state(item, selected);
    dis.hwndItem = reinterpret_cast<HWND>(t.menu);
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = item.data;
    SendMessage(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  } else {
    draw_text_entry(dc, t, item, r, selected);
  }
}

void paint_menu(HDC dc, const Tracking& t) {
  fill(dc, RECT{0, 0, t.layout.width, t.layout.height}, GetSysColor(COLOR_MENU));
  raised_frame(dc, t.layout.width, t.layout.height);
  HWND window = t.window;
  for (size_t i = 0; i < t.layout.entries.size(); ++i) {
    paint_entry(dc, t, int(i), false);
    // The owner may have ended the menu from its WM_DRAWITEM.
    if (!IsWindow(window) || tracking() != &t) return;
  }
}

}  // namespace menus
