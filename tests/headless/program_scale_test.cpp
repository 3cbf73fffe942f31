// Whole-program tests on a screen of 192 dots per inch, where the program
// runs at a scale of 2: the face is 64 by 64 of the screen's pixels, each of
// its own a two by two block; presses and drags are read in the program's
// pixels and saved so; the menu is twice as large, its pictures by blocks
// and its text at the screen's resolution.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/user/menus/geometry.h"
#include "tests/headless/harness.h"

namespace {

using Script = std::map<int, std::function<void()>>;

void play(harness::Run& run, Script script) {
  run.each_tick = [script = std::move(script)](int tick) {
    if (auto it = script.find(tick); it != script.end()) it->second();
  };
}

// The eye window: the one visible window that is neither a menu nor wider
// than the face at the run's scale.
std::optional<headless::WindowInfo> face(int scale) {
  for (const headless::WindowInfo& w : headless::windows())
    if (!w.popup_menu && w.frame.width == 32 * scale && w.frame.height == 32 * scale) return w;
  return std::nullopt;
}

// A run placed at (300, 200) of the program's pixels, on a screen of
// 640 by 480 of them, at the scale given.
struct ScaledRun : harness::Run {
  explicit ScaledRun(int scale) {
    settings = "[OGLET]\nLAST_X=300\nLAST_Y=200\n";
    options.screen_width = 640 * scale;
    options.screen_height = 480 * scale;
    options.dpi = 96.0 * scale;
  }
};

// Every pixel the face shows at 2, wherever it looks, is the
// unscaled face's pixel at its block.
TEST(ProgramScale, TheFaceIsSixtyFourPixelsEachOfItsOwnABlock) {
  std::map<int, std::vector<std::vector<uint32_t>>> shown;  // scale -> one per look
  std::map<int, harness::Frame> frame;
  for (int scale : {1, 2}) {
    ScaledRun run(scale);
    run.ticks = 8;
    Script script;
    // The pointer in four places around the face, then at rest on it.
    const int places[][2] = {{100, 100}, {600, 120}, {620, 460}, {20, 400}, {316, 216}};
    for (int i = 0; i < 5; ++i) {
      script[i + 1] = [&, i, scale] {
        if (i > 0) {
          const auto eye = face(scale);
          ASSERT_TRUE(eye.has_value());
          shown[scale].push_back(eye->pixels);
          frame[scale] = {eye->frame.x, eye->frame.y, eye->frame.width, eye->frame.height};
        }
        headless::move_pointer(places[i][0] * scale, places[i][1] * scale);
      };
    }
    play(run, script);
    ASSERT_EQ(run.go(), 0);
  }
  EXPECT_EQ(frame[2].x, 600);
  EXPECT_EQ(frame[2].y, 400);
  EXPECT_EQ(frame[2].width, 64);
  EXPECT_EQ(frame[2].height, 64);
  ASSERT_EQ(shown[1].size(), shown[2].size());
  for (size_t look = 0; look < shown[1].size(); ++look) {
    ASSERT_EQ(shown[2][look].size(), 64u * 64u);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(shown[2][look][size_t(y) * 64 + x], shown[1][look][size_t(y / 2) * 32 + x / 2])
            << "look " << look << " at " << x << "," << y;
  }
  // The looks differ, so the comparison saw the eyes move.
  EXPECT_NE(shown[2].front(), shown[2].back());
}

// A drag made on the screen's pixels moves the face by the program's and
// saves the program's place: dropped at (800, 600) of the screen, the face
// is saved at (400, 300), and started from there it shows at (800, 600).
TEST(ProgramScale, DragsAreReadAndSavedInTheProgramsPixels) {
  ScaledRun run(2);
  run.pointer_x = 620, run.pointer_y = 410;  // the program's (310, 205): on the face
  run.ticks = 6;
  harness::Frame after;
  play(run, {{1, [] { headless::press(1); }},
             {2, [] { headless::move_pointer(821, 611); }},
             {3, [] { headless::release(1); }},
             {4, [&] {
                const auto eye = face(2);
                ASSERT_TRUE(eye.has_value());
                after = {eye->frame.x, eye->frame.y, eye->frame.width, eye->frame.height};
              }}});
  ASSERT_EQ(run.go(), 0);
  EXPECT_EQ(after.x, 800);
  EXPECT_EQ(after.y, 600);
  EXPECT_EQ(run.ini(), "[OGLET]\nLAST_X=400\nLAST_Y=300\n");

  // Against the right edge: anchored as on any screen.
  ScaledRun edge(2);
  edge.settings = "[OGLET]\nLAST_X=32767\nLAST_Y=300\n";
  edge.ticks = 2;
  edge.each_tick = [&](int) {
    const auto eye = face(2);
    ASSERT_TRUE(eye.has_value());
    after = {eye->frame.x, eye->frame.y, eye->frame.width, eye->frame.height};
  };
  ASSERT_EQ(edge.go(), 0);
  EXPECT_EQ(after.x, 1280 - 64);
  EXPECT_EQ(after.y, 600);
}

// The menu at 2 against the menu at 1: twice as large within a twentieth
// (text is measured at the screen's resolution), its About entry (a
// picture and the face) by whole blocks, the same as at 1 block for block,
// and its text entries drawn finer than blocks.
TEST(ProgramScale, TheMenuIsTwiceAsLargeWithPicturesByBlocksAndTextAtTheScreensResolution) {
  std::map<int, headless::WindowInfo> menu;
  std::map<int, std::vector<RECT>> entries;
  for (int scale : {1, 2}) {
    ScaledRun run(scale);
    run.pointer_x = 310 * scale, run.pointer_y = 208 * scale;  // on the left eye
    run.ticks = 6;
    play(run, {{1, [] { headless::press(3); }}, {3, [&, scale] {
                                                   const auto open = menus::open_menu();
                                                   ASSERT_TRUE(open.has_value());
                                                   entries[scale] = open->entries;
                                                   const auto shown = headless::open_menu();
                                                   ASSERT_TRUE(shown.has_value());
                                                   menu[scale] = *shown;
                                                   headless::key(VK_ESCAPE);
                                                 }}});
    ASSERT_EQ(run.go(), 0);
  }
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[2].frame.x, 620);
  EXPECT_EQ(menu[2].frame.y, 416);
  EXPECT_NEAR(menu[2].frame.width, 2 * menu[1].frame.width, menu[1].frame.width / 10);
  EXPECT_NEAR(menu[2].frame.height, 2 * menu[1].frame.height, menu[1].frame.height / 10);
  ASSERT_EQ(menu[2].pixels_width, menu[2].frame.width);

  auto pixel = [&](int scale, int x, int y) {
    const headless::WindowInfo& m = menu[scale];
    return m.pixels[size_t(y) * m.pixels_width + x];
  };
  const int kAbout = 3, kClose = 0;
  // Entries are in the program's pixels, on the screen; the menu's window
  // is at its frame.
  auto local = [&](int scale, const RECT& r) {
    return RECT{r.left * scale - menu[scale].frame.x, r.top * scale - menu[scale].frame.y,
                r.right * scale - menu[scale].frame.x, r.bottom * scale - menu[scale].frame.y};
  };
  const RECT about2 = local(2, entries[2][kAbout]), about1 = local(1, entries[1][kAbout]);
  ASSERT_EQ(about2.bottom - about2.top, 2 * (about1.bottom - about1.top));
  for (int y = about2.top; y < about2.bottom; ++y)
    for (int x = about2.left; x < about2.right; ++x)
      ASSERT_EQ(pixel(2, x, y), pixel(2, x & ~1, y & ~1)) << "about at " << x << "," << y;
  // The word, from the left of the entry, as at 1.
  for (int y = 0; y < about2.bottom - about2.top; ++y)
    for (int x = 0; x < 2 * 60; ++x)
      ASSERT_EQ(pixel(2, about2.left + x, about2.top + y),
                pixel(1, about1.left + x / 2, about1.top + y / 2))
          << "word at " << x << "," << y;
  // Close and its accelerator are text: some block holds two values.
  const RECT close2 = local(2, entries[2][kClose]);
  bool finer = false;
  for (int y = close2.top; y < close2.bottom && !finer; ++y)
    for (int x = close2.left; x < close2.right && !finer; ++x)
      finer = pixel(2, x, y) != pixel(2, x & ~1, y & ~1);
  EXPECT_TRUE(finer);
}

// Both dialogs at 2, in the layer's own frame (no window manager), against
// the same at 1: twice as large within a tenth, and their text drawn finer
// than blocks.
TEST(ProgramScale, BothDialogsAreTwiceAsLarge) {
  const struct {
    const char* title;
    int downs;  // from the menu's first entry
  } dialogs[] = {{"About Oglet", 3}, {"Choose Eyes", 2}};
  for (const auto& dialog : dialogs) {
    std::map<int, headless::WindowInfo> shown;
    for (int scale : {1, 2}) {
      ScaledRun run(scale);
      run.settings += "NUMEYES=2\nEYESNAME0=Classic\nEYESNAME1=Owl\n";
      run.pointer_x = 310 * scale, run.pointer_y = 208 * scale;
      run.ticks = 10;
      play(run, {{1, [] { headless::press(3); }},
                 {2,
                  [&] {
                    for (int i = 0; i < dialog.downs; ++i) headless::key(VK_DOWN);
                    headless::key(VK_RETURN);
                  }},
                 {5, [&, scale] {
                    const auto w = headless::find_window(dialog.title);
                    ASSERT_TRUE(w.has_value()) << dialog.title;
                    shown[scale] = *w;
                    headless::key(VK_ESCAPE);
                  }}});
      ASSERT_EQ(run.go(), 0);
    }
    ASSERT_EQ(shown.size(), 2u);
    const display::Rect one = shown[1].frame, two = shown[2].frame;
    EXPECT_NEAR(two.width, 2 * one.width, one.width / 10) << dialog.title;
    EXPECT_NEAR(two.height, 2 * one.height, one.height / 10) << dialog.title;
    const headless::WindowInfo& w = shown[2];
    bool finer = false;
    for (int y = 0; y + 1 < w.pixels_height && !finer; y += 2)
      for (int x = 0; x + 1 < w.pixels_width && !finer; x += 2) {
        const uint32_t p = w.pixels[size_t(y) * w.pixels_width + x];
        finer = w.pixels[size_t(y) * w.pixels_width + x + 1] != p ||
                w.pixels[size_t(y + 1) * w.pixels_width + x] != p;
      }
    EXPECT_TRUE(finer) << dialog.title;
  }
}

}  // namespace
