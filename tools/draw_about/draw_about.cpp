// draw_about: draws the picture of the menu's About entry and writes it as
// resources/ABOUT_.bmp: 96 by 32 pixels, 4 bits per pixel with the classic
// 16-colour palette, the word "About..." in black bold letters on white.
//
// Usage: draw_about OUTPUT_FILE      (from the build: build/tools/draw_about
//                                     resources/ABOUT_.bmp)
//
// The letters are our own hand-made bold alphabet below, eleven rows high with
// the lower-case bowls eight rows high. They are drawn as heavy as the menu's
// bold text that stands beside them: upright strokes two pixels wide, three
// where a bowl meets its stem, and the bars and curves across two rows, so no
// stroke anywhere is a single pixel thin. The word starts at column 3 and its
// baseline is row 20, so the ink fills exactly columns 3 to 62 and rows 10 to
// 20 (counted from the top left); the menu places the picture by those
// bounds, and the tests check them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 96, kHeight = 32;
constexpr int kLeft = 3, kTop = 10;  // where the word's first column and top row go
constexpr int kGlyphRows = 11;

// The classic 16-colour palette in its usual order; only black (0) and white
// (15) are used.
const uint8_t kPalette[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
constexpr uint8_t kBlack = 0, kWhite = 15;

struct Glyph {
  const char* rows[kGlyphRows];  // '#' ink, '.' paper; all rows one width
  int gap_after;                 // blank columns before the next glyph
};

// clang-format off
const Glyph kA = {{
    "..........",
    "...####...",
    "...####...",
    "..######..",
    "..##..##..",
    "..##..##..",
    ".###..###.",
    ".########.",
    ".########.",
    "###....###",
    "##......##"}, 1};
const Glyph kB = {{
    "##......",
    "##......",
    "##......",
    "##.####.",
    "########",
    "###..###",
    "##....##",
    "##....##",
    "###..###",
    "########",
    "##.####."}, 2};
const Glyph kO = {{
    "........",
    "........",
    "........",
    ".######.",
    "########",
    "###..###",
    "##....##",
    "##....##",
    "###..###",
    "########",
    ".######."}, 2};
const Glyph kU = {{
    "........",
    "........",
    "........",
    "##....##",
    "##....##",
    "##....##",
    "##....##",
    "##....##",
    "###..###",
    "########",
    ".####.##"}, 1};
const Glyph kT = {{
    "......",
    ".##...",
    ".##...",
    "######",
    "######",
    ".##...",
    ".##...",
    ".##...",
    ".##...",
    ".#####",
    "..####"}, 1};
const Glyph kDot = {{
    "...", "...", "...", "...", "...", "...", "...", "...",
    ".##",
    "###",
    "###"}, 2};
// clang-format on

const Glyph* const kWord[] = {&kA, &kB, &kO, &kU, &kT, &kDot, &kDot, &kDot};

void put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A standard BMP file: file header, 40-byte info header, the 16 palette
// entries (blue, green, red, 0) and the rows, bottom row first, two pixels a
// byte with the left one in the high nibble.
std::vector<uint8_t> encode_bmp(const std::vector<uint8_t>& px) {
  const uint32_t stride = kWidth / 2;  // 48 bytes: already a multiple of four
  const uint32_t bits_offset = 14 + 40 + 16 * 4;
  const uint32_t image_size = stride * kHeight;
  std::vector<uint8_t> out;
  out.push_back('B'), out.push_back('M');
  put32(out, bits_offset + image_size), put32(out, 0), put32(out, bits_offset);
  put32(out, 40), put32(out, kWidth), put32(out, kHeight), put16(out, 1), put16(out, 4);
  put32(out, 0), put32(out, image_size);
  put32(out, 3780), put32(out, 3780);  // 96 dots per inch, in dots per metre
  put32(out, 16), put32(out, 0);
  for (const auto& c : kPalette)
    out.push_back(c[2]), out.push_back(c[1]), out.push_back(c[0]), out.push_back(0);
  for (int y = kHeight - 1; y >= 0; --y)
    for (int x = 0; x < kWidth; x += 2)
      out.push_back(uint8_t((px[y * kWidth + x] << 4) | px[y * kWidth + x + 1]));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_about OUTPUT_FILE\n");
    return 2;
  }
  std::vector<uint8_t> px(kWidth * kHeight, kWhite);
  int x = kLeft;
  for (const Glyph* g : kWord) {
    int width = int(std::string(g->rows[0]).size());
    for (int row = 0; row < kGlyphRows; ++row)
      for (int col = 0; col < width; ++col)
        if (g->rows[row][col] == '#') px[(kTop + row) * kWidth + x + col] = kBlack;
    x += width + g->gap_after;
  }
  std::vector<uint8_t> bmp = encode_bmp(px);
  FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fwrite(bmp.data(), 1, bmp.size(), file) != bmp.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "draw_about: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
