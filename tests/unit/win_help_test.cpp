// WinHelp: the viewer it starts and with what, the running viewer it asks to
// come forward instead, HELP_QUIT, and what it refuses.
#include <gtest/gtest.h>

#include "help/help_link.h"
#include "tests/headless/fixture.h"
#include "tests/unit/user_fixture.h"

namespace {

class WinHelpTest : public usertest::UserTest {
 protected:
  headless::Options options() override {
    headless::Options o;
    o.program_path = dir / "oglet";
    o.spawn_succeeds = spawn_succeeds;
    return o;
  }
  fixture::TempDir dir;
  bool spawn_succeeds = true;
};

using Argv = std::vector<std::string>;

TEST_F(WinHelpTest, StartsTheViewerBesideTheProgramWithTheFilesPath) {
  // The file is found in any letter case; a missing one is still named
  // where it would be, for the viewer to report.
  fixture::write_file(dir / "oglet.hlp", "x");
  EXPECT_TRUE(WinHelp(nullptr, "OGLET.HLP", HELP_INDEX, 0));
  EXPECT_TRUE(WinHelp(nullptr, "OTHER.HLP", HELP_CONTENTS, 0));
  EXPECT_TRUE(WinHelp(nullptr, "/elsewhere/A B;$(x).HLP", HELP_INDEX, 0));
  const std::vector<Argv> expected = {
      {dir / "oglet-help", dir / "oglet.hlp"},
      {dir / "oglet-help", dir / "OTHER.HLP"},
      {dir / "oglet-help", "/elsewhere/A B;$(x).HLP"},
  };
  EXPECT_EQ(headless::spawned(), expected);
}

TEST_F(WinHelpTest, ARunningViewerOfTheFileIsAskedToComeForward) {
  fixture::write_file(dir / "OGLET.HLP", "x");
  const std::string name = help::help_link_name(dir / "OGLET.HLP");
  // Another spelling of the same file names the same viewer.
  EXPECT_EQ(help::help_link_name(dir.path() + "/./OGLET.HLP"), name);
  EXPECT_NE(help::help_link_name(dir / "OTHER.HLP"), name);
  headless::hold_name(name);
  EXPECT_TRUE(WinHelp(nullptr, "OGLET.HLP", HELP_INDEX, 0));
  EXPECT_TRUE(WinHelp(nullptr, "oglet.hlp", HELP_QUIT, 0));
  EXPECT_TRUE(headless::spawned().empty());
  const std::vector<std::pair<std::string, uint32_t>> sent = {{name, help::kShowIndex},
                                                              {name, help::kQuit}};
  EXPECT_EQ(headless::sent_commands(), sent);
}

TEST_F(WinHelpTest, QuitWithoutAViewerStartsNothing) {
  EXPECT_TRUE(WinHelp(nullptr, "OGLET.HLP", HELP_QUIT, 0));
  EXPECT_TRUE(headless::spawned().empty());
}

TEST_F(WinHelpTest, RefusesWhatItCannotDo) {
  EXPECT_FALSE(WinHelp(nullptr, nullptr, HELP_INDEX, 0));
  EXPECT_FALSE(WinHelp(nullptr, "", HELP_INDEX, 0));
  EXPECT_FALSE(WinHelp(nullptr, "OGLET.HLP", HELP_CONTEXT, 5));
  EXPECT_TRUE(headless::spawned().empty());
}

class WinHelpWithoutViewer : public WinHelpTest {
 protected:
  void SetUp() override {
    spawn_succeeds = false;
    WinHelpTest::SetUp();
  }
};

TEST_F(WinHelpWithoutViewer, SaysSoWhenTheViewerCannotStart) {
  EXPECT_FALSE(WinHelp(nullptr, "OGLET.HLP", HELP_INDEX, 0));
  EXPECT_EQ(headless::spawned().size(), 1u);
}

}  // namespace
