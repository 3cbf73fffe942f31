// look.h: how the layer's controls, dialogs, menus and frames look: the 3-D
// colours, fills and edges, the dotted focus rectangle, and text in a
// control's font.
//
// Every control, the menus and the frames the layer draws go through these,
// so the whole family keeps one look and text is measured the same way it
// is drawn. A control's font is the one
// WM_SETFONT gave it; none means the system font.
#pragma once

#include <string>

#include "platform/win.h"

namespace user::look {

enum class Colour {
  face,         // dialog and button faces
  shadow,       // the dark half of a 3-D edge
  highlight,    // the light half
  dark_shadow,  // the outermost dark line
  text,         // text on a face
  gray_text,    // disabled text
  window,       // the inside of a list
  window_text,
  selection,       // a selected entry's background
  selection_text,  // and its text
  frame,           // window frames, the default button's outline
};
COLORREF colour(Colour which);

void fill(HDC dc, const RECT& r, COLORREF c);
void fill(HDC dc, const RECT& r, Colour c);
// Lines one pixel high from x0 to x1 (x1 outside) on row y, and one pixel
// wide from y0 to y1 in column x.
void hline(HDC dc, int x0, int x1, int y, COLORREF c);
void vline(HDC dc, int x, int y0, int y1, COLORREF c);
// The halves of every 3-D edge, one pixel deep: the top and left in one
// colour, the bottom and right in another.
void bevel(HDC dc, const RECT& r, COLORREF top_left, COLORREF bottom_right);
// r with by pixels taken off every side.
RECT inset(const RECT& r, int by);
// A one-pixel outline.
void outline(HDC dc, const RECT& r, COLORREF c);
// A raised edge two pixels deep (a button), or a sunken one (a list, a
// check box).
void raised_edge(HDC dc, const RECT& r);
void sunken_edge(HDC dc, const RECT& r);
// The dotted rectangle that shows the keyboard focus.
void focus_rect(HDC dc, const RECT& r);
// The same in ink, for a rectangle drawn over a fill the text colour would not show on.
void focus_rect(HDC dc, const RECT& r, COLORREF ink);

// Text layout flags for draw_text.
enum TextFlags : unsigned {
  left = 0,
  centre = 1,
  right = 2,
  vcentre = 4,  // one line, centred top to bottom
  wrap = 8,     // words wrap at the rectangle's width
};

struct Extent {
  int width = 0;
  int height = 0;
};
// The height of one line of the font.
int line_height(HFONT font);
// The size of text on one line (wrap: wrapped at max_width).
Extent measure(HFONT font, const std::string& text, unsigned flags = left, int max_width = 0);
// Draws text inside r; returns the height drawn.
int draw_text(HDC dc, HFONT font, const std::string& text, const RECT& r, unsigned flags,
              COLORREF colour);

// The dialog base units of a font: the average width of the letters "A" to
// "Z" and "a" to "z", rounded, and the font's height.
struct BaseUnits {
  int x = 0;
  int y = 0;
};
BaseUnits base_units(HFONT font);

}  // namespace user::look
