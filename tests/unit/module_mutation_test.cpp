// Damaged modules: valid modules with bytes flipped, cut short, or with size
// and offset fields set huge. Each loads as a failure or as a module whose
// icons can be taken and drawn; none crashes, hangs or leaves anything alive.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "module_test_fixtures.h"
#include "platform/diag.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/pe.h"
#include "platform/kernel/resources.h"
#include "platform/win.h"

namespace {

enum class Damage { flip, truncate, huge_field };

// One damaged copy. Fields are 32-bit little-endian words at 4-byte
// boundaries in the headers and the first part of the resource tree, where
// every size, count and offset of the format lives.
std::vector<uint8_t> damage(const std::vector<uint8_t>& good, Damage kind, std::mt19937& rng) {
  std::vector<uint8_t> m = good;
  auto pick = [&](size_t n) {
    return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
  };
  switch (kind) {
    case Damage::flip: {
      size_t flips = 1 + pick(8);
      for (size_t i = 0; i < flips; ++i) m[pick(m.size())] ^= uint8_t(1u << pick(8));
      break;
    }
    case Damage::truncate:
      m.resize(pick(m.size()));
      break;
    case Damage::huge_field: {
      const uint32_t values[] = {0xFFFFFFFFu,        0x7FFFFFFFu,
                                 0x80000000u,        0xFFFF,
                                 uint32_t(m.size()), uint32_t(m.size() - 1),
                                 0x80000010u,        0};
      size_t limit = std::min<size_t>(m.size(), 0x200 + 0x200) / 4;
      size_t at = pick(limit) * 4;
      uint32_t v = values[pick(std::size(values))];
      for (int i = 0; i < 4; ++i) m[at + i] = uint8_t(v >> (8 * i));
      break;
    }
  }
  return m;
}

TEST(DamagedModules, LoadAsFailuresOrWorkingModulesWithoutLeaks) {
  fixtures::TempDir dir;
  const size_t modules = diag::live_objects(core::Kind::module);
  const size_t icons = diag::live_objects(core::Kind::icon);
  std::mt19937 rng(20261222);
  const std::string path = dir / "eyes.dll";
  size_t loaded = 0, refused = 0, icons_drawn = 0;
  for (bool wide : {false, true}) {
    const std::vector<uint8_t> good =
        fixtures::module_of({{300, 0}, {301, 9}, {302, 13}, {303, 4}}, wide);
    for (Damage kind : {Damage::flip, Damage::truncate, Damage::huge_field}) {
      for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(testing::Message()
                     << (wide ? "PE32+" : "PE32") << " kind " << int(kind) << " round " << round);
        std::vector<uint8_t> bad = damage(good, kind, rng);
        // The reader on a buffer of exactly the file's size, so that a read
        // past its end shows under the address sanitizer.
        std::vector<kernel::pe::Resource> found;
        kernel::pe::read_resources(bad.data(), bad.size(), {kernel::kRtIcon, kernel::kRtGroupIcon},
                                   found);
        for (const auto& r : found) ASSERT_LE(r.offset + r.size, bad.size());

        fixtures::write_file(path, bad);
        HINSTANCE module = LoadLibrary(path.c_str());
        uintptr_t code = reinterpret_cast<uintptr_t>(module);
        if (code < 32) {
          ++refused;
          ASSERT_TRUE(code == 2 || code == 5 || code == 8 || code == 11) << code;
          continue;
        }
        ++loaded;
        for (int id = 299; id <= 304; ++id) {
          HICON icon = LoadIcon(module, MAKEINTRESOURCE(id));
          if (!icon) continue;
          const gdi::IconImage* image = gdi::icon_image(icon);
          ASSERT_NE(image, nullptr);
          ASSERT_EQ(image->width, 32);
          ASSERT_EQ(image->and_mask.size(), 32u * 32u);
          ASSERT_EQ(image->xor_rgb.size(), 32u * 32u);
          ++icons_drawn;
          EXPECT_TRUE(DestroyIcon(icon));
        }
        FreeLibrary(module);
      }
    }
  }
  EXPECT_EQ(diag::live_objects(core::Kind::module), modules);
  EXPECT_EQ(diag::live_objects(core::Kind::icon), icons);
  // Both outcomes were reached, or the damage was not doing its job.
  EXPECT_GT(refused, 0u);
  EXPECT_GT(loaded, 0u);
  EXPECT_GT(icons_drawn, 0u);
}

}  // namespace
