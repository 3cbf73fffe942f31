// Tests of where the settings file lives: beside a program whose directory
// the user may write, else in the user's own settings folder, seeded from the
// shipped file; the file calls that rule stands on; and where the eye-set
// loader looks for a module named relatively.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/eye_set.h"
#include "platform/kernel/instance.h"
#include "settings/settings.h"
#include "tests/headless/fixture.h"
#include "tests/support/files.h"
#include "window/program_state.h"

namespace {

using test_support::exists;
using test_support::mode_of;

// Puts HOME and XDG_CONFIG_HOME back as they were when the object goes, so
// no test leaves its made-up home to the tests after it.
class HomeScope {
 public:
  HomeScope() : home_(read("HOME")), config_(read("XDG_CONFIG_HOME")) {}
  ~HomeScope() {
    put("HOME", home_);
    put("XDG_CONFIG_HOME", config_);
  }
  HomeScope(const HomeScope&) = delete;
  HomeScope& operator=(const HomeScope&) = delete;

 private:
  static std::optional<std::string> read(const char* name) {
    const char* value = getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void put(const char* name, const std::optional<std::string>& value) {
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  std::optional<std::string> home_, config_;
};

// A directory the test closes to writing and opens again before it goes.
class ClosedDir {
 public:
  explicit ClosedDir(std::string path) : path_(std::move(path)) { chmod(path_.c_str(), 0555); }
  ~ClosedDir() { chmod(path_.c_str(), 0755); }

 private:
  std::string path_;
};

TEST(FileAttributes, WritableAndReadOnlyForTheRunningUser) {
  fixture::TempDir dir;
  fixture::write_file(dir / "file", "x");
  std::filesystem::create_directory(dir / "closed");
  std::filesystem::create_directory(dir / "open");
  fixture::write_file(dir / "locked", "x");
  chmod((dir / "locked").c_str(), 0444);
  ClosedDir closed(dir / "closed");

  struct Case {
    std::string path;
    DWORD attributes;
  } cases[] = {
      {dir / "missing", INVALID_FILE_ATTRIBUTES},
      {"", INVALID_FILE_ATTRIBUTES},
      {dir / "file", FILE_ATTRIBUTE_NORMAL},
      {dir / "open", FILE_ATTRIBUTE_DIRECTORY},
      {dir / "open/", FILE_ATTRIBUTE_DIRECTORY},
      // Read-only to every user, the superuser included: the tests run as
      // root in CI, where the system itself would let the write through.
      {dir / "closed", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY},
      {dir / "locked", FILE_ATTRIBUTE_READONLY},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileAttributes(c.path.c_str()), c.attributes) << c.path;
}

// The same folders seen by an ordinary user, whom the system itself holds
// to the permissions: run in a child that gives up the superuser's ids, so
// this part runs only where the tests run as root (as in CI).
TEST(FileAttributes, AnOrdinaryUserIsHeldToTheFolderItMayNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs to start as root to become another user";
  fixture::TempDir dir;
  std::filesystem::create_directory(dir / "roots");   // root's, 0755
  std::filesystem::create_directory(dir / "shared");  // anyone's, 1777
  chmod((dir / "roots").c_str(), 0755);
  chmod((dir / "shared").c_str(), 01777);
  chmod(dir.path().c_str(), 0755);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // nobody's ids; any failure shows as a distinct exit code.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const bool roots_read_only = GetFileAttributes((dir / "roots").c_str()) ==
                                 (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    const bool shared_writable =
        GetFileAttributes((dir / "shared").c_str()) == FILE_ATTRIBUTE_DIRECTORY;
    _exit(roots_read_only && shared_writable ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody; 1: wrong attributes";
}

TEST(FileCopy, WholeOrNothingAndNeverOverAnExistingFile) {
  fixture::TempDir dir;
  const std::string big(3 << 20, 'b');  // more than one read or write
  fixture::write_file(dir / "source", big);
  chmod((dir / "source").c_str(), 0640);
  fixture::write_file(dir / "mine", "the user's own\n");
  std::filesystem::create_directory(dir / "adir");
  mkfifo((dir / "fifo").c_str(), 0600);

  EXPECT_TRUE(CopyFile((dir / "source").c_str(), (dir / "copy").c_str(), TRUE));
  EXPECT_EQ(fixture::read_file(dir / "copy"), big);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(mode_of(dir / "copy"), 0640u & ~mask);

  EXPECT_FALSE(CopyFile((dir / "source").c_str(), (dir / "mine").c_str(), TRUE));
  EXPECT_EQ(fixture::read_file(dir / "mine"), "the user's own\n");
  EXPECT_TRUE(CopyFile((dir / "source").c_str(), (dir / "mine").c_str(), FALSE));
  EXPECT_EQ(fixture::read_file(dir / "mine"), big);

  // Nothing to copy from: no file appears. A FIFO is refused without waiting
  // for a writer.
  for (const char* source : {"missing", "adir", "fifo"}) {
    EXPECT_FALSE(CopyFile((dir / source).c_str(), (dir / "none").c_str(), TRUE)) << source;
    EXPECT_FALSE(exists(dir / "none")) << source;
  }
  // Into a folder that is not there.
  EXPECT_FALSE(CopyFile((dir / "source").c_str(), (dir / "no/such").c_str(), TRUE));

  // No half-written copy is left behind under any name.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".oglet-copy", 0), std::string::npos)
        << entry.path();
}

TEST(UserSettingsFolder, FromTheEnvironmentOrTheAccount) {
  HomeScope home;
  struct Case {
    const char* config;  // nullptr: unset
    const char* home;
    std::string folder;  // empty: from the password database
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf"},
      {"/x/conf/", "/home/u", "/x/conf"},
      {"relative/conf", "/home/u", "/home/u/.config"},
      {"", "/home/u/", "/home/u/.config"},
      {nullptr, "/home/u", "/home/u/.config"},
      {nullptr, "/", "/.config"},
      {nullptr, nullptr, ""},
      {nullptr, "not/absolute", ""},
  };
  for (const Case& c : cases) {
    c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    char path[PATH_MAX];
    ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK) << c.folder;
    if (!c.folder.empty()) {
      EXPECT_EQ(std::string(path), c.folder);
    } else {
      // Whatever the account says, as long as it is an absolute folder.
      EXPECT_EQ(path[0], '/');
      EXPECT_EQ(std::string(path).substr(std::string(path).size() - 8), "/.config");
    }
  }
  char path[PATH_MAX];
  EXPECT_EQ(SHGetFolderPath(nullptr, 0x0005, nullptr, 0, path), E_FAIL);
}

// A program in a folder of its own with a shipped OGLET.INI, and a home for
// the user under the same temporary directory.
class UserSettingsTest : public ::testing::Test {
 protected:
  fixture::ProgramPathScope program_path_;
  HomeScope home_;
  void SetUp() override {
    std::filesystem::create_directory(dir_ / "lib");
    std::filesystem::create_directory(dir_ / "home");
    fixture::write_file(dir_ / "lib/OGLET.INI", kShipped);
    kernel::set_program_path(dir_ / "lib/oglet");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (dir_ / "home").c_str(), 1);
  }

  std::string user_file() const { return dir_ / "home/.config/oglet/OGLET.INI"; }

  static constexpr const char* kShipped = "[OGLET]\nNUMEYES=2\nEYESNAME0=Classic\n";
  fixture::TempDir dir_;
};

TEST_F(UserSettingsTest, WritableProgramFolderKeepsTheFileBesideIt) {
  ASSERT_TRUE(BuildSettingsPath(kernel::program_instance()));
  EXPECT_EQ(std::string(SettingsPath), dir_ / "lib/OGLET.INI");
  EXPECT_FALSE(SettingsInUserFolder);
  EXPECT_FALSE(exists(dir_ / "home/.config")) << "nothing made for a portable copy";
}

TEST_F(UserSettingsTest, ReadOnlyProgramFolderGivesTheUserASeededFile) {
  ClosedDir closed(dir_ / "lib");
  ASSERT_TRUE(BuildSettingsPath(kernel::program_instance()));
  EXPECT_EQ(std::string(SettingsPath), user_file());
  EXPECT_TRUE(SettingsInUserFolder);
  EXPECT_EQ(fixture::read_file(user_file()), kShipped);
  EXPECT_EQ(mode_of(dir_ / "home/.config"), 0700u);
  EXPECT_EQ(mode_of(dir_ / "home/.config/oglet"), 0700u);

  // The program's writes reach it and survive the next start; the shipped
  // file stays as it was.
  EXPECT_TRUE(WritePrivateProfileString(kMainSection, kKeyLastX, "123", SettingsPath));
  ASSERT_TRUE(BuildSettingsPath(kernel::program_instance()));
  EXPECT_EQ(GetPrivateProfileInt(kMainSection, kKeyLastX, 10, SettingsPath), 123u);
  EXPECT_EQ(GetPrivateProfileInt(kMainSection, kKeyNumEyes, 0, SettingsPath), 2u);
  EXPECT_EQ(fixture::read_file(dir_ / "lib/OGLET.INI"), kShipped);
}

TEST_F(UserSettingsTest, AnExistingUserFileIsNeverReplaced) {
  std::filesystem::create_directories(dir_ / "home/.config/oglet");
  fixture::write_file(user_file(), "[OGLET]\nLAST_X=5\n");
  ClosedDir closed(dir_ / "lib");
  ASSERT_TRUE(BuildSettingsPath(kernel::program_instance()));
  EXPECT_EQ(std::string(SettingsPath), user_file());
  EXPECT_EQ(fixture::read_file(user_file()), "[OGLET]\nLAST_X=5\n");
}

TEST_F(UserSettingsTest, WhereTheUserFolderCannotBeHad) {
  // Nothing shipped: the folder is made for the first write, no file yet.
  std::remove((dir_ / "lib/OGLET.INI").c_str());
  {
    ClosedDir closed(dir_ / "lib");
    ASSERT_TRUE(BuildSettingsPath(kernel::program_instance()));
    EXPECT_EQ(std::string(SettingsPath), user_file());
    EXPECT_FALSE(exists(user_file()));
    EXPECT_TRUE(WritePrivateProfileString(kMainSection, kKeyLastY, "7", SettingsPath));
  }

  // A settings folder that is a file: the file beside the program is read,
  // as before.
  fixture::write_file(dir_ / "conf", "");
  setenv("XDG_CONFIG_HOME", (dir_ / "conf").c_str(), 1);
  ClosedDir closed(dir_ / "lib");
  ASSERT_TRUE(BuildSettingsPath(kernel::program_instance()));
  EXPECT_EQ(std::string(SettingsPath), dir_ / "lib/OGLET.INI");
  EXPECT_FALSE(SettingsInUserFolder);
}

// The program's folder holds shipped.dll (icons 300 up) and both.dll; the
// user's folder holds its own both.dll (icons 400 up), mine.dll and a broken
// broken.dll that the program's folder also has in working order.
class UserEyeSetTest : public UserSettingsTest {
 protected:
  void SetUp() override {
    UserSettingsTest::SetUp();
    std::filesystem::create_directories(dir_ / "home/.config/oglet");
    module(dir_ / "lib/shipped.dll", 300);
    module(dir_ / "lib/both.dll", 300);
    module(dir_ / "lib/broken.dll", 300);
    module(dir_ / "home/.config/oglet/both.dll", 400);
    module(dir_ / "home/.config/oglet/MINE.DLL", 400);
    fixture::write_file(dir_ / "home/.config/oglet/broken.dll", "MZ not a library");
    fixture::write_file(user_file(),
                        "[Shipped]\nLIBRARY=shipped.dll\nRESOURCE=300\nFLAGS=3\n"
                        "[Both]\nLIBRARY=both.dll\nRESOURCE=300\nFLAGS=3\n"
                        "[Mine]\nLIBRARY=mine.dll\nRESOURCE=400\nFLAGS=3\n"
                        "[Broken]\nLIBRARY=broken.dll\nRESOURCE=300\nFLAGS=3\n");
    ProgramInstance = kernel::program_instance();
    EyeSet = kBuiltInEyeSet;
    EyeWindow = nullptr;
    CurrentIcon = nullptr;
  }
  void TearDown() override {
    if (ModuleLoaded(EyeSet.module)) FreeLibrary(EyeSet.module);
  }

  static void module(const std::string& path, uint16_t base) {
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> icons;
    for (int k = 0; k < 10; ++k)
      icons.push_back({uint16_t(base + k), fixture::square_ico(0x808080)});
    fixture::write_module(path, icons);
  }

  // The file the named set's module came from, or "" for the built-in set.
  std::string loaded_from(const char* name) {
    std::snprintf(CurrentEyeSetName, kEyeSetNameSize, "%s", name);
    if (!LoadEyeSet()) return "";
    char path[PATH_MAX];
    return GetModuleFileName(EyeSet.module, path, sizeof path) > 0 ? path : "?";
  }
};

TEST_F(UserEyeSetTest, UserFolderFirstThenTheProgramFolder) {
  ClosedDir closed(dir_ / "lib");
  ASSERT_TRUE(BuildSettingsPath(kernel::program_instance()));
  ASSERT_TRUE(SettingsInUserFolder);
  struct Case {
    const char* set;
    std::string file;
  } cases[] = {
      {"Shipped", dir_ / "lib/shipped.dll"},
      {"Both", dir_ / "home/.config/oglet/both.dll"},
      {"Mine", dir_ / "home/.config/oglet/MINE.DLL"},  // letter case folded there too
      // The user's own file is the one meant, even when it does not load.
      {"Broken", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(loaded_from(c.set), c.file) << c.set;
}

}  // namespace
