// Pop-up menus: building them, where they open, and how the pointer and the
// keys move the highlight, choose an entry or close the menu; the owner's
// WM_MEASUREITEM and WM_DRAWITEM; the loop that keeps the program running
// meanwhile; what a menu leaves behind.
#include <deque>
#include <memory>

#include "platform/user/menus/geometry.h"
#include "tests/unit/user_fixture.h"

using namespace usertest;

namespace {

constexpr UINT kFirst = 11, kSecond = 12, kThird = 13, kGray = 14;

// A scripted user: each time the loop waits, the next step runs. A script
// that runs out while a menu is still up presses Escape, so a test that
// expects the menu to close fails instead of waiting forever.
class Script {
 public:
  explicit Script(std::vector<std::function<void()>> steps)
      : steps_(std::make_shared<std::deque<std::function<void()>>>(steps.begin(), steps.end())),
        ran_out_(std::make_shared<bool>(false)) {
    auto steps_left = steps_;
    auto ran_out = ran_out_;
    headless::set_idle_hook([steps_left, ran_out] {
      if (!steps_left->empty()) {
        std::function<void()> step = std::move(steps_left->front());
        steps_left->pop_front();
        step();
      } else if (menus::open_menu()) {
        *ran_out = true;
        headless::key(VK_ESCAPE);
      }
    });
  }
  ~Script() { headless::set_idle_hook({}); }
  bool ran_out() const { return *ran_out_; }

 private:
  std::shared_ptr<std::deque<std::function<void()>>> steps_;
  std::shared_ptr<bool> ran_out_;
};

// The middle of entry i of the open menu.
POINT entry_centre(int i) {
  std::optional<menus::OpenMenu> m = menus::open_menu();
  if (!m || i < 0 || size_t(i) >= m->entries.size()) {
    ADD_FAILURE() << "no entry " << i << " on the screen";
    return {0, 0};
  }
  const RECT& r = m->entries[size_t(i)];
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::function<void()> move_to_entry(int i) {
  return [i] {
    POINT p = entry_centre(i);
    headless::move_pointer(p.x, p.y);
  };
}
std::function<void()> press(int button) {
  return [button] { headless::press(button); };
}
std::function<void()> release(int button) {
  return [button] { headless::release(button); };
}
std::function<void()> key(unsigned vk) {
  return [vk] { headless::key(vk); };
}
std::function<void()> nothing() {
  return [] {};
}

int highlighted() {
  std::optional<menus::OpenMenu> m = menus::open_menu();
  return m ? m->highlighted : -2;
}

// Close, a separator, Choose, a grayed entry, Help.
HMENU make_menu() {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, kFirst, "Close\tAlt+F4");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, kSecond, "Choose...");
  AppendMenu(menu, MF_STRING | MF_GRAYED, kGray, "Grayed");
  AppendMenu(menu, MF_STRING, kThird, "Help...");
  return menu;
}

class MenuTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    owner_ = popup(100, 100, 32, 32, WS_POPUP, nullptr, "White");
    ShowWindow(owner_, SW_SHOWNOACTIVATE);
    drain();
    headless::move_pointer(200, 150);
    drain();
    log.clear();
  }

  // Tracks a menu opened at (200, 150); the commands it posted, taken after
  // it returned.
  std::vector<WPARAM> track(HMENU menu, UINT flags, std::vector<std::function<void()>> steps,
                            BOOL* result = nullptr) {
    log.clear();
    Script script(std::move(steps));
    BOOL r = TrackPopupMenu(menu, flags, 200, 150, 0, owner_, nullptr);
    if (result) *result = r;
    EXPECT_FALSE(script.ran_out()) << "the menu was still open when the script ended";
    EXPECT_FALSE(menus::open_menu()) << "TrackPopupMenu returned with the menu up";
    EXPECT_EQ(count(owner_, WM_COMMAND), 0) << "the command was sent, not posted";
    drain();
    std::vector<WPARAM> commands;
    for (const Logged& l : log)
      if (l.hwnd == owner_ && l.message == WM_COMMAND) commands.push_back(l.wParam);
    return commands;
  }

  HWND owner_ = nullptr;
};

TEST_F(MenuTest, MenusAreCountedAndRefuseWhatTheyCannotHold) {
  size_t before = diag::live_objects(core::Kind::menu);
  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(IsMenu(menu));
  EXPECT_EQ(diag::live_objects(core::Kind::menu), before + 1);
  EXPECT_TRUE(AppendMenu(menu, MF_STRING, 1, "One"));
  EXPECT_TRUE(AppendMenu(menu, MF_OWNERDRAW, 2, reinterpret_cast<LPCSTR>(uintptr_t(0x1234))));
  EXPECT_TRUE(AppendMenu(menu, MF_STRING, 3, nullptr));
  EXPECT_FALSE(AppendMenu(menu, MF_POPUP, 4, "Cascade")) << "no cascading menus";
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_EQ(GetMenuCheckMarkDimensions(), DWORD(MAKELONG(menus::kCheckWidth, menus::kCheckHeight)));

  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_EQ(diag::live_objects(core::Kind::menu), before);
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, "late"));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(IsMenu(reinterpret_cast<HMENU>(owner_))) << "a window is no menu";
  EXPECT_FALSE(TrackPopupMenu(menu, 0, 10, 10, 0, owner_, nullptr));

  HMENU full = CreatePopupMenu();
  int added = 0;
  while (AppendMenu(full, MF_STRING, 1, "x") && added < 10000) ++added;
  EXPECT_EQ(added, 256);
  DestroyMenu(full);
}

TEST_F(MenuTest, SystemColoursAreTheDefaultScheme) {
  struct Case {
    int index;
    COLORREF color;
  } cases[] = {{COLOR_MENU, RGB(255, 255, 255)},
               {COLOR_MENUTEXT, RGB(0, 0, 0)},
               {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
               {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
               {COLOR_BTNFACE, RGB(192, 192, 192)},
               {COLOR_BTNSHADOW, RGB(128, 128, 128)},
               {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
               {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
               {COLOR_GRAYTEXT, RGB(128, 128, 128)},
               {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
               {-1, 0},
               {21, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
}

TEST(MenuGeometry, MenuMovesLeftAndUpOnlyAsFarAsItMust) {
  struct Case {
    int x, y;
    UINT flags;
    int left, top;
  } cases[] = {
      {10, 20, TPM_LEFTALIGN, 10, 20},       // wholly on the screen: at the point
      {0, 0, TPM_LEFTALIGN, 0, 0},           // the top-left corner
      {950, 20, TPM_LEFTALIGN, 924, 20},     // off the right edge: back by 26
      {10, 700, TPM_LEFTALIGN, 10, 668},     // off the bottom
      {1023, 767, TPM_LEFTALIGN, 924, 668},  // the bottom-right corner
      {924, 668, TPM_LEFTALIGN, 924, 668},   // exactly fits
      {500, 20, TPM_RIGHTALIGN, 400, 20},    // its right edge at the point
      {50, 20, TPM_RIGHTALIGN, 0, 20},       // ... but never off the left
      {500, 20, TPM_CENTERALIGN, 450, 20},   // its centre at the point
      {1000, 20, TPM_CENTERALIGN, 924, 20},
      {-30, -5, TPM_LEFTALIGN, 0, 0},  // a point off the screen
  };
  for (const Case& c : cases) {
    POINT p = menus::place_menu(c.x, c.y, c.flags, 100, 100, 1024, 768);
    EXPECT_EQ(p.x, c.left) << c.x << "," << c.y << " flags " << c.flags;
    EXPECT_EQ(p.y, c.top) << c.x << "," << c.y << " flags " << c.flags;
  }
  // A menu larger than the screen keeps its top-left corner on it.
  POINT big = menus::place_menu(50, 50, 0, 2000, 1000, 1024, 768);
  EXPECT_EQ(big.x, 0);
  EXPECT_EQ(big.y, 0);
}

TEST(MenuGeometry, ColumnsAndOwnerDrawnWidth) {
  using menus::EntryKind;
  std::vector<menus::EntryMeasure> entries = {
      {EntryKind::text, 20, 30, 0, 0},
      {EntryKind::separator, 0, 0, 0, 0},
      {EntryKind::text, 40, 0, 0, 0},
      {EntryKind::owner_drawn, 0, 0, 96, 32},
  };
  menus::Layout l = menus::layout_entries(entries, 10);
  int cw = menus::kCheckWidth, f = menus::kFrame;
  // The text columns take 40 + gap + 30; the owner-drawn entry is wider
  // and sets the width, with a check-mark column on either side.
  ASSERT_EQ(l.entries.size(), 4u);
  EXPECT_EQ(l.width, 2 * f + cw + 96 + cw);
  EXPECT_EQ(l.text_left, f + cw);
  EXPECT_EQ(l.text_right, l.width - f - cw);
  int text_h = menus::entry_height(EntryKind::text, 10, 0);
  EXPECT_EQ(l.entries[0].top, f);
  EXPECT_EQ(l.entries[1].top, f + text_h);
  EXPECT_EQ(l.entries[2].top, f + text_h + menus::kSeparatorHeight);
  EXPECT_EQ(l.entries[3].bottom - l.entries[3].top, 32);
  EXPECT_EQ(l.height, l.entries[3].bottom + f);
  for (const RECT& r : l.entries) {
    EXPECT_EQ(r.left, f);
    EXPECT_EQ(r.right, l.width - f) << "every entry spans the menu";
  }
  EXPECT_EQ(menus::entry_at(l, POINT{f, f}), 0);
  EXPECT_EQ(menus::entry_at(l, POINT{f - 1, f}), -1) << "the frame is no entry";
  EXPECT_EQ(menus::entry_at(l, POINT{f, l.height - f}), -1);

  // Each text column is as wide as its widest member, wherever that is.
  entries[3] = {EntryKind::text, 80, 0, 0, 0};
  entries[2] = {EntryKind::text, 10, 36, 0, 0};
  l = menus::layout_entries(entries, 10);
  EXPECT_EQ(l.width, 2 * f + cw + 80 + menus::kColumnGap + 36 + cw);
}

TEST_F(MenuTest, OpensAtThePointInThePopupBandAboveTopmostWindows) {
  HWND topmost = popup(150, 120, 200, 200, WS_POPUP, nullptr, "White");
  SetWindowPos(topmost, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  drain();
  HMENU menu = make_menu();
  std::optional<headless::WindowInfo> shown;
  std::optional<menus::OpenMenu> open;
  track(menu, TPM_RIGHTBUTTON,
        {[&] {
           shown = headless::open_menu();
           open = menus::open_menu();
         },
         key(VK_ESCAPE)});
  ASSERT_TRUE(shown && open);
  EXPECT_EQ(shown->frame.x, 200);
  EXPECT_EQ(shown->frame.y, 150);
  EXPECT_EQ(open->frame.left, 200);
  EXPECT_EQ(open->frame.right - open->frame.left, shown->frame.width);
  EXPECT_EQ(open->highlighted, -1) << "nothing is highlighted at first";
  EXPECT_TRUE(shown->popup_menu);
  std::optional<headless::WindowInfo> top = headless::find_window("popup");
  EXPECT_GT(shown->stacking, headless::window(top->id)->stacking);
  // What a user sees at the menu's corner is the menu, not the topmost window.
  EXPECT_EQ(headless::screen_pixel(open->entries[0].left + 1, open->entries[0].top + 1), 0xFFFFFFu);
  EXPECT_EQ(GetCapture(), nullptr) << "the menu leaves no capture behind";
  EXPECT_EQ(headless::keyboard_grab_window(), 0u);
  DestroyMenu(menu);
}

// Keys typed straight after the click that opened the menu reach the
// display before the menu has taken the keyboard, while no window has the
// focus: they are the menu's all the same, and in their order.
TEST_F(MenuTest, KeysTypedBeforeTheMenuTakesTheKeyboardAreItsOwn) {
  HMENU menu = make_menu();
  ASSERT_EQ(GetFocus(), nullptr);
  ASSERT_EQ(GetActiveWindow(), nullptr);
  headless::key(VK_DOWN);
  headless::key(VK_DOWN);
  headless::key(VK_RETURN);
  EXPECT_EQ(track(menu, 0, {}), std::vector<WPARAM>{kSecond});
  // A key that no window can take even when it is read is still dropped.
  headless::key(VK_ESCAPE);
  drain();
  EXPECT_EQ(count(owner_, WM_KEYDOWN), 0);
  DestroyMenu(menu);
}

TEST_F(MenuTest, NearTheScreenEdgesTheMenuStaysWhollyOnIt) {
  HMENU menu = make_menu();
  struct Case {
    int x, y;
  } cases[] = {{1023, 10}, {10, 767}, {1023, 767}, {0, 0}};
  for (const Case& c : cases) {
    std::optional<headless::WindowInfo> shown;
    Script script({[&] { shown = headless::open_menu(); }, key(VK_ESCAPE)});
    TrackPopupMenu(menu, TPM_LEFTBUTTON, c.x, c.y, 0, owner_, nullptr);
    ASSERT_TRUE(shown);
    const display::Rect& f = shown->frame;
    EXPECT_EQ(f.x, std::min(c.x, 1024 - f.width)) << c.x << "," << c.y;
    EXPECT_EQ(f.y, std::min(c.y, 768 - f.height)) << c.x << "," << c.y;
  }
  DestroyMenu(menu);
}

TEST_F(MenuTest, TheEndOfTheOpeningPressChoosesNothingALaterReleaseChooses) {
  HMENU menu = make_menu();
  // The right button is down on the owner when the menu opens, as after a
  // right press; its release where the menu opened leaves the menu open.
  std::vector<WPARAM> commands;
  hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == owner_ && m == WM_RBUTTONDOWN) {
      Script script({release(3),
                     [&] { EXPECT_TRUE(menus::open_menu()) << "closed by the release"; },
                     move_to_entry(0), [&] { EXPECT_EQ(highlighted(), 0); }, press(3),
                     move_to_entry(2), release(3)});
      EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 110, 110, 0, owner_, nullptr));
      EXPECT_FALSE(script.ran_out());
      return 0;
    }
    return std::nullopt;
  };
  headless::move_pointer(110, 110);
  headless::press(3);
  drain();
  hook = nullptr;
  for (const Logged& l : log)
    if (l.message == WM_COMMAND) commands.push_back(l.wParam);
  EXPECT_EQ(commands, std::vector<WPARAM>{kSecond});

  // A release that slipped a few pixels onto the first entry chooses
  // nothing; one that clearly moved there chooses it.
  struct Case {
    int dx, dy;
    std::vector<WPARAM> commands;
  } cases[] = {{4, 4, {}}, {6, 6, {kFirst}}};
  for (const Case& c : cases) {
    log.clear();
    hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (h == owner_ && m == WM_RBUTTONDOWN) {
        Script script({[&] { headless::move_pointer(110 + c.dx, 110 + c.dy); }, release(3),
                       [&] {
                         if (c.commands.empty()) headless::key(VK_ESCAPE);
                       }});
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, 110, 110, 0, owner_, nullptr);
        return 0;
      }
      return std::nullopt;
    };
    headless::move_pointer(110, 110);
    headless::press(3);
    drain();
    hook = nullptr;
    commands.clear();
    for (const Logged& l : log)
      if (l.message == WM_COMMAND) commands.push_back(l.wParam);
    EXPECT_EQ(commands, c.commands) << c.dx << "," << c.dy;
  }
  DestroyMenu(menu);
}

TEST_F(MenuTest, WhichButtonsMayChoose) {
  HMENU menu = make_menu();
  // The right button chooses only in a menu tracked with it.
  EXPECT_EQ(track(menu, TPM_RIGHTBUTTON, {move_to_entry(4), press(3), release(3)}),
            std::vector<WPARAM>{kThird});
  EXPECT_EQ(track(menu, TPM_RIGHTBUTTON, {move_to_entry(4), press(1), release(1)}),
            std::vector<WPARAM>{kThird});
  EXPECT_EQ(track(menu, TPM_LEFTBUTTON,
                  {move_to_entry(4), press(3), release(3),
                   [] { EXPECT_EQ(highlighted(), 4) << "the right release chose"; }, press(1),
                   release(1)}),
            std::vector<WPARAM>{kThird});
  // Separators and grayed entries are never chosen; the menu stays open.
  EXPECT_EQ(track(menu, TPM_LEFTBUTTON,
                  {move_to_entry(1), [] { EXPECT_EQ(highlighted(), -1); }, press(1), release(1),
                   move_to_entry(3), press(1), release(1), [] { EXPECT_TRUE(menus::open_menu()); },
                   key(VK_ESCAPE)}),
            std::vector<WPARAM>{});
  DestroyMenu(menu);
}

TEST_F(MenuTest, APressOutsideClosesTheMenuAndGoesNoFurther) {
  HWND other = popup(600, 400, 50, 50, WS_POPUP, nullptr, "White");
  ShowWindow(other, SW_SHOWNOACTIVATE);
  drain();
  HMENU menu = make_menu();
  BOOL result = FALSE;
  EXPECT_EQ(
      track(menu, TPM_RIGHTBUTTON,
            {move_to_entry(0), [] { headless::move_pointer(620, 420); }, press(1), release(1)},
            &result),
      std::vector<WPARAM>{});
  EXPECT_TRUE(result) << "the menu was shown";
  drain();
  EXPECT_EQ(count(other, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(count(other, WM_LBUTTONUP), 0) << "the rest of the click belongs to the menu";
  // After the menu, the other window hears the mouse again.
  headless::click(1);
  drain();
  EXPECT_EQ(count(other, WM_LBUTTONDOWN), 1);
  DestroyMenu(menu);
}

TEST_F(MenuTest, Keys) {
  HMENU menu = make_menu();
  struct Case {
    std::vector<unsigned> keys;
    std::vector<WPARAM> commands;
  } cases[] = {
      {{VK_DOWN, VK_RETURN}, {kFirst}},             // the first Down: the first entry
      {{VK_DOWN, VK_DOWN, VK_RETURN}, {kSecond}},   // over the separator
      {{VK_UP, VK_RETURN}, {kThird}},               // the first Up: the last
      {{VK_END, VK_DOWN, VK_RETURN}, {kFirst}},     // wrapping down
      {{VK_HOME, VK_UP, VK_RETURN}, {kThird}},      // wrapping up
      {{VK_END, VK_UP, VK_RETURN, VK_ESCAPE}, {}},  // the grayed one cannot be chosen
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, {kThird}},
      {{VK_RETURN}, {}},         // Enter with nothing highlighted closes
      {{VK_DOWN, VK_MENU}, {}},  // Alt closes
  };
  for (const Case& c : cases) {
    std::vector<std::function<void()>> steps;
    for (unsigned k : c.keys) steps.push_back(key(k));
    log.clear();
    EXPECT_EQ(track(menu, TPM_LEFTBUTTON, steps), c.commands) << "keys " << c.keys.size();
  }
  DestroyMenu(menu);
}

// What the owner hears of the menu's loop, in order: its start, the
// highlight's moves, the loop going idle (once each time it has handled what
// was waiting) and its end, all before the command is posted.
TEST_F(MenuTest, TheOwnerHearsTheLoopAndTheHighlightInOrder) {
  HMENU menu = make_menu();
  BOOL result = FALSE;
  std::vector<WPARAM> commands =
      track(menu, TPM_LEFTBUTTON, {key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)}, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(commands, std::vector<WPARAM>{kSecond});
  struct Heard {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  const LPARAM m = reinterpret_cast<LPARAM>(menu);
  std::vector<Heard> heard;
  for (const Logged& l : log) {
    if (l.hwnd != owner_) continue;
    switch (l.message) {
      case WM_ENTERIDLE:
        EXPECT_EQ(l.wParam, WPARAM(MSGF_MENU));
        EXPECT_NE(l.lParam, 0) << "the menu's window";
        // Each idle moment once, between the keys.
        if (heard.empty() || heard.back().message != WM_ENTERIDLE)
          heard.push_back({l.message, 0, 0});
        break;
      case WM_ENTERMENULOOP:
      case WM_EXITMENULOOP:
      case WM_INITMENU:
      case WM_INITMENUPOPUP:
      case WM_UNINITMENUPOPUP:
      case WM_MENUSELECT:
      case WM_COMMAND:
        heard.push_back({l.message, l.wParam, l.message == WM_INITMENUPOPUP ? 0 : l.lParam});
        break;
    }
  }
  const std::vector<Heard> expected = {
      {WM_ENTERMENULOOP, TRUE, 0},
      {WM_INITMENU, WPARAM(m), 0},
      {WM_INITMENUPOPUP, WPARAM(m), 0},
      {WM_ENTERIDLE, 0, 0},
      {WM_MENUSELECT, MAKEWPARAM(kFirst, MF_HILITE), m},
      {WM_ENTERIDLE, 0, 0},
      {WM_MENUSELECT, MAKEWPARAM(kSecond, MF_HILITE), m},
      {WM_ENTERIDLE, 0, 0},
      {WM_UNINITMENUPOPUP, WPARAM(m), 0},
      {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0},
      {WM_EXITMENULOOP, TRUE, 0},
      {WM_COMMAND, kSecond, 0},
  };
  EXPECT_EQ(heard.size(), expected.size());
  for (size_t i = 0; i < std::min(heard.size(), expected.size()); ++i) {
    EXPECT_EQ(heard[i].message, expected[i].message) << "message " << i;
    EXPECT_EQ(heard[i].wParam, expected[i].wParam) << "message " << i;
    EXPECT_EQ(heard[i].lParam, expected[i].lParam) << "message " << i;
  }
  DestroyMenu(menu);
}

TEST_F(MenuTest, OwnerDrawnEntryIsMeasuredFirstThenDrawnAsTheHighlightMoves) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, kFirst, "Text");
  AppendMenu(menu, MF_OWNERDRAW, kSecond, reinterpret_cast<LPCSTR>(uintptr_t(0xBEEF)));
  struct Seen {
    UINT message;
    UINT action, state;
    RECT rect;
    bool menu_shown;
  };
  std::vector<Seen> seen;
  hook = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (h != owner_) return std::nullopt;
    bool shown = headless::open_menu().has_value();
    if (m == WM_INITMENUPOPUP) {
      EXPECT_EQ(reinterpret_cast<HMENU>(w), menu);
      seen.push_back({m, 0, 0, {}, shown});
    } else if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      EXPECT_EQ(w, 0u);
      EXPECT_EQ(mis->CtlType, UINT(ODT_MENU));
      EXPECT_EQ(mis->itemID, kSecond);
      EXPECT_EQ(mis->itemData, 0xBEEFu);
      mis->itemWidth = 96;
      mis->itemHeight = 32;
      seen.push_back({m, 0, 0, {}, shown});
      return TRUE;
    } else if (m == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      EXPECT_EQ(dis->CtlType, UINT(ODT_MENU));
      EXPECT_EQ(dis->itemID, kSecond);
      EXPECT_EQ(dis->itemData, 0xBEEFu);
      // Draw the entry: red selected, green not.
      HBRUSH b =
          CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 255, 0));
      FillRect(dis->hDC, &dis->rcItem, b);
      DeleteObject(b);
      seen.push_back({m, dis->itemAction, dis->itemState, dis->rcItem, shown});
      return TRUE;
    }
    return std::nullopt;
  };
  std::optional<menus::OpenMenu> open;
  uint32_t unselected = 0, selected = 0;
  auto pixel = [&] {
    POINT p = entry_centre(1);
    return headless::screen_pixel(p.x, p.y);
  };
  std::vector<WPARAM> commands =
      track(menu, TPM_LEFTBUTTON,
            {[&] {
               open = menus::open_menu();
               unselected = pixel();
             },
             key(VK_DOWN), key(VK_DOWN), [&] { selected = pixel(); }, key(VK_UP), key(VK_RETURN)});
  hook = nullptr;
  EXPECT_EQ(commands, std::vector<WPARAM>{kFirst});
  ASSERT_TRUE(open);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].message, UINT(WM_INITMENUPOPUP));
  EXPECT_EQ(seen[1].message, UINT(WM_MEASUREITEM));
  EXPECT_FALSE(seen[1].menu_shown) << "measured before the menu is shown";
  EXPECT_EQ(seen[2].message, UINT(WM_DRAWITEM));
  EXPECT_EQ(seen[2].action, UINT(ODA_DRAWENTIRE));
  EXPECT_EQ(seen[2].state, 0u);
  EXPECT_EQ(seen[3].action, UINT(ODA_SELECT));
  EXPECT_EQ(seen[3].state, UINT(ODS_SELECTED));
  EXPECT_EQ(seen[4].action, UINT(ODA_SELECT));
  EXPECT_EQ(seen[4].state, 0u);
  // The entry is the measured size plus the check-mark column on each side,
  // in the menu window's coordinates.
  RECT r = seen[2].rect;
  EXPECT_EQ(r.right - r.left, 96 + 2 * menus::kCheckWidth);
  EXPECT_EQ(r.bottom - r.top, 32);
  EXPECT_EQ(r.left + open->frame.left, open->entries[1].left);
  EXPECT_EQ(r.top + open->frame.top, open->entries[1].top);
  EXPECT_EQ(unselected, 0x00FF00u);
  EXPECT_EQ(selected, 0xFF0000u);
  DestroyMenu(menu);
}

TEST_F(MenuTest, TextEntriesShowTheirColumnsAndTheHighlight) {
  HMENU menu = make_menu();
  std::optional<menus::OpenMenu> open;
  std::vector<uint32_t> pixels;
  track(menu, TPM_LEFTBUTTON,
        {key(VK_DOWN),
         [&] {
           open = menus::open_menu();
           pixels = headless::open_menu()->pixels;
         },
         key(VK_ESCAPE)});
  ASSERT_TRUE(open);
  int width = open->frame.right - open->frame.left;
  auto at = [&](int x, int y) { return pixels[size_t(y) * width + x] & 0xFFFFFF; };
  // The raised frame: light above and left, dark below and right.
  int height = open->frame.bottom - open->frame.top;
  EXPECT_EQ(at(0, 0), GetSysColor(COLOR_BTNFACE) == RGB(192, 192, 192) ? 0xC0C0C0u : 0u);
  EXPECT_EQ(at(width - 1, height - 1), 0u);
  EXPECT_EQ(at(width - 2, height / 2), 0x808080u);
  // The highlighted first entry, navy with light text; the others white
  // with dark text, the grayed one gray. Text starts after the check-mark
  // column, and the text after the tab ends at the right margin.
  struct Ink {
    int left = 1 << 20, right = -1;
    bool dark = false, gray = false, light = false;
  };
  auto ink_of = [&](const RECT& e, uint32_t background) {
    Ink ink;
    for (int y = e.top - open->frame.top; y < e.bottom - open->frame.top; ++y)
      for (int x = e.left - open->frame.left; x < e.right - open->frame.left; ++x) {
        uint32_t c = at(x, y);
        if (c == background) continue;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.dark = ink.dark || c == 0u;
        ink.gray = ink.gray || c == 0x808080u;
        ink.light = ink.light || c == 0xFFFFFFu;
      }
    return ink;
  };
  const std::vector<RECT>& e = open->entries;
  EXPECT_EQ(at(e[0].left - open->frame.left, e[0].top - open->frame.top), 0x000080u);
  Ink first = ink_of(e[0], 0x000080u);
  EXPECT_TRUE(first.light);
  EXPECT_GE(first.left, menus::kFrame + menus::kCheckWidth);
  EXPECT_LE(first.right, width - menus::kFrame - menus::kCheckWidth);
  EXPECT_GE(first.right, width - menus::kFrame - menus::kCheckWidth - 3)
      << "the text after the tab is right-aligned";
  Ink second = ink_of(e[2], 0xFFFFFFu);
  EXPECT_TRUE(second.dark);
  EXPECT_GE(second.left, menus::kFrame + menus::kCheckWidth);
  Ink grayed = ink_of(e[3], 0xFFFFFFu);
  EXPECT_TRUE(grayed.gray);
  EXPECT_FALSE(grayed.dark);
  // The separator: an etched line across the menu.
  int mid = (e[1].top + e[1].bottom) / 2 - open->frame.top - 1;
  EXPECT_EQ(at(width / 2, mid), 0x808080u);
  EXPECT_EQ(at(width / 2, mid - 2), 0xFFFFFFu);
  DestroyMenu(menu);
}

TEST_F(MenuTest, TimersAndPaintsGoOnWhileTheMenuIsUp) {
  HWND other = popup(600, 400, 50, 50, WS_POPUP, nullptr, "White");
  ShowWindow(other, SW_SHOWNOACTIVATE);
  drain();
  log.clear();
  SetTimer(owner_, 1, 100, nullptr);
  hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == owner_ && m == WM_TIMER) InvalidateRect(other, nullptr, TRUE);
    return std::nullopt;
  };
  HMENU menu = make_menu();
  uint64_t start = headless::now_ms();
  track(menu, TPM_RIGHTBUTTON,
        {nothing(), nothing(), nothing(), nothing(), nothing(), key(VK_ESCAPE)});
  hook = nullptr;
  EXPECT_GE(count(owner_, WM_TIMER), 4);
  EXPECT_GE(count(other, WM_PAINT), 4);
  EXPECT_GE(headless::now_ms() - start, 400u);
  KillTimer(owner_, 1);
  DestroyMenu(menu);
}

TEST_F(MenuTest, TheMenuTakesThePointerInsideAClipAlreadySet) {
  RECT clip{2, 2, 1022, 766};
  ClipCursor(&clip);
  HMENU menu = make_menu();
  display::NativeId grab = 0, keys = 0;
  display::PointerState pointer;
  track(menu, TPM_RIGHTBUTTON,
        {[&] {
           grab = headless::grab_window();
           keys = headless::keyboard_grab_window();
           headless::move_pointer(0, 1000);
           pointer = headless::pointer();
         },
         key(VK_ESCAPE)});
  std::optional<headless::WindowInfo> none = headless::open_menu();
  EXPECT_FALSE(none);
  EXPECT_NE(grab, 0u);
  EXPECT_EQ(grab, keys) << "the menu window has the pointer and the keys";
  EXPECT_EQ(pointer.x, 2);
  EXPECT_EQ(pointer.y, 765);
  // The clip outlives the menu; the capture does not.
  ASSERT_TRUE(headless::confine_rect());
  EXPECT_EQ(headless::confine_rect()->x, 2);
  EXPECT_EQ(GetCapture(), nullptr);
  ClipCursor(nullptr);
  EXPECT_FALSE(headless::confine_rect());
  EXPECT_EQ(headless::grab_window(), 0u);
  DestroyMenu(menu);
}

TEST_F(MenuTest, ACaptureHeldBeforeTheMenuIsNotGivenBack) {
  SetCapture(owner_);
  HMENU menu = make_menu();
  track(menu, TPM_LEFTBUTTON, {key(VK_ESCAPE)});
  EXPECT_EQ(GetCapture(), nullptr);
  // The owner hears the pointer only where it is, as before the press.
  headless::move_pointer(500, 500);
  headless::move_pointer(110, 110);
  drain();
  EXPECT_EQ(count(owner_, WM_MOUSEMOVE), 1);
  DestroyMenu(menu);
}

TEST_F(MenuTest, WhatTheOwnerDoesMeanwhileEndsTheMenuCleanly) {
  HMENU menu = make_menu();
  // Tracking is one at a time, and a tracked menu is not destroyed under it.
  BOOL nested = TRUE, destroyed = TRUE, appended = TRUE;
  track(menu, TPM_LEFTBUTTON,
        {[&] {
           nested = TrackPopupMenu(menu, 0, 0, 0, 0, owner_, nullptr);
           destroyed = DestroyMenu(menu);
           appended = AppendMenu(menu, MF_STRING, 1, "late");
         },
         key(VK_ESCAPE)});
  EXPECT_FALSE(nested);
  EXPECT_FALSE(destroyed);
  EXPECT_FALSE(appended);
  EXPECT_EQ(GetMenuItemCount(menu), 5);

  // A quit message ends the menu and waits for the loop outside.
  {
    Script script({[] { PostQuitMessage(3); }});
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 200, 150, 0, owner_, nullptr));
  }
  EXPECT_FALSE(menus::open_menu());
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);

  // The owner destroyed from a timer while a command was on its way.
  SetTimer(owner_, 1, 50, nullptr);
  hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == owner_ && m == WM_TIMER) DestroyWindow(owner_);
    return std::nullopt;
  };
  {
    Script script({nothing(), nothing(), nothing()});
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 200, 150, 0, owner_, nullptr));
  }
  hook = nullptr;
  EXPECT_FALSE(IsWindow(owner_));
  EXPECT_FALSE(menus::open_menu());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(headless::keyboard_grab_window(), 0u);
  EXPECT_TRUE(DestroyMenu(menu)) << "the menu is free again";
  HMENU another = make_menu();
  EXPECT_FALSE(TrackPopupMenu(another, 0, 0, 0, 0, owner_, nullptr)) << "no owner";
  DestroyMenu(another);
}

TEST_F(MenuTest, ManyOpeningsLeaveNothingBehind) {
  auto counts = [] {
    std::vector<size_t> c;
    for (core::Kind k : {core::Kind::window, core::Kind::menu, core::Kind::dc, core::Kind::brush,
                         core::Kind::bitmap, core::Kind::font, core::Kind::timer})
      c.push_back(diag::live_objects(k));
    c.push_back(headless::live_windows());
    return c;
  };
  std::vector<size_t> before = counts();
  for (int i = 0; i < 200; ++i) {
    HMENU menu = make_menu();
    track(menu, i % 2 ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON,
          {move_to_entry(i % 5), i % 3 ? key(VK_ESCAPE) : key(VK_RETURN), key(VK_ESCAPE)});
    DestroyMenu(menu);
  }
  EXPECT_EQ(counts(), before);
}

}  // namespace
