// Tests of the mkeyes command: what it writes loads, and mistakes in its
// arguments or input files give a message and leave no file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "module_test_fixtures.h"
#include "platform/diag.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/instance.h"
#include "platform/win.h"

namespace {

// Runs the built mkeyes program through the shell and judges it by its exit status and by the
// files it leaves. One test loads the modules it writes and compares an icon with the built-in
// picture, and the other feeds it bad arguments and inputs.
const std::string kMkeyes = std::string(OGLET_BINARY_DIR) + "/tools/mkeyes";
const std::string kIcons = std::string(OGLET_SOURCE_DIR) + "/resources/icons/";

// The shell splits the string into arguments, so paths in it must hold no spaces. A run that did
// not exit normally gives -1, which equals no status expected below.
int run(const std::string& arguments) {
  int status = std::system((kMkeyes + " " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST(Mkeyes, WritesModulesThatLoad) {
  fixtures::TempDir dir;
  for (const char* width : {"", "--64 "}) {
    SCOPED_TRACE(width);
    std::string out = dir / "EYES.DLL";
    ASSERT_EQ(
        run(std::string(width) + out + " 300=" + kIcons + "209.ico 313=" + kIcons + "213.ico"), 0);
    HINSTANCE module = LoadLibrary(out.c_str());
    // A failed LoadLibrary returns a small error number in the handle's place, so a check against
    // null would miss it.
    ASSERT_GT(reinterpret_cast<uintptr_t>(module), 32u);
    HICON rest = LoadIcon(module, MAKEINTRESOURCE(300));
    HICON builtin = LoadIcon(kernel::program_instance(), MAKEINTRESOURCE(209));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(gdi::icon_image(rest)->xor_rgb, gdi::icon_image(builtin)->xor_rgb);
    EXPECT_NE(LoadIcon(module, MAKEINTRESOURCE(313)), nullptr);
    EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(301)), nullptr);
    DestroyIcon(rest);
    DestroyIcon(builtin);
    DestroyIcon(LoadIcon(module, MAKEINTRESOURCE(313)));
    FreeLibrary(module);
  }
}

TEST(Mkeyes, MistakesGiveAnErrorAndNoFile) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "junk.ico", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o'});
  std::string out = dir / "OUT.DLL";
  struct Case {
    std::string arguments;
    // Status 2 marks a command line refused as written, such as id 0, 65536 or +5. Status 1 marks
    // a well-formed one that fails later: a missing or junk icon, id 300 given twice, or no output
    // folder.
    int status;
  } cases[] = {
      {"", 2},
      {out, 2},
      {out + " 300", 2},
      {out + " =" + kIcons + "200.ico", 2},
      {out + " 0=" + kIcons + "200.ico", 2},
      {out + " 65536=" + kIcons + "200.ico", 2},
      {out + " 3x=" + kIcons + "200.ico", 2},
      {out + " -5=" + kIcons + "200.ico", 2},
      {out + " +5=" + kIcons + "200.ico", 2},
      {out + " 300=" + dir / "missing.ico", 1},
      {out + " 300=" + dir / "junk.ico", 1},
      {out + " 300=" + kIcons + "200.ico 300=" + kIcons + "201.ico", 1},
      {dir / "no/such/dir/OUT.DLL 300=" + kIcons + "200.ico", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run(c.arguments), c.status);
    EXPECT_FALSE(exists(out));
  }
  // Nothing but the input file is left in the directory (no temporary).
  size_t files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.path()))
    files += !entry.is_directory();
  // The one file is junk.ico.
  EXPECT_EQ(files, 1u);
}

}  // namespace
