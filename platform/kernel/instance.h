// instance.h: the running program's own instance and file name.
#pragma once

#include <string>

#include "platform/win.h"

namespace kernel {

// The handle WinMain receives as its instance: it names the program's own
// resources (LoadIcon, LoadBitmap, DialogBox) and its file.
HINSTANCE program_instance();

// The absolute path of the running executable. It is read from the system
// once; the headless back end may set it, so a whole-program test can put the
// program (and so its settings file) in a directory of its own.
const std::string& program_path();
void set_program_path(const std::string& path);

// The directory that holds the program, with its trailing '/'.
std::string program_directory();

}  // namespace kernel
