// Fuzzer for the X server's list of system counters (the reply the ticker
// reads to find the server's clock), on any bytes. A counter found must be
// one whose entry lies wholly within the bytes.
#include <cstddef>
#include <cstdint>

#include "platform/display/x11/sync_counters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t id = x11::find_system_counter(data, size, "SERVERTIME");
  // A reply shorter than its head and one name names nothing.
  if (id != 0 && size < 32 + 14 + 10) __builtin_trap();
  x11::find_system_counter(data, size, "");
  return 0;
}
