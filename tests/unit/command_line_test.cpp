// The command line's options as the entry point reads them: which answer a
// line asks for, what is refused and what is let through unread.
#include "platform/kernel/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = kernel::CommandLine::Action;

// Puts "oglet" in front as argument 0, so the cases list just the words after the program's name.
// The list is taken by value, so the insert leaves the caller's case as it was. No null pointer
// ends the array; the count alone says where it stops.
kernel::CommandLine read(std::vector<const char*> args) {
  args.insert(args.begin(), "oglet");
  return kernel::read_command_line(int(args.size()), args.data());
}

// Each row is checked for both its action and the option it names. That option is empty unless the
// line is refused, and for grouped letters it is the refused letter alone: "-xh" gives "-x", not
// the whole word.
TEST(CommandLine, OptionsAnswerRefuseOrPassInOrder) {
  const struct {
    std::vector<const char*> args;
    Action action;
    const char* option;
  } cases[] = {
      {{}, Action::run, ""},
      {{"--help"}, Action::usage, ""},
      {{"-h"}, Action::usage, ""},
      {{"--version"}, Action::version, ""},
      {{"-V"}, Action::version, ""},
      // Words that are not options are ignored, wherever they stand.
      {{"file", "-", "x--help"}, Action::run, ""},
      {{"file", "--version"}, Action::version, ""},
      // The first answer decides; an unknown option before it is refused.
      {{"--version", "--help"}, Action::version, ""},
      {{"--help", "--frob"}, Action::usage, ""},
      {{"--frob", "--help"}, Action::unknown_option, "--frob"},
      {{"-hV"}, Action::usage, ""},
      {{"-Vx"}, Action::version, ""},
      {{"-xh"}, Action::unknown_option, "-x"},
      // Names are whole and match in their own letter case.
      {{"--hel"}, Action::unknown_option, "--hel"},
      {{"--HELP"}, Action::unknown_option, "--HELP"},
      {{"-v"}, Action::unknown_option, "-v"},
      {{"-H"}, Action::unknown_option, "-H"},
      {{"--help=yes"}, Action::unknown_option, "--help=yes"},
      {{"---help"}, Action::unknown_option, "---help"},
      // Nothing after "--" is an option.
      {{"--", "--frob", "--help"}, Action::run, ""},
      {{"--frob", "--"}, Action::unknown_option, "--frob"},
  };
  for (const auto& c : cases) {
    std::string line;
    // The words joined by spaces, such as " --frob --help", tell which row failed.
    for (const char* a : c.args) line += std::string(" ") + a;
    const kernel::CommandLine got = read(c.args);
    EXPECT_EQ(int(got.action), int(c.action)) << line;
    EXPECT_EQ(got.option, c.option) << line;
  }
  // With a count of 0 there is no argument 0 either, so the null array must not be read.
  EXPECT_EQ(int(kernel::read_command_line(0, nullptr).action), int(Action::run));
}

// A path is cut down to what follows its last slash, and a name without a slash stays whole.
TEST(CommandLine, RefusalIsOneLineSignedWithTheCommandsName) {
  EXPECT_EQ(kernel::command_name("/usr/lib/oglet/oglet"), "oglet");
  EXPECT_EQ(kernel::command_name("my-copy"), "my-copy");
  // Without a name of its own, the executable's file names it.
  EXPECT_EQ(kernel::command_name(""), kernel::command_name(nullptr));
  // The equality above would also hold if both names were empty; this check rules that out.
  EXPECT_FALSE(kernel::command_name(nullptr).empty());
  EXPECT_EQ(kernel::unknown_option_line("oglet", "--frob"),
            "oglet: unknown option '--frob' (see 'oglet --help' for usage)\n");
}

// A scale of 0 with the run action means no factor was given, as when "--scale=x" stands after
// "--" and goes unread. The limits are tried on both sides: 8 is taken, 0 and 9 are refused.
TEST(CommandLine, ScaleTakesAWholeFactorAndTheLastOneCounts) {
  const struct {
    std::vector<const char*> args;
    Action action;
    int scale;
    const char* refusal;  // for a bad value
  } cases[] = {
      {{"--scale=2"}, Action::run, 2, ""},
      {{"--scale", "3"}, Action::run, 3, ""},
      {{"--scale=2", "file", "--scale=1"}, Action::run, 1, ""},
      {{"--scale=8"}, Action::run, 8, ""},
      {{"--scale=2", "--help"}, Action::usage, 0, ""},
      {{"--", "--scale=x"}, Action::run, 0, ""},
      {{"--scale=0"}, Action::bad_value, 0, "takes a whole number from 1 to 8, not '0'"},
      {{"--scale=9"}, Action::bad_value, 0, "takes a whole number from 1 to 8, not '9'"},
      {{"--scale=1.5"}, Action::bad_value, 0, "not '1.5'"},
      {{"--scale=-2"}, Action::bad_value, 0, "not '-2'"},
      {{"--scale="}, Action::bad_value, 0, "needs a whole number from 1 to 8"},
      {{"--scale"}, Action::bad_value, 0, "needs a whole number from 1 to 8"},
      {{"--scales=2"}, Action::unknown_option, 0, ""},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(" ") + a;
    const kernel::CommandLine got = read(c.args);
    EXPECT_EQ(int(got.action), int(c.action)) << line;
    // The factor counts only when the program is to run, so the 0 in the "--help" row is never
    // compared.
    if (c.action == Action::run) {
      EXPECT_EQ(got.scale, c.scale) << line;
    }
    if (c.action == Action::bad_value) {
      // The refusal is made from the result alone, so the result has to carry the bad text:
      // "--scale=1.5" must lead to a line holding "not '1.5'".
      const std::string refusal = kernel::bad_value_line("oglet", got);
      EXPECT_NE(refusal.find(std::string("oglet: --scale ")), std::string::npos) << refusal;
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
      // The first newline must also be the last character, which makes the refusal exactly one
      // line.
      EXPECT_EQ(refusal.find('\n'), refusal.size() - 1) << refusal;
    }
  }
}

}  // namespace
