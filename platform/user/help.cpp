// help.cpp: WinHelp, which opens the program's help file in the help viewer.
//
// The viewer (oglet-help) is a program of its own, beside the running
// program: never looked for on PATH, started without a shell, with the help
// file's full path as one argument, in a session of its own, and never
// waited for, so it outlives the program. A viewer that already shows the
// file is asked to come forward instead (help/help_link.h).
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "help/help_link.h"
#include "platform/core/out_of_memory.h"
#include "platform/display/backend.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/report.h"
#include "platform/win.h"

// The viewer that shows the file answers to a name made from the file's
// path; only when none answers is another started.
BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    if (!helpFile || !*helpFile) return FALSE;
    if (command != HELP_INDEX && command != HELP_QUIT) return FALSE;
    const std::string path = help::help_file_path(helpFile);
    const std::string name = help::help_link_name(path);
    display::Backend& display = display::backend();
    if (command == HELP_QUIT) {
      display.send_to_name(name, help::kQuit);
      return TRUE;
    }
    if (display.send_to_name(name, help::kShowIndex)) return TRUE;
    // The viewer shows a missing or unreadable file in its own window; the
    // line on standard error is for the session's log as well.
    if (access(path.c_str(), R_OK) != 0) {
      kernel::report_once(errno == ENOENT
                              ? "the help file " + path + " is missing"
                              : "cannot read the help file " + path + ": " + std::strerror(errno));
    }
    const std::string viewer = kernel::program_directory() + help::kViewerName;
    // Looked at first for the reason to give; the start itself can still fail.
    const int viewer_error = access(viewer.c_str(), X_OK) == 0 ? 0 : errno;
    if (display.spawn({viewer, path})) return TRUE;
    kernel::report_once("cannot start the help viewer " + viewer + ": " +
                        (viewer_error != 0 ? std::strerror(viewer_error) : "it did not start"));
    return FALSE;
  });
}
