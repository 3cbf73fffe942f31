// run.cpp: runs a whole WinMain on the headless display, as the real
// program's entry point does on a real one.
#include <cstdio>
#include <vector>

#include "platform/display/headless/state.h"
#include "platform/kernel/startup.h"

namespace headless {

int run_winmain(WinMainFunction winmain, bool previous, std::string command_line) {
  detail::state().pretend_previous = previous;
  kernel::Startup startup;
  std::string error;
  if (!kernel::start_program(startup, error)) {
    std::fprintf(stderr, "oglet: %s\n", error.c_str());
    detail::state().pretend_previous = false;
    return 1;
  }
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back('\0');
  int code = winmain(startup.instance, startup.previous, line.data(), SW_SHOWNORMAL);
  kernel::end_program();
  detail::state().pretend_previous = false;
  return code;
}

}  // namespace headless
