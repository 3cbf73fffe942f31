// res.cpp: the entries of a compiled resource file, read with checks.
#include "platform/kernel/res.h"

#include <algorithm>

namespace kernel::res {
namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr size_t kMinHeader = 32;  // sizes, two numbered ids and the fixed fields
constexpr size_t kFixedTail = 16;  // data version, flags, language, version, characteristics

size_t pad4(size_t n) { return (n + 3) & ~size_t(3); }

// A type or name at p, within the header's end: 0xFFFF and a number, or a
// string ended by a 0 (UTF-16). Gives the position after it; false when it
// runs past end or is longer than a module's names may be.
bool read_id(const uint8_t* base, size_t at, size_t end, bool& numbered, uint16_t& id,
             std::string& name, size_t& after) {
  if (at + 2 > end) return false;
  if (u16(base + at) == 0xFFFF) {
    if (at + 4 > end) return false;
    numbered = true;
    id = u16(base + at + 2);
    after = at + 4;
    return true;
  }
  numbered = false;
  name.clear();
  size_t length = 0;
  for (size_t p = at;; p += 2, ++length) {
    if (p + 2 > end || length > pe::kMaxNameLength) return false;
    uint32_t c = u16(base + p);
    if (c == 0) {
      after = p + 2;
      return true;
    }
    pe::append_name_unit(name, c);
  }
}

}  // namespace

bool read_resources(const uint8_t* data, size_t size, const std::vector<uint16_t>& types,
                    std::vector<pe::Resource>& resources) {
  resources.clear();
  // The 32-bit form starts with an empty entry: no data, a 32-byte header,
  // type and name both the number 0.
  static const uint8_t kStart[16] = {0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  if (!data || size < kMinHeader || !std::equal(kStart, kStart + 16, data)) return false;
  size_t at = 0, entries = 0;
  while (at < size) {
    if (++entries > pe::kMaxTreeEntries) return false;
    if (size - at < kMinHeader) return false;
    const uint64_t data_size = u32(data + at), header_size = u32(data + at + 4);
    if (header_size < kMinHeader || header_size > size - at || (header_size & 3)) return false;
    if (data_size > size - at - header_size) return false;
    const size_t header_end = at + size_t(header_size);
    bool type_numbered, name_numbered;
    uint16_t type = 0;
    std::string type_name;
    pe::Resource r;
    size_t p;
    if (!read_id(data, at + 8, header_end, type_numbered, type, type_name, p)) return false;
    if (!read_id(data, p, header_end, name_numbered, r.id, r.name, p)) return false;
    p = pad4(p);
    if (p + kFixedTail > header_end) return false;
    r.numbered = name_numbered;
    r.type = type;
    r.language = u16(data + p + 6);
    r.offset = header_end;
    r.size = size_t(data_size);
    // Named types, and types not asked for, are passed over.
    if (type_numbered && data_size && std::find(types.begin(), types.end(), type) != types.end())
      resources.push_back(std::move(r));
    at = header_end + size_t(data_size);
    // The padding after the last entry's data may be missing.
    at = std::min(pad4(at), size);
  }
  return true;
}

}  // namespace kernel::res
