// Fuzzer for eye-set modules: the PE headers and resource tree, the index of
// group icons made from them, and every icon taken from the module. Nothing
// may be left alive once the module and its icons are released.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/diag.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/modules.h"
#include "platform/win.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  HINSTANCE module = kernel::load_module_image(bytes, "/fuzz/eyes.dll");
  if (reinterpret_cast<uintptr_t>(module) < 32) return 0;
  // mkeyes numbers groups as given; seeds use 1 to 3 and 300 to 303.
  for (int id : {1, 2, 3, 300, 301, 302, 303}) {
    HICON icon = LoadIcon(module, MAKEINTRESOURCE(id));
    if (!icon) continue;
    const gdi::IconImage* image = gdi::icon_image(icon);
    if (!image || image->xor_rgb.size() != size_t(image->width) * image->height) __builtin_trap();
    DestroyIcon(icon);
  }
  if (HICON named = LoadIcon(module, "FACE")) DestroyIcon(named);
  FreeLibrary(module);
  if (diag::live_objects(core::Kind::module) != 0 || diag::live_objects(core::Kind::icon) != 0)
    __builtin_trap();
  return 0;
}
