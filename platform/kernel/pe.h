// pe.h: reading the resource directory of a PE image (32- and 64-bit).
//
// Only the headers, the section table and the resource tree are read; the
// image is never mapped as code. Every offset and size is checked against the
// bytes given and the section it falls in, the tree is walked to its fixed
// depth of three (type, name, language), a directory reached twice (a loop,
// or two entries sharing one) is refused, and the number of entries looked at
// is bounded, so no file, however made, makes the reader run long or read
// outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kernel::pe {

struct Resource {
  uint16_t type = 0;
  bool numbered = true;
  uint16_t id = 0;
  std::string name;  // UTF-8, as stored (not folded), when not numbered
  uint16_t language = 0;
  size_t offset = 0;  // of the data in the file
  size_t size = 0;
};

// Entries looked at in one tree, and characters in a resource's name, at
// most; a tree beyond either is refused. Together they bound what a file can
// make the reader hold.
constexpr size_t kMaxTreeEntries = 16384;
constexpr size_t kMaxNameLength = 256;

// The resources of the given (numbered) types that the image holds. A valid
// image without a resource directory gives an empty list. False when the
// bytes are not a PE image, or any header, section or part of the walked tree
// lies outside the file or about its sizes.
bool read_resources(const uint8_t* data, size_t size, const std::vector<uint16_t>& types,
                    std::vector<Resource>& resources);

// Appends one UTF-16 unit of a resource's name to name as UTF-8. Names are
// plain text: a surrogate, paired or not, becomes '?'. Compiled resource
// files (res.h) spell names the same way.
void append_name_unit(std::string& name, uint32_t unit);

}  // namespace kernel::pe
