// help_client.cpp: a program that asks for help the way Oglet does, over the
// X11 back end: WinHelp for OGLET.HLP beside it, with the command the
// argument names (index, by default, or quit). It ends with 0 when WinHelp
// said TRUE and no child of its own is left behind (so no zombie can be), 1
// when WinHelp said FALSE, 3 when a child was left.
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/startup.h"
#include "platform/win.h"

int main(int argc, char** argv) {
  kernel::Startup startup;
  std::string error;
  if (!kernel::start_program(startup, error)) {
    std::fprintf(stderr, "help_client: %s\n", error.c_str());
    return 2;
  }
  const bool quit = argc > 1 && std::strcmp(argv[1], "quit") == 0;
  const BOOL shown = WinHelp(nullptr, "OGLET.HLP", quit ? HELP_QUIT : HELP_INDEX, 0);
  kernel::end_program();
  int status = 0;
  const bool child_left = waitpid(-1, &status, WNOHANG) >= 0 || errno != ECHILD;
  if (child_left) return 3;
  return shown ? 0 : 1;
}
