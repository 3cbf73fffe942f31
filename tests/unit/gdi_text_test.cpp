// Text and fonts: metrics, drawing in colour, DrawText's layout, decoding,
// the bitmap font fall-back and the font objects' records and counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/diag.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/win.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// An opaque surface of one colour with a DC drawing into it.
struct Canvas {
  gdi::Surface surface;
  HDC dc = nullptr;
  Canvas(int w, int h, uint32_t fill = kWhite) {
    surface.resize(w, h);
    for (uint32_t& p : surface.pixels) p = fill;
    dc = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, w, h});
    SetBkMode(dc, TRANSPARENT);
  }
  ~Canvas() { gdi::release_surface_dc(dc); }
  Canvas(const Canvas&) = delete;
  uint32_t at(int x, int y) const { return surface.pixels[size_t(y) * surface.width + x]; }
  // The box of every pixel that is not `ground`, right and bottom exclusive;
  // empty (all zero) when there is none.
  RECT ink(uint32_t ground = kWhite) const {
    RECT r{surface.width, surface.height, 0, 0};
    for (int y = 0; y < surface.height; ++y)
      for (int x = 0; x < surface.width; ++x)
        if (at(x, y) != ground) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    if (r.right == 0) return RECT{0, 0, 0, 0};
    return r;
  }
  // How much darker than white the pixels are, summed over the channels.
  long darkness() const {
    long sum = 0;
    for (uint32_t p : surface.pixels)
      sum += 765 - long((p >> 16) & 0xFF) - long((p >> 8) & 0xFF) - long(p & 0xFF);
    return sum;
  }
  // Writes the surface as a PPM file when OGLET_TEXT_PICTURES names a
  // directory, to look at the text.
  void save(const char* name) const {
    const char* dir = std::getenv("OGLET_TEXT_PICTURES");
    if (!dir) return;
    FILE* f = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", surface.width, surface.height);
    for (uint32_t p : surface.pixels) {
      unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }
};

HFONT make_font(int height, int weight = FW_NORMAL, const char* face = "MS Sans Serif",
                BYTE italic = 0) {
  return CreateFont(height, 0, 0, 0, weight, italic, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

// Selects a font for the scope of a test step and deletes it afterwards.
struct Selected {
  HDC dc;
  HFONT font;
  HGDIOBJ previous;
  Selected(HDC d, HFONT f) : dc(d), font(f), previous(SelectObject(d, f)) {}
  ~Selected() {
    SelectObject(dc, previous);
    DeleteObject(font);
  }
};

TEXTMETRIC metrics_of(HFONT font) {
  Canvas c(1, 1);
  Selected s(c.dc, font);
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(c.dc, &tm));
  return tm;
}

SIZE extent(HDC dc, const char* text) {
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint(dc, text, -1, &size));
  return size;
}

// --- metrics --------------------------------------------------------------

TEST(GdiText, MetricsAreConsistentAndGrowWithTheSize) {
  int last_height = 0, last_width = 0;
  for (int px = 8; px <= 40; px += 4) {
    const TEXTMETRIC tm = metrics_of(make_font(-px));
    SCOPED_TRACE(px);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // A negative height is the character height: the cell less its leading.
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, px, 1);
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_GT(tm.tmHeight, last_height);
    EXPECT_GE(tm.tmAveCharWidth, last_width);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    last_height = tm.tmHeight, last_width = tm.tmAveCharWidth;
    // A positive height is the cell height itself.
    EXPECT_EQ(metrics_of(make_font(px)).tmHeight, px);
  }
  // 8 points at 96 dots per inch, as a dialog asks for it.
  EXPECT_EQ(MulDiv(8, 96, 72), 11);
  const TEXTMETRIC dialog = metrics_of(make_font(-MulDiv(8, 96, 72)));
  EXPECT_GE(dialog.tmHeight, 12);
  EXPECT_LE(dialog.tmHeight, 16);
}

TEST(GdiText, ExtentsMeasureWhatIsDrawn) {
  Canvas c(200, 40);
  Selected s(c.dc, make_font(-11));
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  const SIZE size = extent(c.dc, "Choose eyes...");
  EXPECT_EQ(size.cy, tm.tmHeight);
  EXPECT_EQ(GetTextExtent(c.dc, "Choose eyes...", 14), DWORD(MAKELONG(size.cx, size.cy)));
  // Widths add up over the parts of a string, and the count is honoured.
  EXPECT_EQ(extent(c.dc, "Choose ").cx + extent(c.dc, "eyes...").cx, size.cx);
  EXPECT_EQ(LOWORD(GetTextExtent(c.dc, "Choose eyes...", 6)), extent(c.dc, "Choose").cx);
  EXPECT_EQ(LOWORD(GetTextExtent(c.dc, "", 0)), 0);
  ASSERT_TRUE(TextOut(c.dc, 10, 5, "Choose eyes...", 14));
  const RECT ink = c.ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + size.cx + 1);
  EXPECT_GT(ink.right, 10 + size.cx - 4);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + size.cy);
}

TEST(GdiText, BoldIsWiderAndDarkerThanNormal) {
  for (int px : {-11, -13, 16}) {
    SCOPED_TRACE(px);
    Canvas normal(200, 40), bold(200, 40);
    Selected a(normal.dc, make_font(px, FW_NORMAL));
    Selected b(bold.dc, make_font(px, FW_BOLD));
    EXPECT_GT(extent(bold.dc, "Always on top").cx, extent(normal.dc, "Always on top").cx);
    TextOut(normal.dc, 2, 2, "Always on top", 13);
    TextOut(bold.dc, 2, 2, "Always on top", 13);
    EXPECT_GT(bold.darkness(), normal.darkness() * 5 / 4);
    TEXTMETRIC tm{};
    GetTextMetrics(bold.dc, &tm);
    EXPECT_GE(tm.tmWeight, FW_BOLD);
  }
}

// --- colours and modes ------------------------------------------------------

TEST(GdiText, TextColourAndOpaqueBackground) {
  Canvas c(120, 30);
  Selected s(c.dc, make_font(-13, FW_BOLD));
  const SIZE size = extent(c.dc, "Hello");
  EXPECT_EQ(SetTextColor(c.dc, RGB(255, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(c.dc), RGB(255, 0, 0));
  SetBkColor(c.dc, RGB(0, 0, 255));
  EXPECT_EQ(GetBkColor(c.dc), RGB(0, 0, 255));
  EXPECT_EQ(SetBkMode(c.dc, OPAQUE), TRANSPARENT);
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  TextOut(c.dc, 5, 4, "Hello", 5);
  // The whole cell is blue, red or a mix of the two; nothing outside it
  // changes, and some pixels are fully red.
  int red = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint32_t p = c.at(x, y);
      const bool inside = x >= 5 && x < 5 + size.cx && y >= 4 && y < 4 + size.cy;
      if (!inside) {
        EXPECT_EQ(p, kWhite) << x << "," << y;
        continue;
      }
      EXPECT_EQ(p & 0xFF00FF00u, 0xFF000000u) << x << "," << y;  // no green
      EXPECT_EQ(((p >> 16) & 0xFF) + (p & 0xFF), 255u) << x << "," << y;
      red += p == 0xFFFF0000u;
    }
  EXPECT_GT(red, 10);

  // Transparent: the background stays as it was.
  Canvas t(120, 30);
  Selected u(t.dc, make_font(-13, FW_BOLD));
  SetTextColor(t.dc, RGB(255, 0, 0));
  SetBkColor(t.dc, RGB(0, 0, 255));
  TextOut(t.dc, 5, 4, "Hello", 5);
  for (uint32_t p : t.surface.pixels) EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);  // red over white only
  EXPECT_NE(t.ink().right, 0);
}

// Over the transparent parts of a window the text is opaque where it is
// drawn and nothing else changes, so no half-covered edge shows a colour
// the window never had.
TEST(GdiText, TextOverTransparentPixelsKeepsTheRestTransparent) {
  Canvas c(80, 24, 0x00000000);
  Selected s(c.dc, make_font(-13));
  SetTextColor(c.dc, RGB(0, 0, 128));
  TextOut(c.dc, 2, 2, "Owl", 3);
  int opaque = 0;
  for (uint32_t p : c.surface.pixels) {
    if (p >> 24) {
      EXPECT_EQ(p, 0xFF000080u);
      ++opaque;
    } else {
      EXPECT_EQ(p, 0u);
    }
  }
  EXPECT_GT(opaque, 10);
}

TEST(GdiText, MonochromeBitmapsGetBlackOrWhiteText) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(60, 20, 1, 1, nullptr);
  HGDIOBJ kept = SelectObject(memory, bitmap);
  PatBlt(memory, 0, 0, 60, 20, WHITENESS);
  SetBkMode(memory, TRANSPARENT);
  SetTextColor(memory, RGB(40, 40, 40));
  HFONT font = make_font(-13);
  HGDIOBJ kept_font = SelectObject(memory, font);
  EXPECT_TRUE(TextOut(memory, 1, 1, "Mono", 4));
  int black = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      const COLORREF p = GetPixel(memory, x, y);
      EXPECT_TRUE(p == RGB(0, 0, 0) || p == RGB(255, 255, 255));
      black += p == RGB(0, 0, 0);
    }
  EXPECT_GT(black, 10);
  SelectObject(memory, kept_font);
  SelectObject(memory, kept);
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(memory));
}

TEST(GdiText, DrawingStaysInsideTheSurfaceAndTheClip) {
  gdi::Surface surface;
  surface.resize(60, 30);
  for (uint32_t& p : surface.pixels) p = kWhite;
  // A DC that may touch only the middle of the surface, with its origin
  // moved as a child window's is.
  HDC dc = gdi::create_surface_dc(&surface, 10, 5, RECT{10, 5, 50, 25});
  HFONT font = make_font(-20, FW_BOLD);
  HGDIOBJ kept = SelectObject(dc, font);
  SetBkColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, OPAQUE);
  const int places[][2] = {{-30, -10},
                           {0, 0},
                           {25, 10},
                           {-100000, 3},
                           {2000000000, 2000000000},
                           {-2000000000, -2000000000}};
  for (const auto& p : places) {
    EXPECT_TRUE(TextOut(dc, p[0], p[1], "WWWWWWWWWWWW", 12));
    RECT r{p[0], p[1], p[0] + 200, p[1] + 100};
    EXPECT_GT(DrawText(dc, "WW WW\nWW", -1, &r, DT_NOCLIP | DT_WORDBREAK), 0);
  }
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool inside = x >= 10 && x < 50 && y >= 5 && y < 25;
      if (!inside) {
        EXPECT_EQ(surface.pixels[size_t(y) * 60 + x], kWhite) << x << "," << y;
      }
    }
  SelectObject(dc, kept);
  DeleteObject(font);
  gdi::release_surface_dc(dc);
}

// --- DrawText -------------------------------------------------------------

TEST(GdiDrawText, AlignsEachLineInTheRectangle) {
  struct Case {
    UINT format;
    int expected_left;  // where the text's box starts, from its width w
  };
  Canvas probe(1, 1);
  Selected s(probe.dc, make_font(-11));
  const int w = extent(probe.dc, "Close").cx;
  const Case cases[] = {{DT_LEFT, 20}, {DT_CENTER, 20 + (160 - w) / 2}, {DT_RIGHT, 180 - w}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    Canvas c(200, 40);
    Selected f(c.dc, make_font(-11));
    RECT r{20, 5, 180, 35};
    EXPECT_EQ(DrawText(c.dc, "Close", -1, &r, k.format | DT_SINGLELINE), extent(c.dc, "Close").cy);
    const RECT ink = c.ink();
    EXPECT_GE(ink.left, k.expected_left);
    EXPECT_LE(ink.left, k.expected_left + 2);
    EXPECT_LE(ink.right, k.expected_left + w + 1);
  }
}

TEST(GdiDrawText, SingleLinePlacedTopCentredOrBottom) {
  Canvas probe(1, 1);
  Selected s(probe.dc, make_font(-11));
  const int h = extent(probe.dc, "Eg").cy;
  struct Case {
    UINT format;
    int top;     // where the text's cell starts
    int result;  // what DrawText answers
  };
  // The rectangle runs from 10 to 60.
  const Case cases[] = {
      {DT_TOP, 10, h}, {DT_VCENTER, 10 + (50 - h) / 2, (50 - h) / 2 + h}, {DT_BOTTOM, 60 - h, 50}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    Canvas c(100, 70);
    Selected f(c.dc, make_font(-11));
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(200, 200, 200));
    RECT r{0, 10, 100, 60};
    RECT measured = r;
    EXPECT_EQ(DrawText(c.dc, "Eg", -1, &measured, k.format | DT_SINGLELINE | DT_CALCRECT), h);
    EXPECT_EQ(measured.bottom, 10 + h);
    EXPECT_EQ(DrawText(c.dc, "Eg", -1, &r, k.format | DT_SINGLELINE), k.result);
    // The opaque background shows exactly the cell.
    const RECT ink = c.ink();
    EXPECT_EQ(ink.top, k.top);
    EXPECT_EQ(ink.bottom, k.top + h);
  }
}

TEST(GdiDrawText, WordBreakKeepsLinesWithinTheWidthAndCalcRectBoundsThem) {
  const char* text = "Oglet follows the mouse cursor around the screen with its eyes";
  Canvas c(300, 200);
  Selected f(c.dc, make_font(-11));
  const int line = extent(c.dc, "X").cy;
  RECT calc{10, 10, 110, 10};
  const int height = DrawText(c.dc, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(c.ink().right, 0);  // measuring draws nothing
  EXPECT_EQ(height % line, 0);
  EXPECT_GE(height / line, 4);
  EXPECT_EQ(calc.left, 10);
  EXPECT_EQ(calc.top, 10);
  EXPECT_EQ(calc.bottom, 10 + height);
  EXPECT_LE(calc.right, 110);
  EXPECT_GT(calc.right, 70);

  // Drawn in a roomy box, the ink stays within the width and the rectangle
  // the measure gave; drawn in exactly that rectangle, clipping loses none.
  RECT roomy{10, 10, 110, 190};
  EXPECT_EQ(DrawText(c.dc, text, -1, &roomy, DT_WORDBREAK), height);
  const RECT ink = c.ink();
  EXPECT_GE(ink.left, calc.left);
  EXPECT_LE(ink.right, calc.right + 1);
  EXPECT_LE(ink.bottom, calc.bottom);
  EXPECT_GT(ink.bottom, calc.bottom - line);
  std::vector<uint32_t> unclipped = c.surface.pixels;
  Canvas d(300, 200);
  Selected g(d.dc, make_font(-11));
  DrawText(d.dc, text, -1, &calc, DT_WORDBREAK);
  EXPECT_EQ(d.surface.pixels, unclipped);

  // Each line holds as many words as fit: no line would take the next word.
  // Rows of ink per line: every line has some.
  for (int k = 0; k < height / line; ++k) {
    bool any = false;
    for (int y = 10 + k * line; y < 10 + (k + 1) * line && !any; ++y)
      for (int x = 0; x < 300 && !any; ++x) any = c.at(x, y) != kWhite;
    EXPECT_TRUE(any) << "line " << k;
  }
}

TEST(GdiDrawText, LineBreaksWordsWiderThanTheLineAndSingleLine) {
  Canvas c(400, 100);
  Selected f(c.dc, make_font(-11));
  const int line = extent(c.dc, "X").cy;
  const int word = extent(c.dc, "Unbreakable").cx;
  struct Case {
    const char* text;
    UINT format;
    int width;
    int lines;
    int calc_width;  // -1: do not check
  };
  const Case cases[] = {
      {"one\ntwo\r\nthree\rfour", 0, 300, 4, extent(c.dc, "three").cx},
      {"one\ntwo\r\nthree", DT_SINGLELINE, 300, 1, extent(c.dc, "onetwothree").cx},
      {"Unbreakable", DT_WORDBREAK, 20, 1, word},  // widened to the word
      {"a Unbreakable b", DT_WORDBREAK, 20, 3, word},
      {"", DT_WORDBREAK, 100, 0, 0},
      {"two  spaces", DT_WORDBREAK, 300, 1, extent(c.dc, "two  spaces").cx},
      {"\n", 0, 100, 2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    RECT r{0, 0, k.width, 0};
    EXPECT_EQ(DrawText(c.dc, k.text, -1, &r, k.format | DT_CALCRECT), k.lines * line);
    EXPECT_EQ(r.bottom, k.lines * line);
    if (k.calc_width >= 0) {
      EXPECT_EQ(r.right, k.calc_width);
    }
  }
}

TEST(GdiDrawText, TabsExpandToStopsOfAverageCharacterWidths) {
  Canvas c(400, 30);
  Selected f(c.dc, make_font(-11));
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  const int a = extent(c.dc, "a").cx, b = extent(c.dc, "b").cx;
  struct Case {
    UINT format;
    int width;
  };
  const Case cases[] = {
      {DT_EXPANDTABS, 8 * tm.tmAveCharWidth + b},
      {0, a + extent(c.dc, " ").cx + b},  // a tab is a blank
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    RECT r{0, 0, 400, 30};
    DrawText(c.dc, "a\tb", -1, &r, k.format | DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, k.width);
  }
  // DT_TABSTOP takes the tab size from the high byte, which then holds no
  // flags (so this draws, measuring nothing).
  for (int size : {2, 4, 12}) {
    Canvas d(400, 30);
    Selected g(d.dc, make_font(-11));
    RECT r{0, 0, 400, 30};
    DrawText(d.dc, "\tb", -1, &r, DT_EXPANDTABS | DT_TABSTOP | (size << 8));
    EXPECT_EQ(r.right, 400);
    EXPECT_NEAR(d.ink().left, size * tm.tmAveCharWidth, 1) << size;
  }
  // Two tabs go on to the second stop; text past a stop goes to the next.
  RECT r{0, 0, 400, 30};
  DrawText(c.dc, "a\t\tb", -1, &r, DT_EXPANDTABS | DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, 16 * tm.tmAveCharWidth + b);
}

TEST(GdiDrawText, AmpersandUnderlinesTheNextCharacterUnlessNoPrefix) {
  Canvas c(200, 30);
  Selected f(c.dc, make_font(-13));
  const SIZE plain = extent(c.dc, "Close");
  RECT r{0, 0, 200, 30};
  DrawText(c.dc, "&Close", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, plain.cx);
  DrawText(c.dc, "A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, extent(c.dc, "A&B").cx);
  DrawText(c.dc, "&Close", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, extent(c.dc, "&Close").cx);

  // Drawn with the mark, a line runs under the C alone: the rows below the
  // baseline have ink only within the C's advance.
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  const int c_width = extent(c.dc, "C").cx;
  RECT box{0, 0, 200, 30};
  DrawText(c.dc, "&Close", -1, &box, DT_SINGLELINE);
  bool underline = false;
  for (int y = tm.tmAscent + 1; y < tm.tmHeight; ++y) {
    int count = 0;
    for (int x = 0; x < 200; ++x)
      if (c.at(x, y) != kWhite) {
        EXPECT_LT(x, c_width + 1) << "row " << y;
        ++count;
      }
    underline |= count >= c_width - 1;
  }
  EXPECT_TRUE(underline);
}

// --- decoding ---------------------------------------------------------------

TEST(GdiText, BytesAreUtf8OrElseWindows1252) {
  struct Case {
    std::string bytes;
    std::u32string code_points;
  };
  const Case cases[] = {
      {"Owl", U"Owl"},
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x91\x80", U"\U0001F440"},
      {"caf\xE9", U"caf\u00E9"},                // a lone Latin byte
      {"\x80\x81\x9F", U"\u20AC\u0081\u0178"},  // the 1252 block, gaps as C1
      {"\xC0\x80", U"\u00C0\u20AC"},            // an overlong form is two bytes
      {"\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},  // a surrogate
      {"\xE2\x82", U"\u00E2\u201A"},            // cut short
  };
  for (const Case& k : cases) EXPECT_EQ(core::decode_text(k.bytes), k.code_points) << k.bytes;
}

TEST(GdiText, InvalidUtf8DrawsAsWindows1252) {
  struct Pair {
    const char* invalid;
    const char* utf8;
  };
  for (const Pair& p : {Pair{"\x80 5", "\xE2\x82\xAC 5"}, Pair{"caf\xE9", "caf\xC3\xA9"},
                        Pair{"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"}}) {
    Canvas a(100, 24), b(100, 24);
    Selected f(a.dc, make_font(-13)), g(b.dc, make_font(-13));
    EXPECT_TRUE(TextOut(a.dc, 1, 1, p.invalid, int(std::strlen(p.invalid))));
    EXPECT_TRUE(TextOut(b.dc, 1, 1, p.utf8, int(std::strlen(p.utf8))));
    EXPECT_NE(a.ink().right, 0);
    EXPECT_EQ(a.surface.pixels, b.surface.pixels) << p.utf8;
  }
}

// --- faces ------------------------------------------------------------------

TEST(GdiText, ClassicNamesAreTheDesktopsSansSerifFace) {
  auto picture = [](const char* face) {
    Canvas c(120, 24);
    Selected f(c.dc, make_font(-13, FW_NORMAL, face));
    TextOut(c.dc, 1, 1, "Abg 1", 5);
    return c.surface.pixels;
  };
  const std::vector<uint32_t> sans = picture("sans-serif");
  for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "System", "Helv", "", "ms sans serif"})
    EXPECT_EQ(picture(face), sans) << face;
  EXPECT_NE(picture("monospace"), sans);
  // Italic differs from upright.
  Canvas c(120, 24);
  Selected f(c.dc, make_font(-13, FW_NORMAL, "MS Sans Serif", TRUE));
  TextOut(c.dc, 1, 1, "Abg 1", 5);
  EXPECT_NE(c.surface.pixels, sans);
}

// ctest runs every test with the suite's own font configuration, so the
// desktop's sans-serif face, bold or not, is DejaVu Sans from the suite's
// folder whatever else the machine has installed or prefers.
TEST(GdiText, TheSuiteDrawsWithFontsOfItsOwn) {
  const std::string config = OGLET_BINARY_DIR "/test-fonts/fonts.conf";
  const char* in_force = std::getenv("FONTCONFIG_FILE");
  ASSERT_NE(in_force, nullptr) << "run through ctest, which sets FONTCONFIG_FILE to " << config;
  EXPECT_EQ(std::string(in_force), config);
  for (const auto& [weight, file] :
       {std::pair{FW_NORMAL, "DejaVuSans.ttf"}, std::pair{FW_BOLD, "DejaVuSans-Bold.ttf"}}) {
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    gdi::detail::FaceChoice choice;
    ASSERT_TRUE(gdi::detail::match_face(lf, choice));
    EXPECT_EQ(choice.file, std::string(OGLET_BINARY_DIR "/test-fonts/faces/") + file);
  }
}

// A machine whose only face is upright, configured (as fontconfig's stock
// rules do) to answer a request for a slant with that face, called oblique
// and given a shear to draw with: italic text must still lean.
TEST(GdiText, ItalicLeansWhenTheOnlyFaceIsUpright) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_EQ(access(font.c_str(), R_OK), 0) << font;
  char dir_template[] = "/tmp/oglet-fonts-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  ASSERT_EQ(symlink(font.c_str(), (dir + "/upright.ttf").c_str()), 0);
  const std::string conf = dir + "/fonts.conf";
  FILE* f = std::fopen(conf.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f,
               "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>%s</dir>\n"
               "<cachedir>%s/cache</cachedir>\n"
               "<match target=\"font\">\n"
               " <test name=\"slant\" compare=\"eq\"><const>roman</const></test>\n"
               " <test target=\"pattern\" name=\"slant\" compare=\"more_eq\">"
               "<const>italic</const></test>\n"
               " <edit name=\"matrix\" mode=\"assign\"><matrix><double>1</double>"
               "<double>0.2</double><double>0</double><double>1</double></matrix></edit>\n"
               " <edit name=\"slant\" mode=\"assign\"><const>oblique</const></edit>\n"
               "</match>\n</fontconfig>\n",
               dir.c_str(), dir.c_str());
  std::fclose(f);

  // A face name no other test asks for, so this match reads the file above.
  const char* previous = std::getenv("FONTCONFIG_FILE");
  const std::string kept = previous ? previous : "";
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  auto picture = [](BYTE italic, TEXTMETRIC* tm) {
    Canvas c(120, 24);
    Selected s(c.dc, make_font(-13, FW_NORMAL, "Oglet Upright Only", italic));
    TextOut(c.dc, 1, 1, "Abg 1", 5);
    GetTextMetrics(c.dc, tm);
    return c.surface.pixels;
  };
  TEXTMETRIC upright_tm{}, italic_tm{};
  const std::vector<uint32_t> upright = picture(FALSE, &upright_tm);
  const std::vector<uint32_t> italic = picture(TRUE, &italic_tm);
  if (previous)
    setenv("FONTCONFIG_FILE", kept.c_str(), 1);
  else
    unsetenv("FONTCONFIG_FILE");
  std::filesystem::remove_all(dir);

  EXPECT_NE(upright, std::vector<uint32_t>(upright.size(), kWhite));
  EXPECT_NE(italic, upright);
  EXPECT_EQ(upright_tm.tmItalic, 0);
  EXPECT_NE(italic_tm.tmItalic, 0);
}

TEST(GdiText, StockFontsDrawAndDescribeThemselves) {
  struct Case {
    int index;
    int height;
    int weight;
  };
  const Case cases[] = {{SYSTEM_FONT, 16, FW_BOLD},         {ANSI_VAR_FONT, 12, FW_NORMAL},
                        {DEFAULT_GUI_FONT, -11, FW_NORMAL}, {ANSI_FIXED_FONT, 12, FW_NORMAL},
                        {OEM_FIXED_FONT, 12, FW_NORMAL},    {SYSTEM_FIXED_FONT, 15, FW_NORMAL},
                        {DEVICE_DEFAULT_FONT, 16, FW_BOLD}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    HGDIOBJ stock = GetStockObject(k.index);
    ASSERT_NE(stock, nullptr);
    LOGFONT lf{};
    EXPECT_EQ(GetObject(stock, sizeof lf, &lf), 50);
    EXPECT_EQ(lf.lfHeight, k.height);
    EXPECT_EQ(lf.lfWeight, k.weight);
    Canvas c(100, 30);
    SelectObject(c.dc, stock);
    TextOut(c.dc, 1, 1, "Menu", 4);
    EXPECT_NE(c.ink().right, 0);
    TEXTMETRIC tm{};
    GetTextMetrics(c.dc, &tm);
    if (k.height > 0) {
      EXPECT_EQ(tm.tmHeight, k.height);
    }
    EXPECT_TRUE(DeleteObject(stock));
  }
  // A fresh DC draws in the system font.
  Canvas fresh(100, 30), system(100, 30);
  SelectObject(system.dc, GetStockObject(SYSTEM_FONT));
  TextOut(fresh.dc, 1, 1, "Menu", 4);
  TextOut(system.dc, 1, 1, "Menu", 4);
  EXPECT_EQ(fresh.surface.pixels, system.surface.pixels);
}

// --- font objects -------------------------------------------------------------

TEST(GdiFonts, GetObjectCopiesTheSixteenBitRecord) {
  static_assert(sizeof(LOGFONT) == 50);
  LOGFONT in{};
  in.lfHeight = -11;
  in.lfWidth = 3;
  in.lfWeight = FW_BOLD;
  in.lfItalic = 1;
  in.lfCharSet = ANSI_CHARSET;
  in.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(in.lfFaceName, "MS Sans Serif");
  HFONT font = CreateFontIndirect(&in);
  ASSERT_NE(font, nullptr);

  LOGFONT out;
  std::memset(&out, 0xAB, sizeof out);
  EXPECT_EQ(GetObject(font, 50, &out), 50);
  EXPECT_EQ(std::memcmp(&out, &in, 50), 0);
  EXPECT_EQ(GetObject(font, 0, nullptr), 50);  // the size wanted

  // A smaller buffer gets that many bytes, and nothing past them.
  unsigned char small[16];
  std::memset(small, 0xAB, sizeof small);
  EXPECT_EQ(GetObject(font, 4, small), 4);
  EXPECT_EQ(std::memcmp(small, &in, 4), 0);
  EXPECT_EQ(small[4], 0xAB);
  // A bigger one gets the 50 bytes.
  unsigned char big[80];
  std::memset(big, 0xAB, sizeof big);
  EXPECT_EQ(GetObject(font, 80, big), 50);
  EXPECT_EQ(big[50], 0xAB);
  EXPECT_EQ(GetObject(font, 0, big), 0);
  EXPECT_EQ(GetObject(font, -5, big), 0);

  // CreateFont makes the same record; a face name too long for its field is
  // cut and terminated.
  HFONT same = CreateFont(-11, 3, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0,
                          VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  LOGFONT again{};
  EXPECT_EQ(GetObject(same, sizeof again, &again), 50);
  EXPECT_EQ(std::memcmp(&again, &in, 50), 0);
  HFONT longer = CreateFont(-11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            "A face name that is far longer than thirty-two characters");
  GetObject(longer, sizeof again, &again);
  EXPECT_EQ(std::strlen(again.lfFaceName), size_t(LF_FACESIZE - 1));

  EXPECT_TRUE(DeleteObject(font));
  EXPECT_TRUE(DeleteObject(same));
  EXPECT_TRUE(DeleteObject(longer));
  EXPECT_EQ(GetObject(font, 50, &out), 0);  // gone
  EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
}

TEST(GdiFonts, FontsAreCountedAndBadHandlesRefused) {
  const size_t before = diag::live_objects(core::Kind::font);
  Canvas c(100, 30);
  std::vector<HFONT> fonts;
  for (int i = 0; i < 100; ++i)
    fonts.push_back(make_font(-8 - i % 20, i % 2 ? FW_BOLD : FW_NORMAL));
  EXPECT_EQ(diag::live_objects(core::Kind::font), before + 100);
  for (HFONT f : fonts) {
    HGDIOBJ kept = SelectObject(c.dc, f);
    EXPECT_FALSE(DeleteObject(f));  // selected: refused
    TextOut(c.dc, 0, 0, "x", 1);
    SelectObject(c.dc, kept);
    EXPECT_TRUE(DeleteObject(f));
  }
  EXPECT_EQ(diag::live_objects(core::Kind::font), before);
  // Deleted, never made, or not a font at all.
  HFONT stale = fonts.front();
  EXPECT_FALSE(DeleteObject(stale));
  EXPECT_EQ(SelectObject(c.dc, stale), nullptr);
  LOGFONT lf{};
  EXPECT_EQ(GetObject(stale, sizeof lf, &lf), 0);
  EXPECT_EQ(GetObject((HGDIOBJ)(uintptr_t)12345, sizeof lf, &lf), 0);
  // Text calls on a DC that does not exist fail quietly.
  HDC bogus = (HDC)(uintptr_t)99;
  EXPECT_FALSE(TextOut(bogus, 0, 0, "x", 1));
  EXPECT_EQ(GetTextExtent(bogus, "x", 1), 0u);
  TEXTMETRIC tm;
  EXPECT_FALSE(GetTextMetrics(bogus, &tm));
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawText(bogus, "x", -1, &r, 0), 0);
  // Bad arguments on a good DC.
  EXPECT_FALSE(TextOut(c.dc, 0, 0, "x", -1));
  EXPECT_FALSE(TextOut(c.dc, 0, 0, nullptr, 3));
  EXPECT_TRUE(TextOut(c.dc, 0, 0, nullptr, 0));
  EXPECT_EQ(DrawText(c.dc, "x", -1, nullptr, 0), 0);
  EXPECT_FALSE(GetTextExtentPoint(c.dc, "x", 1, nullptr));
}

TEST(GdiText, MulDivRoundsAndRefusesWhatCannotBe) {
  struct Case {
    int n, num, den, result;
  };
  const Case cases[] = {{8, 96, 72, 11},
                        {10, 96, 72, 13},
                        {-8, 96, 72, -11},
                        {8, -96, 72, -11},
                        {8, 96, -72, -11},
                        {1, 1, 2, 1},
                        {-1, 1, 2, -1},
                        {5, 0, 3, 0},
                        {1, 2, 0, -1},
                        {2000000000, 2, 1, -1},
                        {2000000000, 3, 3, 2000000000}};
  for (const Case& k : cases)
    EXPECT_EQ(MulDiv(k.n, k.num, k.den), k.result) << k.n << "*" << k.num << "/" << k.den;
}

// --- when the machine has no fonts, and before any text ---------------------

// These run in a process of their own, since the font machinery starts once
// per process.
class GdiTextProcess : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Draws and measures with no font on the machine; exits 0 when the
// built-in font did it all.
[[noreturn]] void draw_without_fonts() {
  // A configuration with no font directories: fontconfig finds nothing.
  const std::string config = ::testing::TempDir() + "/oglet-no-fonts.conf";
  FILE* f = std::fopen(config.c_str(), "w");
  std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
  std::fclose(f);
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  Canvas c(120, 30);
  HFONT font = make_font(-11);
  SelectObject(c.dc, font);
  bool ok = TextOut(c.dc, 2, 2, "Close caf\xE9", 10);
  RECT r{0, 0, 100, 0};
  ok = ok && DrawText(c.dc, "Close", -1, &r, DT_CALCRECT) > 0 && r.right > 0;
  TEXTMETRIC tm{};
  ok = ok && GetTextMetrics(c.dc, &tm) && tm.tmHeight > 0;
  // The built-in font is no outline font, and it drew something.
  ok = ok && !(tm.tmPitchAndFamily & TMPF_TRUETYPE) && c.ink().right > 0;
  ok = ok && gdi::font_engine_started() && gdi::opened_font_faces() == 0;
  std::exit(ok ? 0 : 1);
}

// Exits 0 when making, selecting and describing fonts opened nothing and
// the first measure opened one face, which serves every size of it.
[[noreturn]] void open_fonts_lazily() {
  Canvas c(60, 20);
  HFONT font = make_font(-11);
  SelectObject(c.dc, font);
  LOGFONT lf;
  GetObject(font, sizeof lf, &lf);
  bool ok = !gdi::font_engine_started() && gdi::opened_font_faces() == 0;
  SIZE size;
  GetTextExtentPoint(c.dc, "x", 1, &size);
  ok = ok && gdi::font_engine_started() && gdi::opened_font_faces() == 1;
  HFONT bigger = make_font(-30);
  SelectObject(c.dc, bigger);
  TextOut(c.dc, 0, 0, "x", 1);
  ok = ok && gdi::opened_font_faces() == 1;
  std::exit(ok ? 0 : 1);
}

TEST_F(GdiTextProcess, NoFontAtAllFallsBackToTheBitmapFont) {
  EXPECT_EXIT(draw_without_fonts(), ::testing::ExitedWithCode(0), "");
}

TEST_F(GdiTextProcess, FontsOpenAtTheFirstTextAndNotBefore) {
  EXPECT_EXIT(open_fonts_lazily(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
