// diag.cpp: live-object counts, gathered from whichever tables registered.
#include "platform/diag.h"

#include "platform/core/counters.h"

namespace core {

LiveCounter counters[static_cast<size_t>(Kind::count_)];

void register_live_counter(Kind kind, LiveCounter counter) {
  counters[static_cast<size_t>(kind)] = counter;
}

}  // namespace core

namespace diag {

size_t live_objects(core::Kind kind) {
  core::LiveCounter counter = core::counters[static_cast<size_t>(kind)];
  return counter ? counter() : 0;
}

}  // namespace diag
