// viewer_main.cpp: oglet-help, the help viewer that WinHelp starts.
//
//   oglet-help [FILE]
//   oglet-help --help | --version
//
// Shows FILE (by default OGLET.HLP beside the viewer) at its index; when a
// viewer on this display already shows that file, that one comes forward
// instead and this one ends at once.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/end_signals.h"
#include "platform/core/out_of_memory.h"
#include "platform/help/help_link.h"
#include "platform/help/viewer.h"
#include "platform/kernel/startup.h"

#ifndef OGLET_VERSION
#define OGLET_VERSION "3.0"
#endif

int main(int argc, char** argv) {
  // Answered without a display, as a command-line user expects.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "usage: oglet-help [FILE]\n"
        "Shows a help file (by default OGLET.HLP beside this program) at its index.\n"
        "Oglet starts it for its Help... command; a second start for the same file\n"
        "brings the window that shows it forward.\n");
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("oglet-help " OGLET_VERSION "\n");
    return 0;
  }
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--") == 0) first = 2;
  if (argc > first + 1) {
    std::fprintf(stderr, "usage: oglet-help [FILE]\n");
    return 2;
  }
  kernel::Startup startup;
  std::string error;
  if (!kernel::start_program(startup, error)) {
    std::fprintf(stderr, "oglet-help: %s\n", error.c_str());
    return 1;
  }
  // SIGTERM, SIGINT and SIGHUP close the window as the user would.
  core::catch_end_signals();
  const std::string path =
      argc > first ? help::help_file_path(argv[first]) : help::help_file_path("OGLET.HLP");
  bool forwarded = false;
  int code = 0;
  const unsigned long short_before = core::out_of_memory_seen;
  try {
    if (help::open_viewer(path, forwarded)) {
      code = help::run_viewer();
    } else if (!forwarded) {
      // A window the layer could not make for want of memory says so.
      std::fputs(core::out_of_memory_seen != short_before ? "oglet-help: out of memory\n"
                                                          : "oglet-help: cannot make a window\n",
                 stderr);
      code = 1;
    }
  } catch (const std::bad_alloc&) {
    std::fputs("oglet-help: out of memory\n", stderr);
    code = 1;
  }
  kernel::end_program();
  return code;
}
