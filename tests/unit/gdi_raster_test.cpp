// Raster operations painted into in-memory surfaces, checked pixel by pixel.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "platform/gdi/gdi_internal.h"
#include "platform/win.h"

namespace {

// Paints through the GDI calls into surfaces held in memory and compares the resulting 0xAARRGGBB
// pixels with values worked out in the test. Canvas owns the destination surface and its DC, while
// Source wraps a one-colour bitmap in a memory DC to copy from. A typical test fills a Canvas,
// selects a brush or source, makes one call, then reads pixels back directly. Several also compare
// the surface's shape_version and pixel_version with values saved before the call. Brushes and
// bitmaps that a test creates are deselected before they are deleted.
constexpr uint32_t kOpaque = 0xFF000000u;

// A window-like surface with a DC over all of it.
struct Canvas {
  gdi::Surface surface;
  HDC dc = nullptr;
  Canvas(int w, int h, uint32_t fill, int origin_x = 0, int origin_y = 0,
         RECT clip = {0, 0, 0, 0}) {
    surface.resize(w, h);
    std::fill(surface.pixels.begin(), surface.pixels.end(), fill);
    // A right edge of 0 stands for the whole surface, because a default argument cannot refer to w
    // and h. A clip that really ends at x = 0 therefore cannot be requested.
    if (clip.right == 0) clip = {0, 0, w, h};
    dc = gdi::create_surface_dc(&surface, origin_x, origin_y, clip);
  }
  // The body of a destructor runs before the members are destroyed, so the DC is released while
  // the surface it points at still exists.
  ~Canvas() { gdi::release_surface_dc(dc); }
  // Widening y first keeps the index from overflowing int. There is no bounds check, so callers
  // must stay within the surface.
  uint32_t at(int x, int y) const { return surface.pixels[size_t(y) * surface.width + x]; }
};

// A 32-bit bitmap of one colour (0x00RRGGBB) in a memory DC.
struct Source {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ kept;
  Source(int w, int h, uint32_t rgb) {
    // This vector dies when the constructor ends, yet tests read the bitmap afterwards, so they
    // depend on the bitmap holding its own pixels.
    std::vector<uint32_t> bits(size_t(w) * h, rgb);  // little-endian B, G, R, 0
    bitmap = CreateBitmap(w, h, 1, 32, bits.data());
    kept = SelectObject(dc, bitmap);
  }
  ~Source() {
    // GDI does not delete a bitmap that is still selected into a DC, so the earlier one goes back
    // in first.
    SelectObject(dc, kept);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

// A COLORREF keeps red in its low byte, the reverse of the surface's order: 0x123456 becomes
// 0x00563412.
COLORREF ref(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

TEST(GdiRaster, TernaryOperationsCombinePatternSourceAndDestination) {
  struct Case {
    const char* name;
    DWORD rop;
    // The functions work on whole 32-bit values, so an inversion also sets the top byte. The
    // comparison below masks that byte off.
    std::function<uint32_t(uint32_t p, uint32_t s, uint32_t d)> expected;
  };
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
  };
  struct Values {
    uint32_t p, s, d;
  };
  // The first triple mixes set and clear bits, so that operations give different answers: SRCAND
  // yields 0x00A003 and SRCERASE yields 0xF0500C.
  const Values values[] = {{0x123456, 0xF0F00F, 0x0FA5C3},
                           {0x000000, 0xFFFFFF, 0x808080},
                           {0xC0C0C0, 0x3366CC, 0xFFFFFF}};
  for (const Case& c : cases) {
    for (const Values& v : values) {
      Canvas canvas(3, 1, kOpaque | v.d);
      Source source(3, 1, v.s);
      HBRUSH brush = CreateSolidBrush(ref(v.p));
      HGDIOBJ kept = SelectObject(canvas.dc, brush);
      // Only the middle pixel is asked for: its neighbours must stay.
      EXPECT_TRUE(BitBlt(canvas.dc, 1, 0, 1, 1, source.dc, 1, 0, c.rop)) << c.name;
      // The canvas starts opaque, so the expected alpha is 0xFF whether the operation writes the
      // pixel or leaves it alone. NOTSRCCOPY of 0xF0F00F, for instance, gives 0xFF0F0FF0.
      EXPECT_EQ(canvas.at(1, 0), kOpaque | (c.expected(v.p, v.s, v.d) & 0xFFFFFF))
          << c.name << " p=" << std::hex << v.p << " s=" << v.s << " d=" << v.d;
      EXPECT_EQ(canvas.at(0, 0), kOpaque | v.d) << c.name;
      EXPECT_EQ(canvas.at(2, 0), kOpaque | v.d) << c.name;
      SelectObject(canvas.dc, kept);
      EXPECT_TRUE(DeleteObject(brush));
    }
  }
}

// Every code, over rows wide enough for the vector path, against the
// definition: bit i of the code is the result for P = bit 2 of i, S = bit 1,
// D = bit 0; a pixel whose every bit is left as it was keeps its alpha.
TEST(GdiRaster, EveryCodeFollowsItsDefinitionOverWideRows) {
  // A fixed seed gives the same run of numbers each time, so a failing code and pixel can be
  // reproduced.
  uint32_t seed = 99;
  // Unsigned arithmetic wraps modulo 2^32 by definition. The lowest bit of such a generator merely
  // alternates, which is why the choices below are taken from the top bits.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const int w = 23, h = 2;
  for (int code = 0; code < 256; ++code) {
    // The operation code sits in bits 16 to 23 and the low word stays zero. Code 0xCC gives
    // 0x00CC0000 where the standard SRCCOPY is 0x00CC0020, so the blit must go by the code byte
    // alone.
    DWORD rop = DWORD(code) << 16;
    uint32_t pattern = next() & 0xFFFFFF;
    Canvas canvas(w, h, 0);
    for (uint32_t& p : canvas.surface.pixels)
      p = ((next() >> 31) ? kOpaque : 0) | (next() & 0xFFFFFF);
    // Sources made so that some pixels leave the destination alone.
    std::vector<uint32_t> src(size_t(w) * h);
    for (uint32_t& p : src) {
      // Two bits make four equally likely picks: one black, one white and two random. SRCAND
      // (0x88) keeps a pixel just where the source is all ones, which a random 24-bit colour would
      // hardly ever be.
      uint32_t pick = next() >> 30;
      p = pick == 0 ? 0 : pick == 1 ? 0xFFFFFF : next() & 0xFFFFFF;
    }
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(w, h, 1, 32, src.data());
    HGDIOBJ kept_bitmap = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(ref(pattern));
    HGDIOBJ kept_brush = SelectObject(canvas.dc, brush);
    // The expected values need the old destination, which the blit overwrites in place.
    std::vector<uint32_t> before = canvas.surface.pixels;
    ASSERT_TRUE(BitBlt(canvas.dc, 0, 0, w, h, memory, 0, 0, rop));
    for (int i = 0; i < w * h; ++i) {
      uint32_t d = before[i] & 0xFFFFFF, s = src[i], r = 0;
      bool all_kept = true;
      for (int bit = 0; bit < 24; ++bit) {
        // Each colour bit looks up its own answer. With code 0xCC (bits 2, 3, 6 and 7 set), P = 0,
        // S = 1, D = 0 gives index 2 and so 1, which is the source bit.
        int index = (((pattern >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
        uint32_t out = (code >> index) & 1;
        r |= out << bit;
        int with0 = index & ~1, with1 = index | 1;  // the same P and S, D 0 or 1
        // A bit counts as kept when the operation returns D for both values of D, not when the
        // result merely happens to equal it. For 0x88 with P = 0 and S = 1, entries 2 and 3 are 0
        // and 1, so it is kept; with S = 0, entries 0 and 1 are both 0, so it is not. A copy of an
        // equal colour therefore still makes the pixel opaque.
        if (((code >> with0) & 1) != 0 || ((code >> with1) & 1) != 1) all_kept = false;
      }
      uint32_t want = all_kept ? before[i] : kOpaque | r;
      ASSERT_EQ(canvas.surface.pixels[i], want)
          << "code " << std::hex << code << " pixel " << std::dec << i;
    }
    SelectObject(canvas.dc, kept_brush);
    DeleteObject(brush);
    SelectObject(memory, kept_bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
}

TEST(GdiRaster, PatBltRefusesSourceOperationsAndBitBltNeedsNoSourceForPatternOnes) {
  Canvas canvas(2, 2, kOpaque | 0x102030);
  EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(canvas.at(0, 0), kOpaque | 0x102030);
  // DSTINVERT does not depend on the source, so a null source DC is accepted, and 0x102030 turns
  // into 0xEFDFCF.
  EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 2, 2, nullptr, 0, 0, DSTINVERT));
  EXPECT_EQ(canvas.at(1, 1), kOpaque | 0xEFDFCF);
  // With the same null DC, SRCCOPY has nothing to read and must fail. The inverted colour checked
  // next shows that the refused call painted nothing.
  EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.at(1, 1), kOpaque | 0xEFDFCF);
}

// Transparent pixels stay transparent exactly where an operation leaves the
// destination as it is; everything written is opaque.
TEST(GdiRaster, AlphaIsKeptOnlyWhereTheDestinationIsLeftAlone) {
  struct Case {
    const char* name;
    DWORD rop;
    uint32_t source;
    uint32_t brush;
    bool stays_transparent;
  };
  const Case cases[] = {
      {"SRCAND white", SRCAND, 0xFFFFFF, 0, true},
      {"SRCAND black", SRCAND, 0x000000, 0, false},
      {"SRCINVERT black", SRCINVERT, 0x000000, 0, true},
      {"SRCINVERT colour", SRCINVERT, 0x00FF00, 0, false},
      {"SRCPAINT black", SRCPAINT, 0x000000, 0, true},
      {"SRCCOPY", SRCCOPY, 0x123456, 0, false},
      {"PATINVERT black", PATINVERT, 0, 0x000000, true},
      {"PATCOPY", PATCOPY, 0, 0x000000, false},
      {"DSTINVERT", DSTINVERT, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Starting from zero makes black results telling: SRCAND with black leaves the colour at 0 but
    // must raise alpha to 0xFF, and that alone has to move both version counters.
    Canvas canvas(1, 1, 0x00000000);
    Source source(1, 1, c.source);
    HBRUSH brush = CreateSolidBrush(ref(c.brush));
    HGDIOBJ kept = SelectObject(canvas.dc, brush);
    uint64_t shape = canvas.surface.shape_version, pixels = canvas.surface.pixel_version;
    BitBlt(canvas.dc, 0, 0, 1, 1, source.dc, 0, 0, c.rop);
    if (c.stays_transparent) {
      EXPECT_EQ(canvas.at(0, 0), 0u) << c.name;
      EXPECT_EQ(canvas.surface.shape_version, shape) << c.name;
      EXPECT_EQ(canvas.surface.pixel_version, pixels) << c.name;
    } else {
      EXPECT_EQ(canvas.at(0, 0) >> 24, 0xFFu) << c.name;
      EXPECT_GT(canvas.surface.shape_version, shape) << c.name;
      EXPECT_GT(canvas.surface.pixel_version, pixels) << c.name;
    }
    SelectObject(canvas.dc, kept);
    DeleteObject(brush);
  }
}

TEST(GdiRaster, VersionsMoveOnlyWhenPixelsOrTheOpaqueSetChange) {
  Canvas canvas(4, 4, kOpaque | 0x000000);
  uint64_t shape = canvas.surface.shape_version, pixels = canvas.surface.pixel_version;
  // The fill succeeds in writing the values already there, so a change is judged by the pixels and
  // not by the call.
  PatBlt(canvas.dc, 0, 0, 4, 4, BLACKNESS);  // already black
  EXPECT_EQ(canvas.surface.pixel_version, pixels);
  PatBlt(canvas.dc, 0, 0, 4, 4, WHITENESS);  // opaque to opaque
  EXPECT_GT(canvas.surface.pixel_version, pixels);
  EXPECT_EQ(canvas.surface.shape_version, shape);
  // The saved shape value is still current, since the white fill did not move it. Clearing opaque
  // pixels shrinks the opaque set, so now it must grow.
  gdi::clear_transparent(canvas.dc, nullptr);
  EXPECT_EQ(canvas.at(3, 3), 0u);
  EXPECT_GT(canvas.surface.shape_version, shape);
}

TEST(GdiRaster, DrawingStaysInsideTheClipAndTheSurface) {
  // Origin (2, 1) as for a child window; clip reaching past the surface.
  Canvas canvas(8, 6, kOpaque, 2, 1, RECT{2, 1, 12, 4});
  HGDIOBJ kept = SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  // The huge rectangle is cut down to columns 2 to 7 and rows 1 to 3: the clip asks for a right
  // edge of 12, but the surface ends at 8.
  EXPECT_TRUE(PatBlt(canvas.dc, -100, -100, 1000, 1000, PATCOPY));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(canvas.at(x, y), (x >= 2 && y >= 1 && y < 4) ? 0xFFFFFFFFu : kOpaque)
          << x << "," << y;
  // Logical (0, 0) is surface (2, 1).
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 255, 255));
  // Logical x = -1 is surface x = 1, left of the clip, so the answer is the invalid colour,
  // CLR_INVALID.
  EXPECT_EQ(GetPixel(canvas.dc, -1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(SetPixel(canvas.dc, 0, 3, RGB(1, 2, 3)), 0xFFFFFFFFu);  // below the clip
  // Extreme coordinates neither wrap around nor crash.
  EXPECT_TRUE(PatBlt(canvas.dc, INT_MAX, INT_MAX, INT_MAX, INT_MAX, BLACKNESS));
  // INT_MIN plus INT_MAX is -1, so this rectangle ends before logical 0 and misses the clip.
  // Wrapped arithmetic could paint the white pixel checked next black.
  EXPECT_TRUE(PatBlt(canvas.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, BLACKNESS));
  EXPECT_EQ(canvas.at(2, 1), 0xFFFFFFFFu);
  SelectObject(canvas.dc, kept);
}

TEST(GdiRaster, SourceBeyondItsBitmapLeavesTheDestination) {
  Canvas canvas(6, 1, kOpaque | 0x0000FF);
  Source source(2, 1, 0xFF0000);
  // Destination x reads source x - 1, so only 1 and 2 land on the two source columns. The rest
  // keep their colour and the call still succeeds.
  EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 6, 1, source.dc, -1, 0, SRCCOPY));
  const uint32_t expected[] = {0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0x0000FF};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.at(x, 0), kOpaque | expected[x]) << x;
}

TEST(GdiRaster, OverlappingCopyWithinOneSurfaceMovesThePicture) {
  // A picture of distinct pixels, wider than one vector step, shifted within
  // itself in every direction, by less and by more than a step.
  const int w = 13, h = 4;
  struct Shift {
    int dx, dy;
  };
  for (Shift shift : {Shift{1, 1}, Shift{-1, 0}, Shift{1, 0}, Shift{0, -1}, Shift{5, 0},
                      Shift{-6, 0}, Shift{-2, 1}, Shift{3, -1}}) {
    Canvas canvas(w, h, 0);
    // Each pixel gets its own grey, up to 0x333333 for the last index 51, so a pixel taken from
    // the wrong place shows.
    for (int i = 0; i < w * h; ++i) canvas.surface.pixels[i] = kOpaque | uint32_t(i * 0x010101);
    std::vector<uint32_t> before = canvas.surface.pixels;
    // Source and destination are the same memory, so the copy must not read pixels it has already
    // overwritten. Going left to right with a shift of (1, 0) would smear the first column along
    // the row.
    BitBlt(canvas.dc, shift.dx, shift.dy, w, h, canvas.dc, 0, 0, SRCCOPY);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // With a shift of (5, 0), x = 7 takes the old pixel at 2, while x = 3 would need -2 and so
        // keeps its own.
        int sx = x - shift.dx, sy = y - shift.dy;
        uint32_t want =
            (sx >= 0 && sx < w && sy >= 0 && sy < h) ? before[sy * w + sx] : before[y * w + x];
        EXPECT_EQ(canvas.at(x, y), want) << shift.dx << "," << shift.dy << " at " << x << "," << y;
      }
  }
}

TEST(GdiRaster, FillRectLeavesTheRightAndBottomEdgesAndHollowFillsNothing) {
  Canvas canvas(4, 4, kOpaque);
  RECT r{1, 1, 3, 3};
  EXPECT_EQ(FillRect(canvas.dc, &r, (HBRUSH)GetStockObject(LTGRAY_BRUSH)), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(canvas.at(x, y), (x >= 1 && x < 3 && y >= 1 && y < 3) ? 0xFFC0C0C0u : kOpaque);
  RECT all{0, 0, 4, 4};
  uint64_t pixels = canvas.surface.pixel_version;
  // A hollow brush is a valid brush that paints nothing, so the call reports success; the null
  // handle below reports failure.
  EXPECT_EQ(FillRect(canvas.dc, &all, (HBRUSH)GetStockObject(NULL_BRUSH)), 1);
  EXPECT_EQ(canvas.surface.pixel_version, pixels);
  EXPECT_EQ(FillRect(canvas.dc, &all, nullptr), 0);
  // A NULL_BRUSH selected makes PATCOPY paint nothing.
  SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 4, 4, PATCOPY));
  EXPECT_EQ(canvas.at(0, 0), kOpaque);
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiRaster, SetPixelAndGetPixelSpeakColorrefs) {
  Canvas canvas(2, 2, 0);
  EXPECT_EQ(SetPixel(canvas.dc, 1, 0, RGB(0x11, 0x22, 0x33)), RGB(0x11, 0x22, 0x33));
  // The COLORREF passed in is 0x00332211, so red and blue swap places on the way to the surface,
  // and the transparent pixel becomes opaque.
  EXPECT_EQ(canvas.at(1, 0), 0xFF112233u);
  EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(0x11, 0x22, 0x33));
}

TEST(GdiRaster, MonochromeAndColourConvertThroughTextAndBackgroundColours) {
  // A 3x2 monochrome bitmap; rows padded to 16 bits, most significant bit
  // first, 1 white: row 0 = white black white, row 1 = black black white.
  const uint8_t bits[] = {0xA0, 0x00, 0x20, 0x00};
  HBITMAP mono = CreateBitmap(3, 2, 1, 1, bits);
  ASSERT_NE(mono, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ kept = SelectObject(memory, mono);

  Canvas canvas(3, 2, 0);
  SetTextColor(canvas.dc, RGB(255, 0, 0));
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  BitBlt(canvas.dc, 0, 0, 3, 2, memory, 0, 0, SRCCOPY);
  const uint32_t blue = 0xFF0000FF, red = 0xFFFF0000;
  // White bits take the destination DC's background colour and black bits its text colour, so
  // white, black, white becomes blue, red, blue.
  const uint32_t expected[] = {blue, red, blue, red, red, blue};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(canvas.surface.pixels[i], expected[i]) << i;

  // Back into monochrome: the source DC's background colour becomes white.
  SetBkColor(canvas.dc, RGB(255, 0, 0));
  HBITMAP mono2 = CreateCompatibleBitmap(memory, 3, 2);  // a monochrome DC: monochrome
  HDC memory2 = CreateCompatibleDC(nullptr);
  HGDIOBJ kept2 = SelectObject(memory2, mono2);
  BitBlt(memory2, 0, 0, 3, 2, canvas.dc, 0, 0, SRCCOPY);
  // Pixel (1, 0) is red, which matches the background colour just set, so it turns white; blue (0,
  // 0) does not match and turns black. Both are the opposite of the bits they had in the first
  // bitmap.
  EXPECT_EQ(GetPixel(memory2, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(memory2, 0, 0), RGB(0, 0, 0));
  // A colour drawn into a monochrome bitmap is black or white.
  EXPECT_EQ(SetPixel(memory2, 2, 1, RGB(200, 200, 200)), RGB(255, 255, 255));

  SelectObject(memory2, kept2);
  DeleteDC(memory2);
  DeleteObject(mono2);
  SelectObject(memory, kept);
  DeleteDC(memory);
  DeleteObject(mono);
}

}  // namespace
