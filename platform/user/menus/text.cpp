// text.cpp: menu text in the menu font, the system font, as the platform
// has always drawn its menus. Everything else in the menu asks only these
// three questions, so the font is chosen here alone. '&' marks a mnemonic,
// underlined, as in every other text the layer draws.
#include "platform/user/menus/menus.h"

namespace menus {
namespace {

constexpr UINT kFormat = DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOCLIP;

// Selects the menu font for the length of one call.
class MenuFont {
 public:
  explicit MenuFont(HDC dc) : dc_(dc), old_(SelectObject(dc, GetStockObject(SYSTEM_FONT))) {}
  ~MenuFont() {
    if (old_) SelectObject(dc_, old_);
  }
  MenuFont(const MenuFont&) = delete;
  MenuFont& operator=(const MenuFont&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

int text_width(HDC dc, const std::string& text) {
  if (text.empty()) return 0;
  MenuFont font(dc);
  RECT r{0, 0, 0, 0};
  DrawText(dc, text.c_str(), int(text.size()), &r, kFormat | DT_CALCRECT);
  return int(r.right - r.left);
}

int text_height(HDC dc) {
  MenuFont font(dc);
  TEXTMETRIC tm{};
  if (!GetTextMetrics(dc, &tm)) return 16;
  return int(tm.tmHeight);
}

void draw_text(HDC dc, int x, int y, const std::string& text, COLORREF color) {
  if (text.empty()) return;
  MenuFont font(dc);
  int old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old_color = SetTextColor(dc, color);
  RECT r{x, y, x + 1, y + 1};
  DrawText(dc, text.c_str(), int(text.size()), &r, kFormat);
  SetTextColor(dc, old_color);
  SetBkMode(dc, old_mode);
}

}  // namespace menus
