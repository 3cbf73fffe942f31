// startup.h: what happens before WinMain and after it.
#pragma once

#include <string>

#include "platform/win.h"

namespace kernel {

struct Startup {
  HINSTANCE instance = nullptr;
  HINSTANCE previous = nullptr;  // non-zero when another copy runs on this display
};

// Opens the display and looks for a running copy of this executable. On
// failure, error says why in one line.
bool start_program(Startup& startup, std::string& error);

// Releases what the layer still holds once WinMain has returned.
void end_program();

}  // namespace kernel
