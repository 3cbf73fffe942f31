// geometry.h: where everything in a pop-up menu goes, in one place: the
// frame, the check-mark column, the entries and their text columns, and the
// menu's place on the screen. Tests include it to find an entry.
//
//   +------------------------------------------+  kEdge: raised 3-D edge
//   | +--------------------------------------+ |  kPadding: menu colour
//   | |check| left text       | right text |m| |  m: right margin, as wide
//   | |     | (before a tab)  | (after it) | | |     as the check column
//   | |-------- separator (etched) --------| | |
//   | |check| owner-drawn: itemWidth wide   | | |
//   | +--------------------------------------+ |
//   +------------------------------------------+
//
// Every entry spans the menu's whole inner width. Its text starts after
// the check-mark column; text after a tab ends at the right margin, left
// text and right text each in a column as wide as its widest member. An
// owner-drawn entry's measured width is what lies between the check-mark
// column and the right margin, so what it draws one check-mark width in
// from either edge is where it expects it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win.h"

namespace menus {

constexpr int kEdge = 2;
constexpr int kPadding = 1;
constexpr int kFrame = kEdge + kPadding;
constexpr int kCheckWidth = 14;
constexpr int kCheckHeight = 14;
constexpr int kSeparatorHeight = 8;
// Above and below the text of a text entry.
constexpr int kTextPadding = 4;
// At least this much between the left text and the right text.
constexpr int kColumnGap = 16;

// The text before the first tab and the text after it.
struct EntryText {
  std::string left;
  std::string right;
};
EntryText split_text(const std::string& text);

enum class EntryKind { text, separator, owner_drawn };

// What the layout needs to know of an entry.
struct EntryMeasure {
  EntryKind kind = EntryKind::text;
  int left_width = 0;   // text entries: the text before the tab
  int right_width = 0;  // and after it
  int width = 0;        // owner-drawn entries: as measured by the owner
  int height = 0;
};

struct Layout {
  int width = 0;  // the whole menu window
  int height = 0;
  std::vector<RECT> entries;  // in the menu window's coordinates
  int text_left = 0;          // where left text starts
  int text_right = 0;         // where right text ends
};

int entry_height(EntryKind kind, int text_height, int measured_height);
Layout layout_entries(const std::vector<EntryMeasure>& entries, int text_height);

// The entry at a point in the menu window's coordinates, or -1 (the frame,
// or outside).
int entry_at(const Layout& layout, POINT point);

// The menu's top-left corner for a menu opened at (x, y) with the
// TrackPopupMenu flags: moved left and up only as far as it must to lie
// wholly on a screen of that size, and never off its top-left corner.
POINT place_menu(int x, int y, UINT flags, int width, int height, int screen_width,
                 int screen_height);

// The menu on the screen now, for tests: its window, its frame and entries
// in screen coordinates, and the highlighted entry (-1 for none).
struct OpenMenu {
  HWND window = nullptr;
  RECT frame{};
  std::vector<RECT> entries;
  int highlighted = -1;
};
std::optional<OpenMenu> open_menu();

}  // namespace menus
