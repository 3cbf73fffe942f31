// help_link.h: how WinHelp and a running help viewer find each other.
//
// A viewer holds a name on the display made from the full path of the file
// it shows (help_link_name). WinHelp, asked for the same file, sends the
// holder a command instead of starting another viewer; the viewer gets it as
// OGLET_WM_PEER_COMMAND (platform/oglet_ext.h) with the command in wParam.
// help_link.cpp is built into the layer, whose WinHelp uses it, and so
// reaches the viewer with the rest of the layer.
#pragma once

#include <cstdint>
#include <string>

namespace help {

constexpr uint32_t kShowIndex = 1;  // come forward, showing the index
constexpr uint32_t kQuit = 2;       // close

// The viewer program, beside the running program.
constexpr const char* kViewerName = "oglet-help";

// "help-" and 16 hex digits of a hash of the file's canonical path: the
// same for every spelling of a path that resolves to the same file.
std::string help_link_name(const std::string& path);

// The help file a program's WinHelp means: a relative name is looked up
// beside the program, in any letter case; a file that is not there is still
// named where it would be, so the viewer can say it is missing.
std::string help_file_path(const char* name);

}  // namespace help
