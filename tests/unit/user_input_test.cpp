// Input: mouse messages for the window under the pointer or the capture
// window, double clicks, keys and typed characters, closing by keyboard and
// by the window manager, the cursor clip.
#include "tests/unit/user_fixture.h"

using namespace usertest;

namespace {

using InputTest = UserTest;

// Windows that take the pointer must show opaque pixels: a shaped window is
// hit only where it is opaque.
HWND opaque(int x, int y, int w, int h) {
  return UserTest::popup(x, y, w, h, WS_POPUP, nullptr, "White");
}

const Logged* last(HWND h, UINT message) {
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->hwnd == h && it->message == message) return &*it;
  return nullptr;
}

TEST_F(InputTest, MouseGoesToTheDeepestChildInItsClientCoordinates) {
  HWND top = opaque(100, 100, 50, 50);
  HWND kid = child(top, 10, 10, 20, 20);
  HWND hidden =
      CreateWindow("Recorder", "", WS_CHILD, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
  ShowWindow(top, SW_SHOWNOACTIVATE);
  drain();
  headless::move_pointer(115, 112);
  headless::press(1);
  drain();
  const Logged* down = last(kid, WM_LBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(client_x(down->lParam), 5);
  EXPECT_EQ(client_y(down->lParam), 2);
  EXPECT_EQ(down->wParam & MK_LBUTTON, WPARAM(MK_LBUTTON));
  EXPECT_EQ(count(hidden, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0x8000);
  headless::release(1);
  drain();
  EXPECT_EQ(last(kid, WM_LBUTTONUP)->wParam & MK_LBUTTON, WPARAM(0));
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
  EXPECT_EQ(WindowFromPoint(POINT{115, 112}), kid);
  EXPECT_EQ(WindowFromPoint(POINT{101, 101}), top);
  EXPECT_EQ(WindowFromPoint(POINT{99, 101}), nullptr);
}

TEST_F(InputTest, CaptureTakesTheMouseWhereverThePointerIs) {
  HWND a = opaque(100, 100, 30, 30);
  HWND b = opaque(300, 300, 30, 30);
  ShowWindow(a, SW_SHOWNOACTIVATE);
  ShowWindow(b, SW_SHOWNOACTIVATE);
  drain();
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_NE(headless::grab_window(), 0u);
  headless::move_pointer(310, 305);  // over b
  headless::move_pointer(50, 60);    // over the desktop, left of a
  drain();
  EXPECT_EQ(count(b, WM_MOUSEMOVE), 0);
  const Logged* move = last(a, WM_MOUSEMOVE);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(client_x(move->lParam), -50) << "signed client coordinates";
  EXPECT_EQ(client_y(move->lParam), -40);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(headless::grab_window(), 0u);
  headless::move_pointer(310, 305);
  drain();
  EXPECT_EQ(count(b, WM_MOUSEMOVE), 1);
  // Destroying the capture window ends the capture and the grab.
  SetCapture(b);
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(headless::grab_window(), 0u);
}

// A press with a move and the release that come in before the press is
// handled: the move and the release follow the press to its window, which
// takes the capture on its press as a rule, wherever the pointer went; moves
// after that go where the pointer is again.
TEST_F(InputTest, MovesAndTheReleaseThatComeInWithAPressFollowIt) {
  HWND a = opaque(100, 100, 30, 30);
  HWND b = opaque(300, 300, 30, 30);
  ShowWindow(a, SW_SHOWNOACTIVATE);
  ShowWindow(b, SW_SHOWNOACTIVATE);
  headless::move_pointer(110, 110);
  drain();
  headless::press(1);
  headless::move_pointer(310, 305);  // over b
  headless::release(1);
  drain();
  EXPECT_EQ(count(b, WM_MOUSEMOVE), 0);
  EXPECT_EQ(count(b, WM_LBUTTONUP), 0);
  const Logged* up = last(a, WM_LBUTTONUP);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(client_x(up->lParam), 210);
  EXPECT_EQ(client_y(up->lParam), 205);
  EXPECT_NE(last(a, WM_MOUSEMOVE), nullptr);
  headless::move_pointer(312, 306);
  drain();
  EXPECT_EQ(count(b, WM_MOUSEMOVE), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A window that follows the pointer moves on each WM_MOUSEMOVE; the messages
// queued behind that move are measured from where the window is when they
// are taken, not from where it was when they came in.
TEST_F(InputTest, QueuedMouseMessagesAreMeasuredFromWhereTheWindowIsNow) {
  HWND w = opaque(100, 100, 40, 40);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  drain();
  hook = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (h != w || m != WM_MOUSEMOVE) return std::nullopt;
    POINT p{client_x(l), client_y(l)};
    ClientToScreen(h, &p);
    SetWindowPos(h, nullptr, p.x - 10, p.y - 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return 0;
  };
  headless::move_pointer(110, 110);
  headless::press(1);
  drain();
  SetCapture(w);
  // The move and the release come in together, before the move is handled.
  headless::move_pointer(150, 130);
  headless::release(1);
  drain();
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 140);
  EXPECT_EQ(r.top, 120);
  const Logged* up = last(w, WM_LBUTTONUP);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(client_x(up->lParam), 10);
  EXPECT_EQ(client_y(up->lParam), 10);
  // Looked at without being taken, a message is measured the same way.
  headless::move_pointer(170, 160);
  drain();
  headless::press(1);
  MSG peeked{};
  ASSERT_TRUE(PeekMessage(&peeked, w, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
  EXPECT_EQ(client_x(peeked.lParam), 10);
  EXPECT_EQ(client_y(peeked.lParam), 10);
  EXPECT_EQ(peeked.pt.x, 170);
  EXPECT_EQ(peeked.pt.y, 160);
  ReleaseCapture();
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
  register_class("ClicksWhite", CS_DBLCLKS, WHITE_BRUSH);
  struct Case {
    const char* cls;
    int gap_ms;
    int dx;
    std::vector<UINT> expected;
  } cases[] = {
      {"ClicksWhite", 100, 0, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
      {"White", 100, 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"ClicksWhite", 900, 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},   // too slow
      {"ClicksWhite", 100, 10, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},  // too far
  };
  for (const Case& c : cases) {
    HWND w = popup(0, 0, 40, 40, WS_POPUP, nullptr, c.cls);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    drain();
    headless::move_pointer(10, 10);
    headless::click(1);
    drain();
    headless::advance_clock(uint64_t(c.gap_ms));
    headless::move_pointer(10 + c.dx, 10);
    headless::click(1);
    drain();
    std::vector<UINT> downs;
    for (UINT m : messages_to(w))
      if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) downs.push_back(m);
    EXPECT_EQ(downs, c.expected) << c.cls << " " << c.gap_ms << " " << c.dx;
    DestroyWindow(w);
    headless::advance_clock(1000);
  }
}

TEST_F(InputTest, KeysGoToTheFocusAndTypeCharacters) {
  HWND w = popup(0, 0, 10, 10);
  ShowWindow(w, SW_SHOW);
  drain();
  ASSERT_EQ(GetFocus(), w);
  struct Case {
    unsigned vk;
    const char* text;
    std::vector<WPARAM> chars;
  } cases[] = {
      {'A', "a", {'a'}},
      {'E', "\xc3\xa9", {0xE9}},      // Latin-1 range
      {'E', "\xe2\x82\xac", {0x80}},  // the euro sign's classic code
      {'X', "\xe4\xb8\xad", {'?'}},   // beyond the classic set
      // Bytes that are no UTF-8 are read as Windows-1252, as text is drawn:
      // a lead byte whose next byte does not continue it stands alone, and
      // takes nothing after it with it.
      {'A', "\xc3(", {0xC3, '('}},
      {'A', "\xe2\x82", {0xE2, 0x82}},  // cut short
      {'A', "\x80", {0x80}},
      {VK_LEFT, "", {}},
  };
  for (const Case& c : cases) {
    log.clear();
    headless::key(c.vk, c.text);
    drain();
    std::vector<WPARAM> chars;
    for (const Logged& l : log)
      if (l.message == WM_CHAR) chars.push_back(l.wParam);
    EXPECT_EQ(count(w, WM_KEYDOWN), 1) << c.vk;
    EXPECT_EQ(count(w, WM_KEYUP), 1) << c.vk;
    EXPECT_EQ(chars, c.chars) << c.text;
  }
}

TEST_F(InputTest, AltF4AndTheWindowManagersCloseDestroyTheWindow) {
  HWND a = popup(0, 0, 10, 10);
  ShowWindow(a, SW_SHOW);
  drain();
  headless::key(VK_F4, {}, display::alt);
  drain();
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(count(a, WM_SYSKEYDOWN), 1);
  EXPECT_EQ(count(a, WM_CLOSE), 1);

  HWND b = popup(0, 0, 10, 10);
  SetWindowText(b, "closable");
  ShowWindow(b, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(headless::request_close("closable"));
  drain();
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(count(b, WM_CLOSE), 1);
}

TEST_F(InputTest, DisabledWindowsTakeNoInput) {
  HWND w = opaque(0, 0, 40, 40);
  SetWindowText(w, "off");
  ShowWindow(w, SW_SHOW);
  drain();
  EnableWindow(w, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  headless::move_pointer(10, 10);
  headless::click(1);
  headless::key('A', "a");
  headless::request_close("off");
  drain();
  EXPECT_EQ(count(w, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(count(w, WM_KEYDOWN), 0);
  EXPECT_TRUE(IsWindow(w));
}

TEST_F(InputTest, ClipCursorConfinesThePointer) {
  RECT r{100, 100, 200, 150};
  ClipCursor(&r);
  ASSERT_TRUE(headless::confine_rect());
  EXPECT_EQ(headless::confine_rect()->x, 100);
  EXPECT_EQ(headless::confine_rect()->width, 100);
  RECT back;
  GetClipCursor(&back);
  EXPECT_EQ(back.bottom, 150);
  headless::move_pointer(500, 10);
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 199) << "right and bottom lie outside";
  EXPECT_EQ(p.y, 100);
  SetCursorPos(0, 0);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
  ClipCursor(nullptr);
  EXPECT_FALSE(headless::confine_rect());
  GetClipCursor(&back);
  EXPECT_EQ(back.right, 1024);
  SetCursorPos(5, 6);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 5);
}

// Moves that came in before the clip was taken, still waiting, are told at
// the clip's edge: the pointer is there now, and a window dragged by them
// stays where the clip keeps it.
TEST_F(InputTest, MovesWaitingWhenTheClipIsTakenLieInsideIt) {
  HWND w = opaque(100, 100, 30, 30);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  drain();
  SetCapture(w);
  headless::move_pointer(900, 700);
  RECT r{100, 100, 200, 150};
  ClipCursor(&r);
  drain();
  const Logged* move = last(w, WM_MOUSEMOVE);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(client_x(move->lParam), 99);
  EXPECT_EQ(client_y(move->lParam), 49);
  ClipCursor(nullptr);
  ReleaseCapture();
}

}  // namespace

namespace {

TEST_F(InputTest, DisplayFocusChangesActivateAndDeactivate) {
  HWND w = opaque(0, 0, 20, 20);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  drain();
  ASSERT_EQ(GetActiveWindow(), nullptr);
  display::Event focus;
  focus.kind = display::EventKind::focus_in;
  focus.window = headless::windows().back().id;
  headless::queue_event(focus);
  drain();
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  focus.kind = display::EventKind::focus_out;
  headless::queue_event(focus);
  drain();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(count(w, WM_SETFOCUS), 1);
  EXPECT_EQ(count(w, WM_KILLFOCUS), 1);
}

TEST_F(InputTest, LostDisplayEndsTheProgramWithOneLine) {
  EXPECT_EXIT(
      {
        headless::lose_display();
        drain();
      },
      ::testing::ExitedWithCode(1), "^oglet: lost the connection to the display\n$");
}

}  // namespace
