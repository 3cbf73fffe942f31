// Dialogs: built from a template, laid out in dialog units, run modally
// over an owner that takes no input meanwhile, worked by the dialog keys,
// and gone without a trace once they end.
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/user_internal.h"
#include "tests/unit/dialog_fixture.h"
#include "tests/unit/user_fixture.h"

using namespace usertest;
using namespace dialogtest;

namespace {

// One message as test_proc heard it. For WM_COMMAND the low word of wParam is the control's id;
// for WM_INITDIALOG wParam is the handle of the control about to get the focus.
struct Seen {
  UINT message;
  WPARAM wParam;
};
// Filled by test_proc in order of arrival, with WM_INITDIALOG, WM_COMMAND and WM_DESTROY only. It
// keeps growing over several dialogs in one test, so a test that checks just its last dialog
// clears it first.
std::vector<Seen> seen;
// What test_proc returns for WM_INITDIALOG. With FALSE it also moves the focus to Cancel before it
// returns, since the dialog then leaves the focus alone.
BOOL init_answer = TRUE;
bool end_on_ok_cancel = true;

// Whether the owner took input when WM_INITDIALOG came.
HWND init_owner = nullptr;
// Written only while init_owner is set. Its starting value is the failing one, so a WM_INITDIALOG
// that never comes cannot pass for a disabled owner.
bool owner_enabled_at_init = true;

// The dialog procedure the tests share. It logs first and acts afterwards, so the command that
// ends a dialog is in the log too. Messages it does not handle get FALSE, which leaves them to the
// dialog's default handling.
INT_PTR CALLBACK test_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG || message == WM_COMMAND || message == WM_DESTROY)
    seen.push_back({message, wParam});
  if (message == WM_INITDIALOG) {
    if (init_owner) owner_enabled_at_init = IsWindowEnabled(init_owner);
    if (!init_answer) SetFocus(GetDlgItem(dialog, IDCANCEL));
    return init_answer;
  }
  if (message == WM_COMMAND && end_on_ok_cancel &&
      (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // The added 100 tells a result that came through here from the -1 of a failed DialogBox and
    // from a bare control id: Ok gives 101, Cancel and Escape give 102.
    EndDialog(dialog, 100 + LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// The whole wParam is kept, notification code included. A button click has code 0 in the high
// word, so a click on control 401 compares equal to plain 401.
std::vector<WPARAM> commands() {
  std::vector<WPARAM> out;
  for (const Seen& s : seen)
    if (s.message == WM_COMMAND) out.push_back(s.wParam);
  return out;
}

// The Choose Eyes layout: Ok (default), Cancel, a list without a tab stop,
// and a check box.
Template choose_like() {
  Template t;
  t.caption = "Choose";
  t.x = 18;
  t.y = 17;
  t.cx = 86;
  t.cy = 88;
  const uint32_t c = WS_CHILD | WS_VISIBLE;
  // The order of the items is the Tab order, and ids 1 and 2 are IDOK and IDCANCEL. Without
  // WS_TABSTOP the list is passed over, so Tab goes from Ok to Cancel, to the check box 401, and
  // round to Ok. The numbers before each id are x, y, width and height in dialog units.
  t.items = {{"BUTTON", "Ok", c | BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 68, 32, 14, 1},
             {"BUTTON", "Cancel", c | BS_PUSHBUTTON | WS_TABSTOP, 49, 68, 30, 14, 2},
             {"LISTBOX", "", c | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 7, 8, 72, 40, 400},
             {"BUTTON", "Always on top", c | BS_AUTOCHECKBOX | WS_TABSTOP, 7, 52, 68, 12, 401}};
  return t;
}

// Puts the globals used by test_proc back to their defaults before each test, because they outlive
// the fixture. init_owner is not among them: a test that sets it must return it to null itself.
class DialogTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    seen.clear();
    init_answer = TRUE;
    end_on_ok_cancel = true;
  }
  // An owner like the eye window: a small visible pop-up with a timer.
  HWND make_owner(int x = 100, int y = 100) {
    // Shown without activation, so the owner does not take the focus by appearing. Its 50 ms timer
    // gives the tests something to count while a dialog is up.
    HWND owner = popup(x, y, 32, 32, WS_POPUP, nullptr, "White");
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    SetTimer(owner, 1, 50, nullptr);
    return owner;
  }
};

// Three ways to fail before the procedure hears anything: no template under the number, a template
// cut short, and a control whose class is not registered. Each must give -1 and leave the owner
// enabled.
TEST_F(DialogTest, MissingDamagedOrUnbuildableTemplatesGiveMinusOneAndNoDialog) {
  HWND owner = make_owner();
  EXPECT_EQ(DialogBox(kernel::program_instance(), MAKEINTRESOURCE(999), owner, test_proc), -1);
  std::vector<uint8_t> bytes = build(choose_like());
  register_template(911, std::vector<uint8_t>(bytes.begin(), bytes.end() - 7));
  EXPECT_EQ(DialogBox(kernel::program_instance(), MAKEINTRESOURCE(911), owner, test_proc), -1);
  Template unknown = choose_like();
  // The bad class is on the second control, with Ok ahead of it in the template. The window count
  // below therefore also catches a dialog or an earlier control that was created and not
  // destroyed.
  unknown.items[1].window_class = "NoSuchClass";
  register_template(912, build(unknown));
  EXPECT_EQ(DialogBox(kernel::program_instance(), MAKEINTRESOURCE(912), owner, test_proc), -1);
  EXPECT_TRUE(seen.empty()) << "the procedure is never called";
  // The one live window is the owner.
  EXPECT_EQ(diag::live_objects(core::Kind::window), 1u) << "nothing is left behind";
  EXPECT_EQ(diag::live_objects(core::Kind::font), 0u);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// Measurements are taken in the single step while the dialog is up and compared after it has
// ended. Handles and rectangles fetched later would belong to a destroyed window.
TEST_F(DialogTest, LayoutIsInDialogUnitsOfTheDialogFontAndTheFrameIsCounted) {
  HWND owner = make_owner(100, 100);
  register_template(902, build(choose_like()));
  RECT dialog_rect{}, client{}, ok{}, list{};
  LONG base = 0;
  HFONT font = nullptr;
  LOGFONT lf{};
  int result = run_dialog(902, owner, test_proc, "Choose", {[&](HWND d) {
                            GetWindowRect(d, &dialog_rect);
                            GetClientRect(d, &client);
                            GetWindowRect(GetDlgItem(d, IDOK), &ok);
                            GetWindowRect(GetDlgItem(d, 400), &list);
                            // Four units across and eight down are exactly one base unit each, so
                            // mapping this rectangle yields the dialog font's base width and
                            // height in pixels. The two are packed into one LONG and taken apart
                            // below.
                            RECT units{4, 8, 0, 0};
                            MapDialogRect(d, &units);
                            base = MAKELONG(units.left, units.top);
                            font = reinterpret_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0));
                            // The font must be read here, since it is deleted together with the
                            // dialog, as the last check of this test requires.
                            GetObject(font, sizeof lf, &lf);
                            headless::key(VK_ESCAPE);
                          }});
  EXPECT_EQ(result, 100 + IDCANCEL);
  int bx = LOWORD(base), by = HIWORD(base);
  ASSERT_GT(bx, 3);
  ASSERT_GT(by, 8);
  // 8 * 96 / 72 is 10.67, rounded to 11. The minus sign means character height rather than cell
  // height.
  EXPECT_EQ(lf.lfHeight, -11) << "8 points at 96 dots per inch";
  EXPECT_EQ(lf.lfWeight, FW_BOLD) << "the standard form's font is bold";
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  // Dialog units map as MulDiv does, to the nearest pixel.
  EXPECT_EQ(client.right, MulDiv(86, bx, 4));
  EXPECT_EQ(client.bottom, MulDiv(88, by, 8));
  // The client area's corner sits 18 by 17 units from the owner's client
  // corner; the caption and borders lie outside it.
  int frame_x = GetSystemMetrics(SM_CXDLGFRAME);
  // The caption adds to the top only. The owner is a plain pop-up at 100, 100, so its client
  // corner is its window corner. With a base width of 6, for example, 18 units are 27 pixels and
  // the dialog's client area starts at x = 127.
  int frame_top = GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(dialog_rect.left + frame_x, 100 + MulDiv(18, bx, 4));
  EXPECT_EQ(dialog_rect.top + frame_top, 100 + MulDiv(17, by, 8));
  EXPECT_EQ(dialog_rect.right - dialog_rect.left, client.right + 2 * frame_x);
  EXPECT_EQ(ok.left, dialog_rect.left + frame_x + MulDiv(7, bx, 4));
  EXPECT_EQ(ok.top, dialog_rect.top + frame_top + MulDiv(68, by, 8));
  EXPECT_EQ(ok.right - ok.left, MulDiv(32, bx, 4));
  // The list shows whole rows only: no taller than its 40 units, less than
  // one row shorter.
  const int list_height = list.bottom - list.top, units_height = MulDiv(40, by, 8);
  // One row is taken to be one base height. With a base height of 13, 40 units are 65 pixels, and
  // a height from 53 to 65 is accepted.
  EXPECT_LE(list_height, units_height);
  EXPECT_GT(list_height, units_height - by);
  EXPECT_EQ(diag::live_objects(core::Kind::font), 0u) << "the template's font goes with the dialog";
}

TEST_F(DialogTest, MapDialogRectPutsNegativeUnitsWhereTheTemplatePutsThem) {
  // A control that starts left of and above the client area: the template
  // builder and MapDialogRect must agree on it.
  HWND owner = make_owner(200, 200);
  Template t = choose_like();
  t.items.push_back({"STATIC", "", WS_CHILD | WS_VISIBLE, -3, -5, 7, 9, 500});
  register_template(904, build(t));
  // The first rectangle has the control's own edges: -3 + 7 = 4 and -5 + 9 = 4. The second holds
  // only its size, because position and size round separately. With a base height of 11 the edges
  // -5 and 4 map to -7 and 6, which are 13 apart, while 9 units alone map to 12.
  RECT placed{}, negative{-3, -5, 4, 4}, size{0, 0, 7, 9};
  POINT corner{0, 0};
  run_dialog(904, owner, test_proc, "Choose", {[&](HWND d) {
               GetWindowRect(GetDlgItem(d, 500), &placed);
               // GetWindowRect answers in screen coordinates and MapDialogRect in client ones, so
               // the client corner is needed to compare them.
               ClientToScreen(d, &corner);
               EXPECT_TRUE(MapDialogRect(d, &negative));
               EXPECT_TRUE(MapDialogRect(d, &size));
               headless::key(VK_ESCAPE);
             }});
  EXPECT_EQ(placed.left - corner.x, negative.left);
  EXPECT_EQ(placed.top - corner.y, negative.top);
  // Templates give a size, mapped on its own.
  EXPECT_EQ(placed.right - placed.left, size.right);
  EXPECT_EQ(placed.bottom - placed.top, size.bottom);
}

// Units become pixels as MulDiv rounds: to the nearest, halves away from
// zero, at negative units too.
TEST(DialogUnits, MapAsMulDivRounds) {
  // The expected value is units * base / per, where per is 4 for horizontal units and 8 for
  // vertical ones. The function is called directly, so no window or fixture is needed.
  struct Case {
    int units, base, per, pixels;
  } cases[] = {
      {193, 13, 8, 314},  // 313.625
      {86, 6, 4, 129},    // 129 exactly
      {1, 6, 4, 2},       // 1.5: half up
      {-1, 6, 4, -2},     // -1.5: half away from zero
      {-3, 7, 4, -5},     // -5.25
      {3, 13, 8, 5},      // 4.875
      {0, 13, 8, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(user::dialogs::units_to_pixels(c.units, c.base, c.per), c.pixels)
        << c.units << " * " << c.base << " / " << c.per;
}

// The headless screen is 1024 by 768. The template places the dialog to the right of and below its
// owner, so an owner at x = 990 pushes it over the right edge and one at y = 740 over the bottom.
// It must then end exactly on that edge, not merely somewhere inside.
TEST_F(DialogTest, ADialogPartlyOffTheScreenIsMovedJustOnToIt) {
  struct Case {
    int owner_x, owner_y;
    bool right, bottom;  // expected against that edge
  } cases[] = {{990, 100, true, false},
               {100, 740, false, true},
               {990, 740, true, true},
               {10, 10, false, false}};
  register_template(902, build(choose_like()));
  for (const Case& c : cases) {
    HWND owner = make_owner(c.owner_x, c.owner_y);
    RECT r{};
    run_dialog(902, owner, test_proc, "Choose", {[&](HWND d) {
                 GetWindowRect(d, &r);
                 headless::key(VK_ESCAPE);
               }});
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 1024);
    EXPECT_LE(r.bottom, 768);
    if (c.right) {
      EXPECT_EQ(r.right, 1024) << c.owner_x;
    }
    if (c.bottom) {
      EXPECT_EQ(r.bottom, 768) << c.owner_y;
    }
    // The 18 units of offset are wider than the frame, so a dialog left in its place starts to the
    // right of its owner's left edge.
    if (!c.right && !c.bottom) {
      EXPECT_GT(r.left, c.owner_x) << "a dialog on the screen stays";
    }
    // Each case makes an owner of its own, so the previous one goes before the next is created.
    DestroyWindow(owner);
  }
}

// The focus is read inside the step, while the dialog is up; afterwards the saved handles are only
// compared, never used. In the second run the procedure has put the focus on Cancel and answered
// FALSE.
TEST_F(DialogTest, InitDialogTrueFocusesTheFirstTabStopAndFalseKeepsTheProceduresChoice) {
  HWND owner = make_owner();
  register_template(902, build(choose_like()));
  HWND focus = nullptr, ok = nullptr;
  run_dialog(902, owner, test_proc, "Choose", {[&](HWND d) {
               focus = GetFocus();
               ok = GetDlgItem(d, IDOK);
               headless::key(VK_ESCAPE);
             }});
  EXPECT_EQ(focus, ok);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().message, UINT(WM_INITDIALOG));
  EXPECT_EQ(reinterpret_cast<HWND>(seen.front().wParam), ok) << "wParam names that control";

  init_answer = FALSE;
  HWND cancel = nullptr;
  run_dialog(902, owner, test_proc, "Choose", {[&](HWND d) {
               focus = GetFocus();
               cancel = GetDlgItem(d, IDCANCEL);
               headless::key(VK_ESCAPE);
             }});
  EXPECT_EQ(focus, cancel) << "the procedure's own choice stands";
}

// Keys as a user presses them; the commands the procedure then hears.
TEST_F(DialogTest, DialogKeysMoveTheFocusAndPressButtons) {
  HWND owner = make_owner();
  register_template(902, build(choose_like()));
  // The result shows which button was pressed, and focus_id shows how the keys led there. In the
  // case of two Tabs the focus goes from Ok to Cancel to 401; Enter on a check box then presses
  // the default button, so the result is 101 although the focus is on 401.
  struct Case {
    const char* what;
    std::vector<std::pair<unsigned, unsigned>> keys;  // key, modifiers
    int result;
    int focus_id;  // where the focus was before the last key
  } cases[] = {
      {"Enter on Ok", {{VK_RETURN, 0}}, 100 + IDOK, IDOK},
      {"Tab to Cancel, Enter", {{VK_TAB, 0}, {VK_RETURN, 0}}, 100 + IDCANCEL, IDCANCEL},
      {"Tab passes the list by", {{VK_TAB, 0}, {VK_TAB, 0}, {VK_RETURN, 0}}, 100 + IDOK, 401},
      {"Shift+Tab goes back round", {{VK_TAB, display::shift}, {VK_RETURN, 0}}, 100 + IDOK, 401},
      {"Space presses the focused button", {{VK_TAB, 0}, {VK_SPACE, 0}}, 100 + IDCANCEL, IDCANCEL},
      {"Escape cancels", {{VK_ESCAPE, 0}}, 100 + IDCANCEL, IDOK},
  };
  for (const Case& c : cases) {
    seen.clear();
    int focus_id = 0;
    // One step for each key, so that a step sees the focus as the key before it left it. focus_id
    // is overwritten in each step and ends up with the value from before the last key. The index
    // is captured by copy because the steps run after the loop has finished.
    std::vector<std::function<void(HWND)>> steps;
    for (size_t i = 0; i < c.keys.size(); ++i)
      steps.push_back([&, i](HWND) {
        focus_id = GetDlgCtrlID(GetFocus());
        // Space is sent with the character it types; the other keys carry no text.
        headless::key(c.keys[i].first, c.keys[i].first == VK_SPACE ? " " : "", c.keys[i].second);
      });
    EXPECT_EQ(run_dialog(902, owner, test_proc, "Choose", steps), c.result) << c.what;
    EXPECT_EQ(focus_id, c.focus_id) << c.what;
  }
}

TEST_F(DialogTest, SpaceAndClicksTickTheCheckBoxWithoutEndingTheDialog) {
  HWND owner = make_owner();
  register_template(902, build(choose_like()));
  std::vector<UINT> states;
  int result =
      run_dialog(902, owner, test_proc, "Choose",
                 {[&](HWND d) {
                    // Setting the state from code sends no WM_COMMAND. The two commands of 401
                    // expected at the end therefore come from the space bar and the click alone.
                    CheckDlgButton(d, 401, BST_CHECKED);
                    states.push_back(IsDlgButtonChecked(d, 401));
                    headless::key(VK_TAB);  // to Cancel
                  },
                  [&](HWND) { headless::key(VK_TAB); },  // to the check box
                  [&](HWND) { headless::key(VK_SPACE, " "); },
                  [&](HWND d) {
                    states.push_back(IsDlgButtonChecked(d, 401));
                    click_control(GetDlgItem(d, 401));
                  },
                  [&](HWND d) {
                    states.push_back(IsDlgButtonChecked(d, 401));
                    headless::key(VK_RETURN);  // the check box has the focus: Ok, the default
                  }});
  EXPECT_EQ(result, 100 + IDOK);
  // Ticked by CheckDlgButton, cleared by the space bar, ticked again by the click.
  EXPECT_EQ(states, (std::vector<UINT>{1, 0, 1}));
  EXPECT_EQ(commands(), (std::vector<WPARAM>{401, 401, IDOK}));
}

// What a user sees of the focus and the default button: the dark outline
// is on the focused push button (else on the default one), the dotted focus
// rectangle on the focused control, and a held button looks pressed.
TEST_F(DialogTest, DefaultOutlineFocusAndPressAreShown) {
  HWND owner = make_owner();
  register_template(902, build(choose_like()));
  // The colour of one screen pixel, counted from the control's top left corner. At 0, 0 it is the
  // outermost edge, where the outline is drawn; at 2, 2 it is the inner edge, which changes when
  // the button is held down.
  auto corner = [](HWND control, int dx = 0, int dy = 0) {
    RECT r;
    GetWindowRect(control, &r);
    return headless::screen_pixel(r.left + dx, r.top + dy);
  };
  const uint32_t black = 0x000000, white = 0xFFFFFF, shadow = 0x808080;
  std::vector<uint32_t> ok, cancel;
  // Each step samples what the input of the step before has caused, then sends the next input. Ok
  // is sampled three times and Cancel five times, the last two of them at 2, 2.
  run_dialog(902, owner, test_proc, "Choose",
             {[&](HWND d) {
                ok.push_back(corner(GetDlgItem(d, IDOK)));
                cancel.push_back(corner(GetDlgItem(d, IDCANCEL)));
                headless::key(VK_TAB);
              },
              [&](HWND d) {
                ok.push_back(corner(GetDlgItem(d, IDOK)));
                cancel.push_back(corner(GetDlgItem(d, IDCANCEL)));
                headless::key(VK_TAB);  // to the check box: the outline goes home
              },
              [&](HWND d) {
                ok.push_back(corner(GetDlgItem(d, IDOK)));
                cancel.push_back(corner(GetDlgItem(d, IDCANCEL)));
                POINT p = centre_of(GetDlgItem(d, IDCANCEL));
                headless::move_pointer(p.x, p.y);
                headless::press(1);  // held down
              },
              [&](HWND d) {
                cancel.push_back(corner(GetDlgItem(d, IDCANCEL), 2, 2));
                POINT p = centre_of(GetDlgItem(d, IDCANCEL));
                headless::move_pointer(p.x + 200, p.y);  // off the button: it pops up
              },
              [&](HWND d) {
                cancel.push_back(corner(GetDlgItem(d, IDCANCEL), 2, 2));
                // The button has popped up by now because the pointer left it, but it is still
                // being pressed. Letting go outside must send no command, which the list of
                // commands confirms.
                headless::release(1);  // released away from it: no click
              },
              [&](HWND) { headless::key(VK_ESCAPE); }});
  EXPECT_EQ(ok, (std::vector<uint32_t>{black, white, black}));
  ASSERT_EQ(cancel.size(), 5u);
  EXPECT_EQ(cancel[0], white);
  EXPECT_EQ(cancel[1], black) << "the focused push button wears the outline";
  EXPECT_EQ(cancel[2], white);
  EXPECT_EQ(cancel[3], shadow) << "held: the inner edge is dark";
  EXPECT_NE(cancel[4], shadow) << "pointer away: it pops up again";
  EXPECT_EQ(commands(), (std::vector<WPARAM>{IDCANCEL}))
      << "only Escape's; the press clicked nothing";
}

TEST_F(DialogTest, TheFocusedControlShowsADottedRectangle) {
  HWND owner = make_owner();
  register_template(902, build(choose_like()));
  // Counts places in a row where black, face colour and black follow each other, as they do along
  // a horizontal dotted line. The margin of two pixels keeps the outline out of the count, and x +
  // 2 stays inside the control.
  auto dots = [](HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    int n = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x)
        n += headless::screen_pixel(x, y) == 0 && headless::screen_pixel(x + 1, y) == 0xC0C0C0 &&
             headless::screen_pixel(x + 2, y) == 0;
    return n;
  };
  int focused = 0, unfocused = 0;
  run_dialog(902, owner, test_proc, "Choose", {[&](HWND d) {
               focused = dots(GetDlgItem(d, IDOK));
               unfocused = dots(GetDlgItem(d, IDCANCEL));
               headless::key(VK_ESCAPE);
             }});
  EXPECT_GT(focused, 10);
  EXPECT_EQ(unfocused, 0);
}

TEST_F(DialogTest, TheDisplayIsToldOfAModalDialogAndItsCloseRequestArrivesAsCancel) {
  HWND owner = make_owner();
  Template t = choose_like();
  // The plain template is registered before t is changed, so 902 keeps its system menu while 903
  // has none.
  register_template(902, build(t));
  t.style &= ~WS_SYSMENU;
  t.caption = "No menu";
  register_template(903, build(t));
  std::optional<headless::WindowInfo> info;
  run_dialog(903, owner, test_proc, "No menu", {[&](HWND) {
               info = headless::find_window("No menu");
               headless::key(VK_ESCAPE);
             }});
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->dialog);
  EXPECT_TRUE(info->modal);
  EXPECT_FALSE(info->close_button) << "no system menu, no close button";
  // The owner is the first window in the display's list.
  EXPECT_EQ(info->owner, headless::windows().front().id);
  // Drops the Escape of the first dialog, so that the single IDCANCEL expected below can only come
  // from the close request.
  seen.clear();
  int result = run_dialog(902, owner, test_proc, "Choose", {[&](HWND) {
                            info = headless::find_window("Choose");
                            headless::request_close("Choose");
                          }});
  EXPECT_TRUE(info->close_button);
  EXPECT_FALSE(info->minimize_box || info->maximize_box) << "no box the style does not name";
  EXPECT_EQ(result, 100 + IDCANCEL);
  EXPECT_EQ(commands(), (std::vector<WPARAM>{IDCANCEL}));
  // t still lacks WS_SYSMENU from above, so the two boxes are reported by their own style bits
  // alone.
  t.style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  t.caption = "Boxes";
  register_template(904, build(t));
  run_dialog(904, owner, test_proc, "Boxes", {[&](HWND) {
               info = headless::find_window("Boxes");
               headless::key(VK_ESCAPE);
             }});
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->minimize_box && info->maximize_box) << "the boxes its style names";
}

// The counts are taken inside the dialog's first step, and the effect of the click and of the
// clock is checked in later steps, once they have been handled. The point 310, 310 lies inside the
// owner, which covers 300 to 332 both ways.
TEST_F(DialogTest, OwnerTakesNoInputButKeepsItsTimersWhileTheDialogIsUp) {
  HWND owner = make_owner(300, 300);
  register_template(902, build(choose_like()));
  bool disabled = false;
  int clicks_before = 0;
  int ticks_before = 0;
  run_dialog(902, owner, test_proc, "Choose",
             {[&](HWND) {
                disabled = !IsWindowEnabled(owner);
                clicks_before = count(owner, WM_LBUTTONDOWN);
                ticks_before = count(owner, WM_TIMER);
                click_at(310, 310);
              },
              [&](HWND) { headless::advance_clock(500); },
              [&](HWND) {
                EXPECT_EQ(count(owner, WM_LBUTTONDOWN), clicks_before) << "no click reaches it";
                EXPECT_GT(count(owner, WM_TIMER), ticks_before) << "its ticks go on";
                headless::key(VK_ESCAPE);
              }});
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled again afterwards";
  // The loop's idle moments were the owner's to hear, the dialog named.
  int idle = 0;
  // The log also holds the owner's other messages, so it is filtered by window and message. At
  // least one idle message is required; their number depends on how often the loop runs dry.
  for (const Logged& l : log)
    if (l.hwnd == owner && l.message == WM_ENTERIDLE) {
      ++idle;
      EXPECT_EQ(l.wParam, WPARAM(MSGF_DIALOGBOX));
      EXPECT_NE(l.lParam, 0) << "the dialog's window";
    }
  EXPECT_GE(idle, 1);
  // The same click as before, now expected to arrive exactly once, which shows that the earlier
  // one was dropped and not merely held back until the owner was enabled.
  click_at(310, 310);
  drain();
  EXPECT_EQ(count(owner, WM_LBUTTONDOWN), clicks_before + 1);
}

// The owner is disabled before WM_INITDIALOG, so a procedure meets it so,
// and one that ends the dialog there still leaves it enabled afterwards.
TEST_F(DialogTest, TheOwnerIsDisabledFromBeforeInitDialog) {
  HWND owner = make_owner();
  register_template(902, build(choose_like()));
  // Makes test_proc look at the owner's state when WM_INITDIALOG arrives.
  init_owner = owner;
  owner_enabled_at_init = true;
  run_dialog(902, owner, test_proc, "Choose", {[&](HWND) { headless::key(VK_ESCAPE); }});
  init_owner = nullptr;
  EXPECT_FALSE(owner_enabled_at_init);
  EXPECT_TRUE(IsWindowEnabled(owner));
  std::vector<WPARAM> enables;
  for (const Logged& l : log)
    if (l.hwnd == owner && l.message == WM_ENABLE) enables.push_back(l.wParam);
  // Exactly one change each way: a second disabling or enabling message would fail here too.
  EXPECT_EQ(enables, (std::vector<WPARAM>{FALSE, TRUE}));
}

// The dialog's own loop meets the quit first. It has to end the dialog through IDCANCEL, giving
// 102, and still leave the quit with its exit code 3 for the GetMessage call below.
TEST_F(DialogTest, QuitEndsTheDialogAsEscapeAndReachesTheOuterLoop) {
  HWND owner = make_owner();
  register_template(902, build(choose_like()));
  int result = run_dialog(902, owner, test_proc, "Choose", {[&](HWND) { PostQuitMessage(3); }});
  EXPECT_EQ(result, 100 + IDCANCEL);
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, WPARAM(3));
}

TEST_F(DialogTest, HundredOpeningsLeaveNothingBehind) {
  HWND owner = make_owner();
  Template t = choose_like();
  // An icon control is added so that each opening also loads an icon, which the counts then
  // follow.
  t.items.push_back({"STATIC", Field(200), WS_CHILD | WS_VISIBLE | SS_ICON, 50, 8, 18, 20, 0xFFFF});
  register_template(902, build(t));
  auto counts = [] {
    std::vector<size_t> out;
    for (core::Kind k : {core::Kind::window, core::Kind::icon, core::Kind::dc, core::Kind::brush,
                         core::Kind::font, core::Kind::timer, core::Kind::bitmap})
      out.push_back(diag::live_objects(k));
    return out;
  };
  // Taken after the owner exists, so its window and timer are part of the baseline.
  std::vector<size_t> before = counts();
  for (int i = 0; i < 100; ++i) {
    int result =
        run_dialog(902, owner, test_proc, "Choose", {[&](HWND d) {
                     SendDlgItemMessage(d, 400, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
                     // Even rounds end by Enter and odd ones by Escape, so both ways out are
                     // checked for leftovers. The string added to the list gives it contents to
                     // release.
                     headless::key(i % 2 ? VK_ESCAPE : VK_RETURN);
                   }});
    ASSERT_EQ(result, 100 + (i % 2 ? IDCANCEL : IDOK));
  }
  EXPECT_EQ(counts(), before);
}

TEST_F(DialogTest, IconStaticShowsTheProgramsIconByNumber) {
  HWND owner = make_owner();
  Template t;
  t.caption = "Icon";
  t.items = {{"STATIC", Field(200), WS_CHILD | WS_VISIBLE | SS_ICON, 10, 4, 18, 20, 0xFFFF}};
  register_template(919, build(t));
  RECT r{};
  int opaque_dark = 0;
  run_dialog(919, owner, test_proc, "Icon", {[&](HWND d) {
               // The template's id 0xFFFF is the 16-bit form of -1, and the control is found under
               // -1.
               HWND icon = GetDlgItem(d, -1);
               GetWindowRect(icon, &r);
               // Counts the pixels that differ from the dialog's face colour. Transparent pixels
               // of the icon do not count, and neither do its silver ones, which have that same
               // colour.
               for (int y = r.top; y < r.bottom; ++y)
                 for (int x = r.left; x < r.right; ++x)
                   opaque_dark += (headless::screen_pixel(x, y) & 0xFFFFFF) != 0xC0C0C0;
               headless::key(VK_ESCAPE);
             }});
  // The template asks for 18 by 20 units, but an icon control is resized to its 32 by 32 picture.
  EXPECT_EQ(r.right - r.left, 32) << "the control takes the icon's size";
  EXPECT_EQ(r.bottom - r.top, 32);
  EXPECT_GT(opaque_dark, 100) << "the face is drawn over the dialog's face colour";
}

}  // namespace
