// entry_main.cpp: the process entry point of the program, linked into the
// executable only. It starts the layer, runs WinMain and ends the layer.
#include <cstdio>
#include <string>

#include "platform/kernel/startup.h"

int main() {
  kernel::Startup startup;
  std::string error;
  if (!kernel::start_program(startup, error)) {
    std::fprintf(stderr, "oglet: %s\n", error.c_str());
    return 1;
  }
  char command_line[] = "";
  int code = WinMain(startup.instance, startup.previous, command_line, SW_SHOWNORMAL);
  kernel::end_program();
  return code;
}
