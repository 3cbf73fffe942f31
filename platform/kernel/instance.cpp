// instance.cpp: the program instance and the executable's path.
#include "platform/kernel/instance.h"

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kernel {
namespace {

std::string& stored_path() {
  static std::string path = [] {
    char buffer[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
  }();
  return path;
}

}  // namespace

// A fixed value above 32, apart from every handle table's range (those carry
// their kind in the top bits).
HINSTANCE program_instance() { return reinterpret_cast<HINSTANCE>(uintptr_t(0x4000)); }

const std::string& program_path() { return stored_path(); }

void set_program_path(const std::string& path) { stored_path() = path; }

namespace {

std::string& stored_name() {
  static std::string name;
  return name;
}

}  // namespace

std::string program_name() {
  if (!stored_name().empty()) return stored_name();
  const std::string& path = program_path();
  return path.substr(path.rfind('/') + 1);
}

void set_program_name(const std::string& name) { stored_name() = name; }

std::string absolute_path(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return path;
  std::string base(cwd);
  if (base.back() != '/') base.push_back('/');
  return base + (path.compare(0, 2, "./") == 0 ? path.substr(2) : path);
}

std::string program_directory() {
  const std::string& path = program_path();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string file_key(const char* prefix, const std::string& path) {
  std::string canonical = path;
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    canonical = resolved;
    std::free(resolved);
  }
  // FNV-1a, 64 bits: short and stable, and a different file gives a
  // different name.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : canonical) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(prefix) + digits;
}

}  // namespace kernel
