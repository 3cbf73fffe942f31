// help.cpp: WinHelp through our own viewer, oglet-help.exe (glue.h). The
// viewer holds a name made from the file's path (help/help_link.h); asked
// again for the same file, WinHelp sends it a command instead of starting
// another.
#define OGLET_WIN32_GLUE
#include <windows.h>

#include <string>

#include "help/help_link.h"
#include "platform/oglet_ext.h"
#include "platform/win32/glue.h"
#include "platform/win32/glue_internal.h"

namespace {

// Starts the viewer with the file: the program named by its full path, so
// neither a shell nor the search path can put another one in its place, and
// the file as the one argument, quoted whole.
bool start_viewer(const std::string& file) {
  const std::string folder = win32::program_folder();
  const std::string viewer = folder + help::kViewerName + ".exe";
  std::string command_line = "\"" + viewer + "\" \"" + file + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(viewer.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process)) {
    OgletReport(("the help viewer " + viewer + " could not be started").c_str());
    return false;
  }
  // It may take the foreground: it was asked for.
  AllowSetForegroundWindow(process.dwProcessId);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

BOOL OgletWinHelp(HWND, LPCSTR helpFile, UINT command, ULONG_PTR) {
  if (helpFile == nullptr || helpFile[0] == '\0') return FALSE;
  if (command != HELP_INDEX && command != HELP_QUIT) return FALSE;
  const std::string path = help::help_file_path(helpFile);
  const std::string name = help::help_link_name(path);
  if (command == HELP_QUIT) {
    OgletSendToName(name.c_str(), help::kQuit);
    return TRUE;
  }
  if (OgletSendToName(name.c_str(), help::kShowIndex)) return TRUE;
  return start_viewer(path) ? TRUE : FALSE;
}
