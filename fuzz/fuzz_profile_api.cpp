// fuzz_profile_api.cpp: any bytes as a settings file, read through the public
// calls with buffers of every small size. Each buffer is allocated at its
// exact size, so the address sanitizer sees any byte written past it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

const std::string& scratch_file() {
  static const std::string path = [] {
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/oglet-fuzz-" + std::to_string(getpid()) + ".ini";
  }();
  static const bool cleanup = [] {
    atexit([] { unlink(path.c_str()); });
    return true;
  }();
  (void)cleanup;
  return path;
}

// Reads into a buffer of exactly size bytes; the result must fit it.
int read_exact(const char* section, const char* key, int size, std::vector<char>& out) {
  std::vector<char> buffer(static_cast<size_t>(size));
  int n =
      GetPrivateProfileString(section, key, "dflt  ", buffer.data(), size, scratch_file().c_str());
  check(n >= 0 && n < size);
  out = buffer;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(scratch_file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::vector<char> list;
  int full = read_exact(nullptr, nullptr, 1 << 16, list);
  for (int s = 1; s <= 24; ++s) {
    std::vector<char> cut;
    int n = read_exact(nullptr, nullptr, s, cut);
    // A cut list ends with two NULs and says size - 2; a whole one is a
    // prefix of the full list.
    if (n == s - 2 && full > s - 2)
      check(s < 2 || (cut[size_t(s - 2)] == 0 && cut[size_t(s - 1)] == 0));
  }
  // Every listed section and its keys read back, at every small size.
  for (size_t at = 0; at < size_t(full) && list[at]; at += strlen(&list[at]) + 1) {
    std::string section = &list[at];
    std::vector<char> keys;
    int nk = read_exact(section.c_str(), nullptr, 1 << 16, keys);
    for (size_t k = 0; k < size_t(nk) && keys[k]; k += strlen(&keys[k]) + 1) {
      std::string key = &keys[k];
      std::vector<char> value;
      for (int s = 1; s <= 8; ++s) read_exact(section.c_str(), key.c_str(), s, value);
      GetPrivateProfileInt(section.c_str(), key.c_str(), 7, scratch_file().c_str());
    }
  }
  // A header ends at its first ']', so no file can hold a section whose
  // name has one: the default must come back, trimmed and cut to size.
  std::vector<char> missing;
  check(read_exact("no]ne", "k", 5, missing) == 4 && strcmp(missing.data(), "dflt") == 0);
  return 0;
}
