// The headless display on its own: stacking and the screen image, input
// routing and confinement, the virtual clock, screen changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/display/backend.h"
#include "platform/display/headless/headless.h"

namespace {

using display::EventKind;
using display::NativeId;

display::Backend& be() { return display::backend(); }

class HeadlessDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Options options;
    options.screen_width = 64;
    options.screen_height = 48;
    options.root_color = 0x101010;
    headless::reset(options);
    std::string error;
    ASSERT_TRUE(be().open(error));
  }

  // A shown window of one opaque colour; transparent where hole is true.
  NativeId window(display::Rect frame, uint32_t rgb, bool topmost = false, bool popup = false,
                  std::function<bool(int, int)> hole = nullptr) {
    display::WindowSpec spec;
    spec.frame = frame;
    spec.topmost = topmost;
    spec.popup_menu = popup;
    spec.title = "w" + std::to_string(rgb);
    NativeId id = be().create_window(spec);
    std::vector<uint32_t> px(size_t(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        px[size_t(y) * frame.width + x] = (hole && hole(x, y)) ? 0 : 0xFF000000u | rgb;
    be().present(id, {px.data(), frame.width, frame.height, frame.width});
    be().show_window(id, true, false);
    return id;
  }

  // Takes every queued event.
  std::vector<display::Event> drain() {
    std::vector<display::Event> events;
    display::Event e;
    while (be().poll_event(e)) events.push_back(e);
    return events;
  }
};

TEST_F(HeadlessDisplay, WindowsStackInBandsAndRaiseWithinTheirBand) {
  NativeId top = window({0, 0, 10, 10}, 0xAA0000, /*topmost=*/true);
  NativeId a = window({0, 0, 10, 10}, 0x00AA00);
  NativeId b = window({5, 0, 10, 10}, 0x0000AA);
  // The topmost window stays above normal ones made after it.
  EXPECT_EQ(headless::screen_pixel(2, 2), 0xAA0000u);
  EXPECT_EQ(headless::screen_pixel(12, 2), 0x0000AAu);
  be().raise_window(a);
  EXPECT_EQ(headless::screen_pixel(12, 2), 0x0000AAu);  // b does not overlap a there
  EXPECT_EQ(headless::screen_pixel(7, 2), 0xAA0000u);   // still under the topmost one
  be().set_topmost(top, false);  // leaves the band: on top of the normal band
  EXPECT_EQ(headless::screen_pixel(7, 2), 0xAA0000u);
  be().raise_window(a);
  EXPECT_EQ(headless::screen_pixel(7, 2), 0x00AA00u);
  be().set_topmost(b, true);
  EXPECT_EQ(headless::screen_pixel(7, 2), 0x0000AAu);
  // Pop-up menus are above even the topmost band.
  window({6, 1, 2, 2}, 0xFFFF00, false, /*popup=*/true);
  EXPECT_EQ(headless::screen_pixel(7, 2), 0xFFFF00u);

  std::vector<headless::WindowInfo> list = headless::windows();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[2].id, b);
  EXPECT_TRUE(list[2].topmost);
  EXPECT_TRUE(list[3].popup_menu);
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].stacking, int(i));
  // One pixel at a time gives the same picture as the whole screen.
  std::vector<uint32_t> image = headless::screen();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(headless::screen_pixel(x, y), image[y * 64 + x]);
}

TEST_F(HeadlessDisplay, OwnedWindowsStayAboveTheirOwnerInItsBand) {
  NativeId owner = window({0, 0, 10, 10}, 0x110000);
  display::WindowSpec spec;
  spec.frame = {2, 2, 4, 4};
  spec.owner = owner;
  NativeId dialog = be().create_window(spec);
  uint32_t px[16];
  std::fill(std::begin(px), std::end(px), 0xFF00FF00u);
  be().present(dialog, {px, 4, 4, 4});
  be().show_window(dialog, true, false);
  NativeId other = window({0, 0, 10, 10}, 0x000011);
  EXPECT_EQ(headless::screen_pixel(3, 3), 0x000011u);
  be().raise_window(owner);  // brings its dialog along, above it
  EXPECT_EQ(headless::screen_pixel(3, 3), 0x00FF00u);
  EXPECT_EQ(headless::screen_pixel(8, 8), 0x110000u);
  // Out of the topmost band and back: the owner lands on top of the normal
  // band, and its dialog above it again.
  be().set_topmost(owner, true);
  EXPECT_EQ(headless::screen_pixel(3, 3), 0x110000u);
  be().raise_window(other);
  be().set_topmost(owner, false);
  EXPECT_EQ(headless::screen_pixel(3, 3), 0x00FF00u);
  EXPECT_EQ(headless::screen_pixel(8, 8), 0x110000u);
}

TEST_F(HeadlessDisplay, TransparentPixelsShowWhatLiesBeneathAndLetThePointerThrough) {
  NativeId under = window({0, 0, 8, 8}, 0x00FF00);
  NativeId face = window({0, 0, 8, 8}, 0xFF0000, false, false, [](int x, int) { return x < 4; });
  be().show_window(under, true, false);
  EXPECT_EQ(headless::screen_pixel(1, 1), 0x00FF00u);  // through the hole
  EXPECT_EQ(headless::screen_pixel(6, 1), 0xFF0000u);
  EXPECT_EQ(headless::screen_pixel(20, 20), 0x101010u);  // the desktop
  // Hidden windows are not drawn.
  be().show_window(under, false, false);
  EXPECT_EQ(headless::screen_pixel(1, 1), 0x101010u);
  be().show_window(under, true, false);
  drain();

  headless::move_pointer(1, 1);
  headless::move_pointer(6, 1);
  headless::move_pointer(30, 30);  // over the desktop: no one is told
  std::vector<display::Event> events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].window, under);
  EXPECT_EQ(events[1].window, face);
  EXPECT_EQ(events[1].root_x, 6);

  std::vector<uint32_t> image = headless::screen();
  ASSERT_EQ(image.size(), 64u * 48u);
  EXPECT_EQ(image[1 * 64 + 6], 0xFF0000u);
}

TEST_F(HeadlessDisplay, ButtonsGrabImplicitlyAndAnExplicitGrabTakesEverything) {
  NativeId left = window({0, 0, 10, 10}, 0x111111);
  NativeId right = window({20, 0, 10, 10}, 0x222222);
  drain();
  headless::move_pointer(5, 5);
  headless::press(1);
  headless::move_pointer(25, 5);  // still goes to the window pressed in
  headless::release(1);
  headless::move_pointer(26, 5);  // now to the one under the pointer
  std::vector<display::Event> events = drain();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[1].kind, EventKind::button_press);
  EXPECT_EQ(events[1].button, 1);
  EXPECT_EQ(events[2].window, left);
  EXPECT_EQ(events[3].kind, EventKind::button_release);
  EXPECT_EQ(events[3].window, left);
  EXPECT_EQ(events[4].window, right);
  EXPECT_EQ(be().query_pointer().buttons, 0u);

  ASSERT_TRUE(be().grab_pointer(left, std::nullopt));
  EXPECT_EQ(headless::grab_window(), left);
  headless::click(3);
  events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].window, left);
  EXPECT_EQ(events[0].button, 3);
  // Destroying the grabbing window ends the grab and drops its events.
  headless::move_pointer(27, 5);
  be().destroy_window(left);
  EXPECT_EQ(headless::grab_window(), 0u);
  EXPECT_TRUE(drain().empty());
  EXPECT_FALSE(be().grab_pointer(left, std::nullopt));
}

TEST_F(HeadlessDisplay, ThePointerStaysInsideTheConfineRectangleAndTheScreen) {
  struct Case {
    int x, y, want_x, want_y;
  };
  // Confined to x 2..61, y 2..45 (right and bottom exclusive).
  ASSERT_TRUE(be().grab_pointer(0, display::Rect{2, 2, 60, 44}));
  const Case confined[] = {{0, 0, 2, 2}, {63, 47, 61, 45}, {30, 1, 30, 2}, {100, 20, 61, 20}};
  for (const Case& c : confined) {
    headless::move_pointer(c.x, c.y);
    EXPECT_EQ(be().query_pointer().x, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(be().query_pointer().y, c.want_y) << c.x << "," << c.y;
  }
  ASSERT_TRUE(headless::confine_rect().has_value());
  be().warp_pointer(-5, 100);
  EXPECT_EQ(headless::pointer().x, 2);
  EXPECT_EQ(headless::pointer().y, 45);
  EXPECT_FALSE(be().grab_pointer(0, display::Rect{0, 0, 0, 10}));  // empty: refused
  be().ungrab_pointer();
  EXPECT_FALSE(headless::confine_rect().has_value());
  const Case free_cases[] = {{0, 0, 0, 0}, {-10, 500, 0, 47}, {63, 47, 63, 47}};
  for (const Case& c : free_cases) {
    headless::move_pointer(c.x, c.y);
    EXPECT_EQ(headless::pointer().x, c.want_x);
    EXPECT_EQ(headless::pointer().y, c.want_y);
  }
  // A grab confines the pointer at once.
  ASSERT_TRUE(be().grab_pointer(0, display::Rect{10, 10, 5, 5}));
  EXPECT_EQ(headless::pointer().x, 14);
  EXPECT_EQ(headless::pointer().y, 14);
}

TEST_F(HeadlessDisplay, TheClockMovesOnlyWhenTheProgramWaits) {
  display::Event e;
  EXPECT_EQ(be().now_ms(), 0u);
  EXPECT_FALSE(be().poll_event(e));
  EXPECT_EQ(be().now_ms(), 0u);
  // Nothing queued: the wait times out at once, the clock at the deadline.
  EXPECT_FALSE(be().wait_event(e, 250));
  EXPECT_EQ(be().now_ms(), 250u);
  EXPECT_FALSE(be().wait_event(e, 100));  // a deadline already past
  EXPECT_EQ(be().now_ms(), 250u);
  // A queued event comes first, and no time passes.
  headless::lose_display();
  ASSERT_TRUE(be().wait_event(e, 1000));
  EXPECT_EQ(e.kind, EventKind::display_lost);
  EXPECT_EQ(be().now_ms(), 250u);
  // The idle hook runs before the clock moves; what it queues is delivered.
  int calls = 0;
  headless::set_idle_hook([&] {
    ++calls;
    if (headless::now_ms() >= 750) headless::set_screen_size(32, 32);
  });
  EXPECT_FALSE(be().wait_event(e, 500));
  EXPECT_EQ(be().now_ms(), 500u);
  headless::advance_clock(250);
  ASSERT_TRUE(be().wait_event(e, 2000));
  EXPECT_EQ(e.kind, EventKind::screen_changed);
  EXPECT_EQ(be().now_ms(), 750u);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(headless::now_ms(), be().now_ms());
}

TEST_F(HeadlessDisplay, AWaitThatCouldNeverEndReportsTheDisplayLost) {
  display::Event e;
  // No deadline, nothing queued, no hook.
  ASSERT_TRUE(be().wait_event(e, std::nullopt));
  EXPECT_EQ(e.kind, EventKind::display_lost);
  // A hook that never queues anything is given up on.
  int calls = 0;
  headless::set_idle_hook([&] { ++calls; });
  ASSERT_TRUE(be().wait_event(e, std::nullopt));
  EXPECT_EQ(e.kind, EventKind::display_lost);
  EXPECT_EQ(calls, 1000);
  // A run that would go on for ever ends at the clock's limit.
  headless::Options options;
  options.clock_limit_ms = 10000;
  headless::reset(options);
  int timeouts = 0;
  while (!be().wait_event(e, headless::now_ms() + 3000)) ++timeouts;
  EXPECT_EQ(e.kind, EventKind::display_lost);
  EXPECT_EQ(timeouts, 3);  // 3000, 6000, 9000; the next wait meets the limit
  EXPECT_EQ(headless::now_ms(), 10000u);
}

TEST_F(HeadlessDisplay, ScreenChangesAreAnnouncedAndKeepThePointerOnTheScreen) {
  headless::move_pointer(60, 40);
  drain();
  headless::set_screen_size(40, 30);
  EXPECT_EQ(be().screen_size().width, 40);
  EXPECT_EQ(be().screen_size().height, 30);
  EXPECT_EQ(headless::pointer().x, 39);
  EXPECT_EQ(headless::pointer().y, 29);
  std::vector<display::Event> events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::screen_changed);
  EXPECT_EQ(headless::screen().size(), 40u * 30u);
}

TEST_F(HeadlessDisplay, MappingExposesAndActivatingFocuses) {
  display::WindowSpec spec;
  spec.frame = {1, 2, 3, 4};
  spec.title = "first";
  NativeId a = be().create_window(spec);
  spec.title = "second";
  NativeId b = be().create_window(spec);
  be().show_window(a, true, /*activate=*/false);
  be().show_window(b, true, /*activate=*/true);
  be().show_window(b, true, true);  // already shown and focused: nothing new
  std::vector<display::Event> events = drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, EventKind::expose);
  EXPECT_EQ(events[0].window, a);
  EXPECT_EQ(events[0].area.width, 3);
  EXPECT_EQ(events[1].kind, EventKind::expose);
  EXPECT_EQ(events[2].kind, EventKind::focus_in);
  EXPECT_EQ(headless::focus_window(), b);
  headless::key(VK_RETURN, "\r");
  be().focus_window(a);
  events = drain();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, EventKind::key_press);
  EXPECT_EQ(events[0].window, b);
  EXPECT_EQ(events[0].text, "\r");
  EXPECT_EQ(events[1].kind, EventKind::key_release);
  EXPECT_EQ(events[2].kind, EventKind::focus_out);
  EXPECT_EQ(events[3].kind, EventKind::focus_in);
  EXPECT_TRUE(headless::request_close("second"));
  EXPECT_FALSE(headless::request_close("third"));
  events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::close_request);
  EXPECT_EQ(events[0].window, b);
  be().set_title(b, "renamed");
  EXPECT_EQ(headless::find_window("renamed")->id, b);
  be().destroy_window(a);
  be().destroy_window(b);
  EXPECT_EQ(headless::live_windows(), 0u);
  EXPECT_EQ(headless::focus_window(), 0u);
}

TEST_F(HeadlessDisplay, PresentsAreCountedAndTheScreenSavesAsAnImage) {
  NativeId id = window({0, 0, 4, 2}, 0x123456);
  uint32_t px[8] = {};
  be().present(id, {px, 4, 2, 4});
  headless::WindowInfo info = *headless::window(id);
  EXPECT_EQ(info.presents, 2u);
  EXPECT_EQ(info.shape_changes, 2u) << "opaque to transparent";
  be().present(id, {px, 4, 2, 4});
  EXPECT_EQ(headless::window(id)->presents, 2u) << "the same pixels again change nothing";
  EXPECT_EQ(info.pixels_width, 4);
  EXPECT_EQ(headless::window_pixel(id, 0, 0), 0u);
  EXPECT_EQ(headless::window_pixel(id, 9, 9), 0u);

  std::string path = ::testing::TempDir() + "/headless_screen.ppm";
  ASSERT_TRUE(headless::save_ppm(path));
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string header = "P6\n64 48\n255\n";
  ASSERT_EQ(data.size(), header.size() + 64 * 48 * 3);
  EXPECT_EQ(data.substr(0, header.size()), header);
  EXPECT_EQ(uint8_t(data[header.size()]), 0x10);
  std::remove(path.c_str());
  EXPECT_FALSE(headless::save_ppm("/nonexistent-dir/x.ppm"));
}

TEST_F(HeadlessDisplay, OpeningCanBeMadeToFailAndSpawnIsRecorded) {
  headless::Options options;
  options.open_error = "cannot open display :99";
  options.spawn_succeeds = false;
  headless::reset(options);
  std::string error;
  EXPECT_FALSE(be().open(error));
  EXPECT_EQ(error, "cannot open display :99");
  EXPECT_FALSE(be().spawn({"viewer", "OGLET.HLP"}));
  ASSERT_EQ(headless::spawned().size(), 1u);
  EXPECT_EQ(headless::spawned()[0][1], "OGLET.HLP");
  // Without a pretended earlier copy nobody holds the instance.
  std::string published = "untouched";
  EXPECT_FALSE(be().claim_instance("key", published));
  EXPECT_EQ(published, "untouched");
  be().publish_instance_data("key", "classes");
  EXPECT_EQ(headless::published_instance(), "classes");
  headless::reset();
  EXPECT_EQ(headless::published_instance(), "classes");  // outlives reset
  headless::clear_published_instance();
  EXPECT_EQ(headless::published_instance(), "");
}

}  // namespace
