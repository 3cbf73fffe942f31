// shipped_test.cpp: what the build makes to be installed: the Owl set's
// module and pictures, the shipped OGLET.INI that lists both sets, the
// application icons scaled pixel for pixel from the face, and the licence as
// the package and the metainfo state it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/eye_set.h"
#include "platform/kernel/instance.h"
#include "settings/settings.h"
#include "tests/headless/fixture.h"
#include "window/program_state.h"

namespace {

const std::string kBuild = OGLET_BINARY_DIR;
const std::string kSource = OGLET_SOURCE_DIR;

TEST(OwlSet, EighteenDistinctPicturesInItsModule) {
  std::set<std::vector<uint8_t>> pictures;
  for (int k = 0; k < 18; ++k) {
    const auto bytes =
        fixture::read_bytes(kBuild + "/eye_sets/owl/" + std::to_string(300 + k) + ".ico");
    const auto icon = fixture::decode_ico(bytes);
    ASSERT_TRUE(icon.has_value()) << "picture " << k;
    // The corners show the desktop; the middle of the face is opaque.
    EXPECT_TRUE(icon->transparent[0] && icon->transparent[31] && icon->transparent[31 * 32]) << k;
    EXPECT_FALSE(icon->transparent[16 * 32 + 16]) << k;
    pictures.insert(bytes);
  }
  EXPECT_EQ(pictures.size(), 18u) << "each offset its own picture";

  HINSTANCE module = LoadLibrary((kBuild + "/OWLEYES.DLL").c_str());
  ASSERT_GT(reinterpret_cast<uintptr_t>(module), 32u);
  for (int number = 300; number <= 317; ++number) {
    HICON icon = LoadIcon(module, MAKEINTRESOURCE(number));
    EXPECT_NE(icon, nullptr) << number;
    if (icon) DestroyIcon(icon);
  }
  EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(318)), nullptr);
  FreeLibrary(module);
}

// A portable copy made of the shipped files: the program, OGLET.INI and the
// owl's module side by side.
TEST(ShippedSettings, ListBothSetsAndTheOwlWinks) {
  fixture::TempDir dir;
  std::filesystem::copy_file(kSource + "/resources/OGLET.INI", dir / "OGLET.INI");
  std::filesystem::copy_file(kBuild + "/OWLEYES.DLL", dir / "OWLEYES.DLL");
  kernel::set_program_path(dir / "oglet");
  ProgramInstance = kernel::program_instance();
  ASSERT_TRUE(BuildSettingsPath(ProgramInstance));

  char text[kEyesNameSize];
  GetPrivateProfileString(kMainSection, kKeyNumEyes, kDefaultText, text, kNumEyesSize,
                          SettingsPath);
  EXPECT_EQ(TextToInt(text), 2);
  GetPrivateProfileString(kMainSection, "EYESNAME0", kDefaultText, text, kEyesNameSize,
                          SettingsPath);
  EXPECT_STREQ(text, "Classic");
  GetPrivateProfileString(kMainSection, "EYESNAME1", kDefaultText, text, kEyesNameSize,
                          SettingsPath);
  EXPECT_STREQ(text, "Owl");
  // Nothing is chosen yet: the built-in face first.
  GetPrivateProfileString(kMainSection, kKeyLastEyes, kDefaultText, text, kLastEyesSize,
                          SettingsPath);
  EXPECT_STREQ(text, kDefaultText);

  EyeSet = kBuiltInEyeSet;
  EyeWindow = nullptr;
  CurrentIcon = nullptr;
  std::snprintf(CurrentEyeSetName, kEyeSetNameSize, "Classic");
  EXPECT_FALSE(LoadEyeSet()) << "Classic is the built-in face";
  std::snprintf(CurrentEyeSetName, kEyeSetNameSize, "Owl");
  ASSERT_TRUE(LoadEyeSet());
  // Dozing, and the second animation (the wink) instead of the blink.
  EXPECT_EQ(EyeSet.baseIcon, 300);
  EXPECT_EQ(EyeSet.flags, 5);
  EXPECT_EQ(EyeSet.firstFrame, 17);
  EXPECT_EQ(EyeSet.frameCount, 8);
  FreeLibrary(EyeSet.module);
}

// The PNG's pixels as 0xAARRGGBB, row by row.
std::vector<uint32_t> read_png(const std::string& path, unsigned& side) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> pixels;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  image.format = PNG_FORMAT_BGRA;  // little-endian words read as 0xAARRGGBB
  side = image.width;
  pixels.resize(size_t(image.width) * image.height);
  if (image.width != image.height ||
      !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    pixels.clear();
  png_image_free(&image);
  return pixels;
}

TEST(ApplicationIcon, TheFaceEnlargedPixelForPixel) {
  const fixture::Icon face = fixture::builtin_icon(200);
  for (unsigned size : {32u, 64u, 128u, 256u}) {
    const std::string path = kBuild + "/icons/hicolor/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/apps/oglet.png";
    unsigned side = 0;
    const std::vector<uint32_t> pixels = read_png(path, side);
    ASSERT_EQ(side, size) << path;
    ASSERT_EQ(pixels.size(), size_t(size) * size) << path;
    const unsigned scale = size / 32;
    int wrong = 0;
    for (unsigned y = 0; y < size; ++y)
      for (unsigned x = 0; x < size; ++x) {
        const int i = int(y / scale) * 32 + int(x / scale);
        const uint32_t want = face.transparent[i] ? 0u : 0xFF000000u | face.color[i];
        const uint32_t got = pixels[y * size + x];
        // A transparent pixel's colour does not matter.
        if ((got >> 24 == 0 ? 0u : got) != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << size;
  }
}

// The licence at the root is the one the package's copyright file carries,
// in Debian's machine-readable form, and the one the metainfo names.
TEST(Licence, TheCopyrightFileAndTheMetainfoStateTheRootLicence) {
  const std::string licence = fixture::read_file(kSource + "/LICENSE");
  ASSERT_EQ(licence.rfind("MIT License\n\nCopyright (c) 2026 the Oglet developers\n\n", 0), 0u)
      << licence;
  const std::string terms = licence.substr(licence.find("Permission is hereby granted"));

  const std::string copyright = fixture::read_file(kSource + "/resources/package/copyright");
  EXPECT_EQ(copyright.rfind(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u);
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 the Oglet developers\nLicense: Expat\n"),
            std::string::npos)
      << copyright;
  // The stand-alone licence paragraph: its text, each line indented by one
  // blank and an empty line written " .", is the root licence's.
  const size_t paragraph = copyright.find("\n\nLicense: Expat\n");
  ASSERT_NE(paragraph, std::string::npos) << copyright;
  std::string text;
  size_t at = copyright.find('\n', paragraph + 2) + 1;
  bool in_terms = false;
  while (at < copyright.size() && copyright[at] == ' ') {
    const size_t end = copyright.find('\n', at);
    std::string line = copyright.substr(at + 1, end - at - 1);
    if (line == ".") line.clear();
    in_terms |= line.rfind("Permission is hereby granted", 0) == 0;
    if (in_terms) text += line + "\n";
    at = end + 1;
  }
  EXPECT_EQ(text, terms);

  const std::string metainfo =
      fixture::read_file(kSource + "/resources/desktop/example.oglet.Oglet.metainfo.xml");
  EXPECT_NE(metainfo.find("<project_license>MIT</project_license>"), std::string::npos);
  EXPECT_NE(metainfo.find("<metadata_license>FSFAP</metadata_license>"), std::string::npos);
}

}  // namespace
