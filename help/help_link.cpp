// help_link.cpp: the name a viewer holds for its file, and where a help
// file's name leads.
#include "help/help_link.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/oglet_ext.h"

namespace help {

std::string help_link_name(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(path, error);
  // A path that does not resolve is hashed as it stands.
  const std::string text = error ? path : canonical.string();
  // FNV-1a, 64 bits: short and stable, and a different file gives a
  // different name.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("help-") + digits;
}

std::string help_file_path(const char* name) {
  std::string path(256, '\0');
  for (;;) {
    int length = OgletFindFile(name, path.data(), int(path.size()));
    if (length < int(path.size())) {
      path.resize(size_t(length));
      return path;
    }
    path.assign(size_t(length) + 1, '\0');
  }
}

}  // namespace help
