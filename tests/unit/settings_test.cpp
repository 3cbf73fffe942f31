// Tests of the settings helpers: the settings file's path, TextToInt,
// NamesMatch and the timer interval.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/instance.h"
#include "tests/headless/fixture.h"

namespace {

TEST(SettingsText, TextToInt) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"DEFAULT", 0},
      {"yes", 0},
      {"", 0},
      {"  12abc", 12},
      {"-3", -3},
      {"70000", 4464},
      {"\t+7", 7},
      {" \t-12", -12},
      {"- 3", 0},
      {"+-1", 0},
      {"\n5", 0},
      {"1 2", 1},
      {"007", 7},
      {"32767", 32767},
      {"32768", -32768},
      {"65535", -1},
      {"-32768", -32768},
      {"-32769", 32767},
      // The running value wraps in 32 bits before its low 16 bits are kept.
      {"4294967296", 0},
      {"4294967297", 1},
      {"99999999999", -6145},
      {"-4294967295", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingsText, NamesMatchFoldsOnlyAToZ) {
  struct Case {
    const char* a;
    const char* b;
    bool match;
  } cases[] = {
      {"DEFAULT", "default", true},
      {"Owl", "OWL", true},
      {"A_B-9", "a_b-9", true},
      {"", "", true},
      {"Zz", "zZ", true},
      {"abc", "abcd", false},
      {"abcd", "abc", false},
      {"abc", "", false},
      {"DEFAULT ", "DEFAULT", false},
      // Bytes next to the letters differ from each other by the same 0x20.
      {"[", "{", false},
      {"@", "`", false},
      {"^", "~", false},
      // Letters outside A to Z, in Latin-1 and in UTF-8.
      {"\xC4", "\xE4", false},
      {"\xC3\x84", "\xC3\xA4", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesMatch(c.a, c.b), c.match) << '"' << c.a << "\" \"" << c.b << '"';
  }
}

TEST(SettingsText, TimerInterval) {
  struct Case {
    UINT read;
    UINT interval;
  } cases[] = {
      {150, 150},
      {0, 50},
      {1, 50},
      {50, 50},
      {51, 51},
      {65535, 65535},
      // Taken as unsigned 16 bits: -1 read from the file is 65535, 65536 is 0.
      {static_cast<UINT>(-1), 65535},
      {65536, 50},
      {65536 + 51, 51},
  };
  for (const Case& c : cases) EXPECT_EQ(TimerInterval(c.read), c.interval) << c.read;
}

TEST(SettingsPath, FileLiesBesideTheProgram) {
  fixture::ProgramPathScope program_path;
  struct Case {
    std::string program;
    std::string settings;
  } cases[] = {
      {"/opt/oglet/bin/oglet", "/opt/oglet/bin/OGLET.INI"},
      {"/oglet", "/OGLET.INI"},
      {"/a dir/with.dots/oglet.bin", "/a dir/with.dots/OGLET.INI"},
      {"/home/x/OGLET\\NAME/oglet", "/home/x/OGLET\\NAME/OGLET.INI"},  // a backslash is a byte
      {"/home/x/a\\oglet", "/home/x/OGLET.INI"},
      // The Windows build's paths: the last of either separator.
      {"C:\\Program Files\\Oglet\\oglet.exe", "C:\\Program Files\\Oglet\\OGLET.INI"},
      {"C:\\Oglet/bin\\oglet.exe", "C:\\Oglet/bin\\OGLET.INI"},
      {"C:\\Oglet\\bin/oglet.exe", "C:\\Oglet\\bin/OGLET.INI"},
      {"\\\\server\\share\\oglet.exe", "\\\\server\\share\\OGLET.INI"},
      {"Z:\\oglet.exe", "Z:\\OGLET.INI"},
  };
  for (const Case& c : cases) {
    kernel::set_program_path(c.program);
    EXPECT_TRUE(BuildSettingsPath(kernel::program_instance())) << c.program;
    EXPECT_EQ(std::string(SettingsPath), c.settings);
  }
}

// Paths of hundreds or thousands of bytes keep their directory;
// a path too long for the platform gives no settings file at all rather than
// one in a cut-off directory.
TEST(SettingsPath, LongPathsKeepTheirDirectoryOrGiveNone) {
  fixture::ProgramPathScope program_path;
  auto deep = [](size_t length) {
    std::string dir = "/";
    while (dir.size() < length) dir += "d123456789/";
    return dir.substr(0, length - 1) + "/";
  };
  const size_t name = std::strlen("OGLET.INI");

  const std::string long_dir = deep(300);
  kernel::set_program_path(long_dir + "oglet");
  ASSERT_TRUE(BuildSettingsPath(kernel::program_instance()));
  EXPECT_EQ(std::string(SettingsPath), long_dir + "OGLET.INI");

  // The longest directory for which the file's path still fits.
  const std::string fits = deep(kSettingsPathSize - 1 - name);
  kernel::set_program_path(fits + "o");
  ASSERT_TRUE(BuildSettingsPath(kernel::program_instance()));
  EXPECT_EQ(std::string(SettingsPath), fits + "OGLET.INI");

  // One byte more, and a program path that does not fit the buffer at all.
  for (const std::string& program :
       {deep(kSettingsPathSize - name) + "o", deep(kSettingsPathSize + 100) + "oglet",
        std::string("oglet")}) {
    kernel::set_program_path(program);
    std::strcpy(SettingsPath, "/stale/OGLET.INI");
    EXPECT_FALSE(BuildSettingsPath(kernel::program_instance())) << program.size();
    EXPECT_STREQ(SettingsPath, "");
  }
}

// A module named relatively lies beside the user's settings file, with that
// file's own separator; a name that is absolute in the file's style is left
// to the program's folder.
TEST(SettingsPath, ModulesBesideTheUsersFile) {
  struct Case {
    const char* settings;
    const char* name;
    const char* beside;  // null: not formed
  } cases[] = {
      {"/home/u/.config/oglet/OGLET.INI", "MINE.DLL", "/home/u/.config/oglet/MINE.DLL"},
      {"/home/u/.config/oglet/OGLET.INI", "/opt/MINE.DLL", nullptr},
      {"/home/u/.config/oglet/OGLET.INI", "C:\\MINE.DLL", "/home/u/.config/oglet/C:\\MINE.DLL"},
      {"C:\\users\\u\\AppData\\Roaming\\Oglet\\OGLET.INI", "MINE.DLL",
       "C:\\users\\u\\AppData\\Roaming\\Oglet\\MINE.DLL"},
      {"C:\\users\\u\\AppData\\Roaming\\Oglet\\OGLET.INI", "sets\\MINE.DLL",
       "C:\\users\\u\\AppData\\Roaming\\Oglet\\sets\\MINE.DLL"},
      {"C:\\users\\u\\AppData\\Roaming\\Oglet\\OGLET.INI", "D:\\MINE.DLL", nullptr},
      {"C:\\users\\u\\AppData\\Roaming\\Oglet\\OGLET.INI", "\\MINE.DLL", nullptr},
      {"C:\\users\\u\\AppData\\Roaming\\Oglet\\OGLET.INI", "/MINE.DLL", nullptr},
  };
  for (const Case& c : cases) {
    std::snprintf(SettingsPath, sizeof SettingsPath, "%s", c.settings);
    SettingsInUserFolder = true;
    char buffer[kSettingsPathSize];
    const bool formed = PathBesideSettings(c.name, buffer, sizeof buffer);
    EXPECT_EQ(formed, c.beside != nullptr) << c.settings << " " << c.name;
    if (formed && c.beside != nullptr) {
      EXPECT_STREQ(buffer, c.beside);
    }
  }
  SettingsPath[0] = '\0';
  SettingsInUserFolder = false;
}

}  // namespace
