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
#include <new>
#include <string>

#include "help/help_link.h"
#include "help/viewer.h"
#include "platform/oglet_ext.h"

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
  char error[512] = "";
  if (!OgletStartProgram(error, int(sizeof error))) {
    std::fprintf(stderr, "oglet-help: %s\n", error);
    return 1;
  }
  const std::string path =
      argc > first ? help::help_file_path(argv[first]) : help::help_file_path("OGLET.HLP");
  bool forwarded = false;
  int code = 0;
  const DWORD short_before = OgletOutOfMemoryCount();
  try {
    if (help::open_viewer(path, forwarded)) {
      code = help::run_viewer();
    } else if (!forwarded) {
      // A window the layer could not make for want of memory says so.
      std::fputs(OgletOutOfMemoryCount() != short_before ? "oglet-help: out of memory\n"
                                                         : "oglet-help: cannot make a window\n",
                 stderr);
      code = 1;
    }
  } catch (const std::bad_alloc&) {
    std::fputs("oglet-help: out of memory\n", stderr);
    code = 1;
  }
  OgletEndProgram();
  return code;
}
