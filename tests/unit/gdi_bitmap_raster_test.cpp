// Raster operations with 16-colour bitmaps: the index bits in a memory DC,
// colours taken from the palette on the way to a 32-bit surface, and the
// About entry's drawing as the menu asks for it, checked pixel by pixel
// against the picture read independently from the source tree.
#include <gtest/gtest.h>

#include <vector>

#include "platform/diag.h"
#include "platform/gdi/bmp.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/instance.h"
#include "platform/win.h"
#include "tests/unit/about_bitmap_fixture.h"

namespace {

using fixtures::kVga;

constexpr uint32_t kOpaque = 0xFF000000u;

size_t live(core::Kind kind) { return diag::live_objects(kind); }

// A window-like 32-bit surface with a DC over all of it.
struct Canvas {
  gdi::Surface surface;
  HDC dc = nullptr;
  Canvas(int w, int h, uint32_t fill) {
    surface.resize(w, h);
    std::fill(surface.pixels.begin(), surface.pixels.end(), fill);
    dc = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, w, h});
  }
  ~Canvas() { gdi::release_surface_dc(dc); }
  uint32_t at(int x, int y) const { return surface.pixels[size_t(y) * surface.width + x]; }
};

uint32_t rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
COLORREF ref(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A bitmap of the given depth and palette in a memory DC.
struct Indexed {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = nullptr;
  HGDIOBJ kept = nullptr;
  Indexed(const std::vector<uint32_t>& palette, const std::vector<uint32_t>& indices,
          int bits = 4) {
    gdi::BmpImage image;
    image.width = int(indices.size());
    image.height = 1;
    image.bit_count = bits;
    image.palette = palette;
    image.pixels = indices;
    bitmap = gdi::create_bitmap(image);
    kept = SelectObject(dc, bitmap);
  }
  ~Indexed() {
    SelectObject(dc, kept);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  uint32_t colour(int x) { return rgb(GetPixel(dc, x, 0)); }
};

std::vector<uint32_t> vga() { return std::vector<uint32_t>(std::begin(kVga), std::end(kVga)); }
std::vector<uint32_t> all_sixteen() {
  std::vector<uint32_t> v;
  for (uint32_t i = 0; i < 16; ++i) v.push_back(i);
  return v;
}

TEST(GdiIndexedRaster, InversionInAMemoryDcFlipsTheIndexBits) {
  // On the standard palette black and white swap, and so do the other
  // colours with their partners: red (9) and dark cyan (6), not cyan.
  for (bool by_patblt : {false, true}) {
    Indexed b(vga(), all_sixteen());
    ASSERT_NE(b.bitmap, nullptr);
    if (by_patblt)
      EXPECT_TRUE(PatBlt(b.dc, 0, 0, 16, 1, DSTINVERT));
    else
      EXPECT_TRUE(BitBlt(b.dc, 0, 0, 16, 1, nullptr, 0, 0, DSTINVERT));
    for (int x = 0; x < 16; ++x) EXPECT_EQ(b.colour(x), kVga[15 - x]) << x;
    // Copied onto a 32-bit surface, each pixel takes its palette colour.
    Canvas canvas(16, 1, kOpaque | 0x123456);
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 16, 1, b.dc, 0, 0, SRCCOPY));
    for (int x = 0; x < 16; ++x) EXPECT_EQ(canvas.at(x, 0), kOpaque | kVga[15 - x]) << x;
  }
  EXPECT_EQ(live(core::Kind::bitmap), 0u);
  EXPECT_EQ(live(core::Kind::dc), 0u);
}

TEST(GdiIndexedRaster, ColoursGoingIntoAPaletteBitmapTakeTheNearestEntry) {
  struct Case {
    const char* what;
    uint32_t in;
    uint32_t out;
  };
  const Case cases[] = {
      {"exact", 0xFF0000, 0xFF0000},       {"near red", 0xF01010, 0xFF0000},
      {"near silver", 0xB0B8C0, 0xC0C0C0}, {"near dark gray", 0x707070, 0x808080},
      {"near white", 0xFAFAFA, 0xFFFFFF},  {"near black", 0x101010, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Indexed b(vga(), {0, 0, 0});
    // A brush, a single pixel, and a copy from a colour surface.
    HBRUSH brush = CreateSolidBrush(ref(c.in));
    HGDIOBJ kept = SelectObject(b.dc, brush);
    EXPECT_TRUE(PatBlt(b.dc, 0, 0, 1, 1, PATCOPY));
    SelectObject(b.dc, kept);
    DeleteObject(brush);
    EXPECT_EQ(rgb(SetPixel(b.dc, 1, 0, ref(c.in))), c.out);
    Canvas canvas(1, 1, kOpaque | c.in);
    EXPECT_TRUE(BitBlt(b.dc, 2, 0, 1, 1, canvas.dc, 0, 0, SRCCOPY));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.colour(x), c.out) << x;
  }
}

TEST(GdiIndexedRaster, CopiesBetweenBitmapsOfOnePaletteKeepTheIndices) {
  // Entries 3 and 5 share a colour; a copy that went through the colours
  // would make both 3, and the inversion afterwards would show it.
  std::vector<uint32_t> palette = vga();
  palette[5] = palette[3];
  Indexed from(palette, {3, 5});
  Indexed to(palette, {0, 0});
  EXPECT_TRUE(BitBlt(to.dc, 0, 0, 2, 1, from.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(PatBlt(to.dc, 0, 0, 2, 1, DSTINVERT));
  EXPECT_EQ(to.colour(0), palette[15 - 3]);
  EXPECT_EQ(to.colour(1), palette[15 - 5]);
  // Another palette: by colour.
  Indexed gray({0x000000, 0x808000}, {0, 0}, 1);
  EXPECT_TRUE(BitBlt(gray.dc, 0, 0, 2, 1, from.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(gray.colour(0), 0x808000u);
  EXPECT_EQ(gray.colour(1), 0x808000u);
}

TEST(GdiIndexedRaster, MonochromeAndPaletteBitmapsConvertThroughTheDcColours) {
  // Monochrome into a palette bitmap: white gives the background colour,
  // black the text colour, each as its nearest entry.
  const uint8_t bits[2] = {0x80, 0};  // white, black
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
  HDC mono_dc = CreateCompatibleDC(nullptr);
  HGDIOBJ kept = SelectObject(mono_dc, mono);
  Indexed b(vga(), {0, 0});
  SetBkColor(b.dc, RGB(0, 0, 250));
  SetTextColor(b.dc, RGB(250, 250, 0));
  EXPECT_TRUE(BitBlt(b.dc, 0, 0, 2, 1, mono_dc, 0, 0, SRCCOPY));
  EXPECT_EQ(b.colour(0), 0x0000FFu);
  EXPECT_EQ(b.colour(1), 0xFFFF00u);
  // A palette bitmap into monochrome: white where the colour is the source
  // DC's background colour.
  SetBkColor(b.dc, RGB(255, 255, 0));
  EXPECT_TRUE(BitBlt(mono_dc, 0, 0, 2, 1, b.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(rgb(GetPixel(mono_dc, 0, 0)), 0x000000u);
  EXPECT_EQ(rgb(GetPixel(mono_dc, 1, 0)), 0xFFFFFFu);
  SelectObject(mono_dc, kept);
  DeleteDC(mono_dc);
  DeleteObject(mono);
}

// The About entry of the pop-up menu, drawn step by step as the menu's
// owner draws it, over an item rectangle in a larger window surface.
struct AboutDrawing {
  static constexpr uint32_t kBefore = kOpaque | 0x336699;
  static constexpr uint32_t kMenu = 0xD4D0C8, kHighlight = 0x0A246A;
  static constexpr int kCheckWidth = 13;
  static constexpr RECT kItem = {10, 4, 170, 36};
};

TEST(GdiIndexedRaster, TheAboutEntryIsTheWordOverTheMenuOrHighlightColour) {
  const fixtures::About about = fixtures::read_about();
  ASSERT_EQ(about.index.size(), 96u * 32u);
  using A = AboutDrawing;
  const RECT r = A::kItem;
  const int cw = A::kCheckWidth;
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    Canvas canvas(200, 48, A::kBefore);
    HDC hdc = canvas.dc;
    // The steps: memory DC, brush, fill, the bitmap, inversion when
    // selected, the copy, and the clean-up in order.
    HDC memory = CreateCompatibleDC(hdc);
    ASSERT_NE(memory, nullptr);
    HBRUSH brush = CreateSolidBrush(ref(selected ? A::kHighlight : A::kMenu));
    HGDIOBJ kept_brush = SelectObject(hdc, brush);
    ASSERT_NE(kept_brush, nullptr);
    EXPECT_TRUE(PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY));
    HBITMAP bitmap = LoadBitmap(kernel::program_instance(), "ABOUT_");
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ kept_bitmap = SelectObject(memory, bitmap);
    ASSERT_NE(kept_bitmap, nullptr);
    DWORD rop = SRCAND;
    if (selected) {
      EXPECT_TRUE(BitBlt(memory, 0, 0, 96, 32, nullptr, 0, 0, DSTINVERT));
      rop = SRCINVERT;
    }
    EXPECT_TRUE(BitBlt(hdc, r.left + cw, r.top, r.right - r.left - cw, r.bottom - r.top, memory, 0,
                       0, rop));
    // Objects in use are refused by DeleteObject and stay usable.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(hdc, kept_brush);
    EXPECT_TRUE(DeleteObject(brush));
    SelectObject(memory, kept_bitmap);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(bitmap));

    const uint32_t background = selected ? A::kHighlight : A::kMenu;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 200; ++x) {
        uint32_t expected = A::kBefore;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
          expected = kOpaque | background;
          int bx = x - r.left - cw, by = y - r.top;
          if (bx >= 0 && bx < 96) {
            uint32_t pixel = about.colour(bx, by);
            // Not selected: black letters, and white leaves the menu colour.
            // Selected: the inverted picture's white letters XORed into the
            // highlight, whose black leaves it.
            expected = kOpaque | (selected ? background ^ (pixel ^ 0xFFFFFF) : background & pixel);
          }
        }
        ASSERT_EQ(canvas.at(x, y), expected) << x << "," << y;
      }
  }
  EXPECT_EQ(live(core::Kind::bitmap), 0u);
  EXPECT_EQ(live(core::Kind::brush), 0u);
  EXPECT_EQ(live(core::Kind::dc), 0u);
}

TEST(GdiIndexedRaster, TheInversionDoesNotOutliveItsBitmap) {
  // Each drawing loads the picture afresh: inverting one loaded copy leaves
  // the next load as the file has it.
  HBITMAP first = LoadBitmap(kernel::program_instance(), "ABOUT_");
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ kept = SelectObject(memory, first);
  EXPECT_EQ(rgb(GetPixel(memory, 0, 0)), 0xFFFFFFu);
  PatBlt(memory, 0, 0, 96, 32, DSTINVERT);
  EXPECT_EQ(rgb(GetPixel(memory, 0, 0)), 0x000000u);
  HBITMAP second = LoadBitmap(kernel::program_instance(), "ABOUT_");
  SelectObject(memory, second);
  EXPECT_EQ(rgb(GetPixel(memory, 0, 0)), 0xFFFFFFu);
  SelectObject(memory, kept);
  DeleteDC(memory);
  DeleteObject(first);
  DeleteObject(second);
}

}  // namespace
