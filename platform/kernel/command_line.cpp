// command_line.cpp: the command line's options, read by the table below.
#include "platform/kernel/command_line.h"

#include <cstring>
#include <optional>

#include "platform/display/scale.h"
#include "platform/kernel/instance.h"

namespace kernel {

namespace {

// An option whose action is run is one that changes how the program runs
// rather than answering in its place; reading goes on past it.
struct Option {
  const char* long_name;  // without the leading "--"
  char short_name;        // without the leading '-'
  // run lets reading go on; any other action is returned at once.
  CommandLine::Action action;
};

constexpr Option kOptions[] = {
    {"help", 'h', CommandLine::Action::usage},
    {"version", 'V', CommandLine::Action::version},
};

// Whole names only, with no abbreviations: "vers" finds nothing. Null when there is no match.
const Option* find_long(const char* name) {
  for (const Option& o : kOptions) {
    if (std::strcmp(o.long_name, name) == 0) return &o;
  }
  return nullptr;
}

// Case counts: 'V' is the version, 'v' is unknown.
const Option* find_short(char name) {
  for (const Option& o : kOptions) {
    if (o.short_name == name) return &o;
  }
  return nullptr;
}

CommandLine unknown(std::string option) {
  CommandLine line;
  line.action = CommandLine::Action::unknown_option;
  line.option = std::move(option);
  return line;
}

CommandLine answer(CommandLine::Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

}  // namespace

// The options that take a value, given as "--name=value" or "--name value".
constexpr const char* kScale = "scale";

// Reads from left to right and returns at the first option that answers, is unknown or has a bad
// value, so "--help --bogus" asks for the usage. Arguments that are not options are passed over, a
// lone "-" among them.
CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine result;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr || arg[0] != '-' || arg[1] == '\0') continue;  // not an option
    if (std::strcmp(arg, "--") == 0) break;                           // no options after it
    if (arg[1] == '-') {
      const size_t length = std::strlen(kScale);
      // The name must end at '=' or at the end of the argument, so "--scaled" goes on to the table
      // and is unknown there.
      if (std::strncmp(arg + 2, kScale, length) == 0 &&
          (arg[2 + length] == '=' || arg[2 + length] == '\0')) {
        // "--scale=2" points just past the '='; "--scale 2" takes the next argument and steps i
        // over it, whatever it looks like. As the last argument, "--scale" leaves this null.
        const char* value = nullptr;
        if (arg[2 + length] == '=')
          value = arg + 3 + length;
        else if (i + 1 < argc && argv[i + 1] != nullptr)
          value = argv[++i];
        const std::optional<int> factor =
            value != nullptr ? display::parse_scale(value) : std::nullopt;
        if (!factor) {
          CommandLine bad;
          bad.action = CommandLine::Action::bad_value;
          bad.option = std::string("--") + kScale;
          // Empty both for a missing value and for "--scale=", which bad_value_line words as a
          // need.
          bad.value = value != nullptr ? value : "";
          return bad;
        }
        // A later --scale replaces an earlier one.
        result.scale = *factor;
        continue;
      }
      const Option* o = find_long(arg + 2);
      if (o == nullptr) return unknown(arg);
      if (o->action != CommandLine::Action::run) return answer(o->action);
      continue;
    }
    // Letters may be joined and the first that answers wins: "-hV" gives the usage, while "-xh"
    // reports "-x".
    for (const char* c = arg + 1; *c != '\0'; ++c) {
      const Option* o = find_short(*c);
      if (o == nullptr) return unknown(std::string("-") + *c);
      if (o->action != CommandLine::Action::run) return answer(o->action);
    }
  }
  return result;
}

// The part after the last slash, so "/usr/bin/oglet" gives "oglet". A null argv0, or one with
// nothing after its slash, falls back to program_name().
std::string command_name(const char* argv0) {
  const char* slash = argv0 != nullptr ? std::strrchr(argv0, '/') : nullptr;
  const std::string name = slash != nullptr ? slash + 1 : argv0 != nullptr ? argv0 : "";
  return !name.empty() ? name : program_name();
}

std::string unknown_option_line(const std::string& command, const std::string& option) {
  return command + ": unknown option '" + option + "' (see '" + command + " --help' for usage)\n";
}

std::string bad_value_line(const std::string& command, const CommandLine& line) {
  const std::string range = "a whole number from 1 to " + std::to_string(display::kMaxScale);
  // With the value "abc" this reads " takes a whole number from 1 to" the limit, then ", not
  // 'abc'".
  const std::string what =
      line.value.empty() ? " needs " + range : " takes " + range + ", not '" + line.value + "'";
  return command + ": " + line.option + what + " (see '" + command + " --help' for usage)\n";
}

}  // namespace kernel
