// Whole-program tests of the Choose Eyes and About dialogs, opened by the
// eye window's commands and worked by keys and clicks as a user would: what
// the list shows and preselects, what Ok and Cancel leave in the settings
// file, the face and the band afterwards, where the About box stands.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/diag.h"
#include "tests/headless/harness.h"
#include "ui/context_menu.h"
#include "ui/dialogs.h"

namespace {

// Ends inside the [OGLET] section, so keys a test appends fall into that section until the test
// opens another one such as [Plain]. The saved place puts the eye window at (300, 200), which lets
// tests choose pointer positions relative to a known face.
constexpr const char* kPlaced = "[OGLET]\nLAST_X=300\nLAST_Y=200\n";

// The visible top-level window with that title, as the program knows it.
HWND dialog_named(const char* caption) {
  // The display's own list gives title and visibility but no HWND, so the handle is found by
  // hit-testing. A hidden window with the right title is passed over.
  for (const headless::WindowInfo& info : headless::windows()) {
    if (!info.visible || info.title != caption) continue;
    // The frame's top-left corner is the probe, so it must not be covered by another window. If
    // the hit lands on a child control, the loop climbs through the parents to the first window
    // without WS_CHILD.
    HWND h = WindowFromPoint(POINT{info.frame.x, info.frame.y});
    while (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
    return h;
  }
  // Null means the dialog is not up. Script::step turns that into a test failure, while the
  // switched-off test uses it to see that the dialog has gone.
  return nullptr;
}

// Reads the list box from index 0 up, so positions in the result are the indices that LB_GETCURSEL
// and LB_SETCURSEL use. An empty list gives an empty vector.
std::vector<std::string> list_entries(HWND dialog) {
  std::vector<std::string> out;
  int n = int(SendDlgItemMessage(dialog, kEyeSetList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT is told no buffer size, so this array must hold the longest entry and its
    // terminator. The longest the tests expect is 29 characters.
    char text[64] = "";
    SendDlgItemMessage(dialog, kEyeSetList, LB_GETTEXT, WPARAM(i), LPARAM(text));
    out.push_back(text);
  }
  return out;
}

// Gives -1 (LB_ERR) when nothing is selected. The tests therefore start their variables at -2,
// which tells a step that did not run from an empty selection.
int selection(HWND dialog) {
  return int(SendDlgItemMessage(dialog, kEyeSetList, LB_GETCURSEL, 0, 0));
}

// The click carries no position of its own and lands where the pointer is, so the pointer must
// move first. GetWindowRect answers in screen coordinates, which is what move_pointer takes here.
void click_control(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  headless::move_pointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  headless::click(1);
}

// One opening of Choose Eyes: the command at tick `at`, then each step at
// the ticks that follow, given the dialog.
struct Script {
  // Holds one action for a tick: a second open or step at the same tick replaces the first.
  // Actions that need no dialog are put in directly.
  std::map<int, std::function<void()>> at;
  void open(int tick, UINT command) {
    // Posted, not sent, so that the idle hook returns before the modal dialog starts its own
    // message loop; later ticks then come while the dialog is up. EyeWindow is read when the tick
    // arrives, since it is still null while the script is being written.
    at[tick] = [command] { PostMessage(EyeWindow, WM_COMMAND, command, 0); };
  }
  void step(int tick, std::function<void(HWND)> f, const char* caption = "Choose Eyes") {
    // The dialog is looked up again at the tick itself. ASSERT_NE leaves only this lambda, so a
    // missing dialog fails the test and skips f, but the run goes on to its closing tick. The
    // caption is kept as a pointer and must outlive the run, as a literal does.
    at[tick] = [f, caption] {
      HWND d = dialog_named(caption);
      ASSERT_NE(d, nullptr) << caption << " is up";
      f(d);
    };
  }
  std::function<void(int)> runner() {
    // Captures the script by address, so the Script must live until run.go() has returned. Ticks
    // without an entry do nothing.
    return [this](int tick) {
      auto it = at.find(tick);
      if (it != at.end()) it->second();
    };
  }
};

// The closing tick must lie after the last scripted one: the harness stops calling each_tick once
// it asks the window to close, so a later step would be dropped silently.
void setup(harness::Run& run, const std::string& settings, int ticks = 40) {
  run.settings = settings;
  run.ticks = ticks;
}

TEST(ProgramChooseEyes, ListsTheSetsPreselectsTheCurrentOneAndOkStoresTheChoice) {
  harness::Run run;
  // The stored name is "owl" and the entry is "Owl", so finding index 1 shows that the match
  // ignores case. After Ok the file has the entry's spelling.
  setup(run, std::string(kPlaced) + "LASTEYES=owl\nNUMEYES=2\nEYESNAME0=Classic\nEYESNAME1=Owl\n");
  ChooseEyesSelection = 0;
  Script s;
  std::vector<std::string> entries;
  int preselected = -2;
  bool owner_disabled = false, focus_on_ok = false;
  s.open(2, IDM_CHOOSE_EYES);
  s.step(3, [&](HWND d) {
    entries = list_entries(d);
    preselected = selection(d);
    owner_disabled = !IsWindowEnabled(EyeWindow);
    focus_on_ok = GetFocus() == GetDlgItem(d, IDOK);
    headless::key(VK_TAB);  // Cancel
  });
  s.step(4, [&](HWND) { headless::key(VK_TAB); });  // past the list to the check box
  s.step(5, [&](HWND) { headless::key(VK_SPACE, " "); });
  // The focus is on the check box by now, so Return is not aimed at a button and falls to the
  // dialog's default one.
  s.step(6, [&](HWND) { headless::key(VK_RETURN); });  // Ok, the default
  // Both start at the opposite of what is expected, so a step that never ran fails the test.
  bool topmost_before_paint = true, topmost_after = false;
  // Two ticks after Ok the window is still outside the band, because the pointer has not moved and
  // the face was not painted. Moving the pointer only after reading the flag keeps the two states
  // apart.
  s.at[8] = [&] {
    topmost_before_paint = harness::eye_window()->topmost;
    headless::move_pointer(600, 400);  // the eyes turn: the window is painted
  };
  s.at[10] = [&] { topmost_after = harness::eye_window()->topmost; };
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(entries, (std::vector<std::string>{"Classic", "Owl"}));
  EXPECT_EQ(preselected, 1) << "owl matches Owl";
  EXPECT_TRUE(owner_disabled);
  EXPECT_TRUE(focus_on_ok);
  EXPECT_NE(run.ini().find("LASTEYES=Owl\n"), std::string::npos) << run.ini();
  EXPECT_NE(run.ini().find("TOPMOST=1\n"), std::string::npos) << run.ini();
  EXPECT_FALSE(topmost_before_paint) << "the same set's name: nothing is painted at once";
  EXPECT_TRUE(topmost_after) << "the next paint puts the window in the topmost band";
  EXPECT_EQ(ChooseEyesSelection, 1);
}

// "Always on top" switched off with Ok takes the face out of the topmost
// band at once, with the pointer left where it is (so no paint comes in
// between); Cancel, or Ok with the box as it was, leaves the band alone.
TEST(ProgramChooseEyes, AlwaysOnTopSwitchedOffLeavesTheBandAtOnce) {
  // Each row gives the starting key, whether the box is unticked, the closing key, and the band
  // and file text expected. The first two rows make the same change and differ only in Ok or
  // Cancel: the band goes to false with Ok and stays true with Cancel. The written text is
  // compared only for the Ok rows.
  const struct {
    const char* topmost;
    bool untick;
    UINT finish;
    bool band_after;
    const char* written;
  } cases[] = {
      {"TOPMOST=1\n", true, VK_RETURN, false, "TOPMOST=0\n"},
      {"TOPMOST=1\n", true, VK_ESCAPE, true, "TOPMOST=1\n"},
      {"TOPMOST=1\n", false, VK_RETURN, true, "TOPMOST=1\n"},
      {"TOPMOST=0\n", false, VK_RETURN, false, "TOPMOST=0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.topmost) + (c.untick ? " unticked" : " as it was") +
                 (c.finish == VK_RETURN ? ", Ok" : ", Cancel"));
    harness::Run run;
    setup(run, std::string(kPlaced) + c.topmost + "NUMEYES=1\nEYESNAME0=Classic\n", 16);
    run.pointer_x = 100, run.pointer_y = 100;
    Script s;
    // band_after starts at the wrong answer, so it passes only if tick 7 really read it.
    bool band_before = !c.band_after, band_after = !c.band_after, dialog_gone = false;
    s.open(2, IDM_CHOOSE_EYES);
    s.step(3, [&](HWND) {
      band_before = harness::eye_window()->topmost;
      headless::key(VK_TAB);  // Cancel
    });
    s.step(4, [&](HWND) { headless::key(VK_TAB); });  // the check box
    s.step(5, [&](HWND) {
      if (c.untick) headless::key(VK_SPACE, " ");
    });
    s.step(6, [&](HWND) { headless::key(c.finish); });
    // Read one tick after the closing key, with no pointer move in between, so a change seen here
    // comes from closing the dialog.
    s.at[7] = [&] {
      dialog_gone = dialog_named("Choose Eyes") == nullptr;
      band_after = harness::eye_window()->topmost;
    };
    run.each_tick = s.runner();
    EXPECT_EQ(run.go(), 0);
    EXPECT_EQ(band_before, std::string(c.topmost) == "TOPMOST=1\n");
    EXPECT_TRUE(dialog_gone);
    EXPECT_EQ(band_after, c.band_after);
    if (c.finish == VK_RETURN) {
      EXPECT_NE(run.ini().find(c.written), std::string::npos) << run.ini();
    }
  }
}

TEST(ProgramChooseEyes, NumberOfNamesFromNumEyes) {
  // Zero, a negative number, a missing key and text that does not start with a digit all give an
  // empty list, although the names themselves are in the file.
  struct Case {
    const char* numeyes;
    size_t entries;
  } cases[] = {
      {"NUMEYES=0\n", 0}, {"NUMEYES=-1\n", 0}, {"", 0}, {"NUMEYES=x3\n", 0}, {"NUMEYES=12\n", 12}};
  for (const Case& c : cases) {
    std::string names;
    // Thirteen names, one more than the largest count: with NUMEYES=12, Set12 must stay out, which
    // shows that the count and not the keys present sets the length.
    for (int i = 0; i < 13; ++i)
      names += "EYESNAME" + std::to_string(i) + "=Set" + std::to_string(i) + "\n";
    harness::Run run;
    setup(run, std::string(kPlaced) + "LASTEYES=Mine\n" + c.numeyes + names);
    ChooseEyesSelection = 0;
    Script s;
    std::vector<std::string> entries;
    s.open(2, IDM_CHOOSE_EYES);
    s.step(3, [&](HWND d) {
      entries = list_entries(d);
      headless::key(VK_RETURN);
    });
    run.each_tick = s.runner();
    EXPECT_EQ(run.go(), 0);
    ASSERT_EQ(entries.size(), c.entries) << c.numeyes;
    if (c.entries == 12) {
      EXPECT_EQ(entries[10], "Set10") << "EYESNAME10 read in full";
      EXPECT_EQ(entries[11], "Set11");
      EXPECT_NE(run.ini().find("LASTEYES=Set0\n"), std::string::npos) << "the first entry";
    } else {
      // An empty list: Ok keeps the name and still writes both keys.
      EXPECT_NE(run.ini().find("LASTEYES=Mine\n"), std::string::npos) << c.numeyes;
      EXPECT_NE(run.ini().find("TOPMOST=0\n"), std::string::npos) << c.numeyes;
    }
  }
}

TEST(ProgramChooseEyes, LongNamesAreCutTo29AndMissingOnesShowDefault) {
  // Forty letters against a limit of 29, so the last 11 are lost both in the list and in what Ok
  // saves.
  const std::string long_name(40, 'L');
  harness::Run run;
  setup(run, std::string(kPlaced) + "NUMEYES=3\nEYESNAME0=" + long_name + "\nEYESNAME2=Third\n");
  ChooseEyesSelection = 0;
  Script s;
  std::vector<std::string> entries;
  s.open(2, IDM_CHOOSE_EYES);
  int preselected = -2;
  s.step(3, [&](HWND d) {
    entries = list_entries(d);
    preselected = selection(d);
    // Keys go to the focused control, so the list needs the focus before Home can select entry 0,
    // the cut name. Without this, Ok would store the preselected DEFAULT.
    SetFocus(GetDlgItem(d, kEyeSetList));
    headless::key(VK_HOME);
  });
  s.step(4, [&](HWND) { headless::key(VK_RETURN); });
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(entries, (std::vector<std::string>{std::string(29, 'L'), "DEFAULT", "Third"}));
  EXPECT_EQ(preselected, 1) << "the current name, DEFAULT, is the missing key's entry";
  EXPECT_NE(run.ini().find("LASTEYES=" + std::string(29, 'L') + "\n"), std::string::npos)
      << run.ini();
}

TEST(ProgramChooseEyes, CancelLeavesTheFileByteForByteAndTheNextOpeningAsThisOne) {
  const std::string settings = std::string(kPlaced) +
                               "LASTEYES=Nowhere\nTOPMOST=0\nNUMEYES=3\nEYESNAME0=A\n"
                               "EYESNAME1=B\nEYESNAME2=C\n; a comment kept as it is\n";
  harness::Run run;
  setup(run, settings);
  ChooseEyesSelection = 0;
  Script s;
  int first = -2, second = -2;
  std::string before;
  s.open(2, IDM_CHOOSE_EYES);
  s.step(3, [&](HWND d) {
    // Taken from the file while the first dialog is open, so the later comparison covers just what
    // the two openings and cancels do.
    before = run.ini();
    first = selection(d);
    // This and the End key in the next step change both things the dialog can store, the box and
    // the selection (0 to 2). Cancel must drop both.
    click_control(GetDlgItem(d, kAlwaysOnTopBox));
  });
  s.step(4, [&](HWND d) {
    SetFocus(GetDlgItem(d, kEyeSetList));
    headless::key(VK_END);
  });
  s.step(5, [&](HWND) { headless::key(VK_ESCAPE); });
  s.open(7, IDM_CHOOSE_EYES);
  s.step(8, [&](HWND d) {
    // Must be 0 again and not the 2 that End had selected: a cancelled selection is not remembered
    // for the next opening.
    second = selection(d);
    click_control(GetDlgItem(d, IDCANCEL));
  });
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(first, 0) << "not in the list: the first entry at the first opening";
  EXPECT_EQ(second, first);
  EXPECT_EQ(run.ini(), before);
  // The program ran inside this process, so its globals can still be read after go(); they are
  // reset only when the next run starts.
  EXPECT_EQ(AlwaysOnTop, 0);
  EXPECT_STREQ(CurrentEyeSetName, "Nowhere");
}

// The expected 0, -1, 2 come from three rules. Gone matches no entry, so the first opening uses
// the starting index 0. Ok with nothing selected keeps the name and remembers -1, which the second
// opening shows. Once B is stored, the name is found again at 1 and 2, and the later match wins
// over the remembered index 1.
TEST(ProgramChooseEyes, PreselectionCarriesOverOpeningsAndOkWithNothingSelected) {
  harness::Run run;
  setup(run,
        std::string(kPlaced) + "LASTEYES=Gone\nNUMEYES=3\nEYESNAME0=A\nEYESNAME1=B\nEYESNAME2=B\n");
  ChooseEyesSelection = 0;
  Script s;
  std::vector<int> seen;
  s.open(2, IDM_CHOOSE_EYES);
  s.step(3, [&](HWND d) {
    seen.push_back(selection(d));
    // Index -1 asks LB_SETCURSEL to clear the selection, a state the keys used here do not reach.
    SendDlgItemMessage(d, kEyeSetList, LB_SETCURSEL, WPARAM(-1), 0);  // as if cleared
    headless::key(VK_RETURN);
  });
  s.open(5, IDM_CHOOSE_EYES);  // the name is still Gone: nothing is selected
  s.step(6, [&](HWND d) {
    seen.push_back(selection(d));
    SetFocus(GetDlgItem(d, kEyeSetList));
    headless::key(VK_DOWN);  // the first entry
  });
  s.step(7, [&](HWND) { headless::key(VK_DOWN); });
  s.step(8, [&](HWND) { headless::key(VK_RETURN); });  // B, index 1
  s.open(10, IDM_CHOOSE_EYES);                         // B matches twice: the later one
  s.step(11, [&](HWND d) {
    seen.push_back(selection(d));
    headless::key(VK_ESCAPE);
  });
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(seen, (std::vector<int>{0, -1, 2}));
}

TEST(ProgramChooseEyes, DoubleClickSelectsAndLeavesTheDialogOpen) {
  harness::Run run;
  setup(run, std::string(kPlaced) + "NUMEYES=3\nEYESNAME0=A\nEYESNAME1=B\nEYESNAME2=C\n");
  ChooseEyesSelection = 0;
  Script s;
  int after = -2;
  bool still_up = false;
  s.open(2, IDM_CHOOSE_EYES);
  s.step(3, [&](HWND d) {
    RECT r;
    GetWindowRect(GetDlgItem(d, kEyeSetList), &r);
    HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessage(d, kEyeSetList, WM_GETFONT, 0, 0));
    // The row height depends on the list's font, so that font is selected into a screen DC and
    // measured.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The DC gets its former font back before it is released; the list's font belongs to the
    // dialog and is not deleted here.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Aims at the middle of the second row: with a text height of 16 the point is 2 + 16 + 8 = 26
    // pixels below the list's top edge.
    headless::move_pointer(r.left + 8, r.top + 2 + tm.tmHeight + tm.tmHeight / 2);  // row 1
    headless::click(1);
    // The second click follows at the same point within the same tick, which makes the pair a
    // double click.
    headless::click(1);
  });
  s.step(4, [&](HWND d) {
    after = selection(d);
    still_up = true;
    headless::key(VK_RETURN);
  });
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  EXPECT_TRUE(still_up);
  EXPECT_EQ(after, 1);
  EXPECT_NE(run.ini().find("LASTEYES=B\n"), std::string::npos);
}

// The face of a set from a module: a square of its own colour for each of
// the gaze frames; no dozing.
void write_plain_module(const harness::Run& run, const char* file, uint32_t base_colour,
                        harness::Pictures& pictures, const char* prefix) {
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> icons;
  // Frame k gets resource number 300 + k, so the settings must say RESOURCE=300 for a module
  // written here.
  for (int k = 0; k <= 13; ++k) {
    // The step gives each frame a colour of its own: with base 0x400000, frame 4 is 0x400C04.
    // harness::shown can then name the frame from the screen alone.
    std::vector<uint8_t> bytes = fixture::square_ico(base_colour + uint32_t(k) * 0x000301u);
    // Decoded before the bytes are moved into the icon list on the next step; the other order
    // would decode an empty vector.
    pictures[std::string(prefix) + std::to_string(k)] = *fixture::decode_ico(bytes);
    icons.push_back({uint16_t(300 + k), std::move(bytes)});
  }
  // Goes into the run's own directory, beside the settings file, and has to be there before go()
  // starts the program.
  fixture::write_module(run.dir / file, icons);
}

TEST(ProgramChooseEyes, TheFaceIsDrawnAgainOnlyWhenTheNameChanged) {
  harness::Run run;
  setup(run,
        std::string(kPlaced) +
            "LASTEYES=Plain\nNUMEYES=2\nEYESNAME0=Plain\nEYESNAME1=plain\n"
            "[Plain]\nLIBRARY=plain.dll\nRESOURCE=300\nFLAGS=0\n",
        30);
  harness::Pictures pictures;
  write_plain_module(run, "plain.dll", 0x400000, pictures, "p");
  // With the pointer at rest and FLAGS=0 the face has no reason of its own to change, so a rise in
  // the present count would come from the dialog.
  run.pointer_x = 500, run.pointer_y = 208;  // to the right: the face rests on frame 4
  ChooseEyesSelection = 0;
  Script s;
  uint64_t presents_before = 0, presents_after = 0;
  s.open(3, IDM_CHOOSE_EYES);
  s.step(4, [&](HWND) {
    presents_before = harness::eye_window()->presents;
    headless::key(VK_RETURN);  // Plain again
  });
  s.open(6, IDM_CHOOSE_EYES);
  s.step(7, [&](HWND d) {
    // Read at the second opening, before the choice changes, so it closes the first comparison and
    // starts the second.
    presents_after = harness::eye_window()->presents;
    SendDlgItemMessage(d, kEyeSetList, LB_SETCURSEL, 1, 0);  // "plain": the same set
    headless::key(VK_RETURN);
  });
  uint64_t presents_last = 0;
  s.at[9] = [&] { presents_last = harness::eye_window()->presents; };
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(presents_after, presents_before) << "the same name: no repaint";
  EXPECT_EQ(presents_last, presents_after) << "a name differing only in case: no repaint";
  EXPECT_NE(run.ini().find("LASTEYES=plain\n"), std::string::npos);
}

// The face rests looking right with a set that does not doze; at idle tick
// 30 the user picks one that does: the face closes its eyes from the rest
// frame on, never looking elsewhere meanwhile.
TEST(ProgramChooseEyes, DozingThatComesWithANewSetStartsFromTheRestFrame) {
  harness::Run run;
  setup(run,
        std::string(kPlaced) +
            "LASTEYES=Awake\nNUMEYES=2\nEYESNAME0=Awake\nEYESNAME1=Sleepy\n"
            "[Awake]\nLIBRARY=awake.dll\nRESOURCE=300\nFLAGS=0\n"
            "[Sleepy]\nLIBRARY=sleepy.dll\nRESOURCE=300\nFLAGS=1\n",
        105);
  harness::Pictures pictures;
  // The prefixes and the separate colour ranges make a name tell both set and frame: "a4" is frame
  // 4 of Awake, "s9" frame 9 of Sleepy.
  write_plain_module(run, "awake.dll", 0x400000, pictures, "a");
  write_plain_module(run, "sleepy.dll", 0x004000, pictures, "s");
  run.pointer_x = 500, run.pointer_y = 208;
  ChooseEyesSelection = 0;
  Script s;
  std::map<int, std::string> seen;
  // The pointer rests from tick 1 on, so idle tick n is run tick n + 1.
  s.open(30, IDM_CHOOSE_EYES);
  s.step(31, [&](HWND d) {
    SendDlgItemMessage(d, kEyeSetList, LB_SETCURSEL, 1, 0);
    headless::key(VK_RETURN);
  });
  // The tick is captured by value because the loop variable is gone when the run plays the script.
  // Ticks 41, 61, 81 and 101 are idle ticks 40, 60, 80 and 100.
  for (int tick : {25, 41, 61, 81, 101})
    s.at[tick] = [&, tick] { seen[tick] = harness::shown(pictures, run.options.root_color); };
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(seen[25], "a4") << "resting, looking right";
  EXPECT_EQ(seen[41], "s9") << "the rest frame first";
  EXPECT_EQ(seen[61], "s10");
  EXPECT_EQ(seen[81], "s11");
  EXPECT_EQ(seen[101], "s12");
}

TEST(ProgramAbout, CentredOnTheScreenInSixteenBitArithmetic) {
  // An even, an odd and a large width, then one narrower than the box. There the left edge is
  // negative: a box 250 wide would stand at (200 - 250) / 2 = -25.
  for (int width : {640, 639, 1024, 200}) {
    harness::Run run;
    setup(run, kPlaced, 12);
    run.options.screen_width = width;
    run.options.screen_height = 480;
    Script s;
    RECT r{};
    int focus_id = 0;
    s.open(2, IDM_ABOUT);
    s.step(
        3,
        [&](HWND d) {
          // The rectangle must be read before Return closes the box; the checks after the run use
          // this copy.
          GetWindowRect(d, &r);
          focus_id = GetDlgCtrlID(GetFocus());
          headless::key(VK_RETURN);
        },
        "About Oglet");
    run.each_tick = s.runner();
    EXPECT_EQ(run.go(), 0);
    int w = int(r.right - r.left), h = int(r.bottom - r.top);
    EXPECT_EQ(r.left, (width - w) / 2) << "width " << width;
    // Taking 20 off the height before halving puts the box 10 pixels above the true middle of the
    // screen.
    EXPECT_EQ(r.top, (480 - 20 - h) / 2) << "width " << width;
    // The button marked OK has the id IDCANCEL, so Escape closes the box as well as Return.
    EXPECT_EQ(focus_id, IDCANCEL) << "OK has the focus";
    if (width == 200) {
      EXPECT_LT(r.left, 0) << "a box wider than the screen goes off its left";
    }
  }
}

TEST(ProgramAbout, BandAfterTheBoxFollowsAlwaysOnTop) {
  for (bool on_top : {false, true}) {
    harness::Run run;
    setup(run, std::string(kPlaced) + (on_top ? "TOPMOST=1\n" : "TOPMOST=0\n"), 14);
    Script s;
    // Both start at the wrong answer. With TOPMOST=1 the window has to leave the band while the
    // box is up and be back one tick after Escape.
    bool during = true, after = !on_top;
    s.open(3, IDM_ABOUT);
    s.step(
        5,
        [&](HWND) {
          during = harness::eye_window()->topmost;
          headless::key(VK_ESCAPE);
        },
        "About Oglet");
    s.at[6] = [&] { after = harness::eye_window()->topmost; };
    run.each_tick = s.runner();
    EXPECT_EQ(run.go(), 0);
    EXPECT_FALSE(during) << "out of the band while the box is up";
    EXPECT_EQ(after, on_top);
  }
}

TEST(ProgramAbout, ShowsIcon200WhateverTheSetAndItsTextInTheNormalWeight) {
  harness::Run run;
  setup(run, std::string(kPlaced) + "LASTEYES=Plain\n[Plain]\nLIBRARY=plain.dll\nRESOURCE=300\n",
        12);
  harness::Pictures pictures;
  write_plain_module(run, "plain.dll", 0x400000, pictures, "p");
  fixture::Icon icon200 = fixture::builtin_icon(200);
  Script s;
  int wrong = -1;
  LONG dialog_weight = 0, text_weight = 0, button_weight = 0;
  s.open(2, IDM_ABOUT);
  s.step(
      3,
      [&](HWND d) {
        RECT r;
        GetWindowRect(GetDlgItem(d, -1), &r);
        // Counting starts only here; the initial -1 would fail the test if the step never ran. The
        // icon's transparent pixels are compared with the dialog's grey, 0xC0C0C0.
        wrong = 0;
        for (int y = 0; y < 32; ++y)
          for (int x = 0; x < 32; ++x)
            wrong += headless::screen_pixel(r.left + x, r.top + y) != icon200.over(x, y, 0xC0C0C0);
        LOGFONT lf{};
        // The size argument limits how much of the LOGFONT is filled; lfWeight is the fifth field
        // and lies within those 50 bytes.
        GetObject(reinterpret_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0)), 50, &lf);
        dialog_weight = lf.lfWeight;
        GetObject(reinterpret_cast<HFONT>(SendDlgItemMessage(d, kVersionText, WM_GETFONT, 0, 0)),
                  50, &lf);
        text_weight = lf.lfWeight;
        GetObject(reinterpret_cast<HFONT>(SendDlgItemMessage(d, IDCANCEL, WM_GETFONT, 0, 0)), 50,
                  &lf);
        button_weight = lf.lfWeight;
        headless::key(VK_ESCAPE);
      },
      "About Oglet");
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(wrong, 0) << "icon 200 over the dialog's face";
  EXPECT_EQ(dialog_weight, FW_BOLD);
  EXPECT_EQ(text_weight, FW_NORMAL);
  EXPECT_EQ(button_weight, FW_NORMAL);
}

// The version line's ink, drawn as the box draws it, against the same text
// in the dialog's bold font: the box shows the lighter one.
TEST(ProgramAbout, VersionLineIsDrawnInTheNormalWeight) {
  harness::Run run;
  setup(run, kPlaced, 10);
  Script s;
  int on_screen = 0, normal = 0, bold = 0;
  // A pixel counts as ink when all three channels are below 128. The test treats the channels
  // alike, so it serves both screen_pixel and GetPixel, whatever their byte order.
  auto dark = [](uint32_t p) {
    return ((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128;
  };
  s.open(2, IDM_ABOUT);
  s.step(
      3,
      [&](HWND d) {
        HWND text = GetDlgItem(d, kVersionText);
        RECT r;
        GetWindowRect(text, &r);
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x) on_screen += dark(headless::screen_pixel(x, y));
        // The order matters: the control's own font comes first and fills normal while that is
        // still 0, and the dialog's bold font then fills bold.
        for (HFONT font : {reinterpret_cast<HFONT>(SendMessage(text, WM_GETFONT, 0, 0)),
                           reinterpret_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0))}) {
          HDC screen = GetDC(nullptr);
          HDC dc = CreateCompatibleDC(screen);
          // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would
          // give a monochrome one.
          HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
          HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
          HGDIOBJ old_font = SelectObject(dc, font);
          RECT box{0, 0, r.right - r.left, r.bottom - r.top};
          // A new bitmap's contents are undefined, so it is painted white before the ink is
          // counted.
          FillRect(dc, &box, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
          SetBkMode(dc, TRANSPARENT);
          DrawText(dc, "Oglet Version 3.0", -1, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
          int ink = 0;
          for (int y = 0; y < box.bottom; ++y)
            for (int x = 0; x < box.right; ++x) ink += dark(GetPixel(dc, x, y));
          (normal == 0 ? normal : bold) = ink;
          // Both old objects go back first, since a bitmap still selected into a DC must not be
          // deleted. The fonts belong to the dialog and are left alone.
          SelectObject(dc, old_font);
          SelectObject(dc, old_bitmap);
          DeleteObject(bitmap);
          DeleteDC(dc);
          ReleaseDC(nullptr, screen);
        }
        headless::key(VK_RETURN);
      },
      "About Oglet");
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  // Rules out a blank drawing, for which the comparisons below would mean nothing.
  ASSERT_GT(normal, 20);
  EXPECT_GT(bold, normal) << "bold has more ink";
  // The tolerance is a third of the gap, so the screen must be clearly nearer the normal weight:
  // with 300 and 420 pixels of ink, 260 to 340 passes.
  EXPECT_NEAR(on_screen, normal, (bold - normal) / 3);
}

TEST(ProgramDialogs, HundredOpeningsOfEachLeaveNothingBehind) {
  harness::Run run;
  setup(run, std::string(kPlaced) + "NUMEYES=2\nEYESNAME0=A\nEYESNAME1=B\n", 420);
  Script s;
  std::vector<size_t> before, after;
  auto counts = [] {
    std::vector<size_t> out;
    for (core::Kind k :
         {core::Kind::window, core::Kind::icon, core::Kind::dc, core::Kind::brush, core::Kind::font,
          core::Kind::timer, core::Kind::bitmap, core::Kind::module})
      out.push_back(diag::live_objects(k));
    // Index 1 is the icon count, so this line depends on the order of the kinds above.
    out[1] -= CurrentIcon != nullptr ? 1 : 0;  // the face's own, held or not as paints go
    return out;
  };
  // Counted after a first opening of each, once the face holds its icon.
  for (int i = 0; i < 101; ++i) {
    int t = 3 + 4 * i;
    // Round 0 takes ticks 3 to 6 and the count takes tick 7. Later rounds start one tick later to
    // make room: round 1 at 8, round 100 at 404 to 407.
    if (i == 1) s.at[t] = [&] { before = counts(); };
    if (i >= 1) ++t;
    s.open(t, IDM_CHOOSE_EYES);
    // Odd rounds cancel and even rounds press Ok, so both ways out of Choose Eyes are covered.
    s.step(t + 1, [i](HWND) { headless::key(i % 2 ? VK_ESCAPE : VK_RETURN); });
    s.open(t + 2, IDM_ABOUT);
    s.step(
        t + 3, [](HWND) { headless::key(VK_RETURN); }, "About Oglet");
  }
  // Five ticks after the last About box is told to close, and before the run ends at 420, while
  // the program still holds what it normally keeps.
  s.at[412] = [&] { after = counts(); };
  run.each_tick = s.runner();
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(after, before);
}

}  // namespace
