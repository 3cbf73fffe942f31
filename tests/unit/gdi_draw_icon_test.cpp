// DrawIcon painted into in-memory surfaces: the mask keeps, the colour
// paints, transparency survives where the icon is transparent.
#include <gtest/gtest.h>

#include "platform/diag.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/win.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// A 4 by 1 icon showing each combination of mask bit and colour:
//   0: mask 0, red     -> opaque red
//   1: mask 0, black   -> opaque black
//   2: mask 1, 0       -> the destination as it was, alpha included
//   3: mask 1, 0x0000FF -> the destination with its blue bits inverted
HICON sample_icon() {
  gdi::IconImage image;
  image.width = 4;
  image.height = 1;
  image.and_mask = {0, 0, 1, 1};
  image.xor_rgb = {0xFF0000, 0x000000, 0x000000, 0x0000FF};
  return gdi::create_icon(image);
}

struct Canvas {
  gdi::Surface surface;
  HDC dc;
  Canvas(int w, int h, uint32_t fill, int ox = 0, int oy = 0, RECT clip = {0, 0, 0, 0}) {
    surface.resize(w, h);
    std::fill(surface.pixels.begin(), surface.pixels.end(), fill);
    if (clip.right == 0) clip = {0, 0, w, h};
    dc = gdi::create_surface_dc(&surface, ox, oy, clip);
  }
  ~Canvas() { gdi::release_surface_dc(dc); }
};

TEST(GdiDrawIcon, TheMaskKeepsAndTheColourPaintsOverAnyBackground) {
  struct Case {
    const char* name;
    uint32_t background;
    uint32_t expected[4];
  };
  const Case cases[] = {
      {"transparent", 0x00000000, {kOpaque | 0xFF0000, kOpaque, 0x00000000, 0x000000FF}},
      {"opaque grey",
       kOpaque | 0x808080,
       {kOpaque | 0xFF0000, kOpaque, kOpaque | 0x808080, kOpaque | 0x80807F}},
  };
  HICON icon = sample_icon();
  ASSERT_NE(icon, nullptr);
  for (const Case& c : cases) {
    Canvas canvas(4, 1, c.background);
    ASSERT_TRUE(DrawIcon(canvas.dc, 0, 0, icon));
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(canvas.surface.pixels[x], c.expected[x]) << c.name << " pixel " << x;
  }
  EXPECT_TRUE(DestroyIcon(icon));
}

// Wide rows go through the vector path; every pixel must still follow the
// one-pixel rule, at any offset and with a ragged end.
TEST(GdiDrawIcon, WideIconsFollowTheRuleAtEveryPixel) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  gdi::IconImage image;
  image.width = 37;
  image.height = 3;
  for (int i = 0; i < 37 * 3; ++i) {
    image.and_mask.push_back(next() >> 31);
    image.xor_rgb.push_back((next() >> 31) ? next() & 0xFFFFFF : 0);
  }
  HICON icon = gdi::create_icon(image);
  for (int offset : {0, 1, 5}) {
    Canvas canvas(48, 3, 0);
    for (uint32_t& p : canvas.surface.pixels)
      p = (next() >> 31) ? kOpaque | (next() & 0xFFFFFF) : 0;
    std::vector<uint32_t> before = canvas.surface.pixels;
    ASSERT_TRUE(DrawIcon(canvas.dc, offset, 0, icon));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 48; ++x) {
        uint32_t old = before[y * 48 + x], want = old;
        int ix = x - offset;
        if (ix >= 0 && ix < 37) {
          uint8_t m = image.and_mask[y * 37 + ix];
          uint32_t c = image.xor_rgb[y * 37 + ix];
          want = m ? old ^ c : kOpaque | c;
        }
        ASSERT_EQ(canvas.surface.pixels[y * 48 + x], want) << offset << ": " << x << "," << y;
      }
  }
  DestroyIcon(icon);
}

TEST(GdiDrawIcon, ShapeAndPixelVersionsFollowWhatChanged) {
  gdi::IconImage image;
  image.width = 2;
  image.height = 1;
  image.and_mask = {0, 1};
  image.xor_rgb = {0x00FF00, 0};
  HICON icon = gdi::create_icon(image);
  Canvas canvas(2, 1, 0);
  uint64_t shape = canvas.surface.shape_version, pixels = canvas.surface.pixel_version;
  DrawIcon(canvas.dc, 0, 0, icon);
  EXPECT_GT(canvas.surface.shape_version, shape);
  EXPECT_GT(canvas.surface.pixel_version, pixels);
  // The same picture again changes nothing: nothing to present or reshape.
  shape = canvas.surface.shape_version;
  pixels = canvas.surface.pixel_version;
  DrawIcon(canvas.dc, 0, 0, icon);
  EXPECT_EQ(canvas.surface.shape_version, shape);
  EXPECT_EQ(canvas.surface.pixel_version, pixels);
  DestroyIcon(icon);
}

TEST(GdiDrawIcon, DrawingIsClippedToTheDcAndTheSurface) {
  gdi::IconImage image;
  image.width = 3;
  image.height = 3;
  image.and_mask.assign(9, 0);
  image.xor_rgb.assign(9, 0xFFFFFF);
  HICON icon = gdi::create_icon(image);
  struct Case {
    int x, y;
    int origin_x, origin_y;
    RECT clip;
    const char* rows[4];  // 'W' white, '.' untouched
  };
  const Case cases[] = {
      {-1, -1, 0, 0, {0, 0, 4, 4}, {"WW..", "WW..", "....", "...."}},
      {2, 2, 0, 0, {0, 0, 4, 4}, {"....", "....", "..WW", "..WW"}},
      {0, 0, 1, 1, {1, 1, 3, 4}, {"....", ".WW.", ".WW.", ".WW."}},
      {100, -100, 0, 0, {0, 0, 4, 4}, {"....", "....", "....", "...."}},
      {INT32_MIN, INT32_MAX, 5, 5, {0, 0, 4, 4}, {"....", "....", "....", "...."}},
  };
  for (const Case& c : cases) {
    Canvas canvas(4, 4, kOpaque, c.origin_x, c.origin_y, c.clip);
    EXPECT_TRUE(DrawIcon(canvas.dc, c.x, c.y, icon));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(canvas.surface.pixels[y * 4 + x], c.rows[y][x] == 'W' ? 0xFFFFFFFFu : kOpaque)
            << "case at " << c.x << "," << c.y << " pixel " << x << "," << y;
  }
  DestroyIcon(icon);
}

TEST(GdiDrawIcon, IntoAMonochromeBitmapEveryPixelIsBlackOrWhite) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);  // black
  HGDIOBJ kept = SelectObject(memory, mono);
  HICON icon = sample_icon();  // red, black, kept, blue bits inverted
  ASSERT_TRUE(DrawIcon(memory, 0, 0, icon));
  const COLORREF expected[] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(memory, x, 0), expected[x]) << x;
  PatBlt(memory, 0, 0, 4, 1, WHITENESS);
  DrawIcon(memory, 0, 0, icon);
  // Over white: red is dark, black is black, kept stays white, white with its
  // blue bits inverted is yellow, which is light.
  const COLORREF over_white[] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255),
                                 RGB(255, 255, 255)};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(memory, x, 0), over_white[x]) << x;
  DestroyIcon(icon);
  SelectObject(memory, kept);
  DeleteObject(mono);
  DeleteDC(memory);
}

TEST(GdiDrawIcon, BadHandlesDrawNothing) {
  Canvas canvas(4, 1, kOpaque);
  HICON icon = sample_icon();
  EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, nullptr));
  EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon));
  DestroyIcon(icon);
  EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, icon));  // destroyed
  for (uint32_t p : canvas.surface.pixels) EXPECT_EQ(p, kOpaque);
  EXPECT_EQ(diag::live_objects(core::Kind::icon), 0u);
}

}  // namespace
