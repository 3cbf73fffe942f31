// Tests of the program's own icons: the fourteen faces load by number, each
// call gives a new handle, and the pictures show what each face is for.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/diag.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/instance.h"
#include "platform/win.h"

namespace {

constexpr uint32_t kSilver = 0xC0C0C0, kTeal = 0x008080, kBlack = 0x000000;

// The picture as the screen would show it over a transparent background:
// 0xFF000000 | rgb for opaque pixels, 0 for transparent ones.
std::vector<uint32_t> picture(int number) {
  HICON icon = LoadIcon(kernel::program_instance(), MAKEINTRESOURCE(number));
  EXPECT_NE(icon, nullptr) << number;
  std::vector<uint32_t> px;
  if (const gdi::IconImage* image = gdi::icon_image(icon)) {
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    for (size_t i = 0; i < image->xor_rgb.size(); ++i) {
      EXPECT_TRUE(!image->and_mask[i] || image->xor_rgb[i] == 0) << "no inverting pixels";
      px.push_back(image->and_mask[i] ? 0 : 0xFF000000u | image->xor_rgb[i]);
    }
  }
  DestroyIcon(icon);
  return px;
}

int count(const std::vector<uint32_t>& px, uint32_t rgb, int x0 = 0, int x1 = 32, int y0 = 0,
          int y1 = 32) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += px[y * 32 + x] == (0xFF000000u | rgb);
  return n;
}

// Where the pupil sits in one eye, relative to the eye's middle: the mean of
// the black pixels well inside the eye's outline, below the lid's rim.
struct Gaze {
  double dx, dy;
};
Gaze pupil(const std::vector<uint32_t>& px, double cx) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      double fx = x + 0.5 - cx, fy = y + 0.5 - 8.5;
      if (fx * fx + fy * fy > 5.0 * 5.0 || px[y * 32 + x] != (0xFF000000u | kBlack)) continue;
      sx += fx, sy += fy, ++n;
    }
  return n ? Gaze{sx / n, sy / n} : Gaze{0, 0};
}

// Counts are taken from where each test starts, so that tests sharing a
// process do not see each other's objects.
class ProgramIcons : public testing::Test {
 protected:
  size_t live_icons() const { return diag::live_objects(core::Kind::icon) - base_; }
  const size_t base_ = diag::live_objects(core::Kind::icon);
};

TEST_F(ProgramIcons, AllFourteenLoadAndDiffer) {
  std::set<std::vector<uint32_t>> seen;
  for (int n = 200; n <= 213; ++n) {
    std::vector<uint32_t> px = picture(n);
    ASSERT_EQ(px.size(), 32u * 32u);
    EXPECT_TRUE(seen.insert(px).second) << "icon " << n << " repeats an earlier one";
    // The house colours, a transparent background, and a nose stroke in the
    // lower half.
    EXPECT_GT(count(px, kTeal), 0) << n;
    EXPECT_GT(count(px, kBlack, 0, 32, 16, 32), 4) << n;
    EXPECT_EQ(px[0], 0u) << n;
    EXPECT_EQ(px[31 * 32 + 31], 0u) << n;
    if (n != 213) {
      EXPECT_GT(count(px, kSilver, 0, 32, 0, 16), 10) << n;
    }
    EXPECT_EQ(count(px, kSilver, 0, 32, 16, 32), 0) << "the eyes keep to the upper half";
  }
  EXPECT_EQ(live_icons(), 0u);
}

TEST_F(ProgramIcons, GazeFacesLookTheirWay) {
  // Offset k's direction as signs of the pupil's shift (x right, y down).
  struct Case {
    int offset, sx, sy;
  } cases[] = {{0, 1, -1}, {1, -1, 1},  {2, 0, 1},  {3, 1, 1}, {4, 1, 0},
               {6, 0, -1}, {7, -1, -1}, {8, -1, 0}, {9, 0, 0}};
  auto sign = [](double v) { return v > 0.7 ? 1 : v < -0.7 ? -1 : 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset);
    std::vector<uint32_t> px = picture(200 + c.offset);
    for (double cx : {8.5, 23.5}) {
      Gaze g = pupil(px, cx);
      EXPECT_EQ(sign(g.dx), c.sx);
      // Lowered lids hide the top of the eye in the downward looks, so only
      // the sideways shift says anything there.
      if (c.offset < 1 || c.offset > 3) {
        EXPECT_EQ(sign(g.dy), c.sy);
      }
    }
  }
  // Crossed: each pupil towards the nose.
  std::vector<uint32_t> crossed = picture(205);
  EXPECT_EQ(sign(pupil(crossed, 8.5).dx), 1);
  EXPECT_EQ(sign(pupil(crossed, 23.5).dx), -1);
}

TEST_F(ProgramIcons, LidsComeDownStepByStep) {
  int rest = count(picture(209), kTeal);
  for (int n : {201, 202, 203}) EXPECT_GT(count(picture(n), kTeal), rest) << n;
  int previous = rest;
  for (int n = 210; n <= 213; ++n) {
    int lid = count(picture(n), kTeal);
    EXPECT_GT(lid, previous) << n;
    previous = lid;
  }
  EXPECT_GT(count(picture(212), kSilver), 0) << "nearly shut still shows a slit";
  EXPECT_EQ(count(picture(213), kSilver), 0) << "closed shows no white";
}

TEST_F(ProgramIcons, EachLoadIsANewHandleAndDestroyReleasesIt) {
  HINSTANCE program = kernel::program_instance();
  HICON a = LoadIcon(program, MAKEINTRESOURCE(200));
  HICON b = LoadIcon(program, MAKEINTRESOURCE(200));
  HICON named = LoadIcon(program, "#200");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(named, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(live_icons(), 3u);
  EXPECT_EQ(gdi::icon_image(a)->xor_rgb, gdi::icon_image(named)->xor_rgb);

  EXPECT_TRUE(DestroyIcon(a));
  EXPECT_FALSE(DestroyIcon(a)) << "a released handle is refused";
  EXPECT_EQ(gdi::icon_image(a), nullptr);
  EXPECT_NE(gdi::icon_image(b), nullptr) << "the other handle is untouched";
  EXPECT_TRUE(DestroyIcon(b));
  EXPECT_TRUE(DestroyIcon(named));
  EXPECT_EQ(live_icons(), 0u);

  // What is not an icon.
  for (uintptr_t value : {uintptr_t(0), uintptr_t(1), uintptr_t(0x4000), uintptr_t(-1)})
    EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(value)));
}

TEST_F(ProgramIcons, NumbersAndNamesThatAreNotThereGiveZero) {
  HINSTANCE program = kernel::program_instance();
  for (int n : {0, 1, 199, 214, 221, 65535})
    EXPECT_EQ(LoadIcon(program, MAKEINTRESOURCE(n)), nullptr) << n;
  for (const char* name : {"", "#", "#214", "#99999", "OGLET", "200"})
    EXPECT_EQ(LoadIcon(program, name), nullptr) << name;
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(200)), nullptr);
  EXPECT_EQ(LoadIcon(program, nullptr), nullptr);
  EXPECT_EQ(LoadIcon(reinterpret_cast<HINSTANCE>(uintptr_t(0x5000)), MAKEINTRESOURCE(200)), nullptr)
      << "a handle that is neither the program nor a module";
  EXPECT_EQ(live_icons(), 0u);
}

// The system's icons that message boxes show: four pictures, each of them
// 32 by 32 with transparent corners and an opaque middle, each LoadIcon a
// handle of its own; other system numbers are not there.
TEST_F(ProgramIcons, SystemIconsOfMessageBoxesAreThere) {
  const LPCSTR names[] = {IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
  std::vector<std::vector<uint32_t>> seen;
  for (LPCSTR name : names) {
    SCOPED_TRACE(LOWORD(name));
    HICON icon = LoadIcon(nullptr, name);
    ASSERT_NE(icon, nullptr);
    HICON again = LoadIcon(nullptr, ("#" + std::to_string(LOWORD(name))).c_str());
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, icon);
    const gdi::IconImage* image = gdi::icon_image(icon);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 32);
    ASSERT_EQ(image->height, 32);
    EXPECT_EQ(image->and_mask[0], 1) << "a transparent corner";
    EXPECT_EQ(image->and_mask[16 * 32 + 16], 0) << "an opaque middle";
    seen.push_back(image->xor_rgb);
    EXPECT_EQ(live_icons(), 2u);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_TRUE(DestroyIcon(again));
  }
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
  for (int n : {32511, 32512, 32517, 32650})
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(n)), nullptr) << n;
  EXPECT_EQ(live_icons(), 0u);
}

TEST_F(ProgramIcons, CreateIconCountsAndChecksItsImage) {
  gdi::IconImage image;
  image.width = image.height = 2;
  image.and_mask = {0, 1, 1, 0};
  image.xor_rgb = {1, 2, 3, 4};
  HICON icon = gdi::create_icon(image);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdi::icon_image(icon)->xor_rgb, image.xor_rgb);
  EXPECT_EQ(live_icons(), 1u);
  EXPECT_TRUE(DestroyIcon(icon));
  image.xor_rgb.pop_back();
  EXPECT_EQ(gdi::create_icon(image), nullptr) << "planes that do not match the size";
  EXPECT_EQ(live_icons(), 0u);
}

}  // namespace
