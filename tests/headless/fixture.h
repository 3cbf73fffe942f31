// fixture.h: what the program's tests share: a temporary directory to run
// the program in, small files, 16-colour icons made on the spot, eye-set
// modules written from them, and the picture a user sees when an icon is
// drawn over a background.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/instance.h"
#include "tests/support/temp_dir.h"
#include "tools/mkeyes/pe_writer.h"

namespace fixture {

// The tests' temporary folder; a test whose folder cannot be made fails.
class TempDir : public test_support::TempDir {
 public:
  TempDir() {
    if (path().empty()) ADD_FAILURE() << "mkdtemp failed";
  }
};

// Puts the program's path back as it was when the object goes: the path
// belongs to the whole test process, and later tests read the real
// executable's.
class ProgramPathScope {
 public:
  ProgramPathScope() : saved_(kernel::program_path()) {}
  ~ProgramPathScope() { kernel::set_program_path(saved_); }
  ProgramPathScope(const ProgramPathScope&) = delete;
  ProgramPathScope& operator=(const ProgramPathScope&) = delete;

 private:
  std::string saved_;
};

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 32 by 32 icon as drawn: the XOR colour (0x00RRGGBB) and the AND bit of
// every pixel, row by row from the top.
struct Icon {
  std::array<uint32_t, 32 * 32> color{};
  std::array<bool, 32 * 32> transparent{};

  // The icon drawn through its masks over a background pixel.
  uint32_t over(int x, int y, uint32_t background) const {
    const int i = y * 32 + x;
    return ((transparent[i] ? background : 0) ^ color[i]) & 0xFFFFFF;
  }
};

inline uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Decodes the first image of a 32 by 32, 16-colour .ico file.
inline std::optional<Icon> decode_ico(const std::vector<uint8_t>& b) {
  if (b.size() < 22) return std::nullopt;
  const size_t image = le32(b, 18);
  if (image + 40 + 64 + 512 + 128 > b.size()) return std::nullopt;
  if (le32(b, image + 4) != 32 || le32(b, image + 8) != 64) return std::nullopt;
  if ((b[image + 14] | b[image + 15] << 8) != 4) return std::nullopt;
  const size_t palette = image + le32(b, image);
  const size_t xor_bits = palette + 16 * 4;
  const size_t and_bits = xor_bits + 32 * 16;
  Icon icon;
  for (int y = 0; y < 32; ++y) {
    const int row = 31 - y;  // bottom-up
    for (int x = 0; x < 32; ++x) {
      const uint8_t pair = b[xor_bits + row * 16 + x / 2];
      const int index = x % 2 == 0 ? pair >> 4 : pair & 15;
      const size_t q = palette + index * 4;
      icon.color[y * 32 + x] = uint32_t(b[q + 2]) << 16 | b[q + 1] << 8 | b[q];
      icon.transparent[y * 32 + x] = (b[and_bits + row * 4 + x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return icon;
}

// The program's own icon n, from its source file.
inline Icon builtin_icon(int n) {
  const auto icon = decode_ico(
      read_bytes(std::string(OGLET_SOURCE_DIR) + "/resources/icons/" + std::to_string(n) + ".ico"));
  EXPECT_TRUE(icon.has_value()) << "icon " << n;
  return icon.value_or(Icon{});
}

// A 16-colour .ico file: pixel(x, y) gives the colour (0x00RRGGBB) of an
// opaque pixel, or nothing for a transparent one. At most 15 colours.
inline std::vector<uint8_t> make_ico(
    const std::function<std::optional<uint32_t>(int x, int y)>& pixel) {
  std::vector<uint32_t> palette = {0};  // index 0: black, under the transparent pixels
  std::array<uint8_t, 32 * 32> index{};
  std::array<bool, 32 * 32> clear{};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const auto c = pixel(x, y);
      if (!c) {
        clear[y * 32 + x] = true;
        continue;
      }
      size_t k = 1;
      while (k < palette.size() && palette[k] != *c) ++k;
      if (k == palette.size()) palette.push_back(*c);
      index[y * 32 + x] = uint8_t(k);
    }
  }
  EXPECT_LE(palette.size(), 16u);
  palette.resize(16, 0);
  std::vector<uint8_t> b;
  auto put16 = [&](uint32_t v) { b.push_back(v & 255), b.push_back(v >> 8 & 255); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  put16(0), put16(1), put16(1);  // icon directory, one image
  b.push_back(32), b.push_back(32), b.push_back(16), b.push_back(0);
  put16(1), put16(4), put32(40 + 64 + 512 + 128), put32(22);
  put32(40), put32(32), put32(64), put16(1), put16(4);  // bitmap header
  put32(0), put32(512 + 128), put32(0), put32(0), put32(0), put32(0);
  for (uint32_t c : palette)
    b.push_back(c & 255), b.push_back(c >> 8 & 255), b.push_back(c >> 16), b.push_back(0);
  for (int row = 31; row >= 0; --row) {
    for (int x = 0; x < 32; x += 2)
      b.push_back(uint8_t(index[row * 32 + x] << 4 | index[row * 32 + x + 1]));
  }
  for (int row = 31; row >= 0; --row) {
    for (int byte = 0; byte < 4; ++byte) {
      uint8_t bits = 0;
      for (int k = 0; k < 8; ++k) bits = uint8_t(bits << 1 | clear[row * 32 + byte * 8 + k]);
      b.push_back(bits);
    }
  }
  return b;
}

// A plain test picture: an opaque square of one colour in the top left
// quarter, the rest transparent.
inline std::vector<uint8_t> square_ico(uint32_t color) {
  return make_ico([color](int x, int y) -> std::optional<uint32_t> {
    if (x < 16 && y < 16) return color;
    return std::nullopt;
  });
}

// Writes an eye-set module holding the given icons under their numbers.
inline void write_module(const std::string& path,
                         const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& icons) {
  std::vector<mkeyes::IconFile> files;
  for (const auto& [id, bytes] : icons) files.push_back({id, bytes});
  std::string error;
  ASSERT_TRUE(mkeyes::write_module(path, files, error)) << error;
}

}  // namespace fixture
