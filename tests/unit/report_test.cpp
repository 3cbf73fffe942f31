// The lines on standard error for what the user asked for and cannot have:
// an eye set the built-in face stands in for, a settings write that fails,
// help that cannot be shown. Each cause is made for real and its line read
// back whole: files named in full, the reason given, once per cause.
#include "platform/kernel/report.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/eye_set.h"
#include "engine/gaze.h"
#include "platform/kernel/instance.h"
#include "platform/oglet_ext.h"
#include "settings/settings.h"
#include "tests/headless/fixture.h"
#include "tests/unit/user_fixture.h"
#include "window/program_state.h"

namespace {

// The program in dir/lib, its settings beside it unless the folder is
// closed, in which case they are the user's in dir/home/.config/oglet.
class ReportTest : public usertest::UserTest {
 protected:
  // Existing folders are no error to create_directories, so this can be called again, as the help
  // viewer case does after changing spawn_succeeds.
  headless::Options options() override {
    std::filesystem::create_directories(dir / "lib");
    std::filesystem::create_directories(dir / "home/.config/oglet");
    headless::Options o;
    o.program_path = dir / "lib/oglet";
    o.spawn_succeeds = spawn_succeeds;
    return o;
  }
  void SetUp() override {
    saved_home_ = getenv("HOME") ? getenv("HOME") : "";
    const char* config = getenv("XDG_CONFIG_HOME");
    // Remembers whether the variable existed, since unset and empty are different states to
    // restore.
    had_config_ = config != nullptr;
    saved_config_ = config ? config : "";
    setenv("HOME", (dir / "home").c_str(), 1);
    // By the XDG convention this variable would take precedence over .config under HOME, and the
    // settings would leave the temporary folder.
    unsetenv("XDG_CONFIG_HOME");
    usertest::UserTest::SetUp();
    kernel::set_program_name("oglet");
    // Reports are made once per cause and run, so a line already given by an earlier test would
    // otherwise be missing here.
    kernel::forget_reports();
    ProgramInstance = kernel::program_instance();
    // These globals outlive a test, so each one starts them from known values.
    EyeSet = kBuiltInEyeSet;
    EyeState = kEyeStateStart;
    EyeWindow = nullptr;
    CurrentIcon = nullptr;
  }
  void TearDown() override {
    // Released before EyeSet is overwritten, as the handle is kept nowhere else here.
    if (ModuleLoaded(EyeSet.module)) FreeLibrary(EyeSet.module);
    EyeSet = kBuiltInEyeSet;
    // A test may have closed this folder, and the entries of a folder without write permission
    // cannot be removed by an ordinary user.
    chmod((dir / "lib").c_str(), 0755);
    kernel::set_program_name("");
    setenv("HOME", saved_home_.c_str(), 1);
    if (had_config_) setenv("XDG_CONFIG_HOME", saved_config_.c_str(), 1);
    usertest::UserTest::TearDown();
  }

  // Loads the set named in the settings file's [OGLET] LASTEYES.
  void load(const char* name) {
    // The path is worked out again on each load, because whether lib can be written to decides
    // which OGLET.INI is used.
    ASSERT_TRUE(BuildSettingsPath(ProgramInstance));
    std::snprintf(CurrentEyeSetName, kEyeSetNameSize, "%s", name);
    LoadEyeSet();
  }

  // Writes a module with count icons numbered upwards from base: 300 and 1 give the single icon
  // 300.
  static void module(const std::string& path, int base, int count) {
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> icons;
    for (int k = 0; k < count; ++k)
      icons.push_back({uint16_t(base + k), fixture::square_ico(0x808080)});
    fixture::write_module(path, icons);
  }

  fixture::TempDir dir;
  bool spawn_succeeds = true;

 private:
  std::string saved_home_, saved_config_;
  bool had_config_ = false;
};

// What an action writes to standard error.
std::string stderr_of(const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

// The test's eyes.dll holds icon 300 alone. A set starting at 300 finds it, one starting at 296
// still has it among its icons, and one starting at 500 has none.
constexpr const char* kSets =
    "[Absent]\nLIBRARY=absent.dll\nRESOURCE=300\nFLAGS=3\n"
    "[Text]\nLIBRARY=notes.txt\nRESOURCE=300\nFLAGS=3\n"
    "[Folder]\nLIBRARY=sets\nRESOURCE=300\nFLAGS=3\n"
    "[NoNumber]\nLIBRARY=eyes.dll\nRESOURCE=three hundred\nFLAGS=3\n"
    "[Elsewhere]\nLIBRARY=eyes.dll\nRESOURCE=500\nFLAGS=5\n"
    "[Good]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=3\n"
    "[Sparse]\nLIBRARY=eyes.dll\nRESOURCE=296\nFLAGS=3\n"
    "[Classic]\n";

TEST_F(ReportTest, EachCauseGivesItsLine) {
  const std::string lib = dir / "lib", user = dir / "home/.config/oglet";
  module(lib + "/eyes.dll", 300, 1);
  fixture::write_file(lib + "/notes.txt", "[not a module]\n");
  std::filesystem::create_directory(lib + "/sets");
  fixture::write_file(lib + "/OGLET.INI", kSets);
  // The same sets in both places, because the case that closes lib reads them from the user's
  // folder.
  fixture::write_file(user + "/OGLET.INI", kSets);
  // A plain file and a folder with the settings file's role: a path through the first fails with
  // "Not a directory", writing to the second with "Is a directory".
  fixture::write_file(dir / "file", "");
  std::filesystem::create_directory(dir / "folder.ini");
  const std::string instead = "; the built-in face is shown instead\n";
  const struct {
    const char* cause;
    std::function<void()> action;
    std::string line;
  } cases[] = {
      {"a module found nowhere", [&] { load("Absent"); },
       "oglet: eye set \"Absent\": cannot load its module absent.dll (" + lib +
           "/absent.dll: No such file or directory)" + instead},
      {"a module found in neither folder",
       [&] {
         // With lib closed the settings are the user's, so two folders are searched and the line
         // names both, the user's first.
         chmod(lib.c_str(), 0555);
         load("Absent");
       },
       "oglet: eye set \"Absent\": cannot load its module absent.dll (" + user +
           "/absent.dll: No such file or directory; " + lib +
           "/absent.dll: No such file or directory)" + instead},
      {"a file that is no module", [&] { load("Text"); },
       "oglet: eye set \"Text\": cannot load its module notes.txt (" + lib +
           "/notes.txt: not a module, or a damaged one)" + instead},
      {"a folder named as a module", [&] { load("Folder"); },
       "oglet: eye set \"Folder\": cannot load its module sets (" + lib + "/sets: Is a directory)" +
           instead},
      {"no icon number", [&] { load("NoNumber"); },
       "oglet: eye set \"NoNumber\": RESOURCE gives no icon number for " + lib + "/eyes.dll" +
           instead},
      {"none of the set's icons, the animation's included", [&] { load("Elsewhere"); },
       "oglet: eye set \"Elsewhere\": " + lib + "/eyes.dll holds none of its icons (500 to 517)" +
           instead},
      {"a set that loads", [&] { load("Good"); }, ""},
      {"a set with one of its icons", [&] { load("Sparse"); }, ""},
      {"the built-in set by name", [&] { load("Classic"); }, ""},
      {"a set without a section", [&] { load("Nowhere"); }, ""},
      {"settings in a folder that is a file",
       [&] { WritePrivateProfileString("OGLET", "LAST_X", "1", (dir / "file/OGLET.INI").c_str()); },
       "oglet: cannot save settings to " + dir / "file/OGLET.INI" + ": Not a directory\n"},
      {"settings in a folder that is not there",
       [&] { WritePrivateProfileString("OGLET", "LAST_X", "1", (dir / "none/OGLET.INI").c_str()); },
       "oglet: cannot save settings to " + dir / "none/OGLET.INI" +
           ": its folder does not exist\n"},
      {"settings file that is a folder",
       [&] { WritePrivateProfileString("OGLET", "LAST_X", "1", (dir / "folder.ini").c_str()); },
       "oglet: cannot save settings to " + dir / "folder.ini" + ": Is a directory\n"},
      {"a help file that is missing", [&] { WinHelp(nullptr, "OGLET.HLP", HELP_INDEX, 0); },
       "oglet: the help file " + lib + "/OGLET.HLP is missing\n"},
      {"a help viewer that cannot be started",
       [&] {
         // The help file has to exist for the viewer to be reached at all. This must come after
         // the case that reports it missing.
         fixture::write_file(lib + "/OGLET.HLP", "x");
         spawn_succeeds = false;
         // spawn_succeeds takes effect through options(), so the headless platform is reset with
         // new ones. It stays false from here on, which suits the last case.
         headless::reset(options());
         WinHelp(nullptr, "OGLET.HLP", HELP_INDEX, 0);
       },
       "oglet: cannot start the help viewer " + lib + "/oglet-help: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    // Each case starts with nothing reported and lib open, whatever the one before it did.
    kernel::forget_reports();
    chmod(lib.c_str(), 0755);
    EXPECT_EQ(stderr_of(c.action), c.line) << c.cause;
    // Once per cause and run: the same again says nothing.
    EXPECT_EQ(stderr_of(c.action), "") << c.cause;
    // Drops the module a case loaded, so that the next one starts from the built-in set.
    if (ModuleLoaded(EyeSet.module)) FreeLibrary(EyeSet.module);
    EyeSet = kBuiltInEyeSet;
  }
}

// A file its owner made read-only, written by an ordinary user (the
// superuser passes every permission check, so the test becomes one).
TEST_F(ReportTest, ReadOnlySettingsFileIsSaidToBe) {
  const std::string file = dir / "shared/OGLET.INI";
  std::filesystem::create_directories(dir / "shared");
  fixture::write_file(file, "[OGLET]\n");
  // The folder is open to everyone, which leaves the file's own mode as the one thing that can
  // refuse the write.
  chmod((dir / "shared").c_str(), 0777);
  chmod(file.c_str(), 0444);
  // The other user needs to pass through the temporary folder to reach the file.
  chmod(dir.path().c_str(), 0755);
  const std::string err = dir / "stderr";
  // Done in a child because a process that gives up the superuser cannot take it back, and the
  // later tests still run in this one.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Opened before the user changes, as the ordinary user may not create files in a folder of
    // mode 0755.
    if (!freopen(err.c_str(), "w", stderr)) _exit(4);
    // The group goes first: after setuid the process no longer has the right to change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    kernel::forget_reports();
    const BOOL written = WritePrivateProfileString("OGLET", "LAST_X", "1", file.c_str());
    // Exit codes tell the outcomes apart: 0 refused, 1 written, 3 user not changed, 4 no error
    // file. _exit leaves without running the exit handlers copied from the parent.
    _exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write is refused";
  EXPECT_EQ(fixture::read_file(err),
            "oglet: cannot save settings to " + file + ": the file is read-only\n");
  EXPECT_EQ(fixture::read_file(file), "[OGLET]\n");
}

// The system's words for what stands in the way of a write; a file's name
// that would break the line is kept on one.
TEST_F(ReportTest, ReasonsAndNamesStayOnOneLine) {
  const std::string out = stderr_of([] {
    // The error numbers are passed in directly, so no full or read-only disk is needed.
    kernel::report_write_failure("/media/stick/OGLET.INI", EROFS);
    kernel::report_write_failure("/home/ann/.config/oglet/OGLET.INI", ENOSPC);
    // The same cause again; the expected output has its line once.
    kernel::report_write_failure("/home/ann/.config/oglet/OGLET.INI", ENOSPC);
    // The newline and the escape character each become one '?', while the printable rest of the
    // colour sequence stays.
    OgletReport("a name with a\nnewline and a \x1b[31mcolour");
    // An empty message writes nothing, not even the program's name.
    OgletReport("");
  });
  EXPECT_EQ(out,
            "oglet: cannot save settings to /media/stick/OGLET.INI: Read-only file system\n"
            "oglet: cannot save settings to /home/ann/.config/oglet/OGLET.INI: No space left on "
            "device\n"
            "oglet: a name with a?newline and a ?[31mcolour\n");
}

// Why LoadLibrary failed stays to be asked until the next failure; a
// success leaves it as it was.
TEST_F(ReportTest, LastLoadErrorNamesTheFileLookedFor) {
  module(dir / "lib/eyes.dll", 300, 1);
  char text[16];
  // By the old Windows convention a result below 32 is an error code and not a handle.
  EXPECT_LT(reinterpret_cast<uintptr_t>(LoadLibrary("missing.dll")), 32u);
  const std::string full = dir / "lib/missing.dll: No such file or directory";
  // The result is the full length even when the text is cut, so a caller can size a second buffer
  // from it. Of the 16 bytes, 15 are text and one is the ending zero.
  EXPECT_EQ(OgletLastLoadError(text, sizeof text), int(full.size()));
  EXPECT_EQ(std::string(text), full.substr(0, 15)) << "cut to size, ended";
  HINSTANCE good = LoadLibrary("eyes.dll");
  ASSERT_GE(reinterpret_cast<uintptr_t>(good), 32u);
  FreeLibrary(good);
  // One more than the length, for the ending zero; comparing through c_str() below then leaves
  // that byte out.
  std::string again(full.size() + 1, '\0');
  OgletLastLoadError(again.data(), int(again.size()));
  EXPECT_EQ(again.c_str(), full);
}

}  // namespace
