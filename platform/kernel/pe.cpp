// pe.cpp: the PE headers, section table and resource tree, read with checks.
#include "platform/kernel/pe.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/text.h"

namespace kernel::pe {
namespace {

// Turns the bytes of a PE image into a flat list of the wanted resources, each with its place in
// the file. read_resources makes a fresh Reader for each call and runs headers first, because walk
// depends on the section list and the tree range it records. walk then descends by type, name and
// language, with directory checking each table, entry_name decoding names and map turning image
// addresses into file offsets. A failure at any step leaves the caller an empty list.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Built byte by byte, low byte first, so p needs no alignment: 00 10 00 00 reads as 0x1000. The
// caller has already checked that the four bytes exist.
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint16_t kMagic32 = 0x10B;
constexpr uint16_t kMagic64 = 0x20B;
constexpr size_t kMaxSections = 96;
constexpr size_t kResourceDirectory = 2;  // index in the optional header's data directories
// In an entry's first field this bit marks a name offset instead of a number; in its second field,
// a subdirectory instead of a data entry.
constexpr uint32_t kHighBit = 0x80000000u;

struct Section {
  uint64_t address, raw_size, raw_offset;
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool headers(bool& has_tree);
  bool walk(const std::vector<uint16_t>& types, std::vector<Resource>& out);

 private:
  // A range of the tree, given as an offset from its base.
  bool in_tree(uint64_t offset, uint64_t length) const {
    // Compares with what is left after offset, so no sum can wrap. In a tree of 100 bytes, offset
    // 96 allows a length of 4 but not 5.
    return offset <= tree_size_ && length <= tree_size_ - offset;
  }
  // Does no checking itself; the range must have passed in_tree first.
  const uint8_t* tree(uint64_t offset) const { return data_ + tree_offset_ + offset; }
  bool map(uint64_t rva, uint64_t length, size_t& offset) const;
  bool directory(uint32_t offset, const uint8_t*& entries, size_t& count);
  bool entry_name(uint32_t field, Resource& r) const;

  const uint8_t* data_;
  size_t size_;
  std::vector<Section> sections_;
  uint64_t tree_offset_ = 0, tree_size_ = 0;
  // Shared by every directory of one walk, not renewed for each.
  size_t budget_ = kMaxTreeEntries;
  std::unordered_set<uint32_t> seen_;
};

bool Reader::headers(bool& has_tree) {
  has_tree = false;
  if (!data_ || size_ < 64 || data_[0] != 'M' || data_[1] != 'Z') return false;
  uint64_t pe = u32(data_ + 0x3C);
  // 24 is the four signature bytes plus the 20-byte COFF header.
  if (pe + 24 > size_) return false;
  const uint8_t* sig = data_ + pe;
  if (sig[0] != 'P' || sig[1] != 'E' || sig[2] != 0 || sig[3] != 0) return false;
  const uint8_t* coff = sig + 4;
  size_t section_count = u16(coff + 2);
  uint64_t optional_size = u16(coff + 16);
  uint64_t optional = pe + 24;
  if (optional + optional_size > size_ || optional_size < 2) return false;
  const uint8_t* opt = data_ + optional;
  uint64_t count_at, directories_at;
  switch (u16(opt)) {
    case kMagic32:
      count_at = 92, directories_at = 96;
      break;
    case kMagic64:
      count_at = 108, directories_at = 112;
      break;
    default:
      return false;
  }
  if (optional_size < directories_at) return false;
  uint64_t directory_count = u32(opt + count_at);
  // The directories must fit in the optional header: 16 of them in a 32-bit image need 96 + 16 * 8
  // = 224 bytes.
  if (directories_at + directory_count * 8 > optional_size) return false;

  if (section_count > kMaxSections) return false;
  uint64_t table = optional + optional_size;
  if (table + section_count * 40 > size_) return false;
  for (size_t i = 0; i < section_count; ++i) {
    const uint8_t* s = data_ + table + i * 40;
    Section section{u32(s + 12), u32(s + 16), u32(s + 20)};
    // A section without raw data takes no file space, so its offset is not checked.
    if (section.raw_size && section.raw_offset + section.raw_size > size_) return false;
    sections_.push_back(section);
  }

  if (directory_count <= kResourceDirectory) return true;
  const uint8_t* entry = opt + directories_at + kResourceDirectory * 8;
  uint32_t rva = u32(entry), length = u32(entry + 4);
  if (rva == 0 || length == 0) return true;
  // The tree is read from its base to the end of the section that holds it,
  // and no further than the size the header gives it.
  for (const Section& s : sections_) {
    if (rva < s.address || rva - s.address >= s.raw_size) continue;
    // With a section at address 0x1000, raw offset 0x400 and raw size 0x200, an rva of 0x1080 puts
    // the tree at 0x480 with at most 0x180 bytes.
    tree_offset_ = s.raw_offset + (rva - s.address);
    tree_size_ = std::min<uint64_t>(s.raw_size - (rva - s.address), length);
    has_tree = true;
    return true;
  }
  // The header names a tree, but no section's raw data holds its start.
  return false;
}

bool Reader::map(uint64_t rva, uint64_t length, size_t& offset) const {
  for (const Section& s : sections_) {
    // Unlike the test in headers, this lets an address sit exactly at the end of the raw data,
    // where only a length of zero then fits.
    if (rva < s.address || rva - s.address > s.raw_size) continue;
    if (length > s.raw_size - (rva - s.address)) continue;
    offset = size_t(s.raw_offset + (rva - s.address));
    return true;
  }
  return false;
}

bool Reader::directory(uint32_t offset, const uint8_t*& entries, size_t& count) {
  // The insert fails for an offset already visited.
  if (!in_tree(offset, 16) || !seen_.insert(offset).second) return false;
  const uint8_t* head = tree(offset);
  // Named and numbered entries are counted separately but stored in one run of 8-byte entries.
  count = size_t(u16(head + 12)) + u16(head + 14);
  if (count > budget_ || !in_tree(uint64_t(offset) + 16, uint64_t(count) * 8)) return false;
  budget_ -= count;
  entries = head + 16;
  return true;
}

bool Reader::entry_name(uint32_t field, Resource& r) const {
  if (!(field & kHighBit)) {
    r.numbered = true;
    r.id = uint16_t(field);
    return true;
  }
  // The offset counts from the tree's base and leads to a 16-bit length in UTF-16 units, not
  // bytes, hence the doubling below.
  uint64_t at = field & ~kHighBit;
  if (!in_tree(at, 2)) return false;
  uint64_t length = u16(tree(at));
  if (length > kMaxNameLength || !in_tree(at + 2, length * 2)) return false;
  const uint8_t* p = tree(at + 2);
  r.numbered = false;
  r.name.clear();
  for (uint64_t i = 0; i < length; ++i) {
    append_name_unit(r.name, u16(p + i * 2));
  }
  return true;
}

bool Reader::walk(const std::vector<uint16_t>& types, std::vector<Resource>& out) {
  const uint8_t* roots;
  size_t root_count;
  if (!directory(0, roots, root_count)) return false;
  for (size_t i = 0; i < root_count; ++i) {
    uint32_t type_field = u32(roots + i * 8), type_target = u32(roots + i * 8 + 4);
    // Types go by number; named types and entries of the wrong kind at a
    // level are not what we look for, and are passed over.
    if ((type_field & kHighBit) || !(type_target & kHighBit)) continue;
    uint16_t type = uint16_t(type_field);
    if (std::find(types.begin(), types.end(), type) == types.end()) continue;
    const uint8_t* names;
    size_t name_count;
    if (!directory(type_target & ~kHighBit, names, name_count)) return false;
    for (size_t j = 0; j < name_count; ++j) {
      Resource r;
      r.type = type;
      uint32_t name_target = u32(names + j * 8 + 4);
      if (!(name_target & kHighBit)) continue;
      if (!entry_name(u32(names + j * 8), r)) return false;
      const uint8_t* languages;
      size_t language_count;
      if (!directory(name_target & ~kHighBit, languages, language_count)) return false;
      for (size_t k = 0; k < language_count; ++k) {
        uint32_t language_field = u32(languages + k * 8);
        uint32_t data_entry = u32(languages + k * 8 + 4);
        if ((language_field & kHighBit) || (data_entry & kHighBit)) continue;
        if (!in_tree(data_entry, 16)) return false;
        r.language = uint16_t(language_field);
        uint32_t rva = u32(tree(data_entry)), length = u32(tree(data_entry) + 4);
        // The data entry holds an image address, not a tree offset, so the data may lie in any
        // section.
        if (!map(rva, length, r.offset)) return false;
        r.size = length;
        out.push_back(r);
      }
    }
  }
  return true;
}

}  // namespace

bool read_resources(const uint8_t* data, size_t size, const std::vector<uint16_t>& types,
                    std::vector<Resource>& resources) {
  resources.clear();
  Reader reader(data, size);
  bool has_tree;
  if (!reader.headers(has_tree)) return false;
  if (!has_tree) return true;
  if (reader.walk(types, resources)) return true;
  // walk may have added resources before it failed.
  resources.clear();
  return false;
}

void append_name_unit(std::string& name, uint32_t c) {
  // Each unit is judged alone, so the pair D83D DE00 adds two question marks.
  core::append_utf8(name, c >= 0xD800 && c <= 0xDFFF ? '?' : c);
}

}  // namespace kernel::pe
