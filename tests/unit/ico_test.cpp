// Tests of icon image decoding: every colour depth to the same AND and XOR
// planes, transparency from alpha, the choice among a family's images, and
// images that lie about themselves.
#include "platform/kernel/ico.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/dib.h"

namespace {

void put16(std::vector<uint8_t>& b, unsigned v) {
  b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A picture to encode: colours, the AND mask and, for 32 bits, alpha.
struct Picture {
  int width, height;
  std::vector<uint32_t> rgb;
  std::vector<uint8_t> mask;
  std::vector<uint8_t> alpha;
};

const uint32_t kColours[] = {0x000000, 0xFFFFFF, 0x008080, 0xC0C0C0};

// A pattern that gives every row and column a different mix, so a swapped
// row order, a wrong stride or a nibble read the wrong way round shows.
Picture pattern(int w, int h, int colours) {
  Picture p{w, h, {}, {}, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      p.rgb.push_back(kColours[(x * 3 + y * 5 + x * y) % colours]);
      p.mask.push_back((x + 2 * y) % 7 == 0);
    }
  return p;
}

// Writes the picture as an icon image of the given depth, as a resource
// tool would: header, colour table, XOR rows and AND rows, bottom up.
std::vector<uint8_t> encode(const Picture& p, int bits, bool with_mask = true,
                            bool top_down = false) {
  std::vector<uint32_t> palette;
  if (bits <= 8)
    for (uint32_t c : p.rgb)
      if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  std::vector<uint8_t> b;
  put32(b, 40), put32(b, uint32_t(p.width));
  put32(b, uint32_t(top_down ? -2 * p.height : 2 * p.height));
  put16(b, 1), put16(b, unsigned(bits)), put32(b, 0), put32(b, 0), put32(b, 0), put32(b, 0);
  put32(b, uint32_t(palette.size())), put32(b, 0);
  for (uint32_t c : palette) put32(b, c);
  size_t stride = ((size_t(p.width) * bits + 31) / 32) * 4;
  for (int i = 0; i < p.height; ++i) {
    int y = top_down ? i : p.height - 1 - i;
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < p.width; ++x) {
      uint32_t c = p.rgb[size_t(y) * p.width + x];
      uint32_t index = uint32_t(std::find(palette.begin(), palette.end(), c) - palette.begin());
      switch (bits) {
        case 1:
          row[x / 8] |= uint8_t(index << (7 - x % 8));
          break;
        case 4:
          row[x / 2] |= uint8_t(index << (x % 2 ? 0 : 4));
          break;
        case 8:
          row[x] = uint8_t(index);
          break;
        case 24:
          row[x * 3] = uint8_t(c), row[x * 3 + 1] = uint8_t(c >> 8),
                  row[x * 3 + 2] = uint8_t(c >> 16);
          break;
        case 32:
          row[x * 4] = uint8_t(c), row[x * 4 + 1] = uint8_t(c >> 8),
                  row[x * 4 + 2] = uint8_t(c >> 16);
          row[x * 4 + 3] = p.alpha.empty() ? 0 : p.alpha[size_t(y) * p.width + x];
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  if (with_mask) {
    size_t mstride = ((size_t(p.width) + 31) / 32) * 4;
    for (int i = 0; i < p.height; ++i) {
      int y = top_down ? i : p.height - 1 - i;
      std::vector<uint8_t> row(mstride, 0);
      for (int x = 0; x < p.width; ++x)
        if (p.mask[size_t(y) * p.width + x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
      b.insert(b.end(), row.begin(), row.end());
    }
  }
  return b;
}

// An .ico file holding the given images.
std::vector<uint8_t> ico_file(const std::vector<std::vector<uint8_t>>& images) {
  std::vector<uint8_t> b;
  put16(b, 0), put16(b, 1), put16(b, unsigned(images.size()));
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (const auto& image : images) {
    b.insert(b.end(), {32, 32, 0, 0}), put16(b, 1), put16(b, 4);
    put32(b, uint32_t(image.size())), put32(b, offset);
    offset += uint32_t(image.size());
  }
  for (const auto& image : images) b.insert(b.end(), image.begin(), image.end());
  return b;
}

gdi::IconImage decode(const std::vector<uint8_t>& b) {
  gdi::IconImage image;
  EXPECT_TRUE(gdi::decode_icon_dib(b.data(), b.size(), 32, 32, image));
  return image;
}

TEST(IconDecode, EveryDepthGivesTheStoredPixelsAndMask) {
  struct Case {
    int width, bits, colours;
    bool top_down;
  } cases[] = {
      {32, 1, 2, false},
      {32, 4, 4, false},
      {32, 8, 4, false},
      {32, 24, 4, false},
      // Rows of 16 pixels need padding to whole 32-bit words at 1 and 24 bits,
      // and the picture is doubled to the icon size.
      {16, 1, 2, false},
      {16, 24, 4, false},
      {16, 4, 4, false},
      // Stored top row first (negative height).
      {32, 8, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " px, " << c.bits << " bits");
    Picture p = pattern(c.width, c.width, c.colours);
    gdi::IconImage image = decode(encode(p, c.bits, true, c.top_down));
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 32);
    int scale = 32 / c.width;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        size_t from = size_t(y / scale) * c.width + x / scale;
        ASSERT_EQ(image.and_mask[y * 32 + x], p.mask[from]) << x << "," << y;
        ASSERT_EQ(image.xor_rgb[y * 32 + x], p.rgb[from]) << x << "," << y;
      }
  }
}

TEST(IconDecode, ThirtyTwoBitImagesTakeTransparencyFromAlphaWhenTheMaskIsEmpty) {
  Picture p = pattern(32, 32, 4);
  p.alpha.assign(32 * 32, 255);
  for (int x = 0; x < 32; ++x) p.alpha[5 * 32 + x] = 0, p.alpha[6 * 32 + x] = 100;
  p.mask.assign(32 * 32, 0);
  for (bool with_mask : {true, false}) {
    SCOPED_TRACE(with_mask ? "empty mask" : "no mask at all");
    gdi::IconImage image = decode(encode(p, 32, with_mask));
    for (int x = 0; x < 32; ++x) {
      EXPECT_EQ(image.and_mask[5 * 32 + x], 1);
      EXPECT_EQ(image.xor_rgb[5 * 32 + x], 0u) << "a transparent pixel must not tint";
      EXPECT_EQ(image.and_mask[6 * 32 + x], 1) << "faint pixels count as transparent";
      EXPECT_EQ(image.and_mask[7 * 32 + x], 0);
      EXPECT_EQ(image.xor_rgb[7 * 32 + x], p.rgb[7 * 32 + x]);
    }
  }
  // A mask with bits in it says what is transparent; alpha is then not read.
  Picture masked = pattern(32, 32, 4);
  masked.alpha.assign(32 * 32, 0);
  gdi::IconImage image = decode(encode(masked, 32));
  for (size_t i = 0; i < image.and_mask.size(); ++i) ASSERT_EQ(image.and_mask[i], masked.mask[i]);
  // All alpha 0 and no mask: an old-style image without alpha, all opaque.
  Picture plain = pattern(32, 32, 4);
  plain.mask.assign(32 * 32, 0);
  image = decode(encode(plain, 32));
  EXPECT_EQ(image.and_mask[0], 0);
  EXPECT_EQ(image.xor_rgb[1], plain.rgb[1]);
}

TEST(IconDecode, DamagedImagesAreRefusedWithoutReadingPastTheirEnd) {
  const std::vector<uint8_t> good = encode(pattern(32, 32, 4), 4);
  const size_t header = 40, palette = 40 + 4 * 4, xor_end = palette + 16 * 32;
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(39); }},
      {"header size too small", [](std::vector<uint8_t>& b) { set32(b, 0, 12); }},
      {"header size past the end", [](std::vector<uint8_t>& b) { set32(b, 0, 0xFFFFFFF0u); }},
      {"width 0", [](std::vector<uint8_t>& b) { set32(b, 4, 0); }},
      {"width huge", [](std::vector<uint8_t>& b) { set32(b, 4, 0x7FFFFFFF); }},
      {"width negative", [](std::vector<uint8_t>& b) { set32(b, 4, 0xFFFFFFE0u); }},
      {"height 1 (no picture rows)", [](std::vector<uint8_t>& b) { set32(b, 8, 1); }},
      {"height most negative", [](std::vector<uint8_t>& b) { set32(b, 8, 0x80000000u); }},
      {"16 bits per pixel", [](std::vector<uint8_t>& b) { b[14] = 16; }},
      {"3 bits per pixel", [](std::vector<uint8_t>& b) { b[14] = 3; }},
      {"compressed", [](std::vector<uint8_t>& b) { set32(b, 16, 2); }},
      {"more colours than the depth holds", [](std::vector<uint8_t>& b) { set32(b, 32, 17); }},
      {"colour table past the end", [](std::vector<uint8_t>& b) { b.resize(header + 8); }},
      {"colour rows cut short", [](std::vector<uint8_t>& b) { b.resize(palette + 100); }},
      {"mask missing below 32 bits", [](std::vector<uint8_t>& b) { b.resize(xor_end); }},
      {"a PNG image", [](std::vector<uint8_t>& b) { std::memcpy(b.data(), "\x89PNG", 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = good;
    c.damage(b);
    // Copy to a buffer of exactly that size, so a read past it is caught by
    // the address sanitizer.
    std::vector<uint8_t> exact(b.begin(), b.end());
    gdi::DibInfo info;
    gdi::IconImage image;
    EXPECT_FALSE(gdi::peek_icon_dib(exact.data(), exact.size(), info));
    EXPECT_FALSE(gdi::decode_icon_dib(exact.data(), exact.size(), 32, 32, image));
  }
}

TEST(IconDecode, ColourIndexesPastAShortTableReadAsBlack) {
  // Two colours declared, but the pixels use index 3.
  Picture p = pattern(32, 32, 4);
  std::vector<uint8_t> b = encode(p, 4);
  std::vector<uint8_t> shortened(b.begin(), b.begin() + 40 + 8);
  shortened.insert(shortened.end(), b.begin() + 40 + 16, b.end());
  set32(shortened, 32, 2);
  gdi::IconImage image = decode(shortened);
  // The table keeps the first two colours the encoder met.
  std::vector<uint32_t> kept;
  for (uint32_t c : p.rgb)
    if (kept.size() < 2 && std::find(kept.begin(), kept.end(), c) == kept.end()) kept.push_back(c);
  for (size_t i = 0; i < p.rgb.size(); ++i) {
    bool in_table = std::find(kept.begin(), kept.end(), p.rgb[i]) != kept.end();
    ASSERT_EQ(image.xor_rgb[i], in_table ? p.rgb[i] : 0u) << i;
  }
}

TEST(IconFamily, TheNearestSizeAndDeepestColourIsShown) {
  Picture small = pattern(16, 16, 2), exact = pattern(32, 32, 4);
  Picture deep = exact;
  for (auto& c : deep.rgb) c ^= 0x010203;  // same picture, told apart by colour
  std::vector<uint8_t> big = encode(pattern(64, 64, 4), 8);
  std::vector<uint8_t> file =
      ico_file({encode(small, 1), encode(exact, 4), big, encode(deep, 24), encode(exact, 8)});
  kernel::IconFamily family;
  ASSERT_TRUE(kernel::parse_ico_file(file.data(), file.size(), family.candidates));
  ASSERT_EQ(family.candidates.size(), 5u);
  auto image = kernel::family_image(family);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->xor_rgb, deep.rgb);
  EXPECT_EQ(kernel::family_image(family), image) << "decoded once, then shared";

  // Only a larger and a smaller image: the larger one, scaled down.
  file = ico_file({encode(small, 4), big});
  kernel::IconFamily two;
  ASSERT_TRUE(kernel::parse_ico_file(file.data(), file.size(), two.candidates));
  image = kernel::family_image(two);
  ASSERT_TRUE(image);
  Picture p64 = pattern(64, 64, 4);
  EXPECT_EQ(image->xor_rgb[3 * 32 + 5], p64.rgb[6 * 64 + 10]);
}

TEST(IconFamily, ABrokenBestImageGivesWayToTheNextOne) {
  std::vector<uint8_t> broken = encode(pattern(32, 32, 4), 32);
  broken.resize(40 + 32 * 32 * 4 - 1);  // cut inside the colour rows
  Picture fallback = pattern(32, 32, 4);
  std::vector<uint8_t> file = ico_file({broken, encode(fallback, 4)});
  kernel::IconFamily family;
  ASSERT_TRUE(kernel::parse_ico_file(file.data(), file.size(), family.candidates));
  auto image = kernel::family_image(family);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->xor_rgb, fallback.rgb);
}

TEST(IconFile, DirectoriesThatLieAreRefusedOrTrimmed) {
  std::vector<uint8_t> good = ico_file({encode(pattern(32, 32, 4), 4)});
  std::vector<kernel::IconCandidate> images;
  ASSERT_TRUE(kernel::parse_ico_file(good.data(), good.size(), images));
  ASSERT_EQ(images.size(), 1u);

  std::vector<uint8_t> cursor = good;
  cursor[2] = 2;
  EXPECT_FALSE(kernel::parse_ico_file(cursor.data(), cursor.size(), images));
  std::vector<uint8_t> many = good;
  many[4] = 0xFF, many[5] = 0xFF;
  EXPECT_FALSE(kernel::parse_ico_file(many.data(), many.size(), images));
  EXPECT_FALSE(kernel::parse_ico_file(good.data(), 5, images));

  // An entry pointing past the end is left out; the file is still read.
  for (size_t field : {size_t(6 + 8), size_t(6 + 12)}) {
    std::vector<uint8_t> b = good;
    set32(b, field, 0xFFFFFFF0u);
    ASSERT_TRUE(kernel::parse_ico_file(b.data(), b.size(), images));
    EXPECT_TRUE(images.empty());
    kernel::IconFamily family{images, nullptr, false};
    EXPECT_FALSE(kernel::family_image(family));
  }
}

}  // namespace
