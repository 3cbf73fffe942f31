// modules_file.h: finding and reading a module's file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kernel {

// Module files larger than this are not read (LoadLibrary gives 8).
constexpr size_t kMaxModuleFileSize = size_t(64) << 20;

// Error codes as LoadLibrary gives them; all are below 32.
enum ModuleError : int {
  kModuleFileNotFound = 2,
  kModulePathNotFound = 3,
  kModuleAccessDenied = 5,  // also: not a regular file (a directory, a device, a FIFO)
  kModuleNoMemory = 8,      // also: larger than kMaxModuleFileSize
  kModuleBadFormat = 11,
};

// The file that a LIBRARY name means. An absolute path is walked from the
// root, a relative one from the program's directory, and each part of it
// that names no file exactly is matched against the directory's entries with
// A to Z folded (files written as ICONS.DLL often live as icons.dll).
// When several entries match, the first in byte order is taken, so the choice
// is the same on every run. 0, or an error code.
int find_module_file(const char* name, std::string& path);

// Reads the whole of a regular file, opened without blocking (a FIFO or a
// device is refused without waiting on it). 0, or an error code; with why,
// also the reason in words for a user ("Permission denied", "not a
// module"), the system's own where it gave one.
int read_module_file(const std::string& path, std::vector<uint8_t>& bytes,
                     std::string* why = nullptr);

// The reason in words for an error code of LoadLibrary's, for a user.
std::string module_error_text(int error);

}  // namespace kernel
