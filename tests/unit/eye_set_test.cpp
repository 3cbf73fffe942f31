// Tests of eye sets: which icon shows a frame, and what LoadEyeSet puts in
// force for each kind of section, module and failure.
#include "engine/eye_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/diag.h"
#include "platform/kernel/instance.h"
#include "settings/settings.h"
#include "tests/headless/fixture.h"
#include "window/program_state.h"

namespace {

size_t live_modules() { return diag::live_objects(core::Kind::module); }
size_t live_icons() { return diag::live_objects(core::Kind::icon); }

HINSTANCE fake_module() { return reinterpret_cast<HINSTANCE>(uintptr_t{0x12345}); }

TEST(IconForFrame, BuiltInSetShowsTheTableOfOffsets) {
  ProgramInstance = kernel::program_instance();
  EyeSet = kBuiltInEyeSet;
  // Gaze, rest, dozing and blink, second and third animation, as the icons
  // of the built-in set number them.
  const int expected[kFrameTableSize] = {205, 201, 202, 203, 204, 200, 206, 207, 208,  //
                                         209, 210, 211, 212, 213, 212, 211, 210,       //
                                         209, 214, 215, 216, 217, 216, 215, 214,       //
                                         209, 214, 215, 216, 217, 218, 219, 220, 221};
  for (int16_t frame = 0; frame < kFrameTableSize; ++frame) {
    const IconSource icon = IconForFrame(frame);
    EXPECT_EQ(icon.module, ProgramInstance) << frame;
    EXPECT_EQ(icon.number, expected[frame]) << frame;
  }
}

TEST(IconForFrame, ModuleSetsAndOddValues) {
  ProgramInstance = kernel::program_instance();
  struct Case {
    int16_t base;
    int16_t frame;
    int number;
  } cases[] = {
      {300, 2, 302},
      {300, 18, 314},
      {300, 0, 305},
      // A frame outside the table shows the rest frame.
      {300, -1, 309},
      {300, 34, 309},
      {300, 32767, 309},
      // Icon numbers are unsigned 16-bit sums.
      {-1, 5, 65535},
      {-1, 0, 4},
      {32767, 33, 32788},
      {-32768, 9, 32777},
  };
  for (const Case& c : cases) {
    EyeSet = {fake_module(), c.base, 3, 9, 8};
    const IconSource icon = IconForFrame(c.frame);
    EXPECT_EQ(icon.module, fake_module());
    EXPECT_EQ(icon.number, c.number) << c.base << " frame " << c.frame;
  }
}

// Every section below lives in one settings file beside the program, with
// an eye-set module eyes.dll holding icons 300 to 313.
class LoadEyeSetTest : public ::testing::Test {
 protected:
  fixture::ProgramPathScope program_path_;
  void SetUp() override {
    kernel::set_program_path(dir_ / "oglet");
    ProgramInstance = kernel::program_instance();
    ASSERT_TRUE(BuildSettingsPath(ProgramInstance));
    EyeSet = kBuiltInEyeSet;
    EyeWindow = nullptr;
    CurrentIcon = nullptr;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> icons;
    for (int k = 0; k < 14; ++k) {
      icons.push_back({uint16_t(300 + k), fixture::square_ico(0x102030u * uint32_t(k + 1))});
    }
    fixture::write_module(dir_ / "eyes.dll", icons);
    fixture::write_file(dir_ / "junk.dll", "MZ this is not a library\n");
    std::filesystem::create_directory(dir_ / "adir");
    fixture::write_file(dir_ / "OGLET.INI", kSettings);
  }
  void TearDown() override {
    if (ModuleLoaded(EyeSet.module)) FreeLibrary(EyeSet.module);
    if (CurrentIcon != nullptr) DestroyIcon(CurrentIcon);
  }

  bool Load(const char* name) {
    std::snprintf(CurrentEyeSetName, kEyeSetNameSize, "%s", name);
    return LoadEyeSet();
  }

  static constexpr const char* kSettings =
      "[OGLET]\n"
      "LASTEYES=Owl\n"
      "[Owl]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=5\nMOREFLAGS=4\n"
      "[Doze]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=1\nMOREFLAGS=3\n"
      "[Six]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=6\nMOREFLAGS=5\n"
      "[Many]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=2\nMOREFLAGS=12\n"
      "[Zero]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=2\nMOREFLAGS=0\n"
      "[Negative]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=2\nMOREFLAGS=-3\n"
      "[NoMore]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=2\n"
      "[WordMore]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=2\nMOREFLAGS=abc\n"
      "[WordFlags]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=abc\nMOREFLAGS=3\n"
      "[HighBits]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=-4\nMOREFLAGS=3\n"
      "[Upper]\nLIBRARY=EYES.DLL\nRESOURCE=300\nFLAGS=3\n"
      "[lower case]\nLIBRARY=eyes.dll\nRESOURCE=301\nFLAGS=3\n"
      "[Res0]\nLIBRARY=eyes.dll\nRESOURCE=0\nFLAGS=3\n"
      "[ResWord]\nLIBRARY=eyes.dll\nRESOURCE=abc\nFLAGS=3\n"
      "[LibDefault]\nLIBRARY=default\nRESOURCE=300\nFLAGS=3\n"
      "[ResDefault]\nLIBRARY=eyes.dll\nRESOURCE=Default\nFLAGS=3\n"
      "[FlagsDefault]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=DEFAULT\n"
      "[NoFlags]\nLIBRARY=eyes.dll\nRESOURCE=300\n"
      "[NoLib]\nRESOURCE=300\nFLAGS=3\n"
      "[Absent]\nLIBRARY=absent.dll\nRESOURCE=300\nFLAGS=3\n"
      "[Junk]\nLIBRARY=junk.dll\nRESOURCE=300\nFLAGS=3\n"
      "[Dir]\nLIBRARY=adir\nRESOURCE=300\nFLAGS=3\n";

  fixture::TempDir dir_;
};

TEST_F(LoadEyeSetTest, SetsThatLoad) {
  struct Case {
    const char* name;
    int base, flags, first, count;
  } cases[] = {
      {"Owl", 300, 5, 17, 4},
      {"Doze", 300, 1, 9, 8},  // no animation: the count is 8 whatever it says
      {"Six", 300, 6, 9, 5},   // 6 is the first animation's, not the second's
      {"Many", 300, 2, 9, 8},
      {"Zero", 300, 2, 9, 0},
      {"Negative", 300, 2, 9, -3},  // passed on; the engine reads it as 0
      {"NoMore", 300, 2, 9, 8},
      {"WordMore", 300, 2, 9, 0},
      {"WordFlags", 300, 0, 9, 8},
      {"HighBits", 300, 0xFFFC, 17, 3},
      {"Upper", 300, 3, 9, 8},       // the file is eyes.dll
      {"LOWER CASE", 301, 3, 9, 8},  // the section is [lower case]
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Load(c.name)) << c.name;
    EXPECT_TRUE(ModuleLoaded(EyeSet.module)) << c.name;
    EXPECT_EQ(EyeSet.baseIcon, c.base) << c.name;
    EXPECT_EQ(EyeSet.flags, c.flags) << c.name;
    EXPECT_EQ(EyeSet.firstFrame, c.first) << c.name;
    EXPECT_EQ(EyeSet.frameCount, c.count) << c.name;
    EXPECT_EQ(live_modules(), 1u) << c.name;  // the previous set's module was released
  }
}

// Each of these is loaded right after a set that did load, so the built-in
// options must come back, and no module may stay behind.
TEST_F(LoadEyeSetTest, SetsThatFallBackToTheBuiltInSet) {
  const char* names[] = {"Res0",  "ResWord", "LibDefault", "ResDefault", "FlagsDefault", "NoFlags",
                         "NoLib", "Absent",  "Junk",       "Dir",        "Missing",      "DEFAULT",
                         ""};
  for (const char* name : names) {
    ASSERT_TRUE(Load("Owl"));
    EXPECT_FALSE(Load(name)) << name;
    EXPECT_EQ(EyeSet.module, nullptr) << name;
    EXPECT_EQ(EyeSet.baseIcon, 200) << name;
    EXPECT_EQ(EyeSet.flags, 3) << name;
    EXPECT_EQ(EyeSet.firstFrame, 9) << name;
    EXPECT_EQ(EyeSet.frameCount, 8) << name;
    EXPECT_EQ(live_modules(), 0u) << name;
  }
}

TEST_F(LoadEyeSetTest, ReleasesTheIconAndLoadsTheModuleAfresh) {
  ASSERT_TRUE(Load("Owl"));
  CurrentIcon = LoadIcon(EyeSet.module, MAKEINTRESOURCE(302));
  ASSERT_NE(CurrentIcon, nullptr);
  ASSERT_EQ(live_icons(), 1u);
  // The same set again: its module is released and loaded once more.
  const HINSTANCE before = EyeSet.module;
  ASSERT_TRUE(Load("Owl"));
  EXPECT_EQ(CurrentIcon, nullptr);
  EXPECT_EQ(live_icons(), 0u);
  EXPECT_EQ(live_modules(), 1u);
  EXPECT_NE(EyeSet.module, before);
  EXPECT_EQ(LoadIcon(before, MAKEINTRESOURCE(302)), nullptr);
}

}  // namespace
