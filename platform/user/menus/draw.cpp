// draw.cpp: painting a menu: the raised frame, text entries with their two
// columns, etched separators, check marks, and the owner's WM_DRAWITEM for
// owner-drawn entries. The layout comes from geometry.cpp; nothing here
// decides where anything goes.
#include "platform/user/controls/look.h"
#include "platform/user/menus/menus.h"

namespace menus {
namespace {

using user::look::fill;
using user::look::hline;

// The menu's raised edge, two pixels deep: the face and the frame colour
// outside, the highlight and the shadow inside.
void raised_frame(HDC dc, int width, int height) {
  RECT all{0, 0, width, height};
  user::look::bevel(dc, all, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOWFRAME));
  user::look::bevel(dc, user::look::inset(all, 1), GetSysColor(COLOR_BTNHIGHLIGHT),
                    GetSysColor(COLOR_BTNSHADOW));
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
