// out_of_memory.h: running out of memory as one more failure of a call.
//
// The layer's containers throw std::bad_alloc when memory runs out. Each
// call of the interface that allocates answers through unless_out_of_memory,
// so the program sees the failure the platform documents for that call (a
// null handle, FALSE, -1, a default) and never an exception, and runs on.
// What the call had made by then is undone by the objects' own destructors
// or by the call's cleanup.
#pragma once

#include <new>

namespace core {

// How many times a call has answered running out of memory in this run: a
// program that sees it change knows why a call failed.
inline unsigned long out_of_memory_seen = 0;

template <class R, class F>
R unless_out_of_memory(R failure, F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    ++out_of_memory_seen;
    return failure;
  }
}

template <class F>
void unless_out_of_memory(F&& f) {
  try {
    f();
  } catch (const std::bad_alloc&) {
    ++out_of_memory_seen;
  }
}

}  // namespace core
