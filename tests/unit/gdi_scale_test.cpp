// Drawing at a scale above 1: the program's coordinates are multiplied,
// pictures come out by whole blocks, text is drawn at the surface's own
// resolution, and what is measured is reported in the program's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/win.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// A surface of w by h of the program's pixels at scale f, filled opaque.
struct Canvas {
  gdi::Surface surface;
  HDC dc;
  Canvas(int w, int h, int f, uint32_t fill = kOpaque | 0xFFFFFF, int ox = 0, int oy = 0) {
    surface.scale = f;
    surface.resize(w, h);
    std::fill(surface.pixels.begin(), surface.pixels.end(), fill);
    dc = gdi::create_surface_dc(&surface, ox, oy, RECT{0, 0, w, h});
  }
  ~Canvas() { gdi::release_surface_dc(dc); }
  uint32_t at(int x, int y) const { return surface.pixels[size_t(y) * surface.width + x]; }
  // True when every f by f block is one colour.
  bool blocky(int f) const {
    for (int y = 0; y < surface.height; ++y)
      for (int x = 0; x < surface.width; ++x)
        if (at(x, y) != at(x / f * f, y / f * f)) return false;
    return true;
  }
};

// An icon of w by h whose every pixel differs from its neighbours, with a
// transparent column.
HICON striped_icon(int w, int h) {
  gdi::IconImage image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      image.and_mask.push_back(x == 1 ? 1 : 0);
      image.xor_rgb.push_back(x == 1 ? 0 : uint32_t(0x10203 * (x + 7 * y + 1)) & 0xFFFFFF);
    }
  return gdi::create_icon(image);
}

TEST(GdiScale, PicturesAndFillsComeOutByWholeBlocks) {
  for (int f : {2, 3}) {
    HICON icon = striped_icon(5, 4);
    Canvas one(8, 6, 1, 0), scaled(8, 6, f, 0);
    for (Canvas* c : {&one, &scaled}) {
      ASSERT_TRUE(DrawIcon(c->dc, 1, 1, icon));
      RECT r{6, 0, 8, 2};
      FillRect(c->dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
      SetPixel(c->dc, 7, 5, RGB(0, 0, 255));
      PatBlt(c->dc, 0, 5, 2, 1, BLACKNESS);
    }
    ASSERT_EQ(scaled.surface.width, 8 * f);
    ASSERT_EQ(scaled.surface.height, 6 * f);
    // Every pixel of the scaled surface is the unscaled one's at its block,
    // transparency (the icon's transparent column) included.
    for (int y = 0; y < 6 * f; ++y)
      for (int x = 0; x < 8 * f; ++x)
        ASSERT_EQ(scaled.at(x, y), one.at(x / f, y / f)) << f << ": " << x << "," << y;
    EXPECT_EQ(GetPixel(scaled.dc, 7, 5), RGB(0, 0, 255));
    DestroyIcon(icon);
  }
}

// A bitmap (one pixel a pixel) copied into a scaled surface grows by blocks,
// with the origin and a clip honoured; copied back into a bitmap it takes
// one pixel of each block.
TEST(GdiScale, BitmapsCopiedBetweenScalesKeepEveryPixel) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateBitmap(4, 3, 1, 32, nullptr);
  HGDIOBJ kept = SelectObject(memory, picture);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(memory, x, y, RGB(10 * x, 20 * y, 99));

  Canvas window(10, 8, 2, kOpaque | 0x123456, 1, 1);
  // From (1, 0) of the picture, 5 wide: the fifth column lies beyond it and
  // leaves the window as it was.
  ASSERT_TRUE(BitBlt(window.dc, 2, 3, 5, 2, memory, 1, 0, SRCCOPY));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      const int lx = x / 2 - 1 - 2, ly = y / 2 - 1 - 3;  // in the copied rectangle
      const bool copied = lx >= 0 && lx < 3 && ly >= 0 && ly < 2;
      const uint32_t want =
          copied ? kOpaque | (uint32_t(10 * (lx + 1)) << 16) | (uint32_t(20 * ly) << 8) | 99
                 : kOpaque | 0x123456;
      ASSERT_EQ(window.at(x, y), want) << x << "," << y;
    }

  HDC back = CreateCompatibleDC(nullptr);
  HBITMAP copy = CreateBitmap(3, 2, 1, 32, nullptr);
  HGDIOBJ kept_back = SelectObject(back, copy);
  ASSERT_TRUE(BitBlt(back, 0, 0, 3, 2, window.dc, 2, 3, SRCCOPY));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(back, x, y), RGB(10 * (x + 1), 20 * y, 99));

  SelectObject(back, kept_back);
  DeleteObject(copy);
  DeleteDC(back);
  SelectObject(memory, kept);
  DeleteObject(picture);
  DeleteDC(memory);
}

// The rows that have ink in a canvas, as [first, last + 1).
std::pair<int, int> ink_rows(const Canvas& c) {
  int first = -1, last = -1;
  for (int y = 0; y < c.surface.height; ++y)
    for (int x = 0; x < c.surface.width; ++x)
      if ((c.at(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        if (first < 0) first = y;
        last = y;
      }
  return {first, last + 1};
}

TEST(GdiScale, TextIsDrawnAtTheSurfacesResolutionAndMeasuredInTheProgramsPixels) {
  LOGFONT lf{};
  lf.lfHeight = -12;
  HFONT font = CreateFontIndirect(&lf);
  Canvas one(120, 30, 1), two(120, 30, 2);
  SIZE extent[2]{};
  TEXTMETRIC metrics[2]{};
  Canvas* canvases[2] = {&one, &two};
  for (int i = 0; i < 2; ++i) {
    Canvas& c = *canvases[i];
    SelectObject(c.dc, font);
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(TextOut(c.dc, 4, 4, "Hgly Text", 9));
    ASSERT_TRUE(GetTextExtentPoint(c.dc, "Hgly Text", 9, &extent[i]));
    ASSERT_TRUE(GetTextMetrics(c.dc, &metrics[i]));
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  }
  // The glyphs are twice as tall in the surface's pixels...
  const auto [top1, bottom1] = ink_rows(one);
  const auto [top2, bottom2] = ink_rows(two);
  const double ratio = double(bottom2 - top2) / double(bottom1 - top1);
  EXPECT_GT(ratio, 1.7);
  EXPECT_LT(ratio, 2.3);
  // ...drawn at that resolution, not as doubled pixels: some two by two
  // block holds more than one value, and the edges are shades of grey.
  EXPECT_FALSE(two.blocky(2));
  int greys = 0;
  for (uint32_t p : two.surface.pixels) {
    const uint32_t g = p & 0xFF;
    greys += g > 0x20 && g < 0xE0;
  }
  EXPECT_GT(greys, 20);
  // The measures are the program's pixels: about those of the unscaled font,
  // and what was drawn lies within them.
  EXPECT_NEAR(extent[1].cx, extent[0].cx, extent[0].cx / 8 + 1);
  EXPECT_NEAR(extent[1].cy, extent[0].cy, 2);
  EXPECT_EQ(metrics[1].tmHeight, extent[1].cy);
  EXPECT_EQ(metrics[1].tmAscent + metrics[1].tmDescent, metrics[1].tmHeight);
  EXPECT_GE(top2, 4 * 2);
  EXPECT_LE(bottom2, (4 + extent[1].cy) * 2);
  // DrawText lays out and reports in the program's pixels too.
  RECT calc{0, 0, 0, 0};
  SelectObject(two.dc, font);
  DrawText(two.dc, "Hgly Text", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(two.dc, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(calc.right, extent[1].cx);
  EXPECT_EQ(calc.bottom, extent[1].cy);
  // Widths add up as at 1: words measured one by one and put side by side
  // span what the whole line measures, so a line laid out word by word
  // meets the same line drawn in one piece.
  SelectObject(two.dc, font);
  const char* words[] = {"What", " ", "the", " ", "face", " ", "does:", " ", "iIl", "WMw"};
  std::string line;
  LONG sum = 0;
  for (const char* w : words) {
    SIZE s{};
    GetTextExtentPoint(two.dc, w, -1, &s);
    sum += s.cx;
    line += w;
  }
  SIZE whole{};
  GetTextExtentPoint(two.dc, line.c_str(), -1, &whole);
  EXPECT_EQ(whole.cx, sum);
  SelectObject(two.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
