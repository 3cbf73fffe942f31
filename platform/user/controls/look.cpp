// look.cpp: colours, edges, the focus rectangle and control text.
#include "platform/user/controls/look.h"

#include <algorithm>

#include "platform/user/user_internal.h"

namespace user::look {

// Every colour is one of the system colours, so the controls follow the
// scheme the menus and the rest of the layer use.
COLORREF colour(Colour which) {
  switch (which) {
    case Colour::face:
      return GetSysColor(COLOR_BTNFACE);
    case Colour::shadow:
      return GetSysColor(COLOR_BTNSHADOW);
    case Colour::highlight:
      return GetSysColor(COLOR_BTNHIGHLIGHT);
    case Colour::dark_shadow:
      return GetSysColor(COLOR_WINDOWFRAME);
    case Colour::text:
      return GetSysColor(COLOR_BTNTEXT);
    case Colour::gray_text:
      return GetSysColor(COLOR_GRAYTEXT);
    case Colour::window:
      return GetSysColor(COLOR_WINDOW);
    case Colour::window_text:
      return GetSysColor(COLOR_WINDOWTEXT);
    case Colour::selection:
      return GetSysColor(COLOR_HIGHLIGHT);
    case Colour::selection_text:
      return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case Colour::frame:
      return GetSysColor(COLOR_WINDOWFRAME);
  }
  return GetSysColor(COLOR_WINDOWTEXT);
}

// An empty or inverted rectangle draws nothing, so hline and vline may be given ends that meet or
// cross. The brush lives only for this call and is deleted once FillRect is done with it.
void fill(HDC dc, const RECT& r, COLORREF c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void fill(HDC dc, const RECT& r, Colour c) { fill(dc, r, colour(c)); }

void hline(HDC dc, int x0, int x1, int y, COLORREF c) { fill(dc, RECT{x0, y, x1, y + 1}, c); }
void vline(HDC dc, int x, int y0, int y1, COLORREF c) { fill(dc, RECT{x, y0, x + 1, y1}, c); }

// The top line stops one pixel short of the right edge and the left line one short of the bottom,
// while the other two run full length. So the top right and bottom left corners take bottom_right:
// in a 10 by 10 rectangle at 0,0 the top line covers x 0 to 8 and the right column owns pixel 9,0.
void bevel(HDC dc, const RECT& r, COLORREF top_left, COLORREF bottom_right) {
  hline(dc, r.left, r.right - 1, r.top, top_left);
  vline(dc, r.left, r.top, r.bottom - 1, top_left);
  hline(dc, r.left, r.right, r.bottom - 1, bottom_right);
  vline(dc, r.right - 1, r.top, r.bottom, bottom_right);
}

RECT inset(const RECT& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void outline(HDC dc, const RECT& r, COLORREF c) { bevel(dc, r, c, c); }

// Two nested one-pixel bevels, the second inset by one so that it doesn't paint over the first.
// Content drawn within the edge has to start two pixels in.
void raised_edge(HDC dc, const RECT& r) {
  bevel(dc, r, colour(Colour::highlight), colour(Colour::dark_shadow));
  bevel(dc, inset(r, 1), colour(Colour::face), colour(Colour::shadow));
}

void sunken_edge(HDC dc, const RECT& r) {
  bevel(dc, r, colour(Colour::shadow), colour(Colour::highlight));
  bevel(dc, inset(r, 1), colour(Colour::dark_shadow), colour(Colour::face));
}

void focus_rect(HDC dc, const RECT& r) { focus_rect(dc, r, colour(Colour::text)); }

void focus_rect(HDC dc, const RECT& r, COLORREF ink) {
  // Below two pixels either way, opposite sides would fall on the same row or column. From there
  // on, every second pixel is set, counted from the top left corner, and the DC's pen and brush
  // are left alone.
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
  for (LONG x = r.left; x < r.right; x += 2) {
    SetPixel(dc, x, r.top, ink);
    SetPixel(dc, x, r.bottom - 1, ink);
  }
  for (LONG y = r.top; y < r.bottom; y += 2) {
    SetPixel(dc, r.left, y, ink);
    SetPixel(dc, r.right - 1, y, ink);
  }
}

namespace {

// A DC to measure text with: the screen's, with the font selected.
class MeasureDc {
 public:
  explicit MeasureDc(HFONT font) : dc_(GetDC(nullptr)) {
    // A null font stands for the system font here, as it does in draw_text, so measured and drawn
    // sizes agree. If GetDC fails nothing is selected, and callers must test dc() before using it.
    if (dc_) old_ = SelectObject(dc_, font ? font : (HFONT)GetStockObject(SYSTEM_FONT));
  }
  ~MeasureDc() {
    if (!dc_) return;
    // The font belongs to the caller, so it is taken out of the DC before the DC goes back; GDI
    // fonts must not be deleted while still selected.
    SelectObject(dc_, old_);
    ReleaseDC(nullptr, dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

UINT format_of(unsigned flags) {
  // With DT_NOPREFIX an ampersand is drawn as itself and doesn't underline the next letter.
  UINT f = DT_NOPREFIX;
  if (flags & centre) f |= DT_CENTER;
  if (flags & right) f |= DT_RIGHT;
  if (flags & wrap)
    f |= DT_WORDBREAK;
  else
    f |= DT_SINGLELINE;
  // DrawText centres vertically only together with DT_SINGLELINE, so vcentre has no effect on
  // wrapped text.
  if ((flags & vcentre) && !(flags & wrap)) f |= DT_VCENTER;
  return f;
}

}  // namespace

int line_height(HFONT font) {
  MeasureDc m(font);
  TEXTMETRIC tm{};
  if (!m.dc() || !GetTextMetrics(m.dc(), &tm)) return 16;
  return std::max(1, tm.tmHeight);
}

Extent measure(HFONT font, const std::string& text, unsigned flags, int max_width) {
  MeasureDc m(font);
  if (!m.dc()) return {};
  // Unwrapped text gets a width it is unlikely to reach, and DT_CALCRECT then pulls the rectangle
  // in to the text. Wrapped text needs a real width, at least 1 even when max_width is left at 0.
  RECT r{0, 0, (flags & wrap) ? std::max(max_width, 1) : 0x7FFF, 0};
  DrawText(m.dc(), text.c_str(), -1, &r, format_of(flags & ~vcentre) | DT_CALCRECT);
  return {int(r.right - r.left), int(r.bottom - r.top)};
}

int draw_text(HDC dc, HFONT font, const std::string& text, const RECT& r, unsigned flags,
              COLORREF ink) {
  HGDIOBJ old = SelectObject(dc, font ? font : (HFONT)GetStockObject(SYSTEM_FONT));
  COLORREF old_ink = SetTextColor(dc, ink);
  int old_mode = SetBkMode(dc, TRANSPARENT);
  // DrawText takes a rectangle it may change, so it works on a copy. The mode, colour and font set
  // above are put back afterwards, leaving the caller's DC as it was.
  RECT box = r;
  int height = DrawText(dc, text.c_str(), -1, &box, format_of(flags));
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_ink);
  SelectObject(dc, old);
  return height;
}

BaseUnits base_units(HFONT font) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  MeasureDc m(font);
  SIZE size{};
  TEXTMETRIC tm{};
  if (!m.dc() || !GetTextExtentPoint(m.dc(), letters, 52, &size) || !GetTextMetrics(m.dc(), &tm))
    return {8, 16};
  // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
  // rounds it. A width of 338 gives 13, then 14 / 2 = 7 for an average of 6.5.
  return {std::max(1, int((size.cx / 26 + 1) / 2)), std::max(1, tm.tmHeight)};
}

}  // namespace user::look
