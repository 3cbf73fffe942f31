// module_file.cpp: GetModuleFileName, the file a program or module came from.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/kernel/instance.h"
#include "platform/kernel/modules.h"
#include "platform/win.h"

// Until the module loader is linked in, no handle but the program's names a
// file; the loader's definition replaces this one.
__attribute__((weak)) bool kernel::module_file_name(HINSTANCE, std::string&) { return false; }

int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  std::string path;
  // A null handle names the running program, as it does for the 32-bit form.
  if (!instance || instance == kernel::program_instance()) {
    path = kernel::program_path();
  } else if (!kernel::module_file_name(instance, path)) {
    return 0;
  }
  size_t n = std::min(path.size(), size_t(size - 1));
  memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return int(n);
}
