// timers_taken_main.cpp: the program as its own entry point starts it, but
// with every timer the layer has taken before WinMain runs, so that the
// program meets the one failure its user sees: the message box that says
// the timer could not be set. The end-to-end tests look at that box on the
// real server; when it is closed the program ends with 0, as it does after
// it.
#include <cstdio>
#include <string>

#include "platform/kernel/command_line.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/startup.h"
#include "platform/win.h"

int main(int argc, char** argv) {
  kernel::set_program_name(kernel::command_name(argc > 0 ? argv[0] : nullptr));
  kernel::Startup startup;
  std::string error;
  if (!kernel::start_program(startup, error)) {
    std::fprintf(stderr, "timers_taken: %s\n", error.c_str());
    return 1;
  }
  // Timers of no window, which never fall due while the program runs. The
  // layer's table is small, so this ends soon; the bound is for safety.
  int taken = 0;
  while (taken < 4096 && SetTimer(nullptr, 0, 24u * 3600u * 1000u, nullptr) != 0) ++taken;
  char command_line[] = "";
  const int code = WinMain(startup.instance, startup.previous, command_line, SW_SHOWNORMAL);
  kernel::end_program();
  return code;
}
