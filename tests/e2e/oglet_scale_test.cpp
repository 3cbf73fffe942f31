// oglet_scale_test.cpp: the built program on an Xvfb of 192 dots per inch
// whose desktop says so (Xft.dpi: 192, loaded by xrdb): the face is 64 by 64
// pixels, each of the icon's pixels a block of two by two, at twice its
// saved place; the menu is twice as large as at --scale=1 on the same
// server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/icon_file.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr uint32_t root_colour = 0x2F6F4F;
constexpr int wait_ms = 5000;

class OgletScale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error();
    probe = std::make_unique<Probe>(server.name());
    ASSERT_TRUE(probe->ok());
    probe->set_root_colour(root_colour);
    program = dir.file("oglet");
    ASSERT_TRUE(e2e::copy_file(OGLET_PROGRAM, program));
    e2e::write_file(dir.file("desktop.res"), "Xft.antialias:\t1\nXft.dpi:\t192\n");
    e2e::Process xrdb({"/usr/bin/xrdb", "-nocpp", "-load", dir.file("desktop.res")}, dir.path(),
                      server.name());
    ASSERT_EQ(xrdb.wait(wait_ms), 0) << xrdb.stderr_text();
    e2e::write_file(dir.file("OGLET.INI"), "[OGLET]\nLAST_X=200\nLAST_Y=150\n");
  }

  void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Process p(argv, dir.path(), server.name());
    ASSERT_EQ(p.wait(wait_ms), 0) << p.stderr_text();
  }

  // The open menu's place after a right press at (x, y), closed again.
  Box menu_after_press(int x, int y) {
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "3"});
    unsigned long menu = 0;
    EXPECT_TRUE(Probe::eventually([&] { return (menu = probe->popup_menu()) != 0; }, wait_ms));
    Box g = menu ? probe->geometry(menu) : Box{};
    xdotool({"key", "Escape"});
    EXPECT_TRUE(Probe::eventually([&] { return probe->popup_menu() == 0; }, wait_ms));
    return g;
  }

  e2e::XServer server{"Xvfb", {"-screen", "0", "1280x960x24", "-dpi", "192"}, ""};
  e2e::TempDir dir;
  std::unique_ptr<Probe> probe;
  std::string program;
};

TEST_F(OgletScale, FaceIsSixtyFourPixelsByBlocksAndTheMenuTwiceAsLarge) {
  // The built-in pictures as they look on this desktop.
  std::vector<std::vector<uint32_t>> icons;
  for (int k = 0; k < 14; ++k) {
    int w = 0, h = 0;
    icons.push_back(e2e::icon_over(
        std::string(OGLET_SOURCE_DIR) + "/resources/icons/" + std::to_string(200 + k) + ".ico",
        root_colour, w, h));
  }
  Box menu2, menu1;
  {
    e2e::Process oglet({program}, dir.path(), server.name());
    const unsigned long w = probe->wait_for_window("Oglet", wait_ms);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(Probe::eventually(
        [&] {
          return probe->geometry(w) == Box{400, 300, 64, 64};
        },
        wait_ms))
        << "at twice the saved place, twice the size";
    probe->warp(800, 800);
    // What the screen shows there is one of the pictures, each pixel of it
    // a block of two by two.
    bool blocks = false;
    EXPECT_TRUE(Probe::eventually(
        [&] {
          const std::vector<uint32_t> shown = probe->pixels({400, 300, 64, 64});
          blocks = true;
          std::vector<uint32_t> small(32 * 32);
          for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
              blocks = blocks && shown[y * 64 + x] == shown[(y & ~1) * 64 + (x & ~1)];
              small[(y / 2) * 32 + x / 2] = shown[y * 64 + x];
            }
          for (const std::vector<uint32_t>& icon : icons)
            if (blocks && small == icon) return true;
          return false;
        },
        wait_ms))
        << (blocks ? "no built-in picture" : "pixels not in blocks");
    // The left eye, at the program's (10, 8) in the window.
    menu2 = menu_after_press(420, 316);
    probe->send_close_request(w);
    EXPECT_EQ(oglet.wait(wait_ms), 0) << oglet.stderr_text();
  }
  {
    e2e::Process oglet({program, "--scale=1"}, dir.path(), server.name());
    const unsigned long w = probe->wait_for_window("Oglet", wait_ms);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(Probe::eventually(
        [&] {
          return probe->geometry(w) == Box{200, 150, 32, 32};
        },
        wait_ms))
        << "--scale=1 over the desktop's 192 dots per inch";
    menu1 = menu_after_press(210, 158);
    probe->send_close_request(w);
    EXPECT_EQ(oglet.wait(wait_ms), 0) << oglet.stderr_text();
  }
  EXPECT_EQ(menu2.x, 420);
  EXPECT_EQ(menu2.y, 316);
  // Text is measured at the screen's resolution: within a twentieth.
  EXPECT_NEAR(menu2.width, 2 * menu1.width, menu1.width / 10);
  EXPECT_NEAR(menu2.height, 2 * menu1.height, menu1.height / 10);
  EXPECT_GT(menu1.width, 60);
}

}  // namespace
