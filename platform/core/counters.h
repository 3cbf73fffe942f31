// counters.h: each handle table tells diag how many of its objects live.
#pragma once

#include <cstddef>

#include "platform/core/handles.h"

namespace core {

using LiveCounter = size_t (*)();
// Call once, when the table is first made.
void register_live_counter(Kind kind, LiveCounter counter);

}  // namespace core
