// Whole-program tests of Help... (the menu's command 199): the viewer is
// started beside the program with the help file's full path, and the program
// runs on whether or not the viewer could be started.
#include <gtest/gtest.h>

#include "tests/headless/harness.h"

namespace {

constexpr WPARAM kHelpCommand = 199;  // IDM_HELP

TEST(ProgramHelp, HelpCommandStartsTheViewerWithTheHelpFile) {
  for (bool viewer_starts : {true, false}) {
    harness::Run run;
    run.options.spawn_succeeds = viewer_starts;
    run.ticks = 12;
    int ticks_after = 0;
    run.each_tick = [&](int tick) {
      if (tick == 2 || tick == 4) PostMessage(EyeWindow, WM_COMMAND, kHelpCommand, 0);
      if (tick > 4) ++ticks_after;
    };
    EXPECT_EQ(run.go(), 0) << viewer_starts;
    // Without a running viewer to find, each command starts one.
    const std::vector<std::string> argv = {run.dir / "oglet-help", run.dir / "OGLET.HLP"};
    const std::vector<std::vector<std::string>> expected = {argv, argv};
    EXPECT_EQ(headless::spawned(), expected) << viewer_starts;
    EXPECT_EQ(ticks_after, 7) << viewer_starts;
    EXPECT_FALSE(std::filesystem::exists(run.dir / "OGLET.INI"));
  }
}

}  // namespace
