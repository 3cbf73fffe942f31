// profile_test_util.h: a scratch directory and whole-file helpers for the
// settings file tests.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace profile_test {

// The tests' temporary folder (see temp_dir.h), which a test fails
// without; the settings file tests also read what it holds.
class ScratchDir : public test_support::TempDir {
 public:
  explicit ScratchDir(bool in_memory = false) : TempDir(in_memory) { EXPECT_FALSE(path().empty()); }

  // Names in the directory, without "." and "..".
  std::set<std::string> entries() const {
    std::set<std::string> names;
    if (DIR* d = opendir(path().c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.insert(n);
      }
      closedir(d);
    }
    return names;
  }
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace profile_test
