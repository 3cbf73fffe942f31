// Fuzzer for icon files and icon images: the directory, the choice of image
// and its decoding, on any bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/kernel/ico.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes as a whole .ico file.
  kernel::IconFamily family;
  if (kernel::parse_ico_file(data, size, family.candidates)) {
    auto image = kernel::family_image(family);
    if (image && (image->and_mask.size() != 32 * 32 || image->xor_rgb.size() != 32 * 32))
      __builtin_trap();
  }
  // The same bytes as one image, at the icon size and at odd sizes.
  gdi::IconImage image;
  gdi::decode_icon_dib(data, size, 32, 32, image);
  if (size > 0) gdi::decode_icon_dib(data, size, 1 + data[0] % 48, 1 + data[size - 1] % 48, image);
  std::vector<uint16_t> ids;
  kernel::parse_group_icon(data, size, ids);
  return 0;
}
