// load_bitmap.cpp: LoadBitmap, and bitmap objects made from decoded files.
//
// Bitmaps of up to 8 bits per pixel keep their palette and hold indices (see
// Bitmap in objects.h), except that a 1-bit bitmap in black and white
// becomes a monochrome bitmap, as the platform makes one; deeper bitmaps
// become 32-bit colour bitmaps.
#include <memory>

#include "platform/core/out_of_memory.h"
#include "platform/gdi/bmp.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/resources.h"

namespace gdi {

HBITMAP create_bitmap(const BmpImage& image) {
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    return nullptr;
  auto b = std::make_unique<detail::Bitmap>();
  b->surface.width = image.width;
  b->surface.height = image.height;
  b->surface.pixels.resize(image.pixels.size());
  const std::vector<uint32_t>& palette = image.palette;
  bool black_and_white = image.bit_count == 1 && palette.size() == 2;
  for (uint32_t c : palette) black_and_white &= c == 0 || c == 0xFFFFFF;
  uint32_t* out = b->surface.pixels.data();
  if (black_and_white) {
    b->monochrome = true;
    for (size_t i = 0; i < image.pixels.size(); ++i)
      out[i] = 0xFF000000u | palette[image.pixels[i] & 1];
  } else if (!palette.empty()) {
    // The palette is a power of two long, so masking keeps every index in it.
    const uint32_t mask = uint32_t(palette.size() - 1);
    if (palette.size() & mask) return nullptr;
    b->palette = palette;
    for (size_t i = 0; i < image.pixels.size(); ++i)
      out[i] = 0xFF000000u | (image.pixels[i] & mask);
  } else {
    for (size_t i = 0; i < image.pixels.size(); ++i) out[i] = 0xFF000000u | image.pixels[i];
  }
  return reinterpret_cast<HBITMAP>(detail::add_bitmap(std::move(b)));
}

}  // namespace gdi

// A packed bitmap starts with its info header, a whole file with "BM".
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  return core::unless_out_of_memory<HBITMAP>(nullptr, [&]() -> HBITMAP {
    const uint8_t* data;
    size_t size;
    if (!kernel::find_resource_bytes(instance, kernel::kRtBitmap, name, data, size)) return nullptr;
    gdi::BmpImage image;
    bool decoded = size >= 2 && data[0] == 'B' && data[1] == 'M'
                       ? gdi::decode_bmp_file(data, size, image)
                       : gdi::decode_packed_bmp(data, size, image);
    return decoded ? gdi::create_bitmap(image) : nullptr;
  });
}
