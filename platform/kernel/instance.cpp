// instance.cpp: the program instance and the executable's path.
#include "platform/kernel/instance.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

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

std::string program_directory() {
  const std::string& path = program_path();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace kernel
