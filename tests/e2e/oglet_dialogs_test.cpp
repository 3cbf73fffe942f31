// oglet_dialogs_test.cpp: the built program's dialogs on a private Xvfb,
// with and without a window manager: Choose Eyes opened from the menu and
// worked by keyboard and by mouse, its choice read back from OGLET.INI and
// the window's band; the About box centred and closed with Enter.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/probe.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr int wait_ms = 5000;
constexpr const char* kSets =
    "[OGLET]\nLAST_X=400\nLAST_Y=300\nLASTEYES=Classic\nNUMEYES=2\nEYESNAME0=Classic\n"
    "EYESNAME1=Owl\n";

class OgletDialogs : public ::testing::TestWithParam<bool>, protected e2e::ProgramSession {
 protected:
  void SetUp() override {
    ProgramSession::open();
    if (HasFatalFailure()) return;
    if (GetParam()) start_openbox();
  }

  // Opens the menu with a click on the face and chooses its entry `downs`
  // rows down (1 Close, 2 Choose eyes..., 3 About); waits for the dialog.
  unsigned long open(int downs, const char* caption, int face_x = 420, int face_y = 306) {
    xdotool({"mousemove", std::to_string(face_x), std::to_string(face_y), "click", "1"});
    // The keys are for the menu: on a busy machine it can take a while.
    EXPECT_TRUE(Probe::eventually([&] { return probe->popup_menu() != 0; }, wait_ms)) << "no menu";
    for (int i = 0; i < downs; ++i) xdotool({"key", "Down"});
    xdotool({"key", "Return"});
    unsigned long d = probe->wait_for_window(caption, wait_ms);
    EXPECT_NE(d, 0u) << caption << " opens";
    // Keys go where the focus is; wait until the dialog has it.
    EXPECT_TRUE(Probe::eventually([&] { return focus() == d; }, wait_ms));
    return d;
  }

  unsigned long focus() {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(static_cast<Display*>(probe->display()), &f, &revert);
    return f;
  }

  bool above(unsigned long w) {
    auto state = probe->atoms(w, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  }

  // A point of the dialog's client area given in the template's dialog
  // units (Choose Eyes is 86 by 88 of them).
  void click_units(unsigned long dialog, double x, double y, int extra_y = 0) {
    Box b = probe->client_area(dialog);
    int px = b.x + int(x * b.width / 86), py = b.y + int(y * b.height / 88) + extra_y;
    xdotool({"mousemove", std::to_string(px), std::to_string(py), "click", "1"});
    e2e::sleep_ms(100);
  }
};

TEST_P(OgletDialogs, ChooseEyesByKeyboardStoresTheSetAndTheBand) {
  settings(kSets);
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  unsigned long d = open(2, "Choose Eyes");
  ASSERT_NE(d, 0u);
  // Ok has the focus; Tab, Tab: the check box, past the list; Space ticks
  // it; Up goes back into the list, Down picks Owl; Enter is Ok.
  for (const char* key : {"Tab", "Tab", "space", "Up", "Down", "Return"}) {
    xdotool({"key", key});
    e2e::sleep_ms(50);
  }
  EXPECT_TRUE(
      Probe::eventually([&] { return probe->windows_named("Choose Eyes").empty(); }, wait_ms))
      << "the dialog is gone";
  EXPECT_TRUE(
      Probe::eventually([&] { return ini().find("LASTEYES=Owl\n") != std::string::npos; }, wait_ms))
      << ini();
  EXPECT_NE(ini().find("TOPMOST=1\n"), std::string::npos) << ini();
  // The band is taken at the next paint: the eyes turn to the pointer.
  xdotool({"mousemove", "900", "700"});
  EXPECT_TRUE(Probe::eventually([&] { return above(w); }, wait_ms));
}

// "Always on top" switched off with Ok: the face leaves the band at once,
// the pointer left where it was after Enter, so no paint comes between.
TEST_P(OgletDialogs, AlwaysOnTopSwitchedOffLeavesTheBandWithinASecond) {
  settings(std::string(kSets) + "TOPMOST=1\n");
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(Probe::eventually([&] { return above(w); }, wait_ms));
  unsigned long d = open(2, "Choose Eyes");
  ASSERT_NE(d, 0u);
  // The menu took the face out of the band while it was up; the eyes turn
  // to the pointer, and that paint puts it back before Ok.
  xdotool({"mousemove", "900", "700"});
  ASSERT_TRUE(Probe::eventually([&] { return above(w); }, wait_ms));
  ASSERT_TRUE(Probe::eventually([&] { return focus() == d; }, wait_ms));
  // Tab, Tab: the check box; Space clears it; Enter is Ok.
  for (const char* key : {"Tab", "Tab", "space", "Return"}) {
    xdotool({"key", key});
    e2e::sleep_ms(50);
  }
  EXPECT_TRUE(
      Probe::eventually([&] { return ini().find("TOPMOST=0\n") != std::string::npos; }, wait_ms))
      << ini();
  EXPECT_TRUE(Probe::eventually([&] { return !above(w); }, 1000));
  // The dialog's end reaches the server with the same flush as the band's
  // change, but a busy server may answer the probe in between.
  EXPECT_TRUE(
      Probe::eventually([&] { return probe->windows_named("Choose Eyes").empty(); }, wait_ms));
}

// The desktop groups the face and its dialog by the program's name and the
// face's window class.
TEST_P(OgletDialogs, FaceAndDialogCarryTheProgramsClass) {
  settings(kSets);
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  const std::string wm_class("oglet\0Oglet\0", 12);
  EXPECT_EQ(probe->text(w, "WM_CLASS"), wm_class);
  unsigned long d = open(2, "Choose Eyes");
  ASSERT_NE(d, 0u);
  EXPECT_EQ(probe->text(d, "WM_CLASS"), wm_class);
  xdotool({"key", "Escape"});
  EXPECT_TRUE(
      Probe::eventually([&] { return probe->windows_named("Choose Eyes").empty(); }, wait_ms));
}

TEST_P(OgletDialogs, ChooseEyesByMouse) {
  settings(kSets);
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  unsigned long d = open(2, "Choose Eyes");
  ASSERT_NE(d, 0u);
  // The list's second row: the list starts 8 units down, a row is about 8
  // units high (the font's height) and a border of 2 pixels comes first.
  click_units(d, 30, 8 + 8 + 4, 2);
  click_units(d, 20, 58);  // the check box
  click_units(d, 23, 75);  // Ok
  EXPECT_TRUE(
      Probe::eventually([&] { return ini().find("LASTEYES=Owl\n") != std::string::npos; }, wait_ms))
      << ini();
  EXPECT_NE(ini().find("TOPMOST=1\n"), std::string::npos) << ini();
  // Ok writes the settings before the box is destroyed: a busy server may
  // answer the probe in between.
  EXPECT_TRUE(
      Probe::eventually([&] { return probe->windows_named("Choose Eyes").empty(); }, wait_ms));
}

TEST_P(OgletDialogs, AboutBoxIsCentredAndEnterClosesIt) {
  settings("[OGLET]\nLAST_X=400\nLAST_Y=300\n");
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  unsigned long d = open(3, "About Oglet");
  ASSERT_NE(d, 0u);
  // Its frame as the user sees it: the manager's, or the layer's own.
  std::vector<long> e = probe->cardinals(d, "_NET_FRAME_EXTENTS");
  if (!GetParam() || e.size() != 4) e = {4, 4, 24, 4};
  Box client = probe->client_area(d);
  int frame_x = client.x - int(e[0]), frame_w = client.width + int(e[0] + e[1]);
  int frame_y = client.y - int(e[2]), frame_h = client.height + int(e[2] + e[3]);
  EXPECT_EQ(frame_x, (1024 - frame_w) / 2);
  EXPECT_EQ(frame_y, (768 - 20 - frame_h) / 2);
  xdotool({"key", "Return"});
  EXPECT_TRUE(
      Probe::eventually([&] { return probe->windows_named("About Oglet").empty(); }, wait_ms));
  EXPECT_FALSE(above(w)) << "not kept on top: out of the band after the box";
  e2e::sleep_ms(300);
  EXPECT_FALSE(probe->windows_named("Oglet").empty())
      << "the program goes on " << oglet.stderr_text();
}

// Against the bottom-right corner, the Choose Eyes box's frame as the user
// sees it (the window manager's, or the program's own when none runs)
// touches both edges of the screen. The program's own caption is drawn in
// the caption colour with a close box at its right; dragging the caption
// moves the box, and the close box closes it as Cancel.
TEST_P(OgletDialogs, ChooseEyesInTheCornerTouchesTheEdgesAndItsOwnFrameWorks) {
  const std::string before = "[OGLET]\nLAST_X=32767\nLAST_Y=32767\n";
  settings(before);
  ASSERT_NE(start({992, 736, 32, 32}), 0u);
  unsigned long d = open(2, "Choose Eyes", 1005, 745);
  ASSERT_NE(d, 0u);
  const Box g = probe->geometry(d);
  std::vector<long> e = {0, 0, 0, 0};
  if (GetParam()) e = probe->cardinals(d, "_NET_FRAME_EXTENTS");
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(g.x + g.width + int(e[1]), 1024);
  EXPECT_EQ(g.y + g.height + int(e[3]), 768);
  if (GetParam()) return;

  // The frame: a 4-pixel border and a 20-pixel caption over the client area.
  const Box client = probe->client_area(d);
  EXPECT_EQ(client.x - g.x, 4);
  EXPECT_EQ(client.y - g.y, 24);
  const int bar_y = g.y + 4 + 9;
  const int close_x = g.width - 4 - 2 - 8;  // the close box's middle
  // The window shows before the program has painted it, and the caption
  // turns active with the focus: the row is read until it is all there.
  std::vector<uint32_t> bar;
  auto painted = [&] {
    bar = probe->pixels({g.x, bar_y, g.width, 1});
    return bar.size() == size_t(g.width) && bar[0] == 0x000000u && bar[6] == 0x000080u &&
           bar[size_t(close_x) - 6] == 0xC0C0C0u &&
           std::count(bar.begin(), bar.end(), 0xFFFFFFu) > 4;
  };
  EXPECT_TRUE(Probe::eventually(painted, wait_ms));
  ASSERT_EQ(bar.size(), size_t(g.width));
  EXPECT_EQ(bar[0], 0x000000u) << "a dark outline";
  EXPECT_EQ(bar[6], 0x000080u) << "the active caption";
  EXPECT_EQ(bar[size_t(close_x) - 6], 0xC0C0C0u) << "the close box's face";
  EXPECT_GT(std::count(bar.begin(), bar.end(), 0xFFFFFFu), 4) << "the title in white";

  // A drag by the caption, up and to the left.
  xdotool({"mousemove", std::to_string(g.x + 20), std::to_string(bar_y), "mousedown", "1"});
  xdotool({"mousemove", std::to_string(g.x - 80), std::to_string(bar_y - 50)});
  xdotool({"mousemove", std::to_string(g.x - 180), std::to_string(bar_y - 150), "mouseup", "1"});
  const Box moved{g.x - 200, g.y - 150, g.width, g.height};
  EXPECT_TRUE(Probe::eventually([&] { return probe->geometry(d) == moved; }, wait_ms))
      << "at " << probe->geometry(d).x << "," << probe->geometry(d).y;

  // The close box: Cancel, the file as it was.
  xdotool({"mousemove", std::to_string(moved.x + close_x), std::to_string(moved.y + 4 + 9), "click",
           "1"});
  EXPECT_TRUE(
      Probe::eventually([&] { return probe->windows_named("Choose Eyes").empty(); }, wait_ms));
  e2e::sleep_ms(200);
  EXPECT_EQ(ini(), before);
  EXPECT_TRUE(oglet.running()) << oglet.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, OgletDialogs, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Openbox") : std::string("Bare");
                         });

}  // namespace
