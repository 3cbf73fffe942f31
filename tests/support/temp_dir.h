// temp_dir.h: a fresh folder of a test's own, removed with all in it when
// the object goes: the one temporary-folder helper of every test suite.
// It lies under $TMPDIR (else /tmp), or in memory (/dev/shm) when asked and
// the machine has one: tests of many writes use that, as each write's flush
// to disk would otherwise be what they measure. path() is empty when no
// folder could be made.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

class TempDir {
 public:
  explicit TempDir(bool in_memory = false) {
    const char* base = getenv("TMPDIR");
    std::string root = base && *base ? base : "/tmp";
    if (in_memory && access("/dev/shm", W_OK) == 0) root = "/dev/shm";
    std::string pattern = root + "/oglet-test-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return file(name); }

 private:
  std::string path_;
};

}  // namespace test_support
