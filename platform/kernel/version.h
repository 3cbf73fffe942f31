// version.h: reading strings from a version resource.
//
// A version resource is a tree of nodes, each its length, the length of its
// value, its kind (text or binary), a UTF-16 key and then its value and its
// children, all aligned to four bytes: the root "VS_VERSION_INFO" holds the
// fixed file information and, among its children, "StringFileInfo", whose
// children are string tables (one per language and code page) of key and
// value pairs. The reader checks every length against the bytes given and
// the node that holds it, and goes no deeper than the strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kernel {

// The value of key (A to Z folded) in the first string table that has it,
// as UTF-8. False when the bytes are not a version resource or no table
// holds the key.
bool read_version_string(const uint8_t* data, size_t size, const std::string& key,
                         std::string& value);

}  // namespace kernel
