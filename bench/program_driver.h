// program_driver.h: runs a benchmark's measured loop inside the program's own
// WinMain on the headless display, so that what it measures runs as it does
// in the program: from the message loop, with the program's windows made.
#pragma once

#include <functional>

namespace bench {

// Starts the headless display with the program as if it lay in a fresh
// temporary folder of that name (no settings file: the built-in set at
// (10, 10)), and runs WinMain; measure runs once from inside its message
// loop, as the first message the loop fetches, and ends the program when it
// is done (by destroying the program's window). The folder goes afterwards.
void run_in_program(const char* folder_name, std::function<void()> measure);

}  // namespace bench
