// The help viewer on the headless display: the index at start, links by
// click and by Tab and Enter, Back, scrolling, a resize, the commands that
// WinHelp sends a running viewer, and the sentence for a file that cannot
// be shown.
#include "help/viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "help/help_link.h"
#include "platform/core/test_hooks/alloc_hook.h"
#include "platform/diag.h"
#include "platform/display/backend.h"
#include "platform/display/headless/headless.h"
#include "platform/kernel/startup.h"
#include "tests/headless/fixture.h"

namespace {

using help::viewer;

// A help file of three topics; the second is long enough to scroll.
std::string sample_file() {
  std::string long_text;
  for (int i = 0; i < 60; ++i)
    long_text += "A line of text that goes on for a while, number " + std::to_string(i) + ".\n\n";
  return "OGLET-HELP 1\n"
         "# index: Sample Help\n"
         "Read [the long topic](long) or [the short one](short).\n"
         "- A bullet with [another link](short).\n"
         "# long: Long\n" +
         long_text +
         "# short: Short\n"
         "Back to [the index](index).\n"
         "OGLET-HELP END\n";
}

// Runs the viewer for a file; each step runs when the viewer waits for
// input, after what the step before queued has been handled.
struct ViewerRun {
  fixture::TempDir dir;
  std::vector<std::function<void()>> steps;
  bool forwarded = false;
  bool opened = false;
  // The tests move and size the viewer as a window manager would; without
  // one the viewer wears the frame the layer draws.
  bool window_manager = true;
  int close_requests = 0;  // sent because the viewer outlived its steps
  // The allocation to fail from the viewer's start on (0: none), whether
  // the run met it, and the windows left when the start failed.
  uint64_t fail_allocation = 0;
  bool failure_met = false;
  size_t windows_left = 0;
  bool out_of_memory = false;

  int go(const std::string& path) {
    headless::Options options;
    options.program_path = dir / "oglet-help";
    options.window_manager = window_manager;
    headless::reset(options);
    kernel::Startup startup;
    std::string error;
    EXPECT_TRUE(kernel::start_program(startup, error)) << error;
    size_t next = 0;
    headless::set_idle_hook([&] {
      core::alloc_hook::Pause paused;  // the test's own work is not counted
      if (next < steps.size()) {
        steps[next++]();
      } else if (viewer().window) {
        ++close_requests;
        headless::request_close(help::kViewerTitle);
      }
    });
    int code = -1;
    if (fail_allocation) core::alloc_hook::fail_nth(fail_allocation);
    // Memory that runs out in the viewer's own code ends its start, as its
    // entry point then says "out of memory" and exits 1.
    try {
      opened = help::open_viewer(path, forwarded);
    } catch (const std::bad_alloc&) {
      opened = false;
      out_of_memory = true;
    }
    if (!opened) windows_left = diag::live_objects(core::Kind::window);
    if (opened) code = help::run_viewer();
    failure_met = core::alloc_hook::failed();
    core::alloc_hook::disarm();
    EXPECT_EQ(next, steps.size()) << "the viewer ended before every step ran";
    headless::set_idle_hook({});
    kernel::end_program();
    return code;
  }
};

headless::WindowInfo viewer_window() {
  auto w = headless::find_window(help::kViewerTitle);
  EXPECT_TRUE(w.has_value());
  return w.value_or(headless::WindowInfo{});
}

// The screen point of the middle of a link's first piece.
POINT link_point(int link) {
  const help::Rect& r = viewer().layout.link_rects.at(size_t(link)).front();
  RECT c = help::content_rect();
  POINT origin{0, 0};
  ClientToScreen(viewer().window, &origin);
  return {origin.x + c.left + (r.left + r.right) / 2,
          origin.y + c.top + (r.top + r.bottom) / 2 - viewer().scroll};
}

void click_at(POINT p) {
  headless::move_pointer(int(p.x), int(p.y));
  headless::click(1);
}

// A button of the viewer's bar, in screen coordinates.
POINT button_point(int id) {
  HWND button = GetDlgItem(viewer().window, id);
  RECT r{};
  GetWindowRect(button, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

size_t link_coloured_pixels() {
  const headless::WindowInfo w = viewer_window();
  size_t n = 0;
  for (uint32_t p : w.pixels)
    if ((p & 0xFFFFFF) == 0x0033CC) ++n;
  return n;
}

TEST(HelpViewer, ShowsTheIndexAndFollowsLinksByClickAndByKeys) {
  ViewerRun run;
  fixture::write_file(run.dir / "OGLET.HLP", sample_file());
  const int index = 0, long_topic = 1, short_topic = 2;
  run.steps = {
      [&] {
        const headless::WindowInfo w = viewer_window();
        EXPECT_TRUE(w.visible);
        EXPECT_EQ(viewer().topic, index);
        EXPECT_EQ(viewer().layout.link_targets,
                  (std::vector<int>{long_topic, short_topic, short_topic}));
        EXPECT_GT(link_coloured_pixels(), 50u);  // links are drawn as links
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(viewer().window, help::kBackButton)));
        click_at(link_point(1));
      },
      [&] {
        EXPECT_EQ(viewer().topic, short_topic);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(viewer().window, help::kBackButton)));
        click_at(button_point(help::kBackButton));
      },
      [&] {
        EXPECT_EQ(viewer().topic, index);
        // Tab chooses the links in turn; Enter follows the chosen one.
        headless::key(VK_TAB);
        headless::key(VK_TAB);
        headless::key(VK_RETURN);
      },
      [&] {
        EXPECT_EQ(viewer().topic, short_topic);
        headless::key(VK_BACK);
      },
      [&] {
        EXPECT_EQ(viewer().topic, index);
        headless::key(VK_TAB, {}, display::shift);  // backwards: the last link
        headless::key(VK_RETURN);
      },
      [&] {
        EXPECT_EQ(viewer().topic, short_topic);
        headless::key(VK_LEFT, {}, display::alt);
      },
      [&] {
        EXPECT_EQ(viewer().topic, index);
        // A press on a link and a release away from it follows nothing.
        POINT p = link_point(0);
        headless::move_pointer(int(p.x), int(p.y));
        headless::press(1);
        headless::move_pointer(int(p.x), int(p.y) + 200);
        headless::release(1);
      },
      [&] {
        EXPECT_EQ(viewer().topic, index);
        click_at(link_point(0));
      },
      [&] {
        EXPECT_EQ(viewer().topic, long_topic);
        click_at(button_point(help::kIndexButton));
      },
      [&] {
        EXPECT_EQ(viewer().topic, index);
        EXPECT_EQ(viewer().history.size(), 2u);  // index, then long
      },
  };
  EXPECT_EQ(run.go(run.dir / "OGLET.HLP"), 0);
  EXPECT_EQ(diag::live_objects(core::Kind::window), 0u);
  EXPECT_EQ(diag::live_objects(core::Kind::font), 0u);
}

// A link whose text is only blanks takes no room on the page: Tab passes it
// by, either way, and chooses the links that show.
TEST(HelpViewer, TabPassesOverALinkWithNoText) {
  ViewerRun run;
  fixture::write_file(run.dir / "OGLET.HLP",
                      "OGLET-HELP 1\n"
                      "# index: Sample Help\n"
                      "Nothing [ ](index) here, then [the short one](short) and [ ](long).\n"
                      "# long: Long\nLong.\n"
                      "# short: Short\nShort.\n"
                      "OGLET-HELP END\n");
  const int index = 0, short_topic = 2;
  run.steps = {
      [&] {
        ASSERT_EQ(viewer().layout.link_targets.size(), 3u);
        EXPECT_TRUE(viewer().layout.link_rects[0].empty());
        headless::key(VK_TAB);
        headless::key(VK_RETURN);
      },
      [&] {
        EXPECT_EQ(viewer().topic, short_topic);
        headless::key(VK_BACK);
      },
      [&] {
        EXPECT_EQ(viewer().topic, index);
        headless::key(VK_TAB, {}, display::shift);
        headless::key(VK_TAB, {}, display::shift);  // Search
        headless::key(VK_TAB, {}, display::shift);  // Index
        headless::key(VK_TAB, {}, display::shift);  // round again to the last link
        headless::key(VK_RETURN);
      },
      [&] { EXPECT_EQ(viewer().topic, short_topic); },
  };
  EXPECT_EQ(run.go(run.dir / "OGLET.HLP"), 0);
}

// The keyboard alone: Tab goes round Back (while there is a way back),
// Index, Search and the links; Enter presses or follows what has the focus; the
// shortcuts go back, show the index and the topic on this window, and close.
TEST(HelpViewer, TheKeyboardReachesEveryButtonLinkAndShortcut) {
  enum Focus { page, back, index_button, search_button };
  struct Key {
    unsigned vk;
    unsigned modifiers;
  };
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int topic;
    Focus focus;
    int link;  // the chosen link, or -1
  };
  const int index = 0, short_topic = 2, using_help = 3;
  const unsigned shift = display::shift, alt = display::alt;
  const std::vector<Case> cases = {
      {"Tab: the links in turn", {{VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}}, index, page, 2},
      {"past the last link: Index, no way back yet", {{VK_TAB, 0}}, index, index_button, -1},
      {"Tab: Search, then round to the first link", {{VK_TAB, 0}, {VK_TAB, 0}}, index, page, 0},
      {"Shift+Tab before the first link: Search", {{VK_TAB, shift}}, index, search_button, -1},
      {"Shift+Tab: Index, then round to the last link",
       {{VK_TAB, shift}, {VK_TAB, shift}},
       index,
       page,
       2},
      {"Enter follows it", {{VK_RETURN, 0}}, short_topic, page, -1},
      {"Shift+Tab: the link, Search, Index, then Back",
       {{VK_TAB, shift}, {VK_TAB, shift}, {VK_TAB, shift}, {VK_TAB, shift}},
       short_topic,
       back,
       -1},
      {"Tab from Back: Index", {{VK_TAB, 0}}, short_topic, index_button, -1},
      {"Enter on Index", {{VK_RETURN, 0}}, index, index_button, -1},
      {"Enter on Back", {{VK_TAB, shift}, {VK_RETURN, 0}}, short_topic, back, -1},
      {"Space on Back, the last way back: the focus on Index",
       {{VK_SPACE, 0}},
       index,
       index_button,
       -1},
      {"F1: the topic on this window", {{VK_F1, 0}}, using_help, index_button, -1},
      {"Alt+Home: the index", {{VK_HOME, alt}}, index, index_button, -1},
      {"Alt+Left: back", {{VK_LEFT, alt}}, using_help, index_button, -1},
      {"Backspace: back", {{VK_BACK, 0}}, index, index_button, -1},
  };
  for (const char* closing : {"Escape", "Ctrl+W", "Escape on a button", "Ctrl+W on a button"}) {
    SCOPED_TRACE(closing);
    ViewerRun run;
    std::string file = sample_file();
    file.replace(file.find("OGLET-HELP END"), 0, "# viewer: Using this help window\nKeys.\n");
    fixture::write_file(run.dir / "OGLET.HLP", file);
    auto check = [&](const Case& c) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(viewer().topic, c.topic);
      EXPECT_EQ(viewer().focus_link, c.link);
      HWND expected = c.focus == page            ? viewer().window
                      : c.focus == back          ? GetDlgItem(viewer().window, help::kBackButton)
                      : c.focus == search_button ? GetDlgItem(viewer().window, help::kSearchButton)
                                                 : GetDlgItem(viewer().window, help::kIndexButton);
      EXPECT_EQ(GetFocus(), expected);
    };
    // The whole table before the first close, which leaves the focus on
    // Index; only the close in the others.
    const std::string how = closing;
    const bool on_button = how.find("button") != std::string::npos;
    if (how == "Escape on a button") {
      // One key a step: a key goes to the control that has the focus when
      // it is typed, after the key before has moved it.
      for (size_t i = 0; i < cases.size(); ++i) {
        for (size_t k = 0; k < cases[i].keys.size(); ++k) {
          run.steps.push_back([&, i, k] {
            if (i > 0 && k == 0) check(cases[i - 1]);
            headless::key(cases[i].keys[k].vk, {}, cases[i].keys[k].modifiers);
          });
        }
      }
      run.steps.push_back([&] { check(cases.back()); });
    } else if (on_button) {
      for (int i = 0; i < 4; ++i)  // three links, then Index
        run.steps.push_back([] { headless::key(VK_TAB); });
    }
    run.steps.push_back([&, on_button, how] {
      if (on_button) {
        EXPECT_EQ(GetFocus(), GetDlgItem(viewer().window, help::kIndexButton));
      }
      if (how.rfind("Ctrl+W", 0) == 0)
        headless::key('W', {}, display::control);
      else
        headless::key(VK_ESCAPE);
    });
    EXPECT_EQ(run.go(run.dir / "OGLET.HLP"), 0);
    EXPECT_EQ(run.close_requests, 0);  // the key closed it
  }
}

TEST(HelpViewer, ScrollsByWheelKeysAndScrollBar) {
  ViewerRun run;
  fixture::write_file(run.dir / "OGLET.HLP", sample_file());
  int last = 0;
  auto scrolled_down = [&] {
    EXPECT_GT(viewer().scroll, last);
    last = viewer().scroll;
  };
  run.steps = {
      [&] { click_at(link_point(0)); },
      [&] {
        ASSERT_GT(help::max_scroll(), 400);
        headless::turn_wheel(-2);  // towards the user: down the page
      },
      [&] {
        scrolled_down();
        headless::key(VK_DOWN);
      },
      [&] {
        scrolled_down();
        headless::key(VK_NEXT);
      },
      [&] {
        scrolled_down();
        // A click in the track below the thumb pages down.
        const headless::WindowInfo w = viewer_window();
        RECT c = help::content_rect();
        headless::move_pointer(w.frame.x + c.right + help::kScrollBarWidth / 2,
                               w.frame.y + c.bottom - 3);
        headless::click(1);
      },
      [&] {
        scrolled_down();
        headless::key(VK_END);
      },
      [&] {
        EXPECT_EQ(viewer().scroll, help::max_scroll());
        headless::key(VK_NEXT);  // no further than the end
      },
      [&] {
        EXPECT_EQ(viewer().scroll, help::max_scroll());
        headless::turn_wheel(1);
      },
      [&] {
        EXPECT_LT(viewer().scroll, help::max_scroll());
        headless::key(VK_HOME);
      },
      [&] {
        EXPECT_EQ(viewer().scroll, 0);
        headless::key(VK_PRIOR);
      },
      [&] {
        EXPECT_EQ(viewer().scroll, 0);
        // The thumb dragged half the way it can go scrolls half way.
        const headless::WindowInfo w = viewer_window();
        RECT c = help::content_rect();
        const int track = int(c.bottom - c.top);
        const int thumb = std::clamp(track * track / viewer().layout.height, 24, track);
        const int x = w.frame.x + c.right + help::kScrollBarWidth / 2;
        headless::move_pointer(x, w.frame.y + c.top + 5);
        headless::press(1);
        headless::move_pointer(x, w.frame.y + c.top + 5 + (track - thumb) / 2);
      },
      [&] {
        headless::release(1);
        EXPECT_NEAR(viewer().scroll, help::max_scroll() / 2, help::max_scroll() / 20);
      },
  };
  EXPECT_EQ(run.go(run.dir / "OGLET.HLP"), 0);
}

TEST(HelpViewer, LaysTheTopicOutAgainWhenResized) {
  ViewerRun run;
  fixture::write_file(run.dir / "OGLET.HLP", sample_file());
  int wide_height = 0;
  run.steps = {
      [&] { click_at(link_point(0)); },
      [&] {
        wide_height = viewer().layout.height;
        const headless::WindowInfo w = viewer_window();
        headless::configure_window(w.id, {w.frame.x + 10, w.frame.y, 320, 300});
      },
      [&] {
        // Narrower, so the lines wrap and the topic grows.
        EXPECT_GT(viewer().layout.height, wide_height);
        EXPECT_EQ(viewer_window().pixels_width, 320);
        RECT r{};
        GetWindowRect(viewer().window, &r);
        EXPECT_EQ(r.right - r.left, 320);
      },
  };
  EXPECT_EQ(run.go(run.dir / "OGLET.HLP"), 0);
}

// With no window manager the viewer wears the layer's frame: a caption,
// edges that size it (never below its smallest size, the topic laid out
// again for the new width) and a close box that ends it.
TEST(HelpViewer, WithoutAWindowManagerItsOwnFrameSizesAndClosesIt) {
  ViewerRun run;
  run.window_manager = false;
  fixture::write_file(run.dir / "OGLET.HLP", sample_file());
  RECT before{}, after{}, smallest{};
  int wide_height = 0, narrow_height = 0;
  uint32_t caption = 0;
  headless::WindowInfo shown;
  run.steps = {
      [&] { click_at(link_point(0)); },
      [&] {
        wide_height = viewer().layout.height;
        GetWindowRect(viewer().window, &before);
        shown = viewer_window();
        caption = headless::window_pixel(shown.id, 6, 8) & 0xFFFFFFu;
        headless::move_pointer(int(before.right) - 1, int(before.bottom) - 1);
        headless::press(1);
      },
      [&] { headless::move_pointer(int(before.right) - 321, int(before.bottom) - 41); },
      [&] {
        headless::release(1);
        GetWindowRect(viewer().window, &after);
        narrow_height = viewer().layout.height;
        headless::move_pointer(int(after.right) - 1, int(after.bottom) - 1);
        headless::press(1);
      },
      [&] { headless::move_pointer(0, 0); },
      [&] {
        headless::release(1);
        GetWindowRect(viewer().window, &smallest);
      },
      [&] {
        click_at({smallest.right - 4 - 2 - 8, smallest.top + 4 + 9});
      },
  };
  EXPECT_EQ(run.go(run.dir / "OGLET.HLP"), 0);
  EXPECT_EQ(run.close_requests, 0) << "the close box ended the viewer";
  EXPECT_EQ(shown.frame.x, before.left) << "the native window is the whole frame";
  EXPECT_EQ(shown.frame.width, before.right - before.left);
  EXPECT_EQ(caption, 0x000080u) << "the active caption";
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right - 320);
  EXPECT_EQ(after.bottom, before.bottom - 40);
  EXPECT_GT(narrow_height, wide_height) << "laid out again, narrower";
  // The viewer's smallest client area, 300 by 220, inside the frame.
  EXPECT_EQ(smallest.left, before.left);
  EXPECT_EQ(smallest.right - smallest.left, 300 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(smallest.bottom - smallest.top,
            220 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
}

TEST(HelpViewer, ComesForwardAtTheIndexAndQuitsWhenAsked) {
  ViewerRun run;
  const std::string path = run.dir / "OGLET.HLP";
  fixture::write_file(path, sample_file());
  const std::string name = help::help_link_name(path);
  run.steps = {
      [&] {
        EXPECT_TRUE(headless::name_holder(name).has_value());
        click_at(link_point(0));
      },
      [&] {
        EXPECT_EQ(viewer().topic, 1);
        display::backend().send_to_name(name, help::kShowIndex);
      },
      [&] {
        EXPECT_EQ(viewer().topic, 0);
        // A changed file is read again when the viewer is asked back.
        fixture::write_file(path, "OGLET-HELP 1\n# index: Changed\nNew.\nOGLET-HELP END\n");
        display::backend().send_to_name(name, help::kShowIndex);
      },
      [&] {
        EXPECT_EQ(viewer().file.topics.at(0).title, "Changed");
        display::backend().send_to_name(name, help::kQuit);
      },
  };
  EXPECT_EQ(run.go(path), 0);
  EXPECT_FALSE(headless::name_holder(name).has_value());
}

TEST(HelpViewer, ASecondViewerOfTheSameFileHandsOverAndEnds) {
  ViewerRun run;
  const std::string path = run.dir / "OGLET.HLP";
  headless::Options options;
  options.program_path = run.dir / "oglet-help";
  headless::reset(options);
  headless::hold_name(help::help_link_name(path));
  kernel::Startup startup;
  std::string error;
  ASSERT_TRUE(kernel::start_program(startup, error));
  bool forwarded = false;
  EXPECT_FALSE(help::open_viewer(path, forwarded));
  EXPECT_TRUE(forwarded);
  EXPECT_TRUE(headless::windows().empty());
  kernel::end_program();
}

TEST(HelpViewer, SaysInOneSentenceWhyAFileCannotBeShown) {
  struct Case {
    const char* name;
    std::string content;  // empty: no file
    std::string sentence;
  } cases[] = {
      {"missing", "", "was not found."},
      {"damaged", "OGLET-HELP 1\n# index: A\nSome text\n",
       "cannot be shown: it is cut short (its last line is not \u201cOGLET-HELP END\u201d)."},
      {"binary",
       std::string("\x7f"
                   "ELF\0\0\0",
                   7),
       "cannot be shown: it is not a help file."},
  };
  for (const Case& c : cases) {
    ViewerRun run;
    const std::string path = run.dir / "odd dir $(x)" + "/OGLET.HLP";
    std::filesystem::create_directories(run.dir / "odd dir $(x)");
    if (!c.content.empty()) fixture::write_file(path, c.content);
    run.steps = {
        [&] {
          EXPECT_TRUE(viewer().failed) << c.name;
          EXPECT_EQ(viewer().message, "The help file \u201c" + path + "\u201d " + c.sentence)
              << c.name;
          EXPECT_EQ(GetDlgItem(viewer().window, help::kBackButton), nullptr);
          // Keys that need a topic do nothing.
          headless::key(VK_TAB);
          headless::key(VK_NEXT);
        },
        [&] { click_at(button_point(help::kCloseButton)); },
    };
    EXPECT_EQ(run.go(path), 0) << c.name;
    EXPECT_FALSE(headless::find_window(help::kViewerTitle).has_value()) << c.name;
  }
}

// The viewer's start with its Nth allocation failing, for N = 1, 2, ...
// until it starts: at every N it starts and runs to its end, or fails
// without an abort; memory to spare, it starts.
TEST(HelpViewer, StartsOrFailsWholeWhenMemoryRunsOut) {
  uint64_t n = 1;
  for (; n < 20000; ++n) {
    ViewerRun run;
    const std::string path = run.dir / "OGLET.HLP";
    fixture::write_file(path, sample_file());
    run.fail_allocation = n;
    run.go(path);
    // A start the layer refused leaves nothing; one the viewer's own code
    // gave up ends the process at once (exit 1), whatever it had made.
    if (!run.opened && !run.out_of_memory) {
      EXPECT_EQ(run.windows_left, 0u) << "allocation " << n;
    }
    if (!run.failure_met) {
      EXPECT_TRUE(run.opened) << "with memory to spare";
      break;
    }
  }
  EXPECT_GT(n, 1u);
  EXPECT_LT(n, 20000u);
}

// A link to a topic the file lacks does not keep the file from opening: it
// is plain text, which says so in the bar while the pointer rests on it,
// and a click on it goes nowhere.
TEST(HelpViewer, ABrokenLinkIsPlainTextThatSaysSoUnderThePointer) {
  ViewerRun run;
  fixture::write_file(run.dir / "OGLET.HLP",
                      "OGLET-HELP 1\n"
                      "# index: Sample Help\n"
                      "See [the lost page](lost) or [the short one](short).\n"
                      "# short: Short\nShort.\n"
                      "OGLET-HELP END\n");
  POINT broken{};
  run.steps = {
      [&] {
        EXPECT_FALSE(viewer().failed) << viewer().message;
        EXPECT_EQ(viewer().layout.link_targets, (std::vector<int>{1}));
        ASSERT_EQ(viewer().layout.broken_ids, (std::vector<std::string>{"lost"}));
        const help::Rect& r = viewer().layout.broken_rects.at(0).front();
        RECT c = help::content_rect();
        POINT origin{0, 0};
        ClientToScreen(viewer().window, &origin);
        broken = {origin.x + c.left + (r.left + r.right) / 2,
                  origin.y + c.top + (r.top + r.bottom) / 2 - viewer().scroll};
        headless::move_pointer(int(broken.x), int(broken.y));
      },
      [&] {
        EXPECT_EQ(viewer().status, "Broken link: this help file has no topic \u201clost\u201d.");
        headless::click(1);
      },
      [&] {
        EXPECT_EQ(viewer().topic, 0) << "a broken link goes nowhere";
        headless::move_pointer(int(broken.x), int(broken.y) + 150);
      },
      [&] {
        EXPECT_EQ(viewer().status, "");
        click_at(link_point(0));
      },
      [&] { EXPECT_EQ(viewer().topic, 1); },
  };
  EXPECT_EQ(run.go(run.dir / "OGLET.HLP"), 0);
}

// Search by the keyboard: Ctrl+F gives the search line the focus; typing
// lists the topics found, Up and Down choose one, Enter opens it at its
// first match, F3 and Shift+F3 step through the matches (round from either
// end) and bring each into view; a search that finds nothing says so; the
// first Escape takes the line away and shows the topic again as it was,
// the second closes the window. The Search button opens the line too.
TEST(HelpViewer, SearchListsOpensAndStepsThroughWhatItFinds) {
  ViewerRun run;
  std::string deep;
  for (int i = 0; i < 60; ++i) deep += "Filler line " + std::to_string(i) + ".\n\n";
  fixture::write_file(run.dir / "OGLET.HLP",
                      "OGLET-HELP 1\n"
                      "# index: Sample Help\n"
                      "Read about [owls](owls).\n"
                      "# owls: Owls at night\nAn owl hoots.\n"
                      "# deep: Deep\nOwl first.\n\n" +
                          deep +
                          "Here an owl sleeps at the bottom.\n"
                          "OGLET-HELP END\n");
  const int index = 0, owls = 1, deep_topic = 2;
  auto type = [](const std::string& text) {
    for (char c : text)
      headless::key(unsigned(c >= 'a' && c <= 'z' ? c - 32 : c), std::string(1, c));
  };
  auto line = [] { return GetDlgItem(viewer().window, help::kSearchLine); };
  auto pixels = [](uint32_t colour) {
    size_t n = 0;
    for (uint32_t p : viewer_window().pixels) n += (p & 0xFFFFFF) == colour;
    return n;
  };
  auto results = [] {
    std::vector<int> topics;
    for (const help::SearchResult& r : viewer().search.results) topics.push_back(r.topic);
    return topics;
  };
  int bottom_scroll = 0;
  run.steps = {
      [&] {
        EXPECT_EQ(line(), nullptr);
        headless::key('F', {}, display::control);
      },
      [&] {
        ASSERT_NE(line(), nullptr);
        EXPECT_EQ(GetFocus(), line());
        type("owl");
      },
      [&] {
        EXPECT_TRUE(viewer().search.listing);
        EXPECT_EQ(results(), (std::vector<int>{owls, index, deep_topic}));
        EXPECT_EQ(viewer().focus_link, 0) << "the first result is chosen";
        EXPECT_FALSE(viewer().matches.empty()) << "the words are marked in the list";
        EXPECT_GT(pixels(0xFFEE96), 50u);
        headless::key(VK_DOWN);
      },
      [&] {
        EXPECT_EQ(viewer().focus_link, 1);
        headless::key(VK_DOWN);
      },
      [&] {
        EXPECT_EQ(viewer().focus_link, 2);
        headless::key(VK_RETURN);
      },
      [&] {
        EXPECT_FALSE(viewer().search.listing);
        EXPECT_EQ(viewer().topic, deep_topic);
        ASSERT_EQ(viewer().matches.size(), 2u);
        EXPECT_EQ(viewer().current_match, 0);
        EXPECT_EQ(viewer().scroll, 0);
        EXPECT_GT(pixels(0xFFB23C), 20u) << "the current match is marked more strongly";
        EXPECT_EQ(GetFocus(), line());
        headless::key(VK_F3);
      },
      [&] {
        EXPECT_EQ(viewer().current_match, 1);
        EXPECT_GT(viewer().scroll, 0) << "the match at the bottom is brought into view";
        bottom_scroll = viewer().scroll;
        headless::key(VK_F3);
      },
      [&] {
        EXPECT_EQ(viewer().current_match, 0) << "round to the first";
        EXPECT_LT(viewer().scroll, bottom_scroll);
        headless::key(VK_F3, {}, display::shift);
      },
      [&] {
        EXPECT_EQ(viewer().current_match, 1) << "Shift+F3: round to the last";
        headless::key('A', {}, display::control);
      },
      [&] { type("zebra"); },
      [&] {
        EXPECT_TRUE(viewer().search.listing);
        EXPECT_TRUE(viewer().search.results.empty());
        std::string shown;
        for (const help::Run& r : viewer().layout.runs) shown += r.text + " ";
        EXPECT_NE(shown.find("No topic contains \u201czebra\u201d."), std::string::npos) << shown;
        headless::key(VK_ESCAPE);
      },
      [&] {
        EXPECT_EQ(line(), nullptr);
        EXPECT_FALSE(viewer().search.listing);
        EXPECT_EQ(viewer().topic, deep_topic) << "the topic shows again";
        EXPECT_EQ(viewer().scroll, bottom_scroll) << "as it was";
        EXPECT_TRUE(viewer().matches.empty());
        EXPECT_EQ(GetFocus(), viewer().window);
        headless::key(VK_BACK);
      },
      [&] {
        EXPECT_EQ(viewer().topic, index) << "the way back leads to where the search began";
        click_at(button_point(help::kSearchButton));
      },
      [&] {
        ASSERT_NE(line(), nullptr);
        EXPECT_EQ(GetFocus(), line());
        char text[32] = "";
        GetWindowText(line(), text, sizeof text);
        EXPECT_STREQ(text, "zebra") << "the last words, selected";
        DWORD from = 0, to = 0;
        SendMessage(line(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                    reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(std::make_pair(from, to), std::make_pair(DWORD(0), DWORD(5)));
        EXPECT_TRUE(viewer().search.listing);
        headless::key(VK_HOME, {}, display::alt);
      },
      [&] {
        EXPECT_FALSE(viewer().search.listing) << "Alt+Home puts the list away for the index";
        EXPECT_EQ(viewer().topic, index);
        headless::key(VK_ESCAPE);
      },
      [&] {
        EXPECT_EQ(line(), nullptr);
        headless::key(VK_ESCAPE);
      },
  };
  EXPECT_EQ(run.go(run.dir / "OGLET.HLP"), 0);
  EXPECT_EQ(run.close_requests, 0) << "the second Escape closed it";
}

}  // namespace
