// The message loop: the order in which messages are taken, timers that
// never pile up, the timer table's limit, nested loops and windows that go
// away in the middle of their own messages.
#include "tests/unit/user_fixture.h"

using namespace usertest;

namespace {

using QueueTest = UserTest;

TEST_F(QueueTest, TakesPostedThenInputThenPaintThenTimer) {
  HWND w = popup(10, 10, 32, 32);
  ShowWindow(w, SW_SHOWNOACTIVATE);  // the first show asks for a paint
  SetTimer(w, 1, 50, nullptr);
  headless::advance_clock(60);     // the timer is due
  headless::move_pointer(20, 20);  // input for the window
  PostMessage(w, WM_USER, 0, 0);

  std::vector<UINT> order;
  MSG msg;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    order.push_back(msg.message);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "message " << msg.message;
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND w = popup(0, 0, 10, 10);
  PostQuitMessage(3);
  PostMessage(w, WM_USER + 1, 0, 0);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, UINT(WM_USER + 1));
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, WPARAM(3));
}

TEST_F(QueueTest, TimerTicksDoNotPileUpWhileBusy) {
  HWND w = popup(0, 0, 10, 10);
  ASSERT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
  headless::advance_clock(10'000);  // a long busy stretch: a hundred intervals
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_TIMER));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "a second tick was queued";

  // From then on ticks come one interval apart, and the loop sleeps until
  // each is due instead of looking again and again.
  int idle_calls = 0;
  headless::set_idle_hook([&] { ++idle_calls; });
  uint64_t previous = headless::now_ms();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(headless::now_ms() - previous, 100u);
    previous = headless::now_ms();
  }
  EXPECT_EQ(idle_calls, 5);
}

TEST_F(QueueTest, TimerTableRefusesBeyondItsLimit) {
  HWND w = popup(0, 0, 10, 10);
  UINT made = 0;
  for (UINT id = 1; id <= 64 && SetTimer(w, id, 100, nullptr) == id; ++id) made = id;
  EXPECT_EQ(made, 32u);
  EXPECT_EQ(diag::live_objects(core::Kind::timer), 32u);
  EXPECT_EQ(SetTimer(w, 1, 200, nullptr), 1u) << "replacing a timer needs no new slot";
  EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 0u);
  ASSERT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  EXPECT_EQ(SetTimer(w, 99, 100, nullptr), 99u);
  DestroyWindow(w);
  EXPECT_EQ(diag::live_objects(core::Kind::timer), 0u) << "a window's timers die with it";
}

std::vector<DWORD> proc_ticks;
void CALLBACK tick_proc(HWND, UINT message, UINT_PTR id, DWORD) {
  if (message == WM_TIMER) proc_ticks.push_back(id);
}

TEST_F(QueueTest, TimerProcedureIsCalledOnlyForItsOwnTimer) {
  HWND w = popup(0, 0, 10, 10);
  SetTimer(w, 4, 20, tick_proc);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  DispatchMessage(&msg);
  EXPECT_EQ(proc_ticks, std::vector<DWORD>{4});
  EXPECT_EQ(count(w, WM_TIMER), 0) << "a tick with a procedure does not reach the window";

  // A WM_TIMER posted with an address in lParam calls nothing.
  PostMessage(w, WM_TIMER, 4, reinterpret_cast<LPARAM>(&tick_proc) + 1);
  PostMessage(w, WM_TIMER, 9, reinterpret_cast<LPARAM>(&tick_proc));
  drain(2);
  EXPECT_EQ(proc_ticks.size(), 1u);
}

// A procedure that runs a modal loop of its own in the middle of a message,
// as dialogs and menus do: the same window must get its ticks and paints
// inside it.
TEST_F(QueueTest, NestedLoopReentersTheProcedureForTimerAndPaint) {
  HWND w = popup(0, 0, 16, 16);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  drain();
  SetTimer(w, 1, 30, nullptr);
  int depth = 0, nested_ticks = 0, nested_paints = 0;
  hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER && depth > 0) ++nested_ticks;
    if (m == WM_PAINT && depth > 0) ++nested_paints;
    if (m == WM_TIMER && depth > 0 && nested_ticks == 2) InvalidateRect(h, nullptr, TRUE);
    if (m == WM_USER) {
      ++depth;
      MSG msg;
      while (nested_ticks < 4 && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
      --depth;
      return 0;
    }
    return std::nullopt;
  };
  PostMessage(w, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  DispatchMessage(&msg);
  EXPECT_EQ(nested_ticks, 4);
  EXPECT_EQ(nested_paints, 1);
}

TEST_F(QueueTest, WindowDestroyedInsideItsOwnMessageIsSafe) {
  HWND w = popup(0, 0, 16, 16);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  SetTimer(w, 1, 10, nullptr);
  hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER) {
      PostMessage(h, WM_USER, 0, 0);
      DestroyWindow(h);
      // Everything after that is refused quietly.
      SetWindowText(h, "gone");
      InvalidateRect(h, nullptr, TRUE);
      EXPECT_EQ(SetTimer(h, 2, 10, nullptr), 0u);
      EXPECT_FALSE(DestroyWindow(h));
    }
    return std::nullopt;
  };
  MSG msg;
  while (IsWindow(w) && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(count(w, WM_DESTROY), 1);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "message " << msg.message;
  EXPECT_EQ(diag::live_objects(core::Kind::window), 0u);
  EXPECT_EQ(diag::live_objects(core::Kind::timer), 0u);
  EXPECT_EQ(headless::live_windows(), 0u);
}

TEST_F(QueueTest, CreationRefusedByTheProcedureLeavesNothing) {
  hook = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(popup(0, 0, 10, 10), nullptr);
  hook = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE) DestroyWindow(h);
    return std::nullopt;
  };
  EXPECT_EQ(popup(0, 0, 10, 10), nullptr);
  EXPECT_EQ(diag::live_objects(core::Kind::window), 0u);
  EXPECT_EQ(headless::live_windows(), 0u);
}

TEST_F(QueueTest, SendIsDirectAndPostWaitsForTheLoop) {
  HWND w = popup(0, 0, 10, 10);
  log.clear();
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 2), 0);
  EXPECT_EQ(messages_to(w), std::vector<UINT>{WM_USER});
  EXPECT_TRUE(PostMessage(w, WM_USER + 2, 0, 0));
  EXPECT_EQ(log.size(), 1u);
  EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(uintptr_t(0x12345)), WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0);
  drain();
  EXPECT_EQ(count(w, WM_USER + 2), 1);
}

// A display may bring the pointer's position with the wake-up at a timer's
// deadline. A tick reads that one; anything else, even at once after the
// tick, and a tick after the pointer moved, ask the display for the pointer
// as it is.
TEST_F(QueueTest, OnlyTheTickReadsThePointerBroughtWithItsWakeUp) {
  HWND w = popup(0, 0, 10, 10);
  std::vector<std::pair<UINT, POINT>> seen;
  hook = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER || m == WM_USER) {
      POINT p{};
      GetCursorPos(&p);
      seen.push_back({m, p});
      if (m == WM_TIMER) PostMessage(w, WM_USER, 0, 0);
    }
    return std::nullopt;
  };
  headless::move_pointer(5, 6);
  drain();
  ASSERT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
  MSG msg;
  auto next = [&] {
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    DispatchMessage(&msg);
  };
  headless::bring_pointer_at_deadline(40, 41);
  next();  // the tick
  next();  // the message it posted
  headless::bring_pointer_at_deadline(70, 71);
  headless::move_pointer(8, 9);  // news since: what was to come is old
  next();                        // the tick
  next();
  ASSERT_EQ(seen.size(), 4u);
  const std::pair<UINT, POINT> expected[] = {
      {WM_TIMER, {40, 41}}, {WM_USER, {5, 6}}, {WM_TIMER, {8, 9}}, {WM_USER, {8, 9}}};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].first, expected[i].first);
    EXPECT_EQ(seen[i].second.x, expected[i].second.x);
    EXPECT_EQ(seen[i].second.y, expected[i].second.y);
  }
}

TEST_F(QueueTest, CountsReturnToZeroAtTheEnd) {
  HWND a = popup(0, 0, 20, 20);
  HWND b = popup(30, 0, 20, 20, WS_POPUP | WS_VISIBLE, a);
  child(b, 1, 1, 5, 5);
  SetTimer(a, 1, 100, nullptr);
  SetTimer(nullptr, 0, 100, nullptr);
  HDC dc = GetDC(a);  // never released by the program
  ASSERT_NE(dc, nullptr);
  drain();
  kernel::end_program();
  EXPECT_EQ(diag::live_objects(core::Kind::window), 0u);
  EXPECT_EQ(diag::live_objects(core::Kind::timer), 0u);
  EXPECT_EQ(diag::live_objects(core::Kind::dc), 0u);
  EXPECT_EQ(headless::live_windows(), 0u);
  kernel::Startup again;
  std::string error;
  ASSERT_TRUE(kernel::start_program(again, error));  // for TearDown
}

}  // namespace
