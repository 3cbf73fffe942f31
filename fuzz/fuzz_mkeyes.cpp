// Fuzzer for mkeyes's reading of the user's .ico files: the directory and
// the images it points at, made into a module (32-bit and 64-bit), which is
// then opened the way the program opens an eye set. Nothing may be left
// alive once the module and its icons are released.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/diag.h"
#include "platform/kernel/modules.h"
#include "platform/win.h"
#include "tools/mkeyes/pe_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<mkeyes::IconFile> icons(1);
  icons[0].id = 1;
  icons[0].bytes.assign(data, data + size);
  for (bool wide : {false, true}) {
    std::vector<uint8_t> module_bytes;
    std::string error;
    if (!mkeyes::build_module(icons, module_bytes, error, wide)) {
      if (error.empty()) __builtin_trap();
      continue;
    }
    HINSTANCE module = kernel::load_module_image(module_bytes, "/fuzz/eyes.dll");
    if (reinterpret_cast<uintptr_t>(module) < 32) continue;
    if (HICON icon = LoadIcon(module, MAKEINTRESOURCE(1))) DestroyIcon(icon);
    FreeLibrary(module);
  }
  if (diag::live_objects(core::Kind::module) != 0 || diag::live_objects(core::Kind::icon) != 0)
    __builtin_trap();
  return 0;
}
