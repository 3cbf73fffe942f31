// pe_writer.h: writes eye-set modules, resource-only 32-bit PE libraries.
//
// The module has one section, .rsrc, holding one icon resource for each
// image of each .ico file and one group icon per file under the number given
// for it. Headers, alignments and the checksum are what resource tools and
// loaders expect of such a library; it has no code and no entry point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkeyes {

struct IconFile {
  uint16_t id = 0;             // the group icon's number, 1 to 65535
  std::vector<uint8_t> bytes;  // the contents of an .ico file
};

// The module's bytes, or false with a one-line reason (a bad .ico file, a
// number given twice or 0). wide makes a 64-bit (PE32+) library instead.
bool build_module(const std::vector<IconFile>& icons, std::vector<uint8_t>& module,
                  std::string& error, bool wide = false);

// Writes a module file; the file appears whole or not at all.
bool write_module(const std::string& path, const std::vector<IconFile>& icons, std::string& error,
                  bool wide = false);

}  // namespace mkeyes
