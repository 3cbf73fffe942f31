// help.cpp: WinHelp through our own viewer, oglet-help.exe (glue.h).
#define OGLET_WIN32_GLUE
#include <windows.h>

#include <string>

#include "platform/win32/glue.h"
#include "platform/win32/glue_internal.h"

namespace {

// Starts the viewer with the file: the program named by its full path, so
// neither a shell nor the search path can put another one in its place, and
// the file as the one argument, quoted whole.
bool start_viewer(const std::string& file) {
  const std::string viewer = win32::program_folder() + "oglet-help.exe";
  std::string command_line = "\"" + viewer + "\" \"" + file + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(viewer.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      win32::program_folder().c_str(), &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

BOOL OgletWinHelp(HWND, LPCSTR helpFile, UINT command, ULONG_PTR) {
  if (helpFile == nullptr || helpFile[0] == '\0') return FALSE;
  if (command != HELP_INDEX && command != HELP_QUIT) return FALSE;
  if (command == HELP_QUIT) return TRUE;
  const std::string file = win32::beside_program(helpFile);
  return start_viewer(file) ? TRUE : FALSE;
}
