// module_test_fixtures.h: files and modules for the icon and module tests.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/mkeyes/pe_writer.h"

namespace fixtures {

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The built-in picture for an offset, as the source tree holds it.
inline std::vector<uint8_t> builtin_ico(int number) {
  return read_file(std::string(OGLET_SOURCE_DIR) + "/resources/icons/" + std::to_string(number) +
                   ".ico");
}

// A module whose icon id + k is the built-in picture 200 + offsets[k].
inline std::vector<uint8_t> module_of(const std::vector<std::pair<uint16_t, int>>& icons,
                                      bool wide = false) {
  std::vector<mkeyes::IconFile> files;
  for (auto& [id, picture] : icons) files.push_back({id, builtin_ico(200 + picture)});
  std::vector<uint8_t> module;
  std::string error;
  if (!mkeyes::build_module(files, module, error, wide)) {
    std::fprintf(stderr, "module_of: %s\n", error.c_str());
    std::abort();
  }
  return module;
}

using TempDir = test_support::TempDir;

}  // namespace fixtures
