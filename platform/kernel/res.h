// res.h: reading a compiled resource file (.res), the form in which resource
// compilers write a resource script and in which the program carries its own
// resources.
//
// A .res file is a run of entries, each a header (data size, header size,
// type and name as a number or a UTF-16 string, data version, flags,
// language, version, characteristics) followed by its data, both padded to
// four bytes; the first entry is an empty one that marks the 32-bit form.
// Every size and offset is checked against the bytes given, and the number of
// entries and the length of names are bounded as for modules, so no file
// makes the reader run long or read outside the buffer. The entries come out
// in the shape the module reader gives, so both go through one index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kernel/pe.h"

namespace kernel::res {

// The resources of the given (numbered) types, offsets into data. False when
// the bytes are not a 32-bit resource file, or any entry lies outside them
// or about its sizes.
bool read_resources(const uint8_t* data, size_t size, const std::vector<uint16_t>& types,
                    std::vector<pe::Resource>& resources);

}  // namespace kernel::res
