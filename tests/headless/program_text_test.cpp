// Whole-program test of what text costs a face that only looks around: a run
// that shows no text starts no font machinery and opens no font.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/gdi_internal.h"
#include "tests/headless/harness.h"

namespace {

// Runs the program while the pointer moves, the face blinks and dozes, and
// exits 0 when no font was touched (the font machinery starts once a
// process, so this runs in a process of its own).
[[noreturn]] void look_around_without_text() {
  harness::Run run;
  run.settings = "[OGLET]\nLAST_X=300\nLAST_Y=200\n";
  run.ticks = 150;
  run.each_tick = [](int tick) {
    if (tick < 40) headless::move_pointer(100 + tick * 10, 50 + tick * 5);
  };
  const int code = run.go();
  std::exit(code == 0 && !gdi::font_engine_started() && gdi::opened_font_faces() == 0 ? 0 : 1);
}

TEST(ProgramText, AFaceThatShowsNoTextOpensNoFont) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(look_around_without_text(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
