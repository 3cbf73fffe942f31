// Whole-program test of a change of eye set while the face rests: a set
// without dozing holds its gaze frame, and when the user picks one that
// dozes in Choose Eyes, the face dozes off from the rest frame, its eyes
// never turning while the pointer stands still.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/headless/harness.h"
#include "ui/context_menu.h"
#include "ui/dialogs.h"

namespace {

constexpr int kCx = 316, kCy = 208;  // the eyes' centre with the window at (300, 200)

HWND choose_eyes_dialog() {
  for (const headless::WindowInfo& info : headless::windows()) {
    if (!info.visible || info.title != "Choose Eyes") continue;
    HWND h = WindowFromPoint(POINT{info.frame.x, info.frame.y});
    while (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
    return h;
  }
  return nullptr;
}

TEST(ProgramSetChange, DozingThatComesWithANewSetStartsAtTheRestFrame) {
  for (const char* flags : {"1", "3"}) {
    SCOPED_TRACE(std::string("FLAGS=") + flags);
    harness::Run run;
    // Both sets take their pictures from one module, so picture "m<k>" is
    // the module's icon 300 + k whichever set is in use.
    harness::Pictures pictures;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> icons;
    for (int k = 0; k <= 13; ++k) {
      std::vector<uint8_t> bytes = fixture::square_ico(0x200000u + 0x000C03u * uint32_t(k + 1));
      pictures["m" + std::to_string(k)] = *fixture::decode_ico(bytes);
      icons.push_back({uint16_t(300 + k), std::move(bytes)});
    }
    fixture::write_module(run.dir / "eyes.dll", icons);
    run.settings = std::string(
                       "[OGLET]\nLAST_X=300\nLAST_Y=200\nLASTEYES=Still\nNUMEYES=2\n"
                       "EYESNAME0=Still\nEYESNAME1=Dozy\n"
                       "[Still]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=0\n"
                       "[Dozy]\nLIBRARY=eyes.dll\nRESOURCE=300\nFLAGS=") +
                   flags + "\n";
    run.pointer_x = kCx + 100, run.pointer_y = kCy;  // to the right: gaze frame 4
    run.ticks = 160;

    // The picture at each tick outside the dialog's ticks, which may cover
    // the face; the set changes about 30 idle ticks into the rest.
    std::map<int, std::string> seen;
    bool chose = false;
    run.each_tick = [&](int tick) {
      if (tick == 29) PostMessage(EyeWindow, WM_COMMAND, IDM_CHOOSE_EYES, 0);
      if (HWND d = choose_eyes_dialog()) {
        if (tick == 30) {
          SetFocus(GetDlgItem(d, kEyeSetList));
          headless::key(VK_END);  // Dozy
        } else if (tick == 31) {
          headless::key(VK_RETURN);
          chose = true;
        }
        return;
      }
      seen[tick] = harness::shown(pictures, run.options.root_color);
    };
    EXPECT_EQ(run.go(), 0);
    EXPECT_TRUE(chose);
    EXPECT_NE(run.ini().find("LASTEYES=Dozy\n"), std::string::npos) << run.ini();

    // Each change of picture, from the gaze change on.
    std::vector<std::pair<int, std::string>> changes;
    std::string last;
    for (const auto& [tick, picture] : seen) {
      if (picture != last) changes.push_back({tick, picture});
      last = picture;
    }
    ASSERT_GE(changes.size(), 2u);
    ASSERT_EQ(changes[1].second, "m4");
    const int gaze = changes[1].first;
    const std::vector<std::pair<int, std::string>> expected = {
        {gaze, "m4"},       {gaze + 40, "m9"},   {gaze + 60, "m10"},
        {gaze + 80, "m11"}, {gaze + 100, "m12"}, {gaze + 120, "m13"}};
    const std::vector<std::pair<int, std::string>> after(changes.begin() + 1, changes.end());
    EXPECT_EQ(after, expected);
  }
}

}  // namespace
