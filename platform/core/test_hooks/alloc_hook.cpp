// alloc_hook.cpp: the replaced operator new and delete, and their switch.
#include "platform/core/test_hooks/alloc_hook.h"

#include <cstdlib>
#include <new>

namespace core::alloc_hook {
namespace {

// Replaces the global operator new and delete so that one chosen allocation can be made to fail.
// Every replaced new consults one shared countdown before it asks for memory; on the chosen call
// the throwing forms throw std::bad_alloc and the nothrow forms return null.
uint64_t countdown = 0;  // 0: disarmed
bool happened = false;
int paused = 0;

// Paused allocations use up no turn. After fail_nth(3) two calls pass (3 to 2, 2 to 1); the third
// reaches 0 and fails, and 0 also disarms, so later calls succeed.
bool fails_now() {
  if (countdown == 0 || paused > 0) return false;
  if (--countdown != 0) return false;
  happened = true;
  return true;
}

}  // namespace

void fail_nth(uint64_t nth) {
  countdown = nth;
  happened = false;
}
// Leaves the record alone, so failed() still answers afterwards.
void disarm() { countdown = 0; }
bool failed() { return happened; }

// A count, not a flag, so pauses may nest.
Pause::Pause() { ++paused; }
Pause::~Pause() { --paused; }

}  // namespace core::alloc_hook

namespace {

void* allocate(std::size_t size) {
  if (core::alloc_hook::fails_now()) return nullptr;
  // malloc(0) may return null, which would look like a failure.
  return std::malloc(size ? size : 1);
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
  if (core::alloc_hook::fails_now()) return nullptr;
  std::size_t a = static_cast<std::size_t>(align);
  // posix_memalign refuses alignments below a pointer's size: with 8-byte pointers, 4 becomes 8.
  if (a < sizeof(void*)) a = sizeof(void*);
  void* p = nullptr;
  return posix_memalign(&p, a, size ? size : 1) == 0 ? p : nullptr;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = allocate_aligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  if (void* p = allocate_aligned(size, align)) return p;
  throw std::bad_alloc();
}
// free takes memory from malloc and posix_memalign alike, so the aligned forms need nothing
// different.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
