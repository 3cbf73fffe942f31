// Selecting and copying in the help viewer: the text a range copies (wrapped
// lines joined, examples as written), places that survive a new width, and
// the viewer driven on the headless display: drags, double and triple
// clicks, Shift with the keys, Ctrl+A, Ctrl+C, a drag past the view, and a
// click on a link that still follows it.
#include "help/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "help/viewer.h"
#include "help/viewer_parts.h"
#include "platform/display/headless/headless.h"
#include "platform/kernel/startup.h"
#include "tests/headless/fixture.h"

namespace {

using display::Selection;
using help::TextPos;
using help::TextRange;
using help::viewer;

const std::string kParagraph =
    "A first paragraph that is long enough to wrap over several lines in a narrow window, "
    "with a link inside it and 3\u00d74 signs.";
const std::string kExample = "[OGLET]\n  TIMER_RATE=150\n\nLAST_X=32767";

std::string fixture_file() {
  return "OGLET-HELP 1\n"
         "# index: Copy \u201cTest\u201d\n"
         "A first paragraph that is long enough to wrap over several lines\n"
         "in a narrow window, with a [link](other) inside it and 3\u00d74 signs.\n"
         "\n"
         "Second paragraph.\n"
         "\n"
         "| [OGLET]\n"
         "|   TIMER_RATE=150\n"
         "|\n"
         "| LAST_X=32767\n"
         "\n"
         "- A bullet item.\n"
         "# other: Other\n"
         "Plain.\n"
         "OGLET-HELP END\n";
}

const std::string kWholeTopic = "Copy \u201cTest\u201d\n" + kParagraph + "\nSecond paragraph.\n" +
                                kExample + "\nA bullet item.";

help::Measure fixed_measure() {
  help::Measure m;
  m.width = [](help::Face, std::string_view text) { return int(text.size()) * 7; };
  for (auto& f : m.faces) f = {16, 12};
  return m;
}

// The place where a piece of text starts in the layout (its n-th time).
TextPos find_text(const help::Layout& layout, const std::string& piece, int nth = 0) {
  for (size_t i = 0; i < layout.runs.size(); ++i) {
    size_t at = 0;
    while ((at = layout.runs[i].text.find(piece, at)) != std::string::npos) {
      if (nth-- == 0) return {int(i), int(at)};
      ++at;
    }
  }
  ADD_FAILURE() << "no \"" << piece << "\" in the layout";
  return {};
}

TextPos after(const help::Layout& layout, const std::string& piece) {
  TextPos p = find_text(layout, piece);
  p.offset += int(piece.size());
  return p;
}

TEST(HelpSelection, CopiesParagraphsJoinedAndExamplesAsWrittenAtEveryWidth) {
  help::HelpFile file;
  std::string error;
  ASSERT_TRUE(help::parse_help(fixture_file(), file, error)) << error;
  for (int width : {200, 420, 2000}) {
    SCOPED_TRACE(width);
    const help::Layout layout = help::lay_out(file, 0, width, fixed_measure());
    struct Case {
      const char* what;
      TextRange range;
      std::string text;
    } cases[] = {
        {"the whole topic", {help::topic_start(), help::topic_end(layout)}, kWholeTopic},
        {"across wrapped lines and the link",
         {find_text(layout, "long"), after(layout, "inside")},
         "long enough to wrap over several lines in a narrow window, with a link inside"},
        {"from a paragraph into an example",
         {find_text(layout, "paragraph.", 0), after(layout, "TIMER")},
         "paragraph.\n[OGLET]\n  TIMER"},
        {"an example's blank line kept",
         {find_text(layout, "TIMER"), after(layout, "LAST")},
         "TIMER_RATE=150\n\nLAST"},
        {"a word", help::word_at(layout, find_text(layout, "enough")), "enough"},
        {"a word with a non-ASCII letter", help::word_at(layout, find_text(layout, "3")), "3"},
        {"the title's word without its quotes", help::word_at(layout, after(layout, "\u201cT")),
         "Test"},
        {"a block", help::block_at(layout, find_text(layout, "wrap")), kParagraph},
        {"an example block", help::block_at(layout, find_text(layout, "LAST")), kExample},
        {"nothing", {find_text(layout, "Second"), find_text(layout, "Second")}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(help::text_of(layout, c.range), c.text) << c.what;

    // A place is the same place in the text at any width.
    const size_t offset = help::offset_of(layout, find_text(layout, "window"));
    EXPECT_EQ(kWholeTopic.substr(offset, 6), "window");
    const help::Layout other = help::lay_out(file, 0, width == 200 ? 900 : 200, fixed_measure());
    const TextPos moved = help::pos_at_offset(other, offset);
    EXPECT_EQ(other.runs[size_t(moved.run)].text.substr(size_t(moved.offset), 6), "window");

    // One step at a time crosses a blank, a line break and a multi-byte
    // character once each.
    TextPos p = find_text(layout, "3");
    p = help::step_forward(layout, p);
    EXPECT_EQ(help::text_of(layout, {find_text(layout, "3"), p}), "3");
    p = help::step_forward(layout, p);
    EXPECT_EQ(help::text_of(layout, {find_text(layout, "3"), p}), "3\u00d7");
    EXPECT_EQ(help::step_back(layout, p), help::step_forward(layout, find_text(layout, "3")));
    const TextPos end_of_second = after(layout, "Second paragraph.");
    EXPECT_EQ(help::text_of(layout, {end_of_second, help::step_forward(layout, end_of_second)}),
              "\n");
  }
}

// Runs the viewer for a file; each step runs when the viewer waits for
// input, after what the step before queued has been handled.
struct ViewerRun {
  fixture::TempDir dir;
  std::vector<std::function<void()>> steps;
  int width = 640, height = 540;

  void go() {
    fixture::write_file(dir / "OGLET.HLP", fixture_file());
    headless::Options options;
    options.program_path = dir / "oglet-help";
    options.window_manager = true;
    headless::reset(options);
    kernel::Startup startup;
    std::string error;
    ASSERT_TRUE(kernel::start_program(startup, error)) << error;
    size_t next = 0;
    headless::set_idle_hook([&] {
      if (next < steps.size())
        steps[next++]();
      else if (viewer().window)
        headless::request_close(help::kViewerTitle);
    });
    bool forwarded = false;
    if (help::open_viewer(dir / "OGLET.HLP", forwarded)) help::run_viewer();
    EXPECT_EQ(next, steps.size()) << "the viewer ended before every step ran";
    headless::set_idle_hook({});
    kernel::end_program();
  }
};

// The screen point of a place in the topic, half a line down its line.
POINT screen_point(TextPos pos, int dx = 0) {
  const help::Layout& layout = viewer().layout;
  const help::Run& run = layout.runs.at(size_t(pos.run));
  const RECT c = help::content_rect();
  POINT origin{0, 0};
  ClientToScreen(viewer().window, &origin);
  const int x = help::x_of(layout, help::page_measure(), pos);
  return {origin.x + c.left + x + dx,
          origin.y + c.top + run.y + help::res().metrics[run.face].height / 2 - viewer().scroll};
}

void move_to(POINT p) { headless::move_pointer(int(p.x), int(p.y)); }

// A point in the bar, right of its buttons.
POINT button_point() {
  POINT p{help::content_rect().right - 20, help::kBarHeight / 2};
  ClientToScreen(viewer().window, &p);
  return p;
}

std::string primary() { return headless::selection_text(Selection::primary).value_or("<none>"); }
std::string clipboard() {
  return headless::selection_text(Selection::clipboard).value_or("<none>");
}

TEST(HelpSelection, TheMouseAndTheKeysSelectAndCtrlCCopies) {
  ViewerRun run;
  auto layout = [] { return viewer().layout; };
  auto cursor = [] { return headless::cursor_of(headless::find_window(help::kViewerTitle)->id); };
  run.steps = {
      [&] { move_to(screen_point(find_text(layout(), "link"), 4)); },
      [&] {
        EXPECT_EQ(cursor(), 32649u) << "a hand over a link";
        move_to(screen_point(find_text(layout(), "paragraph"), 4));
      },
      [&] {
        EXPECT_EQ(cursor(), 32513u) << "an I-beam over text";
        move_to(button_point());
      },
      [&] {
        EXPECT_EQ(cursor(), 32512u) << "the arrow over the bar";
        // A drag from "long" to the end of "inside".
        move_to(screen_point(find_text(layout(), "long")));
        headless::press(1);
        move_to(screen_point(after(layout(), "inside")));
        headless::release(1);
      },
      [&] {
        EXPECT_EQ(primary(),
                  "long enough to wrap over several lines in a narrow window, with a "
                  "link inside");
        EXPECT_EQ(clipboard(), "<none>") << "only Ctrl+C copies";
        headless::key('C', {}, display::control);
      },
      [&] {
        EXPECT_EQ(clipboard(), primary());
        // A double click selects a word; a triple click its paragraph.
        move_to(screen_point(find_text(layout(), "several"), 3));
        headless::click(1);
        headless::click(1);
      },
      [&] {
        EXPECT_EQ(primary(), "several");
        headless::advance_clock(1000);
        headless::click(1);
        headless::click(1);
        headless::click(1);
      },
      [&] {
        EXPECT_EQ(primary(), kParagraph);
        // A click sets the caret; Shift with the keys moves its end.
        move_to(screen_point(find_text(layout(), "Second")));
        headless::click(1);
        for (int i = 0; i < 3; ++i) headless::key(VK_RIGHT, {}, display::shift);
      },
      [&] {
        EXPECT_EQ(primary(), "Sec");
        headless::key(VK_END, {}, display::shift);
      },
      [&] {
        EXPECT_EQ(primary(), "Second paragraph.");
        headless::key(VK_DOWN, {}, display::shift);
        headless::key(VK_DOWN, {}, display::shift);
      },
      [&] {
        // Two lines down, on the example's second line, as far in as the
        // text was on its first.
        EXPECT_EQ(primary().substr(0, 30), "Second paragraph.\n[OGLET]\n  TI");
        EXPECT_EQ(primary().find("LAST"), std::string::npos);
        headless::key(VK_HOME, {}, display::shift);
        headless::key(VK_LEFT, {}, display::shift);
      },
      [&] {
        EXPECT_EQ(primary(), "Second paragraph.\n[OGLET]") << "back over the line break";
        headless::key(VK_UP, {}, display::shift);
        headless::key(VK_UP, {}, display::shift);
        headless::key(VK_UP, {}, display::shift);
      },
      [&] {
        EXPECT_FALSE(viewer().selection.empty());
        EXPECT_EQ(viewer().selection.end, find_text(layout(), "Second"))
            << "the anchor stays where the click was";
        headless::key('A', {}, display::control);
        headless::key(VK_INSERT, {}, display::control);
      },
      [&] {
        EXPECT_EQ(primary(), kWholeTopic);
        EXPECT_EQ(clipboard(), kWholeTopic) << "Ctrl+Insert copies too";
        move_to(screen_point(find_text(layout(), "narrow"), 2));
        headless::advance_clock(1000);
        headless::click(1);
        headless::click(1);
      },
      [&] {
        EXPECT_EQ(primary(), "narrow");
        // A new width keeps the selection on the same text.
        const headless::WindowInfo w = *headless::find_window(help::kViewerTitle);
        headless::configure_window(w.id, {w.frame.x, w.frame.y, 340, w.frame.height});
      },
      [&] {
        EXPECT_EQ(help::text_of(viewer().layout, viewer().selection), "narrow");
        // A click on a link, without a drag, still follows it.
        move_to(screen_point(find_text(layout(), "link"), 4));
        headless::click(1);
      },
      [&] {
        EXPECT_EQ(viewer().topic, viewer().file.find("other"));
        EXPECT_TRUE(viewer().selection.empty()) << "another topic, no selection";
      },
  };
  run.go();
}

TEST(HelpSelection, ADragPastTheViewScrollsAndSelectsOn) {
  ViewerRun run;
  std::string copied_before;
  auto tick = [] { headless::advance_clock(60); };
  run.steps = {
      [&] {
        const headless::WindowInfo w = *headless::find_window(help::kViewerTitle);
        // A window too low for the whole topic.
        headless::configure_window(w.id, {w.frame.x, w.frame.y, 340, 230});
      },
      [&] {
        ASSERT_GT(help::max_scroll(), 0);
        move_to(screen_point(find_text(viewer().layout, "first")));
        headless::press(1);
        const headless::WindowInfo w = *headless::find_window(help::kViewerTitle);
        headless::move_pointer(w.frame.x + 100, w.frame.y + w.frame.height + 200);
      },
      [&] {
        EXPECT_EQ(viewer().scroll, help::max_scroll()) << "scrolled to the end";
        headless::release(1);
      },
      [&] {
        const std::string text = primary();
        EXPECT_EQ(text.substr(0, 13), "first paragra");
        EXPECT_NE(text.find("LAST_X=32767"), std::string::npos) << text;
        const int scroll = viewer().scroll;
        headless::advance_clock(1000);
        EXPECT_EQ(viewer().scroll, scroll) << "the scroll stops with the button";
      },
  };
  // The scroll goes on a step at each tick of its timer while the pointer
  // stays below the view.
  run.steps.insert(run.steps.begin() + 2, 10, tick);
  run.go();
}

}  // namespace
