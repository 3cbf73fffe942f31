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

// A path made absolute against the working directory (a "./" in front is
// dropped); an absolute path, or one when the working directory cannot be
// had, is given back as it is.
std::string absolute_path(const std::string& path);

// The program's name, as its messages are signed and as the window manager
// knows its windows (X11's WM_CLASS): the name it was started by, which the
// entry point sets from its command line, else the executable's file name.
std::string program_name();
void set_program_name(const std::string& name);

// A short name of fixed length for a file, prefix and 16 hex digits of a
// hash of its canonical path: every spelling of a path that resolves to the
// same file gives the same name, so processes that mean one file find each
// other on the display by it. A path that does not resolve is hashed as it
// stands.
std::string file_key(const char* prefix, const std::string& path);

}  // namespace kernel
