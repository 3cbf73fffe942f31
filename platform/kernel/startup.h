// startup.h: what happens before WinMain and after it.
//
// The kernel folder starts here: entry_main.cpp is the process's main(),
// which reads the command line and calls start_program, WinMain and
// end_program. The rest is by area: profile_*.cpp the settings file (parse,
// cache, read, edit, store, write), modules.cpp with pe.cpp, res.cpp and
// ico.cpp the modules and resources, files.cpp the file calls, report.cpp
// the one-line reports on standard error.
#pragma once

#include <string>

#include "platform/win.h"

namespace kernel {

struct Startup {
  // Given by the caller: the scale factor the command line asks for, 0 when
  // it asks none.
  int scale = 0;
  HINSTANCE instance = nullptr;
  HINSTANCE previous = nullptr;  // non-zero when another copy runs on this display
};

// Opens the display, chooses the scale factor of the run (see
// choose_scale) and looks for a running copy of this executable. On
// failure, error says why in one line.
bool start_program(Startup& startup, std::string& error);

// The scale factor of a run (display/scale.h): the command line's when it
// gives one; else OGLET_SCALE's, a whole number from 1 to 8 (anything else
// there is said on standard error, signed with program, and passed over);
// else the one for the desktop's dots per inch. A factor from the command
// line is put in OGLET_SCALE, so the programs this one starts (the help
// viewer) take the same.
int choose_scale(int from_command_line, double desktop_dpi, const char* program);

// Releases what the layer still holds once WinMain has returned.
void end_program();

}  // namespace kernel
