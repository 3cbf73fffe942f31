// Tests of eye-set modules: LoadLibrary of modules that mkeyes and a standard
// resource toolchain write, icons by number, the letter-case lookup beside the
// program, and the codes for files that are not modules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "module_test_fixtures.h"
#include "platform/diag.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/pe.h"
#include "platform/kernel/resources.h"
#include "platform/win.h"

namespace {

using fixtures::TempDir;

// Loads modules that the fixtures build, that a test then damages, or that outside tools link, and
// compares their icons with the program's own. LoadLibrary results go through code(), because a
// value below 32 is an error number and not a handle. pixels() and builtin() turn icons into plain
// numbers that compare with ==. ModuleTest moves the program path into its own directory, where
// relative names are looked up, and checks after each test that no module or icon is left alive.
uintptr_t code(HINSTANCE h) { return reinterpret_cast<uintptr_t>(h); }

// An icon that cannot be loaded gives an empty vector. The icon is destroyed before returning, so
// a call leaves the live count as it was.
std::vector<uint32_t> pixels(HINSTANCE from, int number) {
  HICON icon = LoadIcon(from, MAKEINTRESOURCE(number));
  std::vector<uint32_t> px;
  if (const gdi::IconImage* image = gdi::icon_image(icon)) {
    // A masked pixel becomes 0 and the others get the top byte set, so opaque black, 0xFF000000,
    // differs from a transparent pixel.
    for (size_t i = 0; i < image->xor_rgb.size(); ++i)
      px.push_back(image->and_mask[i] ? 0 : 0xFF000000u | image->xor_rgb[i]);
  }
  if (icon) DestroyIcon(icon);
  return px;
}

// Uses the numbering of fixtures::module_of, so picture 4 there is builtin(4) here, icon 204 of
// the program.
std::vector<uint32_t> builtin(int offset) {
  return pixels(kernel::program_instance(), 200 + offset);
}

// A module shaped as an eye set: icon base + k shows built-in offset k.
std::vector<std::pair<uint16_t, int>> eye_set(uint16_t base, int offsets) {
  // For example, eye_set(300, 3) gives {300, 0}, {301, 1}, {302, 2}.
  std::vector<std::pair<uint16_t, int>> icons;
  for (int k = 0; k < offsets; ++k) icons.push_back({uint16_t(base + k), k});
  return icons;
}

// Counts are taken from where each test starts, so that tests sharing a
// process do not see each other's objects.
class ModuleTest : public testing::Test {
 protected:
  // Any kind other than icon is measured against modules_, so pass only icon or module. The result
  // is unsigned: a count below the start wraps to a huge number and fails the comparison with 0.
  size_t live(core::Kind kind) const {
    return diag::live_objects(kind) - (kind == core::Kind::icon ? icons_ : modules_);
  }
  const size_t icons_ = diag::live_objects(core::Kind::icon);
  const size_t modules_ = diag::live_objects(core::Kind::module);

  // Only the folder of this path matters to the lookup; no file named oglet is written there.
  void SetUp() override {
    saved_ = kernel::program_path();
    kernel::set_program_path(dir_ / "oglet");
  }
  // Runs even when an ASSERT ended the test early, so the real program path returns for the next
  // test. Icons and modules must be released in the test body before this point.
  void TearDown() override {
    kernel::set_program_path(saved_);
    EXPECT_EQ(live(core::Kind::module), 0u);
    EXPECT_EQ(live(core::Kind::icon), 0u);
  }
  TempDir dir_;
  std::string saved_;
};

TEST_F(ModuleTest, ModulesLoadAndGiveTheirIconsByNumber) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "PE32+" : "PE32");
    std::string path = dir_ / "eyes.dll";
    fixtures::write_file(path, fixtures::module_of(eye_set(300, 14), wide));
    HINSTANCE module = LoadLibrary(path.c_str());
    ASSERT_GT(code(module), 32u);
    EXPECT_NE(module, kernel::program_instance());
    EXPECT_EQ(live(core::Kind::module), 1u);
    for (int k = 0; k < 14; ++k) EXPECT_EQ(pixels(module, 300 + k), builtin(k)) << k;
    // 299 and 314 are the neighbours of the valid range 300 to 313. 200 is a number the program
    // itself has, so finding it here would mean the lookup fell through to the program's icons.
    for (int missing : {0, 200, 299, 314, 65535})
      EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(missing)), nullptr) << missing;
    // pixels() destroyed the icon it took in the loop above, which must not use up the module's
    // copy.
    EXPECT_EQ(pixels(module, 301), builtin(1)) << "a second load of a number";

    std::string name;
    EXPECT_TRUE(kernel::module_file_name(module, name));
    EXPECT_EQ(name, path);
    FreeLibrary(module);
    EXPECT_EQ(live(core::Kind::module), 0u);
    EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(300)), nullptr) << "a freed module has no icons";
    EXPECT_FALSE(kernel::module_file_name(module, name));
    FreeLibrary(module);  // twice: refused quietly
  }
}

TEST_F(ModuleTest, IconsOutliveTheirModuleAndLoadsAreIndependent) {
  std::string path = dir_ / "eyes.dll";
  fixtures::write_file(path, fixtures::module_of(eye_set(300, 3)));
  // Loading one file twice gives two handles and two live modules, so each needs its own
  // FreeLibrary.
  HINSTANCE first = LoadLibrary(path.c_str());
  HINSTANCE second = LoadLibrary(path.c_str());
  ASSERT_GT(code(first), 32u);
  ASSERT_GT(code(second), 32u);
  EXPECT_NE(first, second);
  EXPECT_EQ(live(core::Kind::module), 2u);

  HICON icon = LoadIcon(first, MAKEINTRESOURCE(302));
  ASSERT_NE(icon, nullptr);
  // The module goes first while its icon is still held; the picture is read only after that.
  FreeLibrary(first);
  const gdi::IconImage* image = gdi::icon_image(icon);
  ASSERT_NE(image, nullptr) << "the handle keeps its picture";
  EXPECT_EQ(image->xor_rgb.size(), 32u * 32u);
  EXPECT_EQ(pixels(second, 302), builtin(2)) << "the other load is untouched";
  EXPECT_TRUE(DestroyIcon(icon));
  FreeLibrary(second);
}

TEST_F(ModuleTest, RelativeNamesAreFoundBesideTheProgramInAnyLetterCase) {
  fixtures::write_file(dir_ / "owleyes.dll", fixtures::module_of(eye_set(300, 1)));
  mkdir((dir_ / "Sets").c_str(), 0755);
  // The folder and the file are both in mixed case, so the lookup must fold every part of the path
  // and not just the last.
  fixtures::write_file(dir_ / "Sets/blue.DLL", fixtures::module_of({{300, 4}}));
  // Two files that differ only in case: the exact name wins, and otherwise
  // the first in byte order, on every run.
  fixtures::write_file(dir_ / "EYES.DLL", fixtures::module_of({{300, 6}}));
  // Different pictures, 6 and 8, tell which file was opened. "Eyes.dll" matches neither name
  // exactly, and 'E' sorts before 'e' in bytes, so it must open EYES.DLL and show 6.
  fixtures::write_file(dir_ / "eyes.dll", fixtures::module_of({{300, 8}}));
  // The working directory plays no part.
  TempDir elsewhere;
  fixtures::write_file(elsewhere / "OTHER.DLL", fixtures::module_of({{300, 0}}));
  // The working directory belongs to the whole process, so it is kept here and put back at the end
  // of the test.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);

  struct Case {
    const char* name;
    const char* file;  // found, beside the program; nullptr: not found
    int offset;
  } cases[] = {
      {"OWLEYES.DLL", "owleyes.dll", 0},
      {"owleyes.dll", "owleyes.dll", 0},
      {"OwlEyes.Dll", "owleyes.dll", 0},
      {"sets/BLUE.dll", "Sets/blue.DLL", 4},
      {"./SETS//blue.dll", "Sets/blue.DLL", 4},
      {"eyes.dll", "eyes.dll", 8},
      {"EYES.DLL", "EYES.DLL", 6},
      {"Eyes.dll", "EYES.DLL", 6},
      {"OTHER.DLL", nullptr, 0},
      {"owleyes.dl", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HINSTANCE module = LoadLibrary(c.name);
    if (!c.file) {
      EXPECT_EQ(code(module), 2u);
      continue;
    }
    ASSERT_GT(code(module), 32u);
    std::string path;
    ASSERT_TRUE(kernel::module_file_name(module, path));
    // Only the last part is compared, since a request such as "./SETS//blue.dll" may leave its
    // folder spelled in more than one way. The next check covers the start of the path.
    EXPECT_EQ(path.substr(path.rfind('/') + 1),
              std::string(c.file).substr(std::string(c.file).rfind('/') + 1));
    EXPECT_EQ(path.rfind(dir_.path(), 0), 0u) << path;
    EXPECT_EQ(pixels(module, 300), builtin(c.offset));
    FreeLibrary(module);
  }
  // An absolute path is found wherever it points, in any letter case too
  // (a user's own folder of eye sets is named so).
  HINSTANCE other = LoadLibrary((elsewhere / "OTHER.DLL").c_str());
  EXPECT_GT(code(other), 32u);
  FreeLibrary(other);
  other = LoadLibrary((elsewhere / "other.dll").c_str());
  EXPECT_GT(code(other), 32u);
  FreeLibrary(other);
  // The folder exists and only the file is missing, so the code is 2 and not 3.
  EXPECT_EQ(code(LoadLibrary((elsewhere / "another.dll").c_str())), 2u);
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(ModuleTest, FilesThatAreNotModulesGiveCodesBelow32) {
  std::vector<uint8_t> good = fixtures::module_of(eye_set(300, 2));
  fixtures::write_file(dir_ / "text.dll", {'h', 'e', 'l', 'l', 'o', '\n'});
  fixtures::write_file(dir_ / "empty.dll", {});
  fixtures::write_file(dir_ / "mz.dll", {'M', 'Z', 0, 0});
  fixtures::write_file(dir_ / "half.dll",
                       std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2));
  // The resource tree starts at 0x200, so this file keeps whole headers that describe data no
  // longer there.
  fixtures::write_file(dir_ / "headers.dll",
                       std::vector<uint8_t>(good.begin(), good.begin() + 0x200));
  mkdir((dir_ / "folder.dll").c_str(), 0755);
  // A plain open of a fifo for reading waits for a writer, and there is none here. The loader has
  // to turn it away without waiting, or the test hangs.
  mkfifo((dir_ / "fifo.dll").c_str(), 0644);
  {
    // A sparse file past the size limit: refused before it is read.
    FILE* f = std::fopen((dir_ / "huge.dll").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Sets the length to 65 MiB without writing data. Code 8 rather than 11 shows that the size
    // caused the refusal, not the contents.
    ASSERT_EQ(ftruncate(fileno(f), off_t(65) << 20), 0);
    std::fclose(f);
  }
  // 2 is a missing file or an empty name, 3 a missing folder, 5 something other than a regular
  // file, 8 a file too large, and 11 a file that does not hold a valid module.
  struct Case {
    std::string name;
    uintptr_t code;
  } cases[] = {
      {"missing.dll", 2},      {"", 2},
      {"nowhere/eyes.dll", 3}, {dir_ / "nowhere/eyes.dll", 3},
      {"folder.dll", 5},       {"fifo.dll", 5},
      {"/dev/null", 5},        {"/dev/zero", 5},
      {"text.dll", 11},        {"empty.dll", 11},
      {"mz.dll", 11},          {"half.dll", 11},
      {"headers.dll", 11},     {"huge.dll", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code(LoadLibrary(c.name.c_str())), c.code);
  }
  // Tested apart from the table because a std::string cannot be made from a null pointer.
  EXPECT_EQ(code(LoadLibrary(nullptr)), 2u);
}

// Offsets of the fields the tests below change in a module from mkeyes.
struct Layout {
  size_t pe, optional, sections, tree;
};
// The PE header's position is read from 0x3C; two bytes are enough because the headers end before
// 0x200. The optional header follows the 4-byte signature and the 20-byte file header, hence 24,
// and its size, stored at pe + 20, leads to the section table.
Layout layout_of(const std::vector<uint8_t>& m) {
  size_t pe = m[0x3C] | (m[0x3D] << 8);
  size_t optional = pe + 24;
  size_t sections = optional + (m[pe + 20] | (m[pe + 21] << 8));
  return {pe, optional, sections, 0x200};
}
TEST_F(ModuleTest, ModulesThatLieAboutThemselvesAreRefused) {
  // Must stay PE32: the offsets 92 and 96 into the optional header used below differ in PE32+.
  const std::vector<uint8_t> good = fixtures::module_of(eye_set(300, 2));
  const Layout l = layout_of(good);
  // The root directory takes 16 bytes and each entry 8, so tree + 16 + 4 is the offset word of the
  // first entry and tree + 24 + 4 that of the second. The top bit marks a subdirectory: 0x80000000
  // points at offset 0, the root itself, and 0x80000020 at offset 32, just past the two entries.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    // Bytes of value to write, low byte first. The 16-bit fields use 2 so that the field after
    // them keeps its value.
    int width = 4;
  } cases[] = {
      {"PE header past the end", 0x3C, 0xFFFFFF00u},
      {"no PE signature", l.pe, 0x00004550u ^ 1},
      {"unknown optional header", l.optional, 0x0107},
      {"directory count past the header", l.optional + 92, 0x40000000u},
      {"more sections than allowed", l.pe + 6, 97, 2},
      {"optional header past the end", l.pe + 20, 0xFFFF, 2},
      {"section data past the end", l.sections + 16, 0x7FFFFFFFu},
      {"section data starting past the end", l.sections + 20, 0xFFFFFF00u},
      {"resources outside every section", l.optional + 96 + 16, 0x00900000u},
      {"root directory with too many entries", l.tree + 12, 0xFFFFFFFFu},
      {"type directory outside the tree", l.tree + 16 + 4, 0x8FFFFFFFu},
      {"type directory pointing back at the root", l.tree + 16 + 4, 0x80000000u},
      {"two types sharing one directory", l.tree + 24 + 4, 0x80000020u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < c.width; ++i) bad[c.at + i] = uint8_t(c.value >> (8 * i));
    fixtures::write_file(dir_ / "bad.dll", bad);
    EXPECT_EQ(code(LoadLibrary("bad.dll")), 11u);
  }
}

TEST_F(ModuleTest, AGroupListingAMissingImageGivesNoIconButTheRestLoad) {
  std::vector<uint8_t> m = fixtures::module_of(eye_set(300, 3));
  std::vector<kernel::pe::Resource> found;
  ASSERT_TRUE(kernel::pe::read_resources(m.data(), m.size(), {kernel::kRtGroupIcon}, found));
  // A group is a 6-byte header followed by 14-byte entries whose last two bytes are the image
  // number. The first entry of group 301 is made to name image 0x7777, which this module does not
  // have.
  for (const auto& r : found)
    if (r.id == 301) m[r.offset + 6 + 12] = 0x77, m[r.offset + 6 + 13] = 0x77;  // its icon number
  fixtures::write_file(dir_ / "eyes.dll", m);
  HINSTANCE module = LoadLibrary("eyes.dll");
  ASSERT_GT(code(module), 32u);
  EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(301)), nullptr);
  EXPECT_EQ(pixels(module, 300), builtin(0));
  EXPECT_EQ(pixels(module, 302), builtin(2));
  FreeLibrary(module);
}

TEST_F(ModuleTest, GroupsSharingOneLongListAreBounded) {
  // One group lists 255 tiny images; 300 more groups are then pointed at
  // that same list, so a small file would describe 76,755 entries.
  std::vector<uint8_t> tiny = {40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 4, 0};
  // One pixel at 4 bits: a 40-byte header, 16 palette colours of 4 bytes, then one colour row and
  // one mask row, each padded to 4 bytes. That makes 112 bytes.
  tiny.resize(40 + 64 + 4 + 4, 0);
  std::vector<uint8_t> ico = {0, 0, 1, 0, 255, 0};
  for (int i = 0; i < 255; ++i) {
    // Images follow the 6-byte header and 255 entries of 16 bytes, so image 0 starts at 4086 and
    // image 1 at 4198.
    uint32_t offset = 6 + 255 * 16 + uint32_t(i * tiny.size());
    uint8_t entry[16] = {1, 1, 16, 0, 1, 0, 4, 0, uint8_t(tiny.size()), 0, 0, 0};
    for (int b = 0; b < 4; ++b) entry[12 + b] = uint8_t(offset >> (8 * b));
    ico.insert(ico.end(), entry, entry + 16);
  }
  for (int i = 0; i < 255; ++i) ico.insert(ico.end(), tiny.begin(), tiny.end());
  std::vector<mkeyes::IconFile> files = {{1, ico}};
  for (uint16_t id = 2; id <= 301; ++id) files.push_back({id, fixtures::builtin_ico(200)});
  std::vector<uint8_t> m;
  std::string error;
  ASSERT_TRUE(mkeyes::build_module(files, m, error)) << error;

  fixtures::write_file(dir_ / "eyes.dll", m);
  // Loading the module before it is changed ties the refusal at the end to the shared list alone.
  HINSTANCE module = LoadLibrary("eyes.dll");
  ASSERT_GT(code(module), 32u) << "as written, the module is fine";
  FreeLibrary(module);

  std::vector<kernel::pe::Resource> groups;
  ASSERT_TRUE(kernel::pe::read_resources(m.data(), m.size(), {kernel::kRtGroupIcon}, groups));
  // In these modules the section's data starts at file offset 0x200 and is mapped at 0x1000, so
  // offset 0x300 has RVA 0x1100.
  auto rva = [](size_t offset) { return uint32_t(offset - 0x200 + 0x1000); };
  const kernel::pe::Resource* big = nullptr;
  for (const auto& g : groups)
    if (g.id == 1) big = &g;
  ASSERT_NE(big, nullptr);
  const uint32_t big_rva = rva(big->offset), big_size = uint32_t(big->size);
  for (const auto& g : groups) {
    if (g.id == 1) continue;
    // Find the group's data entry (its RVA and size) and point it at the list.
    for (size_t at = 0x200; at + 8 <= m.size(); at += 4) {
      // The top byte is widened first, because shifting it as an int could reach the sign bit.
      uint32_t r = m[at] | (m[at + 1] << 8) | (m[at + 2] << 16) | (uint32_t(m[at + 3]) << 24);
      uint32_t n = m[at + 4] | (m[at + 5] << 8) | (m[at + 6] << 16) | (uint32_t(m[at + 7]) << 24);
      // RVA and size must both match, so that other words in the file are not taken for the entry.
      // An entry already redirected holds the big list's RVA and cannot match a later group.
      if (r != rva(g.offset) || n != g.size) continue;
      for (int b = 0; b < 4; ++b)
        m[at + b] = uint8_t(big_rva >> (8 * b)), m[at + 4 + b] = uint8_t(big_size >> (8 * b));
      break;
    }
  }
  fixtures::write_file(dir_ / "eyes.dll", m);
  EXPECT_EQ(code(LoadLibrary("eyes.dll")), 11u);
}

// The same icons through the platform's usual tools: a resource script
// compiled and linked into a resource-only library. Skipped where the tools
// are not installed.
std::string find_tool(std::initializer_list<const char*> names) {
  // The first name found wins, so the unversioned tool is preferred. An empty result means none is
  // installed.
  for (const char* name : names) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return name;
  }
  return {};
}

TEST_F(ModuleTest, ModulesFromAStandardResourceToolchainLoad) {
  std::string rc = find_tool({"llvm-rc", "llvm-rc-16", "llvm-rc-15", "llvm-rc-14"});
  std::string link = find_tool({"lld-link", "lld-link-16", "lld-link-15", "lld-link-14"});
  if (rc.empty() || link.empty()) GTEST_SKIP() << "llvm-rc and lld-link are not installed";
  for (int k = 0; k < 3; ++k)
    fixtures::write_file(dir_ / (std::to_string(k) + ".ico"), fixtures::builtin_ico(200 + k));
  {
    FILE* f = std::fopen((dir_ / "eyes.rc").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Two groups have numbers and one has a name, so both ways of looking up an icon are covered.
    std::fputs("LANGUAGE 9, 1\n400 ICON \"0.ico\"\n401 ICON \"1.ico\"\nFACE ICON \"2.ico\"\n", f);
    std::fclose(f);
  }
  // X86 makes a PE32 file and X64 a PE32+ one, each written over the same EYES.DLL.
  for (const char* machine : {"X86", "X64"}) {
    SCOPED_TRACE(machine);
    // The commands run inside the directory because the script names its icons by relative path.
    // -noentry lets the library link with resources and no code.
    std::string command = "cd " + dir_.path() + " && " + rc + " -fo eyes.res eyes.rc && " + link +
                          " -dll -noentry -machine:" + machine +
                          " -out:EYES.DLL eyes.res >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    HINSTANCE module = LoadLibrary("eyes.dll");
    ASSERT_GT(code(module), 32u);
    EXPECT_EQ(pixels(module, 400), builtin(0));
    EXPECT_EQ(pixels(module, 401), builtin(1));
    EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(402)), nullptr);
    HICON named = LoadIcon(module, "face");
    ASSERT_NE(named, nullptr) << "named groups, compared with A to Z folded";
    DestroyIcon(named);
    FreeLibrary(module);
  }
}

}  // namespace
