// entry_main.cpp: the process entry point of the program, linked into the
// executable only. It reads the command line's options without opening the
// display (see command_line.h), answers --help and --version itself, refuses
// an option it does not know, and otherwise starts the layer, runs WinMain
// and ends the layer. Anything on the command line that is not an option is
// ignored: the program takes nothing from it.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/command_line.h"
#include "platform/kernel/report.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/startup.h"

namespace {

// The product name and version, as the program's version resource gives
// them: "Oglet 3.0".
std::string version_text() {
  std::string name = kernel::program_version_string("ProductName");
  const std::string version = kernel::program_version_string("ProductVersion");
  if (name.empty()) name = "Oglet";
  return version.empty() ? name : name + " " + version;
}

constexpr const char* kUsage =
    "Usage: oglet [-h | --help] [-V | --version]\n"
    "\n"
    "A face whose eyes follow the mouse pointer. Drag it with the left button;\n"
    "click it for its menu (Close, Choose eyes..., About, Help).\n"
    "\n"
    "Settings: OGLET.INI beside the program when you may write there, else\n"
    "$XDG_CONFIG_HOME/oglet/OGLET.INI (~/.config/oglet/OGLET.INI).\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n";

// Writes text to standard output; false when it could not be written whole
// (a closed pipe, a full disk), which the caller reports as a failure.
bool print(const char* text) { return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0; }

}  // namespace

int main(int argc, char** argv) {
  const kernel::CommandLine line = kernel::read_command_line(argc, argv);
  const std::string name = kernel::command_name(argc > 0 ? argv[0] : nullptr);
  kernel::set_report_name(name);
  switch (line.action) {
    case kernel::CommandLine::Action::version:
      return print((version_text() + "\n").c_str()) ? 0 : 1;
    case kernel::CommandLine::Action::usage:
      return print(kUsage) ? 0 : 1;
    case kernel::CommandLine::Action::unknown_option:
      std::fputs(kernel::unknown_option_line(name, line.option).c_str(), stderr);
      return 2;
    case kernel::CommandLine::Action::run:
      break;
  }

  kernel::Startup startup;
  std::string error;
  if (!kernel::start_program(startup, error)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  char command_line[] = "";
  int code = WinMain(startup.instance, startup.previous, command_line, SW_SHOWNORMAL);
  kernel::end_program();
  return code;
}
