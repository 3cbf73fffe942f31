// alloc_hook.h: making the Nth allocation fail, for tests.
//
// Linked only into test programs (the library oglet_alloc_hook), this
// replaces the global operator new of the whole process: when armed, the
// Nth allocation from then on fails once (std::bad_alloc, or null for the
// nothrow forms), as it would when memory runs out, and every allocation
// before and after it succeeds. A test arms it before a call, for N = 1, 2,
// 3, ... until the call no longer meets a failure, and checks at each N that
// the call failed as documented and left nothing behind.
#pragma once

#include <cstdint>

namespace core::alloc_hook {

// The nth allocation from now fails (1: the next one); 0 disarms.
void fail_nth(uint64_t nth);
void disarm();
// Whether the armed failure happened since fail_nth.
bool failed();

// While one exists, allocations are neither counted nor failed: for a
// test's own code that runs inside the call under test (an idle hook).
class Pause {
 public:
  Pause();
  ~Pause();
  Pause(const Pause&) = delete;
  Pause& operator=(const Pause&) = delete;
};

}  // namespace core::alloc_hook
