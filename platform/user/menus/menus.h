// menus.h: the records behind menu handles and the state of the one menu
// being tracked, shared by the files of this folder. Start reading here;
// objects.cpp makes and releases menus, geometry.cpp lays them out,
// track.cpp runs TrackPopupMenu's modal loop and draw.cpp paints the menu
// window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user/menus/geometry.h"
#include "platform/win.h"

namespace menus {

struct Item {
  UINT flags = 0;
  UINT id = 0;
  std::string text;  // text entries only
  DWORD data = 0;    // owner-drawn entries: the item data
  // Owner-drawn entries: the size the owner gave in WM_MEASUREITEM, asked
  // once, before the entry is first shown.
  bool measured = false;
  int width = 0;
  int height = 0;
};

struct Menu {
  std::vector<Item> items;
  // Set while the menu is on the screen: its entries are then fixed, and it
  // cannot be destroyed under the loop that tracks it.
  bool locked = false;
};

Menu* find(HMENU menu);

bool is_separator(const Item& item);
// Separators are passed over by the keys and never highlighted.
bool can_highlight(const Item& item);
bool can_choose(const Item& item);

// The menu being tracked: at most one at a time.
struct Tracking {
  HMENU menu = nullptr;
  HWND window = nullptr;  // the menu window, 0 until it exists
  HWND owner = nullptr;
  Layout layout;
  int highlighted = -1;  // entry index, -1 for none
};
// The menu being tracked, or null.
Tracking* tracking();

// Paints the whole menu window (draw.cpp), and one entry again as the
// highlight moves onto it or off it.
void paint_menu(HDC dc, const Tracking& t);
void paint_entry(HDC dc, const Tracking& t, int index, bool selection_changed);

// Text in the menu font (text.cpp).
int text_width(HDC dc, const std::string& text);
int text_height(HDC dc);
void draw_text(HDC dc, int x, int y, const std::string& text, COLORREF color);

// The menu window's class, registered at its first use (window.cpp).
const char* window_class();

}  // namespace menus
