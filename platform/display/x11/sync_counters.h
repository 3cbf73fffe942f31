// sync_counters.h: the SYNC extension's list of system counters, as the
// server sends it in reply to ListSystemCounters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace x11 {

// The id of the counter of that name in the reply (its 32-byte head and the
// list after it, size bytes in all), or 0 when it holds none. Every field is
// read within size and within the length the reply gives itself.
uint32_t find_system_counter(const uint8_t* reply, size_t size, std::string_view name);

}  // namespace x11
