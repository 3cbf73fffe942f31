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

namespace profile_test {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test. Tests that make thousands of
// writes may ask for one in memory (/dev/shm, where there is one): each
// write's flush to disk would otherwise dominate their run time, and what
// they check (the lock, the rename) is the same there.
class ScratchDir {
 public:
  explicit ScratchDir(bool in_memory = false) {
    const char* base = getenv("TMPDIR");
    std::string root = base && *base ? base : "/tmp";
    if (in_memory && access("/dev/shm", W_OK) == 0) root = "/dev/shm";
    std::string pattern = root + "/oglet-profile-XXXXXX";
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~ScratchDir() {
    std::string command = "rm -rf '" + path_ + "'";
    (void)!system(command.c_str());
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Names in the directory, without "." and "..".
  std::set<std::string> entries() const {
    std::set<std::string> names;
    if (DIR* d = opendir(path_.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.insert(n);
      }
      closedir(d);
    }
    return names;
  }

 private:
  std::string path_;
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
