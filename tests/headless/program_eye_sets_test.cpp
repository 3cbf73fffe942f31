// Whole-program tests of eye sets from modules: the title, the module's own
// pictures, the built-in ones in place of those a module lacks, and the
// built-in set whenever a set cannot be loaded.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/diag.h"
#include "tests/headless/harness.h"

namespace {

constexpr int kCx = 316, kCy = 208;  // the eyes' centre with the window at (300, 200)

// Module pictures: a square of a colour of its own for each offset.
uint32_t OffsetColor(int offset) { return 0x200000u + 0x000C03u * uint32_t(offset + 1); }

// Writes eyes.dll with icons base + offset for the given offsets, and adds
// their pictures, named "m<offset>", to pictures.
void WriteModule(const harness::Run& run, int base, std::initializer_list<int> offsets,
                 harness::Pictures& pictures) {
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> icons;
  for (int k : offsets) {
    std::vector<uint8_t> bytes = fixture::square_ico(OffsetColor(k));
    pictures["m" + std::to_string(k)] = *fixture::decode_ico(bytes);
    icons.push_back({uint16_t(base + k), std::move(bytes)});
  }
  fixture::write_module(run.dir / "eyes.dll", icons);
}

std::string Settings(const std::string& section) {
  return "[OGLET]\nLAST_X=300\nLAST_Y=200\nLASTEYES=Mine\n[Mine]\n" + section;
}

// The frames of one blink with the pointer resting to the right, from idle
// tick 20 on (tick 21 of the run).
std::map<int, std::string> BlinkPictures(harness::Run& run, const harness::Pictures& pictures,
                                         std::string* title) {
  run.pointer_x = kCx + 100, run.pointer_y = kCy;
  run.ticks = 31;
  std::map<int, std::string> seen;
  run.each_tick = [&](int tick) {
    seen[tick] = harness::shown(pictures, run.options.root_color);
    if (tick == 0 && title) *title = harness::eye_window()->title;
  };
  EXPECT_EQ(run.go(), 0);
  return seen;
}

TEST(ProgramEyeSets, ModuleLackingTheDozingPicturesShowsBuiltInOnes) {
  harness::Run run;
  harness::Pictures pictures = harness::builtin_pictures();
  WriteModule(run, 300, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, pictures);
  run.settings = Settings("LIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=3\n");
  std::string title;
  std::map<int, std::string> seen = BlinkPictures(run, pictures, &title);
  EXPECT_EQ(title, "Oglet: (Mine)");
  const std::map<int, std::string> expected = {
      {0, "m9"},   {1, "m4"},   {21, "m9"},  {22, "210"}, {23, "211"}, {24, "212"},
      {25, "213"}, {26, "212"}, {27, "211"}, {28, "210"}, {29, "m9"},
  };
  for (const auto& [tick, picture] : expected) EXPECT_EQ(seen[tick], picture) << "tick " << tick;
}

// The second animation uses offsets 14 to 17, which the built-in set has
// not: icon 200 stands in for them.
TEST(ProgramEyeSets, SecondAnimationBeyondTheModuleShowsIcon200) {
  harness::Run run;
  harness::Pictures pictures = harness::builtin_pictures();
  WriteModule(run, 300, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, pictures);
  run.settings = Settings("LIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=4\n");
  std::map<int, std::string> seen = BlinkPictures(run, pictures, nullptr);
  EXPECT_EQ(seen[21], "m9");  // frame 17
  for (int tick = 22; tick <= 28; ++tick) EXPECT_EQ(seen[tick], "200") << "tick " << tick;
  EXPECT_EQ(seen[29], "m9");
}

// A set that fails at any step leaves the built-in face and the plain title,
// and no module loaded.
TEST(ProgramEyeSets, SetThatCannotLoadLeavesTheBuiltInSet) {
  struct Case {
    const char* why;
    std::string section;
  } cases[] = {
      {"no such module", "LIBRARY=absent.dll\nRESOURCE=300\nFLAGS=3\n"},
      {"not a module", "LIBRARY=OGLET.INI\nRESOURCE=300\nFLAGS=3\n"},
      {"library default", "LIBRARY=Default\nRESOURCE=300\nFLAGS=3\n"},
      {"no resource", "LIBRARY=eyes.dll\nFLAGS=3\n"},
      {"resource 0", "LIBRARY=eyes.dll\nRESOURCE=0\nFLAGS=3\n"},
      {"resource not a number", "LIBRARY=eyes.dll\nRESOURCE=abc\nFLAGS=3\n"},
      {"flags default", "LIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=default\n"},
      {"no section", ""},
  };
  for (const Case& c : cases) {
    harness::Run run;
    harness::Pictures pictures = harness::builtin_pictures();
    WriteModule(run, 300, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, pictures);
    run.settings = c.section.empty() ? "[OGLET]\nLAST_X=300\nLAST_Y=200\nLASTEYES=Mine\n"
                                     : Settings(c.section);
    run.pointer_x = kCx, run.pointer_y = kCy;
    run.ticks = 1;
    std::string title, face;
    size_t modules = 99;
    run.each_tick = [&](int) {
      title = harness::eye_window()->title;
      face = harness::shown(pictures, run.options.root_color);
      modules = diag::live_objects(core::Kind::module);
    };
    EXPECT_EQ(run.go(), 0);
    EXPECT_EQ(title, "Oglet") << c.why;
    EXPECT_EQ(face, "209") << c.why;
    EXPECT_EQ(modules, 0u) << c.why;
  }
}

// A set's name is kept to 29 characters, and its section is looked up under
// that name.
TEST(ProgramEyeSets, LongSetNameIsCutTo29Characters) {
  const std::string name29 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012";
  harness::Run run;
  harness::Pictures pictures;
  WriteModule(run, 300, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, pictures);
  run.settings = "[OGLET]\nLASTEYES=" + name29 + "3456789\n[" + name29 +
                 "]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=3\n";
  run.ticks = 1;
  std::string title;
  run.each_tick = [&](int) { title = harness::eye_window()->title; };
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(title, "Oglet: (" + name29 + ")");
}

}  // namespace
