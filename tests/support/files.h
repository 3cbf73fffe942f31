// files.h: what the tests ask of a file on disk.
#pragma once

#include <sys/stat.h>

#include <string>

namespace test_support {

// The permission bits of a file, 0 when there is none.
inline mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Whether anything has the name, a dangling link included.
inline bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace test_support
