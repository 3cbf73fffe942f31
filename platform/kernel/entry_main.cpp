// entry_main.cpp: the process entry point of the program, linked into the
// executable only. It answers --version and --help without opening the
// display, then starts the layer, runs WinMain and ends the layer. The
// program itself takes nothing from its command line; any other argument is
// ignored.
#include <cstdio>
#include <cstring>
#include <string>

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
    "Usage: oglet [--version | --help]\n"
    "\n"
    "A face whose eyes follow the mouse pointer. Drag it with the left button;\n"
    "click it for its menu (Close, Choose eyes..., About, Help).\n"
    "\n"
    "Settings: OGLET.INI beside the program when you may write there, else\n"
    "$XDG_CONFIG_HOME/oglet/OGLET.INI (~/.config/oglet/OGLET.INI).\n"
    "\n"
    "  --version  print the version and exit\n"
    "  --help     print this help and exit\n";

// Writes text to standard output; false when it could not be written whole
// (a closed pipe, a full disk), which the caller reports as a failure.
bool print(const char* text) { return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0; }

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0)
      return print((version_text() + "\n").c_str()) ? 0 : 1;
    if (std::strcmp(argv[i], "--help") == 0) return print(kUsage) ? 0 : 1;
  }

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
