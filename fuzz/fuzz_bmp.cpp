// Fuzzer for bitmap files and packed bitmaps: headers, colour tables, masks
// and rows, on any bytes. A decoded image must be as large as it says and
// hold only values its depth allows.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/bmp.h"

namespace {

void check(const gdi::BmpImage& image) {
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    __builtin_trap();
  if (image.bit_count <= 8) {
    if (image.palette.size() != (size_t(1) << image.bit_count)) __builtin_trap();
    for (uint32_t v : image.pixels)
      if (v >= image.palette.size()) __builtin_trap();
  } else {
    for (uint32_t v : image.pixels)
      if (v > 0xFFFFFF) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gdi::BmpImage image;
  if (gdi::decode_bmp_file(data, size, image)) check(image);
  gdi::BmpImage packed;
  if (gdi::decode_packed_bmp(data, size, packed)) check(packed);
  return 0;
}
