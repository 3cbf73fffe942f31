// List boxes in a dialog: entries added and read back, the selection moved
// by clicks and keys and always in view, the parent told of the user's
// changes, and the scroll bar worked by its arrows, its track and the wheel.
#include "platform/user/user_internal.h"
#include "tests/unit/dialog_fixture.h"
#include "tests/unit/user_fixture.h"

using namespace usertest;
using namespace dialogtest;

namespace {

std::vector<WPARAM> notes;

INT_PTR CALLBACK list_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (int i = 0; i < 12; ++i) {
      std::string name = "Entry " + std::to_string(i);
      SendDlgItemMessage(dialog, 400, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    return TRUE;
  }
  if (message == WM_COMMAND) {
    if (LOWORD(wParam) == 400) notes.push_back(HIWORD(wParam));
    if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

class ListBoxTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    notes.clear();
    Template t;
    t.caption = "List";
    t.cx = 100;
    t.cy = 80;
    const uint32_t c = WS_CHILD | WS_VISIBLE;
    t.items = {{"BUTTON", "Ok", c | BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 60, 32, 14, 1},
               {"LISTBOX", "", c | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 7, 8, 72, 40, 400}};
    register_template(930, build(t));
  }
  static HWND list(HWND d) { return GetDlgItem(d, 400); }
  static LRESULT send(HWND d, UINT m, WPARAM w = 0, LPARAM l = 0) {
    return SendDlgItemMessage(d, 400, m, w, l);
  }
  // The screen point of entry row `row` (0 the top row shown).
  static POINT row_point(HWND d, int row) {
    RECT r;
    GetWindowRect(list(d), &r);
    return {r.left + 10, r.top + 2 + row * row_height(d) + row_height(d) / 2};
  }
  static int row_height(HWND d) {
    HFONT font = reinterpret_cast<HFONT>(SendMessage(list(d), WM_GETFONT, 0, 0));
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight + 1;
  }
};

TEST_F(ListBoxTest, MessagesAddSelectAndReadEntries) {
  run_dialog(930, nullptr, list_proc, "List", {[&](HWND d) {
               EXPECT_EQ(send(d, LB_GETCOUNT), 12);
               EXPECT_EQ(send(d, LB_GETCURSEL), LB_ERR) << "nothing selected at first";
               EXPECT_EQ(send(d, LB_SETCURSEL, 3), 3);
               EXPECT_EQ(send(d, LB_GETCURSEL), 3);
               char text[32] = "";
               EXPECT_EQ(send(d, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text)), 7);
               EXPECT_STREQ(text, "Entry 3");
               EXPECT_EQ(send(d, LB_GETTEXTLEN, 11), 8);
               EXPECT_EQ(send(d, LB_GETTEXT, 12, reinterpret_cast<LPARAM>(text)), LB_ERR);
               // An index outside the list, -1 among them, leaves nothing selected.
               for (WPARAM bad : {WPARAM(-1), WPARAM(12), WPARAM(40000)}) {
                 send(d, LB_SETCURSEL, 3);
                 EXPECT_EQ(send(d, LB_SETCURSEL, bad), LB_ERR);
                 EXPECT_EQ(send(d, LB_GETCURSEL), LB_ERR);
               }
               // Selecting the last entry scrolls it into view.
               send(d, LB_SETCURSEL, 11);
               int top = int(send(d, LB_GETTOPINDEX));
               EXPECT_GT(top, 0);
               EXPECT_LE(top, 11);
               send(d, LB_SETCURSEL, 0);
               EXPECT_EQ(send(d, LB_GETTOPINDEX), 0);
               send(d, LB_RESETCONTENT);
               EXPECT_EQ(send(d, LB_GETCOUNT), 0);
               EXPECT_EQ(send(d, LB_GETCURSEL), LB_ERR);
               headless::key(VK_ESCAPE);
             }});
  EXPECT_TRUE(notes.empty()) << "changes made by messages are not notified";
}

TEST_F(ListBoxTest, ClicksSelectAndADoubleClickIsNotifiedWithoutEndingTheDialog) {
  int selected = -2, after_double = -2;
  HWND focus = nullptr, the_list = nullptr;
  int result = run_dialog(930, nullptr, list_proc, "List",
                          {[&](HWND d) {
                             POINT p = row_point(d, 2);
                             click_at(p.x, p.y);
                           },
                           [&](HWND d) {
                             selected = int(send(d, LB_GETCURSEL));
                             focus = GetFocus();
                             the_list = list(d);
                             headless::advance_clock(1000);  // no double click with that one
                             POINT p = row_point(d, 1);
                             click_at(p.x, p.y);
                             click_at(p.x, p.y);
                           },
                           [&](HWND d) {
                             after_double = int(send(d, LB_GETCURSEL));
                             headless::key(VK_RETURN);  // the list has the focus: Ok
                           }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(focus, the_list) << "a click gives the list the focus";
  EXPECT_EQ(after_double, 1);
  EXPECT_EQ(notes, (std::vector<WPARAM>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK,
                                        LBN_KILLFOCUS}));
}

// The focused list shows its focus on the selected row as well: the dots
// there take the highlight's text colour, where the window text's would
// vanish into the highlight.
TEST_F(ListBoxTest, FocusDotsShowOnTheSelectedRow) {
  const COLORREF c = GetSysColor(COLOR_HIGHLIGHTTEXT);
  const uint32_t light = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
  auto dots = [&](HWND d) {
    RECT r;
    GetWindowRect(list(d), &r);
    const int y = r.top + 2 + row_height(d);  // the top line of row 1
    int n = 0;
    for (int x = r.left + 4; x < r.left + 40; ++x) n += headless::screen_pixel(x, y) == light;
    return n;
  };
  int focused = -1, unfocused = -1;
  run_dialog(930, nullptr, list_proc, "List",
             {[&](HWND d) {
                POINT p = row_point(d, 1);
                click_at(p.x, p.y);
              },
              [&](HWND d) {
                focused = dots(d);
                headless::key(VK_TAB);
              },
              [&](HWND d) {
                unfocused = dots(d);
                headless::key(VK_ESCAPE);
              }});
  EXPECT_GE(focused, 10);
  EXPECT_EQ(unfocused, 0);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndKeepItInView) {
  struct Case {
    unsigned key;
    int from;
    int to;
  } cases[] = {{VK_DOWN, 0, 1},  {VK_UP, 1, 0},      {VK_UP, 0, 0},
               {VK_END, 0, 11},  {VK_DOWN, 11, 11},  {VK_HOME, 11, 0},
               {VK_NEXT, 0, -1}, {VK_PRIOR, 11, -1}, {VK_DOWN, -1, 0}};
  std::vector<std::function<void(HWND)>> steps;
  steps.push_back([&](HWND d) { SetFocus(list(d)); });
  std::vector<std::pair<int, int>> got;  // selection, top
  for (const Case& c : cases) {
    steps.push_back([&, c](HWND d) {
      send(d, LB_SETCURSEL, WPARAM(c.from));
      headless::key(c.key);
    });
    steps.push_back([&](HWND d) {
      got.push_back({int(send(d, LB_GETCURSEL)), int(send(d, LB_GETTOPINDEX))});
    });
  }
  steps.push_back([&](HWND) { headless::key(VK_ESCAPE); });
  run_dialog(930, nullptr, list_proc, "List", steps);
  ASSERT_EQ(got.size(), std::size(cases));
  // Page Down from the first entry lands a page less one row down.
  int rows = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if (cases[i].key == VK_NEXT) rows = got[i].first + 1;
  ASSERT_GT(rows, 2);
  for (size_t i = 0; i < got.size(); ++i) {
    const Case& c = cases[i];
    int sel = got[i].first, top = got[i].second;
    if (c.to >= 0) {
      EXPECT_EQ(sel, c.to) << i;
    }
    // Page Down from 0 moves a page less one row; Page Up from 11 likewise.
    if (c.key == VK_PRIOR) {
      EXPECT_EQ(sel, 11 - (rows - 1)) << "a page is the same both ways";
    }
    EXPECT_LE(top, sel) << "the selection is in view " << i;
    EXPECT_GT(top + rows + 1, sel) << i;
  }
}

TEST_F(ListBoxTest, ScrollBarArrowsTrackAndWheelScrollTheList) {
  std::vector<int> tops;
  auto top = [&](HWND d) { tops.push_back(int(send(d, LB_GETTOPINDEX))); };
  RECT r{};
  run_dialog(930, nullptr, list_proc, "List",
             {[&](HWND d) {
                GetWindowRect(list(d), &r);
                top(d);
                // The down arrow at the bottom of the bar.
                click_at(r.right - 6, r.bottom - 6);
              },
              [&](HWND d) {
                top(d);
                // The track just above the down arrow: a page down.
                click_at(r.right - 6, r.bottom - 2 - GetSystemMetrics(SM_CXVSCROLL) - 2);
              },
              [&](HWND d) {
                top(d);
                click_at(r.right - 6, r.top + 6);  // the up arrow
              },
              [&](HWND d) {
                top(d);
                headless::move_pointer(r.left + 10, r.top + 10);
                display::Event wheel;
                wheel.kind = display::EventKind::wheel;
                wheel.window = headless::find_window("List")->id;
                wheel.root_x = r.left + 10;
                wheel.root_y = r.top + 10;
                wheel.wheel = -1;  // towards the user: down
                headless::queue_event(wheel);
              },
              [&](HWND d) {
                top(d);
                // The thumb, at the top of the track while the list is at its
                // top, dragged to the bottom of the track.
                send(d, LB_SETTOPINDEX, 0);
                int bar = GetSystemMetrics(SM_CXVSCROLL);
                headless::move_pointer(r.right - 6, r.top + 2 + bar + 3);
                headless::press(1);
                headless::move_pointer(r.right - 6, r.bottom - 2 - bar - 1);
              },
              [&](HWND d) {
                headless::release(1);
                top(d);
                headless::key(VK_ESCAPE);
              }});
  ASSERT_EQ(tops.size(), 6u);
  EXPECT_EQ(tops[0], 0);
  EXPECT_EQ(tops[1], 1) << "the arrow scrolls one row";
  EXPECT_GT(tops[2], tops[1] + 1) << "the track scrolls a page";
  EXPECT_EQ(tops[3], tops[2] - 1);
  EXPECT_GT(tops[4], tops[3]) << "the wheel scrolls down";
  EXPECT_EQ(tops[5], 12 - (tops[2] - tops[1] + 1)) << "the thumb dragged down: the last page";
  for (WPARAM note : notes) EXPECT_NE(note, WPARAM(LBN_SELCHANGE)) << "scrolling selects nothing";
}

}  // namespace

namespace {

// A list made in a window of the program's own, not a dialog: one without
// LBS_NOINTEGRALHEIGHT is brought down to whole rows (inside its border)
// when it is made, the other keeps the height asked; LB_GETITEMHEIGHT is the
// row both lay out by.
TEST_F(ListBoxTest, AListMadeOutsideADialogShowsWholeRows) {
  HWND parent = popup(100, 100, 200, 200, WS_POPUP, nullptr, "White");
  for (int asked : {45, 61, 100}) {
    HWND whole = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 10, 10,
                              120, asked, parent, nullptr, nullptr, nullptr);
    HWND loose = CreateWindow("LISTBOX", "",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                              10, 10, 120, asked, parent, nullptr, nullptr, nullptr);
    const int row = int(SendMessage(whole, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(row, 0);
    EXPECT_EQ(SendMessage(loose, LB_GETITEMHEIGHT, 0, 0), row);
    RECT w{}, l{};
    GetWindowRect(whole, &w);
    GetWindowRect(loose, &l);
    const int border = 2;
    EXPECT_EQ((w.bottom - w.top - 2 * border) % row, 0) << "asked " << asked;
    EXPECT_GT(w.bottom - w.top + row, asked) << "no whole row lost, asked " << asked;
    EXPECT_EQ(l.bottom - l.top, asked);
    DestroyWindow(whole);
    DestroyWindow(loose);
  }
  DestroyWindow(parent);
}

}  // namespace
