// icon_file.cpp: a small .ico reader and writer for tests.
#include "tests/e2e/icon_file.h"

#include "tests/e2e/xserver.h"

namespace e2e {
namespace {

// Reads from the last byte down, so the bytes 28 01 give 0x0128. The index is unchecked: callers
// must know that at + bytes lies inside b.
uint32_t le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

void put(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::vector<uint32_t> icon_over(const std::string& path, uint32_t background, int& width,
                                int& height) {
  std::string b = read_file(path);
  width = height = 0;
  // 22 bytes are the 6-byte file header plus the first 16-byte directory entry, whose last field,
  // at 18, is the image's offset.
  if (b.size() < 22 || le(b, 2, 2) != 1 || le(b, 4, 2) == 0) return {};
  size_t at = le(b, 18, 4);
  if (at + 40 > b.size()) return {};
  int w = static_cast<int>(le(b, at + 4, 4));
  // The stored height counts colour and mask rows together: 64 for a 32-row icon.
  int h = static_cast<int>(le(b, at + 8, 4)) / 2;
  int bits = static_cast<int>(le(b, at + 14, 2));
  uint32_t used = le(b, at + 32, 4);
  if (w <= 0 || h <= 0 || w > 256 || h > 256) return {};
  // A zero count means the full palette, 16 entries at 4 bits; deeper images are read without one.
  size_t colours = bits <= 8 ? (used ? used : (1u << bits)) : 0;
  size_t palette = at + le(b, at, 4);
  size_t xor_at = palette + colours * 4;
  // Rows are padded to whole 32-bit words: 33 pixels at 1 bit take 8 bytes.
  size_t xor_row = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  size_t and_at = xor_at + xor_row * h;
  size_t and_row = ((static_cast<size_t>(w) + 31) / 32) * 4;
  // The mask comes last, so this check also bounds the palette and colour rows that the loops
  // index unchecked.
  if (and_at + and_row * h > b.size()) return {};
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    size_t row = xor_at + xor_row * (h - 1 - y);  // rows are stored bottom-up
    size_t mask_row = and_at + and_row * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t colour = 0;
      if (bits <= 8) {
        size_t bit = static_cast<size_t>(x) * bits;
        unsigned byte = static_cast<unsigned char>(b[row + bit / 8]);
        // The leftmost pixel sits in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        colour = index < colours ? le(b, palette + index * 4, 3) : 0;
      } else {
        colour = le(b, row + static_cast<size_t>(x) * (bits / 8), 3);
      }
      bool keep = (static_cast<unsigned char>(b[mask_row + x / 8]) >> (7 - x % 8)) & 1;
      out[static_cast<size_t>(y) * w + x] = keep ? (background ^ colour) : colour;
    }
  }
  // Set only on success; every earlier return leaves both at 0.
  width = w;
  height = h;
  return out;
}

// Needs at least 1024 entries in opaque, top row first; the size is not checked.
std::string make_icon(uint32_t colour, const std::vector<bool>& opaque) {
  std::string b;
  put(b, 0, 2), put(b, 1, 2), put(b, 1, 2);
  const uint32_t image_size = 40 + 16 * 4 + 32 * 16 + 32 * 4;
  b += static_cast<char>(32), b += static_cast<char>(32), b += static_cast<char>(16), b += '\0';
  put(b, 1, 2), put(b, 4, 2), put(b, image_size, 4), put(b, 22, 4);
  put(b, 40, 4), put(b, 32, 4), put(b, 64, 4), put(b, 1, 2), put(b, 4, 2);
  put(b, 0, 4), put(b, 32 * 16 + 32 * 4, 4), put(b, 0, 4), put(b, 0, 4), put(b, 16, 4),
      put(b, 0, 4);
  // Entry 0 stays black, so that XOR under a set mask bit leaves the background unchanged.
  for (int i = 0; i < 16; ++i) put(b, i == 1 ? (colour & 0xFFFFFF) : 0, 4);
  for (int y = 31; y >= 0; --y) {
    for (int x = 0; x < 32; x += 2) {
      unsigned hi = opaque[y * 32 + x] ? 1 : 0, lo = opaque[y * 32 + x + 1] ? 1 : 0;
      b += static_cast<char>((hi << 4) | lo);
    }
  }
  for (int y = 31; y >= 0; --y) {
    for (int x = 0; x < 32; x += 8) {
      unsigned byte = 0;
      for (int k = 0; k < 8; ++k) byte |= (opaque[y * 32 + x + k] ? 0u : 1u) << (7 - k);
      b += static_cast<char>(byte);
    }
  }
  return b;
}

}  // namespace e2e
