// files.cpp: the program's folder, names beside it, and folder attributes
// that say whether the user may write there (glue.h).
#define OGLET_WIN32_GLUE
#include <windows.h>

#include <string>

#include "platform/win32/glue.h"
#include "platform/win32/glue_internal.h"

namespace win32 {

std::string program_folder() {
  // The longest path the interface has, so a deep folder is never cut.
  std::string path(32768, '\0');
  const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string beside_program(const char* name) {
  const bool drive = ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':';
  if (drive || name[0] == '\\' || name[0] == '/') return name;
  return program_folder() + name;
}

}  // namespace win32

namespace {

// A file made and at once deleted, named so that no copy of the program
// running at the same moment picks the same one.
bool may_make_files_in(const std::string& folder) {
  std::string probe = folder;
  if (!probe.empty() && probe.back() != '\\' && probe.back() != '/') probe += '\\';
  probe += "~oglet-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount()) + ".tmp";
  HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

DWORD OgletGetFileAttributes(LPCSTR path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return attributes;
  return may_make_files_in(path) ? attributes : attributes | FILE_ATTRIBUTE_READONLY;
}
