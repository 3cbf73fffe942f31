// about_bitmap_fixture.h: resources/ABOUT_.bmp read field by field, without
// the layer's decoder, for the tests that check what the layer makes of it.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fixtures {

inline std::vector<uint8_t> read_source_file(const std::string& relative) {
  std::ifstream in(std::string(OGLET_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
inline uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | (b[at + 1] << 8));
}

// The classic 16 colours, 0x00RRGGBB, in their usual order.
inline const uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// resources/ABOUT_.bmp read field by field, without the layer's decoder: a
// bottom-up 4-bit file with its palette.
struct About {
  int width = 0, height = 0, bits = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> index;  // top row first
  uint32_t colour(int x, int y) const { return palette[index[y * width + x]]; }
};
inline About read_about() {
  std::vector<uint8_t> f = read_source_file("resources/ABOUT_.bmp");
  About a;
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return a;
  uint32_t bits_at = get32(f, 10), header = get32(f, 14);
  a.width = int32_t(get32(f, 18));
  a.height = int32_t(get32(f, 22));
  a.bits = get16(f, 28);
  uint32_t used = get32(f, 46);
  for (uint32_t i = 0; i < (used ? used : 16); ++i) {
    size_t q = 14 + header + 4 * i;
    a.palette.push_back((f[q + 2] << 16) | (f[q + 1] << 8) | f[q]);
  }
  size_t stride = (size_t(a.width) * 4 + 31) / 32 * 4;
  if (a.bits != 4 || a.height <= 0 || bits_at + stride * a.height > f.size()) return a;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      uint8_t byte = f[bits_at + stride * (a.height - 1 - y) + x / 2];
      a.index.push_back(x % 2 ? byte & 15 : byte >> 4);
    }
  return a;
}

}  // namespace fixtures
