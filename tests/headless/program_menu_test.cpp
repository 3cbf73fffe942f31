// Whole-program tests of the pop-up menu: a click or a right press opens it
// where it happened, Close ends the program, the About entry shows the word
// and the face on screen at that moment, and after a menu the window takes
// its mouse as before.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/diag.h"
#include "platform/user/menus/geometry.h"
#include "tests/headless/harness.h"
#include "ui/context_menu.h"

namespace {

// The window at (300, 200) on a 640 by 480 screen; (310, 208) is on its left
// eye, which takes the mouse.
constexpr const char* kPlaced = "[OGLET]\nLAST_X=300\nLAST_Y=200\n";
constexpr int kEyeX = 310, kEyeY = 208;

using Script = std::map<int, std::function<void()>>;

void play(harness::Run& run, Script script, std::function<void(int)> each = {}) {
  run.each_tick = [script = std::move(script), each = std::move(each)](int tick) {
    if (each) each(tick);
    if (auto it = script.find(tick); it != script.end()) it->second();
  };
}

// The entries, top to bottom.
enum Entry { kClose = 0, kSeparator = 1, kChooseEyes = 2, kAbout = 3, kHelp = 4 };

POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The picture the eye window last presented, by name, read from its own
// pixels (the menu may cover it on the screen); "none" when it is none of
// them.
std::string face_presented(const harness::Pictures& pictures) {
  const auto eye = harness::eye_window();
  if (!eye) return "hidden";
  for (const auto& [name, icon] : pictures) {
    bool same = true;
    for (int i = 0; i < 32 * 32 && same; ++i) {
      const uint32_t px = headless::window_pixel(eye->id, i % 32, i / 32);
      same = icon.transparent[i] ? (px >> 24) == 0
                                 : (px >> 24) == 0xFF && (px & 0xFFFFFF) == icon.color[i];
    }
    if (same) return name;
  }
  return "none";
}

// A menu opened by a left click and one opened by a right press, at the
// point of the release and of the press, tracked with their own button: a
// right release on Close chooses it only in the menu of the right button.
TEST(ProgramMenu, ClickAndRightPressOpenAtTheirPointWithTheirButton) {
  for (const bool right : {false, true}) {
    harness::Run run;
    run.settings = kPlaced;
    run.pointer_x = kEyeX, run.pointer_y = kEyeY;
    run.ticks = 14;
    std::optional<menus::OpenMenu> seen;
    int16_t dragging_during = -1;
    bool open_after_right_release = false;
    Script script;
    if (right) {
      script[1] = [] { headless::press(3); };
    } else {
      script[1] = [] { headless::press(1); };
      script[2] = [] { headless::release(1); };
    }
    script[4] = [&] {
      seen = menus::open_menu();
      dragging_during = DragState.dragging;
      ASSERT_TRUE(seen.has_value());
      const POINT close = centre(seen->entries[kClose]);
      if (right) headless::release(3);  // at the press point: chooses nothing
      headless::move_pointer(close.x, close.y);
      headless::press(3);
      headless::release(3);
    };
    script[6] = [&] { open_after_right_release = menus::open_menu().has_value(); };
    script[7] = [] { headless::key(VK_ESCAPE); };
    play(run, script);
    const int code = run.go();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(seen.has_value()) << (right ? "right press" : "click");
    EXPECT_EQ(seen->frame.left, kEyeX);
    EXPECT_EQ(seen->frame.top, kEyeY);
    ASSERT_EQ(seen->entries.size(), 5u);
    // The left click's menu runs while the press is still counted as one.
    EXPECT_EQ(dragging_during, right ? 0 : 1);
    // Only the right button's menu lets the right button choose: Close.
    EXPECT_EQ(open_after_right_release, !right) << (right ? "right press" : "click");
    EXPECT_EQ(run.ini(), kPlaced) << "a click is not a drag";
  }
}

// The right button while the left one is held opens nothing; the left
// button's release then is a click.
TEST(ProgramMenu, RightButtonIsIgnoredWhileTheLeftIsHeld) {
  harness::Run run;
  run.settings = kPlaced;
  run.pointer_x = kEyeX, run.pointer_y = kEyeY;
  run.ticks = 12;
  bool opened_while_held = false, opened_at_release = false;
  play(run,
       {{1, [] { headless::press(1); }},
        {2, [] { headless::press(3); }},
        {3, [] { headless::release(3); }},
        {5, [] { headless::release(1); }},
        {7,
         [&] {
           opened_at_release = menus::open_menu().has_value();
           headless::key(VK_ESCAPE);
         }}},
       [&](int tick) {
         if (tick >= 2 && tick <= 5 && menus::open_menu()) opened_while_held = true;
       });
  EXPECT_EQ(run.go(), 0);
  EXPECT_FALSE(opened_while_held);
  EXPECT_TRUE(opened_at_release);
}

// While a menu of the left click is up the face stands still; while one of
// the right button is up it goes on following the pointer.
TEST(ProgramMenu, EyesMoveUnderTheRightButtonsMenuOnly) {
  for (const bool right : {false, true}) {
    harness::Run run;
    run.settings = kPlaced;
    run.pointer_x = kEyeX, run.pointer_y = kEyeY;
    run.ticks = 12;
    const harness::Pictures pictures = harness::builtin_pictures();
    std::string before, during;
    Script script;
    if (right) {
      script[1] = [] { headless::press(3); };
      script[2] = [] { headless::release(3); };
    } else {
      script[1] = [] { headless::press(1); };
      script[2] = [] { headless::release(1); };
    }
    // Far below the eyes, off the menu (which opens down and to the right).
    script[3] = [&] {
      before = face_presented(pictures);
      headless::move_pointer(kEyeX - 200, 460);
    };
    script[6] = [&] {
      during = face_presented(pictures);
      headless::key(VK_ESCAPE);
    };
    play(run, script);
    EXPECT_EQ(run.go(), 0);
    EXPECT_NE(before, "none");
    if (right) {
      EXPECT_EQ(during, "201") << "down and to the left";
    } else {
      EXPECT_EQ(during, before);
    }
  }
}

// The cursor keeps off the screen's outermost two pixels while the menu is
// up, and is free when it has gone; the topmost band is left while it is up
// and taken again afterwards when TOPMOST asks for it.
TEST(ProgramMenu, ClipAndBandWhileTheMenuIsUp) {
  harness::Run run;
  run.settings = std::string(kPlaced) + "TOPMOST=1\n";
  run.pointer_x = kEyeX, run.pointer_y = kEyeY;
  run.ticks = 12;
  std::optional<display::Rect> clip_during, clip_after;
  POINT pushed = {};
  bool topmost_during = true, topmost_after = false;
  int16_t suspended_during = 0;
  play(run, {{1, [] { headless::press(3); }},
             {2,
              [] {
                headless::release(3);
                headless::move_pointer(-50, 1000);  // the gaze changes: a paint
              }},
             {4,
              [&] {
                clip_during = headless::confine_rect();
                pushed = {headless::pointer().x, headless::pointer().y};
                topmost_during = harness::eye_window()->topmost;
                suspended_during = TopmostSuspended;
                headless::key(VK_ESCAPE);
              }},
             {5, [&] { clip_after = headless::confine_rect(); }},
             {7, [&] { topmost_after = harness::eye_window()->topmost; }}});
  EXPECT_EQ(run.go(), 0);
  ASSERT_TRUE(clip_during.has_value());
  EXPECT_EQ(clip_during->x, 2);
  EXPECT_EQ(clip_during->y, 2);
  EXPECT_EQ(clip_during->x + clip_during->width, 640 - 2);
  EXPECT_EQ(clip_during->y + clip_during->height, 480 - 2);
  EXPECT_EQ(pushed.x, 2);
  EXPECT_EQ(pushed.y, 480 - 3);
  EXPECT_FALSE(clip_after.has_value());
  EXPECT_EQ(suspended_during, 1);
  EXPECT_FALSE(topmost_during);
  EXPECT_EQ(TopmostSuspended, 0);
  EXPECT_TRUE(topmost_after);
}

// Close by the keyboard, from the menu of a click or of the right button,
// or a close request from the desktop while the menu is up: the program ends
// with 0 and leaves nothing alive.
TEST(ProgramMenu, CloseEndsTheProgramWithNothingAlive) {
  enum How { kRightThenClose, kClickThenClose, kCloseRequestDuringMenu };
  for (const How how : {kRightThenClose, kClickThenClose, kCloseRequestDuringMenu}) {
    harness::Run run;
    run.settings = kPlaced;
    run.pointer_x = kEyeX, run.pointer_y = kEyeY;
    run.ticks = 1000;  // ended long before
    int last_tick = 0;
    bool menu_up = false;
    Script script;
    script[1] = [how] {
      if (how == kClickThenClose) {
        headless::click(1);
      } else {
        headless::press(3);
      }
    };
    script[2] = [&, how] {
      menu_up = menus::open_menu().has_value();
      if (how == kCloseRequestDuringMenu) {
        headless::request_close(harness::eye_window()->id);
      } else {
        headless::key(VK_DOWN);
        headless::key(VK_RETURN);
      }
    };
    play(run, script, [&](int tick) { last_tick = tick; });
    EXPECT_EQ(run.go(), 0) << how;
    EXPECT_TRUE(menu_up) << how;
    EXPECT_LT(last_tick, 10) << how;
    for (core::Kind kind :
         {core::Kind::window, core::Kind::menu, core::Kind::icon, core::Kind::bitmap,
          core::Kind::brush, core::Kind::dc, core::Kind::timer, core::Kind::module}) {
      EXPECT_EQ(diag::live_objects(kind), 0u) << "kind " << int(kind) << ", case " << how;
    }
    EXPECT_EQ(headless::live_windows(), 0u) << how;
    EXPECT_FALSE(headless::confine_rect().has_value()) << how;
    EXPECT_EQ(run.ini(), kPlaced) << how;
  }
}

// After a click's menu and a right press's menu, the window takes its mouse
// as before: a second click opens the menu again, and a press and a move
// drag it.
TEST(ProgramMenu, AfterAMenuTheWindowTakesItsMouseAgain) {
  harness::Run run;
  run.settings = kPlaced;
  run.pointer_x = kEyeX, run.pointer_y = kEyeY;
  run.ticks = 24;
  std::vector<bool> open;
  HWND capture_after = reinterpret_cast<HWND>(1);
  play(run,
       {{1, [] { headless::click(1); }},
        {3, [] { headless::key(VK_ESCAPE); }},
        {4,
         [&] {
           capture_after = GetCapture();
           headless::click(1);
         }},
        {6, [] { headless::key(VK_ESCAPE); }},
        {7, [] { headless::press(3); }},
        {8, [] { headless::release(3); }},
        {9, [] { headless::key(VK_ESCAPE); }},
        {10, [] { headless::click(1); }},
        {12,
         [] {
           // A press outside the menu closes it and goes no further.
           headless::move_pointer(50, 50);
           headless::click(1);
         }},
        {14,
         [] {
           // A press on the desktop is not the window's.
           headless::click(1);
           headless::move_pointer(kEyeX, kEyeY);
         }},
        {16, [] { headless::press(1); }},
        {17, [] { headless::move_pointer(kEyeX + 100, kEyeY + 50); }},
        {18, [] { headless::release(1); }}},
       [&](int) { open.push_back(menus::open_menu().has_value()); });
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(capture_after, nullptr);
  ASSERT_GE(open.size(), 20u);
  const bool expected[] = {false, false, true, true,  false, true,  true,  false, true,  true,
                           false, true,  true, false, false, false, false, false, false, false};
  for (int k = 0; k < 20; ++k) EXPECT_EQ(open[k], expected[k]) << "tick " << k;
  EXPECT_EQ(run.ini(), "[OGLET]\nLAST_X=400\nLAST_Y=250\n");
}

// The ABOUT_ bitmap, decoded here from its file: black (0) or white
// (0xFFFFFF) for each of its 96 by 32 pixels, row by row from the top.
std::vector<uint32_t> about_bitmap() {
  const std::vector<uint8_t> b =
      fixture::read_bytes(std::string(OGLET_SOURCE_DIR) + "/resources/ABOUT_.bmp");
  EXPECT_GE(b.size(), 118u + 48u * 32u);
  if (b.size() < 118u + 48u * 32u) return std::vector<uint32_t>(96 * 32);
  EXPECT_EQ(fixture::le32(b, 18), 96u);
  EXPECT_EQ(fixture::le32(b, 22), 32u);  // bottom-up
  EXPECT_EQ(b[28], 4);
  const size_t bits = fixture::le32(b, 10);
  std::vector<uint32_t> pixels(96 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 96; ++x) {
      const uint8_t pair = b[bits + size_t(31 - y) * 48 + x / 2];
      const int index = x % 2 == 0 ? pair >> 4 : pair & 15;
      const size_t q = 54 + size_t(index) * 4;
      pixels[size_t(y) * 96 + x] = uint32_t(b[q + 2]) << 16 | b[q + 1] << 8 | b[q];
    }
  }
  return pixels;
}

uint32_t rgb_of(COLORREF c) {
  return uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

// What the About entry must show, pixel by pixel: the background, the word
// one check-mark width in from the left (ANDed; highlighted, inverted and
// XORed), and the face one check-mark width in from the right.
std::vector<uint32_t> expected_about(const RECT& r, bool selected, const fixture::Icon& face) {
  const std::vector<uint32_t> word = about_bitmap();
  const int cw = LOWORD(GetMenuCheckMarkDimensions());
  const uint32_t background = rgb_of(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint32_t> out(size_t(w) * h, background);
  for (int y = 0; y < h && y < 32; ++y) {
    for (int x = 0; x < 96 && cw + x < w; ++x) {
      const uint32_t ink = word[size_t(y) * 96 + x];
      uint32_t& o = out[size_t(y) * w + cw + x];
      o = selected ? (o ^ (~ink & 0xFFFFFF)) : (o & ink);
    }
  }
  for (int y = 0; y < 32 && y < h; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int at = w - cw - 32 + x;
      if (at < 0 || at >= w) continue;
      uint32_t& o = out[size_t(y) * w + at];
      o = face.over(x, y, o);
    }
  }
  return out;
}

std::vector<uint32_t> screen_area(const RECT& r) {
  std::vector<uint32_t> out;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) out.push_back(headless::screen_pixel(x, y));
  }
  return out;
}

// The About entry, plain and highlighted, against the bitmap and the icon
// decoded from their files, with the face the eye window shows at that
// moment: here the rest face with the pointer on the eyes, then the look
// down and to the right.
TEST(ProgramMenu, AboutEntryShowsTheWordAndTheFaceOnScreen) {
  const harness::Pictures pictures = harness::builtin_pictures();
  harness::Run run;
  run.settings = kPlaced;
  run.pointer_x = kEyeX, run.pointer_y = kEyeY;
  run.ticks = 12;
  std::string face_plain, face_selected;
  RECT about{};
  std::vector<uint32_t> plain, selected, plain_again;
  bool highlighted = false;
  play(run, {{2, [] { headless::press(3); }},
             {3,
              [&] {
                face_plain = face_presented(pictures);
                const auto menu = menus::open_menu();
                ASSERT_TRUE(menu.has_value());
                about = menu->entries[kAbout];
                plain = screen_area(about);
                // Below the menu: the face looks down and to the right.
                headless::move_pointer(kEyeX + 200, 470);
              }},
             {5,
              [&] {
                face_selected = face_presented(pictures);
                for (int k = 0; k < 3; ++k) headless::key(VK_DOWN);
              }},
             {6,
              [&] {
                highlighted = menus::open_menu()->highlighted == kAbout;
                selected = screen_area(about);
                headless::key(VK_DOWN);
              }},
             {7, [&] {
                plain_again = screen_area(about);
                headless::key(VK_ESCAPE);
              }}});
  EXPECT_EQ(run.go(), 0);
  ASSERT_TRUE(pictures.count(face_plain)) << face_plain;
  ASSERT_TRUE(pictures.count(face_selected)) << face_selected;
  EXPECT_EQ(face_plain, "209");
  EXPECT_EQ(face_selected, "203");
  EXPECT_TRUE(highlighted);
  ASSERT_EQ(about.bottom - about.top, 32);
  EXPECT_TRUE(plain == expected_about(about, false, pictures.at(face_plain))) << "plain";
  EXPECT_TRUE(selected == expected_about(about, true, pictures.at(face_selected))) << "highlighted";
  EXPECT_TRUE(plain_again == expected_about(about, false, pictures.at(face_selected)))
      << "plain again";
}

// A thousand openings, each drawing the About entry highlighted and plain,
// leave every object count where it was.
TEST(ProgramMenu, AThousandOpeningsLeaveNothingBehind) {
  const core::Kind kinds[] = {core::Kind::window, core::Kind::menu,  core::Kind::icon,
                              core::Kind::bitmap, core::Kind::brush, core::Kind::dc,
                              core::Kind::font,   core::Kind::timer};
  auto counts = [&] {
    std::map<core::Kind, size_t> c;
    for (core::Kind k : kinds) c[k] = diag::live_objects(k);
    return c;
  };
  harness::Run run;
  run.settings = kPlaced;
  run.pointer_x = kEyeX, run.pointer_y = kEyeY;
  run.ticks = 1000000;  // closed here once the openings are done
  std::map<core::Kind, size_t> before, after;
  int openings = 0;
  bool done = false;
  run.each_tick = [&](int) {
    if (done) return;
    const bool up = menus::open_menu().has_value();
    if (openings == 1 && !up && before.empty()) before = counts();  // the font is open by now
    if (openings == 1001 && !up) {
      after = counts();
      done = true;
      headless::request_close(harness::eye_window()->id);
    } else if (!up) {
      headless::press(3);
      headless::release(3);
    } else {
      for (int k = 0; k < 4; ++k) headless::key(VK_DOWN);  // onto About and off it
      headless::key(VK_ESCAPE);
      ++openings;
    }
  };
  EXPECT_EQ(run.go(), 0);
  ASSERT_TRUE(done);
  for (core::Kind k : kinds) EXPECT_EQ(after[k], before[k]) << "kind " << int(k);
}

}  // namespace
