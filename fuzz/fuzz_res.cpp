// Fuzzer for the program's compiled resource file: the entries of the .res,
// the index of icons and resources made from them (the same one modules
// use), and what the program takes from it: icons by number and name,
// bitmaps, dialog templates and the version strings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/diag.h"
#include "platform/gdi/bmp.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/resources.h"
#include "platform/win.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The layer keeps the registered bytes for the run; a copy of its own
  // outlives this call's input until the next one replaces it.
  static std::vector<uint8_t> held;
  held.assign(data, data + size);
  kernel::register_program_resource_file(held.data(), held.size());
  HINSTANCE program = kernel::program_instance();
  // The seeds' icons are 200 to 213.
  for (int id : {1, 200, 201, 213}) {
    HICON icon = LoadIcon(program, MAKEINTRESOURCE(id));
    if (!icon) continue;
    const gdi::IconImage* image = gdi::icon_image(icon);
    if (!image || image->xor_rgb.size() != size_t(image->width) * image->height) __builtin_trap();
    DestroyIcon(icon);
  }
  if (HICON named = LoadIcon(program, "FACE")) DestroyIcon(named);
  const uint8_t* bytes;
  size_t length;
  if (kernel::find_resource_bytes(program, kernel::kRtBitmap, "ABOUT_", bytes, length)) {
    gdi::BmpImage image;
    gdi::decode_packed_bmp(bytes, length, image);
  }
  for (int id : {102, 119})
    if (kernel::find_resource_bytes(program, kernel::kRtDialog, MAKEINTRESOURCE(id), bytes, length))
      if (length && !bytes) __builtin_trap();
  for (const char* key : {"ProductVersion", "ProductName", "FileDescription"})
    kernel::program_version_string(key);
  if (diag::live_objects(core::Kind::icon) != 0) __builtin_trap();
  return 0;
}
