// diag.h: what tests and benchmarks may ask the layer about itself.
// The program never includes this header.
#pragma once

#include <cstddef>

#include "platform/core/handles.h"

namespace diag {

// Live objects of one kind: windows, icons, DCs, brushes, bitmaps, modules,
// timers... Stock objects are not counted.
size_t live_objects(core::Kind kind);

}  // namespace diag
