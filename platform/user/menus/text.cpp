// text.cpp: menu text in the menu font. Until the layer has real fonts the
// built-in one draws it; everything else in the menu asks only these three
// questions, so the font can change here alone.
#include "platform/user/menus/menus.h"
#include "platform/user/user_internal.h"

namespace menus {

int text_width(HDC, const std::string& text) { return user::tiny_text_width(text); }

int text_height(HDC) { return user::kTinyGlyphHeight; }

void draw_text(HDC dc, int x, int y, const std::string& text, COLORREF color) {
  user::draw_tiny_text(dc, x, y, text, color);
}

}  // namespace menus
