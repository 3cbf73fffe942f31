// command_line.h: the options a program of the layer understands on its
// command line, read before anything else runs (the display is not opened
// for an answer or a refusal).
//
// Options are read from left to right until a lone "--": "--help" and "-h"
// ask for the usage, "--version" and "-V" for the version, and the first of
// them decides. "--scale=N" (or "--scale N") sets the scale factor of the
// run, a whole number from 1 to 8 (display/scale.h); the last one given
// counts, and any other value is refused. Short options may be run together ("-hV" is "-h" then
// "-V"). Any other word that starts with '-' (but a lone "-") is an option
// this program does not know, refused where it stands; every other argument
// is not an option and is ignored, as the program takes nothing from its
// command line. A new option is a line in the table in command_line.cpp.
#pragma once

#include <string>

namespace kernel {

struct CommandLine {
  enum class Action { run, usage, version, unknown_option, bad_value };
  Action action = Action::run;
  // For unknown_option: the option as written ("--frob", "-x"); for
  // bad_value: the option's name ("--scale").
  std::string option;
  std::string value;  // for bad_value: the value as written
  int scale = 0;      // --scale: the factor; 0 when not given
};

CommandLine read_command_line(int argc, const char* const* argv);

// The name to sign messages with: the last part of the path the program was
// started by (argv[0]), or of the executable's own path when argv[0] gives
// none.
std::string command_name(const char* argv0);

// The one line, ended, that refuses an unknown option: it names the option
// and where the usage is to be found.
std::string unknown_option_line(const std::string& command, const std::string& option);
// The one line, ended, that refuses an option's value.
std::string bad_value_line(const std::string& command, const CommandLine& line);

}  // namespace kernel
