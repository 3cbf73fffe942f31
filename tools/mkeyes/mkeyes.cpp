// mkeyes: makes an eye-set module from .ico files.
//
//   mkeyes [--64] OUT.DLL ID=FILE.ico [ID=FILE.ico ...]
//
// --64 writes a 64-bit (PE32+) library; the default is 32-bit (PE32).
// Each FILE.ico becomes group icon ID of the module (all of its images, so
// a file with several sizes keeps them all). An eye set whose RESOURCE is 300
// holds its pictures as icons 300 (offset 0) to 313 or 317.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/mkeyes/pe_writer.h"

namespace {

constexpr std::streamoff kMaxIconFile = 16 << 20;

int usage() {
  std::fprintf(stderr, "usage: mkeyes [--64] OUT.DLL ID=FILE.ico [ID=FILE.ico ...]\n");
  return 2;
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxIconFile) return false;
  bytes.resize(size_t(size));
  in.seekg(0);
  return bool(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// Whether an .ico file's directory lists a 32 by 32 image, the size an eye
// set is shown at (0 in a size byte means 256).
bool has_icon_size(const std::vector<uint8_t>& b) {
  if (b.size() < 6) return false;
  size_t count = b[4] | (b[5] << 8);
  for (size_t i = 0; i < count && 6 + i * 16 + 16 <= b.size(); ++i)
    if (b[6 + i * 16] == 32 && b[6 + i * 16 + 1] == 32) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool wide = argc > 1 && std::string(argv[1]) == "--64";
  int first = wide ? 2 : 1;
  if (argc < first + 2) return usage();
  std::vector<mkeyes::IconFile> icons;
  for (int i = first + 1; i < argc; ++i) {
    std::string arg = argv[i];
    size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size()) return usage();
    const std::string number = arg.substr(0, eq);
    char* end = nullptr;
    unsigned long id = std::strtoul(number.c_str(), &end, 10);
    if (*end || number[0] < '0' || number[0] > '9' || id == 0 || id > 65535) {
      std::fprintf(stderr, "mkeyes: %s: the number must be 1 to 65535\n", arg.c_str());
      return 2;
    }
    mkeyes::IconFile icon;
    icon.id = uint16_t(id);
    std::string file = arg.substr(eq + 1);
    if (!read_file(file, icon.bytes)) {
      std::fprintf(stderr, "mkeyes: cannot read %s\n", file.c_str());
      return 1;
    }
    if (!has_icon_size(icon.bytes))
      std::fprintf(stderr, "mkeyes: warning: %s has no 32x32 image; it will be scaled\n",
                   file.c_str());
    icons.push_back(std::move(icon));
  }
  std::string error;
  if (!mkeyes::write_module(argv[first], icons, error, wide)) {
    std::fprintf(stderr, "mkeyes: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
