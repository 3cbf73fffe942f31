// modules.cpp: eye-set modules opened as resource data only (glue.h).
#define OGLET_WIN32_GLUE
#include <windows.h>

#include <string>

#include "platform/win32/glue.h"
#include "platform/win32/glue_internal.h"

HMODULE OgletLoadModule(LPCSTR name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  const std::string path = win32::beside_program(name);
  // Mapped as an image for its resources, never prepared to run: no entry
  // point is called, nothing it imports is loaded, and its machine type does
  // not matter.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) win32::note_load_failure(path, GetLastError());
  return module;
}
