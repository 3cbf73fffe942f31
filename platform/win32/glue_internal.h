// glue_internal.h: what the Windows build's glue files share.
#pragma once

#include <string>

namespace win32 {

// The running program's folder, with its trailing backslash; empty when its
// path cannot be had.
std::string program_folder();

// A name taken as the real interface takes a file's name: one with a drive,
// or rooted, stands as it is; any other lies beside the program.
std::string beside_program(const char* name);

// Remembers why a module could not be opened, for OgletLastLoadError.
void note_load_failure(const std::string& path, unsigned long error);

}  // namespace win32
