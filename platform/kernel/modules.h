// modules.h: loaded eye-set modules, as the rest of the layer sees them.
#pragma once

#include <string>

#include "platform/win.h"

namespace kernel {

// The absolute path a loaded module was read from; false when the handle is
// not a loaded module.
bool module_file_name(HINSTANCE module, std::string& path);

}  // namespace kernel
