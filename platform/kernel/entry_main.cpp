// entry_main.cpp: the process entry point of a program written to WinMain,
// linked into its executable only. It reads the command line's options
// without opening the display (see command_line.h), answers --help with the
// program's own usage (OgletUsage, oglet_ext.h) and --version from its
// version resource, refuses an option it does not know, and otherwise starts
// the layer, runs WinMain and ends the layer. Anything on the command line
// that is not an option is ignored: the program takes nothing from it.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/core/end_signals.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/startup.h"
#include "platform/oglet_ext.h"

namespace {

// The product name and version, as the program's version resource gives
// them ("Oglet 3.0"); the program's own name stands in for a missing one.
std::string version_text() {
  std::string name = kernel::program_version_string("ProductName");
  const std::string version = kernel::program_version_string("ProductVersion");
  if (name.empty()) name = kernel::program_name();
  return version.empty() ? name : name + " " + version;
}

// Writes text to standard output; false when it could not be written whole
// (a closed pipe, a full disk), which the caller reports as a failure.
bool print(const char* text) { return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0; }

}  // namespace

int main(int argc, char** argv) {
  const kernel::CommandLine line = kernel::read_command_line(argc, argv);
  const std::string name = kernel::command_name(argc > 0 ? argv[0] : nullptr);
  kernel::set_program_name(name);
  switch (line.action) {
    case kernel::CommandLine::Action::version:
      return print((version_text() + "\n").c_str()) ? 0 : 1;
    case kernel::CommandLine::Action::usage:
      return print(OgletUsage) ? 0 : 1;
    case kernel::CommandLine::Action::unknown_option:
      std::fputs(kernel::unknown_option_line(name, line.option).c_str(), stderr);
      return 2;
    case kernel::CommandLine::Action::bad_value:
      std::fputs(kernel::bad_value_line(name, line).c_str(), stderr);
      return 2;
    case kernel::CommandLine::Action::run:
      break;
  }

  // Every call the program makes answers running out of memory as a failure
  // of its own; this is the last resort, for memory that runs out where no
  // call can answer (starting the layer), and ends the program with one line.
  try {
    kernel::Startup startup;
    startup.scale = line.scale;
    std::string error;
    if (!kernel::start_program(startup, error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    // SIGTERM, SIGINT and SIGHUP close the window as the user would.
    core::catch_end_signals();
    char command_line[] = "";
    int code = WinMain(startup.instance, startup.previous, command_line, SW_SHOWNORMAL);
    kernel::end_program();
    return code;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", name.c_str());
    return 1;
  }
}
