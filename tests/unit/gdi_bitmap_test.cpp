// Bitmap files and LoadBitmap: the About picture as the source tree holds it,
// every depth and row order, damaged files refused, bitmaps from modules.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/diag.h"
#include "platform/gdi/bmp.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/instance.h"
#include "platform/win.h"
#include "tests/unit/about_bitmap_fixture.h"
#include "tests/unit/module_test_fixtures.h"

namespace {

using fixtures::About;
using fixtures::get16;
using fixtures::get32;
using fixtures::kVga;
using fixtures::read_about;

// Checks bitmap reading from three sides: the About picture kept in the source tree, bitmap files
// assembled in memory, and a module built on the spot by resource tools. A Shape describes one
// bitmap; packed() turns it into bytes and file_of() puts the file header in front, while
// value_at() and palette_at() give the expected pixels and colours without going through the
// decoder. Decoded images are compared directly, and bitmap handles are read back through a memory
// DC by pixels_of(). Live bitmap counts show whether handles were left behind, so each test
// deletes the bitmaps it gets.
size_t live_bitmaps() { return diag::live_objects(core::Kind::bitmap); }

TEST(AboutBitmap, IsTheWordInBlackOnWhiteWithinItsBounds) {
  About a = read_about();
  ASSERT_EQ(a.width, 96);
  ASSERT_EQ(a.height, 32);
  ASSERT_EQ(a.bits, 4);
  ASSERT_EQ(a.palette, std::vector<uint32_t>(std::begin(kVga), std::end(kVga)));
  ASSERT_EQ(a.index.size(), 96u * 32u);
  // The bounds start inside out, so the first ink pixel sets all four. A picture without ink would
  // keep left at 96 and right at -1 and fail the checks below.
  int left = 96, right = -1, top = 32, bottom = -1, ink = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 96; ++x) {
      uint32_t c = a.colour(x, y);
      ASSERT_TRUE(c == 0x000000 || c == 0xFFFFFF) << x << "," << y;
      if (c != 0) continue;
      ++ink;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  EXPECT_EQ(left, 3);
  EXPECT_EQ(right, 62);
  EXPECT_EQ(top, 10);
  EXPECT_EQ(bottom, 20);
  // Bold letters: a good share of the box is ink, and the word is more than
  // one blot (columns of paper part the letters).
  EXPECT_GT(ink, 60 * 11 / 4);
  // Counts columns of the 60 by 11 box that hold no ink. Eight glyphs have seven spaces between
  // them, and a space may be wider than one column, so seven is a lower limit.
  int gaps = 0;
  for (int x = 3; x <= 62; ++x) {
    bool any = false;
    for (int y = 10; y <= 20; ++y) any |= a.colour(x, y) == 0;
    gaps += !any;
  }
  EXPECT_GE(gaps, 7) << "eight glyphs, parted by blank columns";
  // As heavy as the menu's bold text beside it: no stroke is one pixel thin
  // either way, so every ink pixel lies in a two-by-two square of ink.
  auto inked = [&](int x, int y) { return a.colour(x, y) == 0; };
  // Each ink pixel is tried as each of the four corners of a two-by-two square. The reads reach
  // one pixel outside the box, columns 2 to 63 and rows 9 to 21, which is still inside the 96 by
  // 32 picture.
  for (int y = 10; y <= 20; ++y)
    for (int x = 3; x <= 62; ++x) {
      if (!inked(x, y)) continue;
      bool in_square = false;
      for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx)
          in_square |= inked(x + dx, y + dy) && inked(x + dx + 1, y + dy) &&
                       inked(x + dx, y + dy + 1) && inked(x + dx + 1, y + dy + 1);
      EXPECT_TRUE(in_square) << "a hairline at " << x << "," << y;
    }
}

TEST(AboutBitmap, TheGeneratorMakesTheFileInTheSourceTree) {
  // So the picture and the letters that draw it never drift apart.
  fixtures::TempDir dir;
  std::string command = std::string(OGLET_BINARY_DIR) + "/tools/draw_about " + (dir / "about.bmp");
  // Asserted before the comparison, so a generator that fails to run is reported as such and not
  // as a difference between files.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // The whole files are compared, so headers, palette and row padding must agree as well as the
  // visible pixels.
  EXPECT_EQ(fixtures::read_file(dir / "about.bmp"),
            fixtures::read_source_file("resources/ABOUT_.bmp"));
}

// A bitmap's pixels through a memory DC, as colours.
std::vector<uint32_t> pixels_of(HBITMAP bitmap, int w, int h) {
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ kept = SelectObject(memory, bitmap);
  // The ASSERT macros return without a value and cannot be used in a function that returns one, so
  // a refused selection is only recorded here and the reading goes on.
  EXPECT_NE(kept, nullptr);
  std::vector<uint32_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A COLORREF keeps red in its lowest byte, while the tests write colours as 0xRRGGBB. Pure
      // red arrives as 0x0000FF and is stored as 0xFF0000.
      COLORREF c = GetPixel(memory, x, y);
      px.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
  EXPECT_EQ(GetPixel(memory, w, 0), 0xFFFFFFFFu) << "nothing beyond the bitmap";
  // The DC's first bitmap goes back in before the DC is deleted, which leaves the caller's bitmap
  // unselected. Callers delete it next, and DeleteObject refuses a bitmap that a DC still holds.
  SelectObject(memory, kept);
  DeleteDC(memory);
  return px;
}

TEST(AboutBitmap, LoadBitmapFindsItByNameWithLettersFolded) {
  About a = read_about();
  ASSERT_EQ(a.index.size(), 96u * 32u);
  std::vector<uint32_t> expected;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 96; ++x) expected.push_back(a.colour(x, y));
  for (const char* name : {"ABOUT_", "about_", "About_"}) {
    SCOPED_TRACE(name);
    HBITMAP bitmap = LoadBitmap(kernel::program_instance(), name);
    ASSERT_NE(bitmap, nullptr);
    // Exactly one on each pass, which also shows that the pass before left nothing behind and that
    // loading makes no second bitmap object.
    EXPECT_EQ(live_bitmaps(), 1u);
    EXPECT_EQ(pixels_of(bitmap, 96, 32), expected);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "deleted once";
  }
  HBITMAP first = LoadBitmap(kernel::program_instance(), "ABOUT_");
  HBITMAP second = LoadBitmap(kernel::program_instance(), "ABOUT_");
  EXPECT_NE(first, second) << "each call makes a bitmap of its own";
  EXPECT_EQ(live_bitmaps(), 2u);
  DeleteObject(first);
  DeleteObject(second);
  // A shortened name, a longer one, an empty one, a null one and an unused number. The cast on
  // nullptr is needed because the elements of the list must all deduce to the same type.
  for (LPCSTR missing : {"ABOUT", "ABOUT_X", "", (LPCSTR) nullptr, MAKEINTRESOURCE(200)})
    EXPECT_EQ(LoadBitmap(kernel::program_instance(), missing), nullptr);
  // The right name is not enough: a null instance and a made-up one both give no bitmap.
  EXPECT_EQ(LoadBitmap(nullptr, "ABOUT_"), nullptr);
  EXPECT_EQ(LoadBitmap(reinterpret_cast<HINSTANCE>(uintptr_t(0x5555)), "ABOUT_"), nullptr);
  EXPECT_EQ(live_bitmaps(), 0u);
}

// --- bitmap files written here, field by field --------------------------------

void put16(std::vector<uint8_t>& b, unsigned v) {
  // Low byte first, as bitmap files store numbers: 0x1234 becomes 34 12. The shift binds tighter
  // than the mask, so the second byte is (v >> 8) & 0xFF.
  b.push_back(v & 0xFF), b.push_back(v >> 8 & 0xFF);
}
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

// The defaults make the plain case, a 4-bit, 5 by 3, bottom-up bitmap with a 40-byte header. The
// damaged-file test depends on them, since its patch offsets and values are worked out for that
// layout.
struct Shape {
  int header = 40;  // 12, 40, 108 or 124
  int bits = 4;
  int width = 5, height = 3;
  bool top_down = false;
  // Zero stores plain rows and 3 means bit fields, in which case masks must be filled in too.
  uint32_t compression = 0;
  std::vector<uint32_t> masks;  // R, G, B for bit fields
};

// The value each pixel holds: an index that uses every bit of the depth, or
// a colour.
uint32_t value_at(const Shape& s, int x, int y) {
  // The multiplication wraps in unsigned arithmetic and scatters neighbouring pixels, so swapped
  // rows or columns show up. At 4 bits, pixel 0,0 gives 0x9E3779B1, shifted right by 7 and masked
  // with 15, which is index 3.
  uint32_t v = uint32_t(x * 7 + y * 13 + 1) * 2654435761u;
  if (s.bits <= 8) return (v >> 7) & ((1u << s.bits) - 1);
  return (v >> 5) & 0xFFFFFF;
}
// Entry 0 is 0x204060 and entry 1 is 0x214367. The low byte grows by 7, an odd step, so 256
// entries have 256 different colours and a wrong index cannot pass for the right one.
uint32_t palette_at(int i) { return (uint32_t(i) * 0x10307u + 0x204060u) & 0xFFFFFF; }

// Just the packed form (header, colours, masks, rows), as resources hold it.
std::vector<uint8_t> packed(const Shape& s) {
  std::vector<uint8_t> b;
  put32(b, s.header);
  if (s.header == 12) {
    // The 12-byte header has 16-bit sizes and no compression field, so top_down and compression
    // have no effect on this branch.
    put16(b, s.width), put16(b, s.height), put16(b, 1), put16(b, s.bits);
  } else {
    // A negative height marks rows stored from the top down: a height of 3 is written as
    // 0xFFFFFFFD.
    put32(b, s.width), put32(b, s.top_down ? -s.height : s.height), put16(b, 1), put16(b, s.bits);
    // The count of colours used, the last field but one, stays zero, which means the full palette
    // for the depth. That agrees with the 1 << bits entries written below.
    put32(b, s.compression), put32(b, 0), put32(b, 2835), put32(b, 2835), put32(b, 0), put32(b, 0);
    // A 124-byte header has 21 more fields after the first 40 bytes. The masks take the first of
    // them and the others are zero.
    for (int i = 40; i < s.header; i += 4)
      put32(b, (i - 40) / 4 < int(s.masks.size()) ? s.masks[(i - 40) / 4] : 0);
    if (s.header == 40)
      for (uint32_t m : s.masks) put32(b, m);
  }
  // Colours are stored blue, green, red, with a fourth zero byte except after a 12-byte header.
  // Entry 1 becomes 67 43 21 00, or 67 43 21 in the short form.
  if (s.bits <= 8)
    for (int i = 0; i < (1 << s.bits); ++i) {
      uint32_t c = palette_at(i);
      b.push_back(c & 0xFF), b.push_back(c >> 8 & 0xFF), b.push_back(c >> 16 & 0xFF);
      if (s.header != 12) b.push_back(0);
    }
  // Rows are rounded up to whole 32-bit units. Thirteen pixels at 4 bits are 52 bits, so (52 + 31)
  // / 32 gives 2 units, or 8 bytes; at 24 bits they are 39 bytes, rounded up to 40.
  size_t stride = (size_t(s.width) * s.bits + 31) / 32 * 4;
  for (int row = 0; row < s.height; ++row) {
    // Bottom-up files begin with the lowest row, so a height of 3 writes y as 2, 1, 0. The pixel
    // values still belong to the picture's own y.
    int y = s.top_down ? row : s.height - 1 - row;
    std::vector<uint8_t> line(stride, 0);
    for (int x = 0; x < s.width; ++x) {
      uint32_t v = value_at(s, x, y);
      switch (s.bits) {
        case 1:
          // The leftmost pixel sits in the highest bit, so x = 0 is shifted by 7 and x = 7 by 0.
          line[x / 8] |= uint8_t(v << (7 - x % 8));
          break;
        case 4:
          // The left pixel of a pair takes the high four bits: indices 3 and 10 make the byte
          // 0x3A.
          line[x / 2] |= uint8_t(x % 2 ? v : v << 4);
          break;
        case 8:
          line[x] = uint8_t(v);
          break;
        case 24:
          line[3 * x] = v & 0xFF, line[3 * x + 1] = v >> 8 & 0xFF, line[3 * x + 2] = v >> 16;
          break;
        case 32: {
          uint32_t stored = 0;
          if (s.masks.empty()) {
            stored = v | 0x5A000000u;  // the fourth byte is not colour
          } else {
            // Each 8-bit channel put where its mask says.
            const uint32_t channel[3] = {v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF};
            // The position of the mask's lowest set bit is the shift, so 0x0000FF00 moves its
            // channel up by 8. This is enough for masks eight bits wide, as the channel is not
            // scaled.
            for (int c = 0; c < 3; ++c) stored |= channel[c] << __builtin_ctz(s.masks[c]);
          }
          for (int k = 0; k < 4; ++k) line[4 * x + k] = uint8_t(stored >> (8 * k));
          break;
        }
      }
    }
    b.insert(b.end(), line.begin(), line.end());
  }
  return b;
}

// Puts the 14-byte file header in front and works out where the rows begin by reading the packed
// header back. For the default Shape that is 14 + 40 + 64 = 118, in a file of 130 bytes. Masks add
// 12 bytes only after a 40-byte header, since longer headers already contain them.
std::vector<uint8_t> file_of(const std::vector<uint8_t>& p) {
  uint32_t header = get32(p, 0);
  int bits = header == 12 ? get16(p, 10) : get16(p, 14);
  uint32_t masks = header == 40 && get32(p, 16) == 3 ? 12 : 0;
  uint32_t colours = bits <= 8 ? (1u << bits) * (header == 12 ? 3 : 4) : 0;
  std::vector<uint8_t> f = {'B', 'M'};
  put32(f, uint32_t(14 + p.size())), put32(f, 0), put32(f, 14 + header + masks + colours);
  f.insert(f.end(), p.begin(), p.end());
  return f;
}

TEST(BmpDecode, EveryDepthHeaderAndRowOrderGivesThePixelsStored) {
  std::vector<Shape> shapes;
  for (int header : {12, 40, 124})
    for (int bits : {1, 4, 8, 24, 32})
      for (bool top_down : {false, true}) {
        if (header == 12 && (bits == 32 || top_down)) continue;  // the core header has neither
        Shape s;
        s.header = header, s.bits = bits, s.top_down = top_down;
        s.width = 13;  // rows that need padding at every depth
        shapes.push_back(s);
      }
  // Bit fields: the channels in another order, in a 40-byte header (masks
  // after it) and a 124-byte one (masks inside).
  for (int header : {40, 124}) {
    Shape s;
    s.header = header, s.bits = 32, s.compression = 3;
    // Red is in the low byte here, the reverse of the plain 32-bit layout, so a decoder that
    // ignored the masks would swap red and blue.
    s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    shapes.push_back(s);
  }
  for (const Shape& s : shapes) {
    SCOPED_TRACE(testing::Message()
                 << "header " << s.header << ", " << s.bits << " bits"
                 << (s.top_down ? ", top down" : "") << (s.masks.empty() ? "" : ", bit fields"));
    std::vector<uint8_t> p = packed(s);
    // Both entry points get the same header, colours and rows; only the leading 14 bytes differ.
    for (bool whole_file : {false, true}) {
      std::vector<uint8_t> bytes = whole_file ? file_of(p) : p;
      gdi::BmpImage image;
      ASSERT_TRUE(whole_file ? gdi::decode_bmp_file(bytes.data(), bytes.size(), image)
                             : gdi::decode_packed_bmp(bytes.data(), bytes.size(), image));
      ASSERT_EQ(image.width, s.width);
      ASSERT_EQ(image.height, s.height);
      EXPECT_EQ(image.bit_count, s.bits);
      ASSERT_EQ(image.pixels.size(), size_t(s.width * s.height));
      // The decoded rows run from the top down whatever order the file used. Up to 8 bits the
      // pixels hold palette indices, and above that 0xRRGGBB colours.
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
          ASSERT_EQ(image.pixels[y * s.width + x], value_at(s, x, y)) << x << "," << y;
      if (s.bits <= 8) {
        ASSERT_EQ(image.palette.size(), size_t(1) << s.bits);
        for (int i = 0; i < (1 << s.bits); ++i) EXPECT_EQ(image.palette[i], palette_at(i));
      } else {
        EXPECT_TRUE(image.palette.empty());
      }
    }
  }
}

TEST(BmpDecode, SixteenBitPixelsScaleTheirChannelsToEightBits) {
  // 5-6-5 by bit fields and the default 5-5-5: full channels give 255, the
  // middle of five bits 16 * 255 / 31.
  struct Case {
    uint32_t compression;
    std::vector<uint32_t> masks;
    uint16_t pixel;
    uint32_t rgb;
  };
  // The last case sets only the top bit of each five-bit channel, which is 16. Then 16 * 255 / 31
  // is 131 in whole numbers, or 0x83, and the expected colour is 0x838383.
  const Case cases[] = {
      {3, {0xF800, 0x07E0, 0x001F}, 0xFFFF, 0xFFFFFF},
      {3, {0xF800, 0x07E0, 0x001F}, 0xF800, 0xFF0000},
      {3, {0xF800, 0x07E0, 0x001F}, 0x07E0, 0x00FF00},
      {0, {}, 0x7C00, 0xFF0000},
      {0, {}, 0x4000 | 0x0200 | 0x0010, uint32_t((16 * 255 / 31) * 0x010101)},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b;
    put32(b, 40), put32(b, 1), put32(b, 1), put16(b, 1), put16(b, 16), put32(b, c.compression);
    for (int i = 0; i < 5; ++i) put32(b, 0);
    for (uint32_t m : c.masks) put32(b, m);
    // One 16-bit pixel fills half of a four-byte row, and the second put16 supplies the padding.
    put16(b, c.pixel), put16(b, 0);
    gdi::BmpImage image;
    ASSERT_TRUE(gdi::decode_packed_bmp(b.data(), b.size(), image));
    EXPECT_EQ(image.pixels[0], c.rgb) << std::hex << c.pixel;
  }
}

TEST(BmpDecode, DamagedFilesGiveNoImage) {
  Shape s;  // 4 bits, 5 by 3, bottom up, 40-byte header
  const std::vector<uint8_t> good = file_of(packed(s));
  gdi::BmpImage image;
  ASSERT_TRUE(gdi::decode_bmp_file(good.data(), good.size(), image));

  // Every truncation, from nothing to one byte short.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(n));
    EXPECT_FALSE(gdi::decode_bmp_file(cut.data(), cut.size(), image)) << n << " bytes";
    // Below 14 bytes there is no packed part to point at, and n - 14 would wrap round to a huge
    // size.
    if (n >= 14) {
      EXPECT_FALSE(gdi::decode_packed_bmp(cut.data() + 14, n - 14, image)) << n;
    }
  }
  EXPECT_FALSE(gdi::decode_bmp_file(nullptr, 100, image));

  struct Patch {
    const char* what;
    size_t at;  // offset in the file
    int size;   // 2 or 4 bytes
    uint32_t value;
  };
  // Offsets count from the start of the file and the bitmap header begins at 14, so 18 is the
  // width, 28 the depth and 46 the number of colours used. A width of 20000 at 4 bits needs rows
  // of 10000 bytes, where the file has 12 bytes for all three rows.
  const Patch patches[] = {
      {"not BM", 0, 2, 'M' | ('B' << 8)},
      {"rows past the end", 10, 4, uint32_t(good.size())},
      {"rows at a huge offset", 10, 4, 0xFFFFFFF0u},
      {"rows inside the colour table", 10, 4, 14 + 40 + 8},
      {"rows inside the header", 10, 4, 20},
      {"unknown header size", 14, 4, 41},
      {"header larger than the file", 14, 4, 124},
      {"header size huge", 14, 4, 0x80000000u},
      {"zero width", 18, 4, 0},
      {"negative width", 18, 4, uint32_t(-5)},
      {"zero height", 22, 4, 0},
      {"most negative height", 22, 4, 0x80000000u},
      {"absurd width", 18, 4, 1u << 30},
      {"absurd height", 22, 4, 1u << 30},
      {"wider than its rows", 18, 4, 20000},
      {"two planes", 26, 2, 2},
      {"0 bits", 28, 2, 0},
      {"2 bits", 28, 2, 2},
      {"7 bits", 28, 2, 7},
      {"64 bits", 28, 2, 64},
      {"run-length compression", 30, 4, 2},
      {"embedded compressed image", 30, 4, 4},
      {"bit fields on 4 bits", 30, 4, 3},
      {"more colours than the depth has", 46, 4, 17},
      {"a colour count that wraps", 46, 4, 0xFFFFFFFFu},
  };
  const size_t before = live_bitmaps();
  for (const Patch& p : patches) {
    // Each patch starts from a fresh copy of the good file, so a refusal can only come from that
    // one field.
    std::vector<uint8_t> bad = good;
    for (int k = 0; k < p.size; ++k) bad[p.at + k] = uint8_t(p.value >> (8 * k));
    EXPECT_FALSE(gdi::decode_bmp_file(bad.data(), bad.size(), image)) << p.what;
    // The packed form shares all but the file header.
    if (p.at >= 14) {
      EXPECT_FALSE(gdi::decode_packed_bmp(bad.data() + 14, bad.size() - 14, image)) << p.what;
    }
  }
  EXPECT_EQ(live_bitmaps(), before);

  // Bit-field masks that are not runs of bits.
  Shape fields;
  // The red mask has two runs of eight bits with a hole between them, so no single shift can bring
  // the channel out.
  fields.bits = 32, fields.compression = 3, fields.masks = {0x00FF00FF, 0x0000FF00, 0x000000FF};
  std::vector<uint8_t> split = packed(fields);
  EXPECT_FALSE(gdi::decode_packed_bmp(split.data(), split.size(), image));
}

TEST(BmpDecode, LoadedBitmapsOfEachDepthKeepTheirColours) {
  // Through a memory DC every depth shows the colours it was stored with:
  // palette entries for indices, the colours themselves otherwise.
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    Shape s;
    s.bits = bits, s.width = 7, s.height = 4;
    std::vector<uint8_t> p = packed(s);
    gdi::BmpImage image;
    ASSERT_TRUE(gdi::decode_packed_bmp(p.data(), p.size(), image));
    HBITMAP bitmap = gdi::create_bitmap(image);
    ASSERT_NE(bitmap, nullptr);
    std::vector<uint32_t> px = pixels_of(bitmap, s.width, s.height);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        uint32_t v = value_at(s, x, y);
        // Up to 8 bits the stored value is an index and must come back as its palette colour;
        // above that the value is the colour itself.
        EXPECT_EQ(px[y * s.width + x], bits <= 8 ? palette_at(int(v)) : v) << x << "," << y;
      }
    EXPECT_TRUE(DeleteObject(bitmap));
  }
  EXPECT_EQ(live_bitmaps(), 0u);
}

// --- bitmaps in modules made by the platform's usual tools --------------------

std::string find_tool(std::initializer_list<const char*> names) {
  // Returns the first name the shell can find, so the order of the list is the order of
  // preference. An empty string means none was found, which the caller uses to skip its test.
  for (const char* name : names) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return name;
  }
  return {};
}

class ModuleBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = kernel::program_path();
    // Points the program path into the temporary directory, where the test builds PICS.DLL and
    // then loads it by its bare name. The file oglet itself is not created.
    kernel::set_program_path(dir_.path() + "/oglet");
  }
  // The path is the process's: later tests read the real executable's.
  void TearDown() override { kernel::set_program_path(saved_); }
  fixtures::TempDir dir_;
  std::string saved_;
};

TEST_F(ModuleBitmapTest, ModulesGiveTheirBitmapsByNameAndNumberAndRefuseDamagedOnes) {
  std::string rc = find_tool({"llvm-rc", "llvm-rc-16", "llvm-rc-15", "llvm-rc-14"});
  std::string link = find_tool({"lld-link", "lld-link-16", "lld-link-15", "lld-link-14"});
  if (rc.empty() || link.empty()) GTEST_SKIP() << "llvm-rc and lld-link are not installed";
  Shape s;
  s.bits = 8, s.width = 6, s.height = 2;
  fixtures::write_file(dir_ / "good.bmp", file_of(packed(s)));
  std::vector<uint8_t> bad = file_of(packed(s));
  // Six 8-bit pixels take 8 bytes with padding. Taking off 3 leaves 5, so a real pixel is lost and
  // not just padding.
  bad.resize(bad.size() - 3);  // the last row cut short
  fixtures::write_file(dir_ / "cut.bmp", bad);
  bad = file_of(packed(s));
  bad[14 + 14] = 7;  // 7 bits per pixel
  fixtures::write_file(dir_ / "depth.bmp", bad);
  {
    // The inner block closes the script, which flushes it to disk before the resource compiler
    // reads it.
    std::ofstream script(dir_ / "pics.rc");
    script << "LANGUAGE 9, 1\nPICTURE BITMAP \"good.bmp\"\n300 BITMAP \"good.bmp\"\n"
              "CUT BITMAP \"cut.bmp\"\nDEPTH BITMAP \"depth.bmp\"\n";
  }
  // Changing directory first lets the script name its pictures without a path, and && stops at the
  // first step that fails. The redirection covers only the linker, so messages from the resource
  // compiler still show.
  std::string command = "cd " + dir_.path() + " && " + rc + " -fo pics.res pics.rc && " + link +
                        " -dll -noentry -machine:X86 -out:PICS.DLL pics.res >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  HINSTANCE module = LoadLibrary("pics.dll");
  // Values up to 32 count as a failed load here, so a test against null alone would not be enough.
  ASSERT_GT(reinterpret_cast<uintptr_t>(module), 32u);
  // The name in other letter case, the number, and the number written as text after a # must each
  // find a bitmap made from the same file.
  for (LPCSTR name : {(LPCSTR) "picture", MAKEINTRESOURCE(300), (LPCSTR) "#300"}) {
    HBITMAP bitmap = LoadBitmap(module, name);
    ASSERT_NE(bitmap, nullptr);
    std::vector<uint32_t> px = pixels_of(bitmap, s.width, s.height);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        EXPECT_EQ(px[y * s.width + x], palette_at(int(value_at(s, x, y))));
    DeleteObject(bitmap);
  }
  EXPECT_EQ(LoadBitmap(module, "CUT"), nullptr);
  EXPECT_EQ(LoadBitmap(module, "DEPTH"), nullptr);
  EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(301)), nullptr);
  EXPECT_EQ(LoadBitmap(module, "ABOUT_"), nullptr) << "the program's bitmap is not the module's";
  EXPECT_EQ(live_bitmaps(), 0u);
  FreeLibrary(module);
  // The handle is used again after FreeLibrary on purpose: the same lookup worked before, so only
  // the release can make it fail.
  EXPECT_EQ(LoadBitmap(module, "PICTURE"), nullptr) << "a freed module gives nothing";
}

}  // namespace
