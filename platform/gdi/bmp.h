// bmp.h: decoding bitmap files and the packed bitmaps that resources hold.
//
// A bitmap file is a 14-byte file header ("BM", sizes, the offset of the
// pixel rows) followed by a packed bitmap: an info header, its colour table
// and the rows. A bitmap resource is the packed bitmap alone. Both are read
// here with every size and offset checked against the bytes given: the
// header kinds are the 12-byte core header and the 40, 52, 56, 108 and
// 124-byte info headers; 1, 4, 8, 16, 24 and 32 bits per pixel, rows bottom
// up or top down, uncompressed, with bit-field masks for 16 and 32 bits.
// Anything else (run-length or embedded compressed images, planes other than
// 1, sizes beyond the bounds below, rows that end past the data) is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gdi {

struct BmpImage {
  int width = 0;
  int height = 0;
  int bit_count = 0;  // as stored
  // Up to 8 bits per pixel: 1 << bit_count colours, 0x00RRGGBB, the entries
  // the file leaves out black. Empty for deeper images.
  std::vector<uint32_t> palette;
  // width * height values, top row first: palette indices up to 8 bits per
  // pixel, else 0x00RRGGBB.
  std::vector<uint32_t> pixels;
};

// Bitmaps larger than this on a side, or in all, are refused, so a header
// cannot make the decoder reserve more than 256 MiB.
constexpr int kMaxBmpSide = 32768;
constexpr int64_t kMaxBmpPixels = int64_t(1) << 26;

// A whole bitmap file. False, leaving image as it was, when it is not one
// that decodes.
bool decode_bmp_file(const uint8_t* data, size_t size, BmpImage& image);

// A packed bitmap: header, colour table (and masks), then the rows at once.
bool decode_packed_bmp(const uint8_t* data, size_t size, BmpImage& image);

}  // namespace gdi
