// sync_counters.cpp: reading the list of system counters.
//
// The reply: a 32-byte head (its length in 4-byte words after the head at
// offset 4, the number of counters at 8), then each counter as its id (4
// bytes), its resolution (8), the length of its name (2) and the name,
// padded to a multiple of 4.
#include "platform/display/x11/sync_counters.h"

#include <algorithm>
#include <cstring>

namespace x11 {

uint32_t find_system_counter(const uint8_t* reply, size_t size, std::string_view name) {
  constexpr size_t kHead = 32, kEntryHead = 14;
  if (!reply || size < kHead) return 0;
  uint32_t words = 0, count = 0;
  std::memcpy(&words, reply + 4, 4);
  std::memcpy(&count, reply + 8, 4);
  const size_t end = std::min(size, kHead + size_t(words) * 4);
  size_t at = kHead;
  for (uint32_t i = 0; i < count && end - at >= kEntryHead; ++i) {
    uint32_t id = 0;
    uint16_t name_length = 0;
    std::memcpy(&id, reply + at, 4);
    std::memcpy(&name_length, reply + at + 12, 2);
    if (name_length > end - at - kEntryHead) return 0;
    if (std::string_view(reinterpret_cast<const char*>(reply + at + kEntryHead), name_length) ==
        name)
      return id;
    const size_t entry = (kEntryHead + size_t(name_length) + 3) & ~size_t(3);
    if (entry >= end - at) return 0;
    at += entry;
  }
  return 0;
}

}  // namespace x11
