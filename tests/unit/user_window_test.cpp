// Classes and windows: registration, creation and destruction order, owned
// and child windows, coordinates, the topmost band, showing without
// activation, text and long values.
#include "platform/kernel/instance.h"
#include "tests/unit/user_fixture.h"

using namespace usertest;

namespace {

using WindowTest = UserTest;

TEST_F(WindowTest, ClassNamesAreRegisteredOnceAndFoundWithoutRegardToCase) {
  WNDCLASS wc{};
  wc.lpfnWndProc = recording_proc;
  // The fixture has already registered "Recorder", so this spelling collides with it only if names
  // are compared without regard to case.
  wc.lpszClassName = "rEcOrDeR";
  EXPECT_EQ(RegisterClass(&wc), 0) << "a second class of the same name";
  wc.lpszClassName = "";
  EXPECT_EQ(RegisterClass(&wc), 0);
  // A fresh name leaves the null procedure as the only reason for the refusal.
  wc.lpszClassName = "NoProc";
  wc.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClass(&wc), 0);
  WNDCLASS found{};
  ASSERT_TRUE(GetClassInfo(nullptr, "RECORDER", &found));
  EXPECT_EQ(found.lpfnWndProc, &recording_proc);
  EXPECT_EQ(found.hbrBackground, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(found.hCursor, LoadCursor(nullptr, IDC_ARROW));
  EXPECT_NE(found.hCursor, nullptr);
  EXPECT_FALSE(GetClassInfo(nullptr, "Missing", &found));
  EXPECT_EQ(CreateWindow("Missing", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

TEST_F(WindowTest, CreationSendsNcCreateThenCreateWithTheArguments) {
  int marker = 0;
  std::vector<CREATESTRUCT> seen;
  hook = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_NCCREATE || m == WM_CREATE) {
      // The structure is copied because the pointer in lParam is good only while the message is
      // being handled; the checks on it run after CreateWindow has returned.
      seen.push_back(*reinterpret_cast<CREATESTRUCT*>(l));
      EXPECT_TRUE(IsWindow(h));
      char text[16];
      GetWindowText(h, text, sizeof text);
      EXPECT_STREQ(text, "Hello");
    }
    // No value means the hook does not answer the message itself. A zero answer to WM_NCCREATE
    // would stop the creation.
    return std::nullopt;
  };
  HWND w =
      CreateWindow("Recorder", "Hello", WS_POPUP, 5, 6, 32, 32, nullptr, nullptr, nullptr, &marker);
  ASSERT_NE(w, nullptr);
  // GetWindowText in the hook sends WM_GETTEXT to the same window, so those entries are left out
  // before the order is compared.
  std::vector<UINT> creation;
  for (UINT m : messages_to(w))
    if (m != WM_GETTEXT) creation.push_back(m);
  EXPECT_EQ(creation, (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].lpCreateParams, &marker);
  EXPECT_EQ(seen[1].x, 5);
  EXPECT_EQ(seen[1].cy, 32);
  EXPECT_EQ(seen[1].style, LONG(WS_POPUP));
  EXPECT_FALSE(IsWindowVisible(w)) << "WS_POPUP alone is hidden at creation";
  std::optional<headless::WindowInfo> info = headless::find_window("Hello");
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->visible);
  EXPECT_EQ(info->frame.width, 32);
}

TEST_F(WindowTest, DefaultPositionIsOnTheScreen) {
  // Forty windows are enough to catch a cascade that never wraps: a 300-pixel window must have its
  // top at 468 or less, and steps of 13 pixels would reach 507 by the last one.
  for (int i = 0; i < 40; ++i) {
    HWND w = popup(CW_USEDEFAULT, CW_USEDEFAULT, 300, 300);
    RECT r;
    ASSERT_TRUE(GetWindowRect(w, &r));
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, 1024);
    EXPECT_LE(r.bottom, 768);
  }
}

TEST_F(WindowTest, AbsurdSizesAreBoundedNotAllocated) {
  // The window sits at 0, 0, so the right and bottom edges read below are its width and height.
  HWND w = popup(0, 0, 100000, 100000);
  ASSERT_NE(w, nullptr);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right, 4096);
  // Resizing keeps the same limits as creation: the huge width is cut to 4096 and the negative
  // height becomes 0.
  SetWindowPos(w, nullptr, 0, 0, 1 << 30, -5, SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right, 4096);
  EXPECT_EQ(r.bottom, 0);
}

TEST_F(WindowTest, DestructionTakesOwnedAndChildWindowsInOrder) {
  HWND owner = popup(0, 0, 50, 50);
  HWND owned = popup(60, 0, 50, 50, WS_POPUP, owner);
  HWND kid = child(owner, 1, 1, 10, 10);
  HWND grandkid = child(kid, 1, 1, 5, 5);
  // The timer is never killed by the test, so the timer count below reaches zero only if
  // destroying a window also ends its timers.
  SetTimer(owned, 1, 100, nullptr);
  EXPECT_EQ(GetParent(owned), owner);
  EXPECT_EQ(GetParent(kid), owner);
  log.clear();
  ASSERT_TRUE(DestroyWindow(owner));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Logged& l : log)
    if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) order.push_back({l.hwnd, l.message});
  // The owned window is gone completely before its owner hears anything. Within the owner's tree
  // WM_DESTROY goes from parent to child, and WM_NCDESTROY comes back from the innermost child
  // outwards.
  std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY},    {owned, WM_NCDESTROY},    {owner, WM_DESTROY}, {kid, WM_DESTROY},
      {grandkid, WM_DESTROY}, {grandkid, WM_NCDESTROY}, {kid, WM_NCDESTROY}, {owner, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND h : {owner, owned, kid, grandkid}) EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(diag::live_objects(core::Kind::window), 0u);
  EXPECT_EQ(diag::live_objects(core::Kind::timer), 0u);
  EXPECT_EQ(headless::live_windows(), 0u);
}

TEST_F(WindowTest, PointsConvertThroughNestedChildren) {
  HWND top = popup(100, 50, 200, 200);
  HWND kid = child(top, 10, 20, 100, 100);
  HWND grandkid = child(kid, 3, 4, 50, 50);
  POINT p{1, 1};
  ASSERT_TRUE(ClientToScreen(grandkid, &p));
  // Each level adds its offset: 100 + 10 + 3 + 1 = 114 across and 50 + 20 + 4 + 1 = 75 down.
  EXPECT_EQ(p.x, 114);
  EXPECT_EQ(p.y, 75);
  ASSERT_TRUE(ScreenToClient(kid, &p));
  // The client area of kid starts at 110, 70 on the screen, so 114, 75 becomes 4, 5.
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, 5);
  RECT r;
  ASSERT_TRUE(GetWindowRect(grandkid, &r));
  EXPECT_EQ(r.left, 113);
  // The top edge is 50 + 20 + 4 = 74, and the height of 50 brings the bottom to 124.
  EXPECT_EQ(r.bottom, 124);
  ASSERT_TRUE(GetClientRect(grandkid, &r));
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.left, 0);
  MoveWindow(top, 0, 0, 200, 200, FALSE);
  p = {0, 0};
  ClientToScreen(grandkid, &p);
  EXPECT_EQ(p.x, 13) << "children move with their parent";
  EXPECT_FALSE(ClientToScreen(reinterpret_cast<HWND>(uintptr_t(77)), &p));
}

// The layer's stacking, as the display shows it: bottom to top.
std::vector<std::string> stack_titles() {
  std::vector<std::string> out;
  for (const headless::WindowInfo& w : headless::windows()) out.push_back(w.title);
  return out;
}

TEST_F(WindowTest, TopmostWindowsStayAboveTheOthers) {
  auto make = [](const char* title) {
    HWND h = popup(0, 0, 10, 10);
    SetWindowText(h, title);
    ShowWindow(h, SW_SHOWNOACTIVATE);
    return h;
  };
  HWND a = make("a");
  HWND t = make("t");
  // With these flags the zeros passed as position and size are ignored, so each call below changes
  // the stacking alone.
  constexpr UINT kKeep = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
  SetWindowPos(t, HWND_TOPMOST, 0, 0, 0, 0, kKeep);
  HWND b = make("b");
  // b was shown last, yet it goes only to the top of the ordinary windows, under t.
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"a", "b", "t"}));
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, kKeep);
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"b", "a", "t"}))
      << "HWND_TOP stays in its band";
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, kKeep);
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"b", "a", "t"})) << "no band to leave";
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, kKeep);
  // A window that enters the topmost band goes above those already in it, so b lands over t.
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"a", "t", "b"}));
  SetWindowPos(t, HWND_TOPMOST, 0, 0, 0, 0, kKeep);
  // Asking again for a band the window is already in still raises it to the top of that band.
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"a", "b", "t"}));
  SetWindowPos(t, HWND_NOTOPMOST, 0, 0, 0, 0, kKeep);
  // On leaving the band, t goes to the top of the ordinary windows: above a, but below b, which is
  // still topmost.
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"a", "t", "b"}));
  EXPECT_FALSE(headless::find_window("t")->topmost);
  EXPECT_TRUE(headless::find_window("b")->topmost);
  RECT r;
  GetWindowRect(t, &r);
  EXPECT_EQ(r.right, 10) << "SWP_NOSIZE and SWP_NOMOVE keep the place";
  EXPECT_EQ(GetActiveWindow(), nullptr) << "SWP_NOACTIVATE";

  // An owned window follows its owner into the band, and stays above it.
  HWND owned = popup(0, 0, 5, 5, WS_POPUP, a);
  SetWindowText(owned, "owned");
  ShowWindow(owned, SW_SHOWNOACTIVATE);
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, kKeep);
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"t", "b", "a", "owned"}));
  EXPECT_TRUE(headless::find_window("owned")->topmost);
}

TEST_F(WindowTest, ActivationBringsAWindowToTheTopOfItsBand) {
  auto make = [](const char* title) {
    HWND h = popup(0, 0, 10, 10);
    SetWindowText(h, title);
    ShowWindow(h, SW_SHOWNOACTIVATE);
    return h;
  };
  HWND a = make("a");
  HWND t = make("t");
  SetWindowPos(t, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  make("b");
  HWND owned = popup(0, 0, 5, 5, WS_POPUP, a);
  SetWindowText(owned, "owned");
  ShowWindow(owned, SW_SHOWNOACTIVATE);
  // A hidden window keeps its place in the stack, which is why a is still listed at the bottom.
  ShowWindow(a, SW_HIDE);
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"a", "b", "owned", "t"}));
  SetActiveWindow(owned);
  // Activating the owned window does not pull its owner up: a stays below b.
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"a", "b", "owned", "t"}));
  ShowWindow(a, SW_SHOW);
  // SW_SHOW also activates a, which raises it over b. Its owned window must stay above it, and t
  // keeps its place because it is in the higher band.
  EXPECT_EQ(stack_titles(), (std::vector<std::string>{"b", "a", "owned", "t"}));
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(WindowTest, ShowingWithoutActivationLeavesTheFocusWhereItWas) {
  HWND a = popup(0, 0, 10, 10);
  ShowWindow(a, SW_SHOWNORMAL);
  drain();
  ASSERT_EQ(GetActiveWindow(), a);
  ASSERT_EQ(GetFocus(), a);
  HWND b = popup(20, 0, 10, 10);
  // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
  // false here, and true when b is hidden below.
  EXPECT_FALSE(ShowWindow(b, SW_SHOWNOACTIVATE));
  drain();
  EXPECT_TRUE(IsWindowVisible(b));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(count(b, WM_ACTIVATE), 0);
  EXPECT_EQ(count(b, WM_SETFOCUS), 0);
  // The list runs from bottom to top, so front() is a. It keeps the display's focus although b is
  // stacked above it.
  EXPECT_EQ(headless::focus_window(), headless::windows().front().id);
  EXPECT_TRUE(ShowWindow(b, SW_HIDE));
  EXPECT_FALSE(headless::windows().back().visible);
}

TEST_F(WindowTest, ActivationMovesTheFocusAndTellsBothWindows) {
  HWND a = popup(0, 0, 10, 10);
  HWND b = popup(20, 0, 10, 10);
  ShowWindow(a, SW_SHOW);
  ShowWindow(b, SW_SHOW);
  drain();
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_GE(count(a, WM_KILLFOCUS), 1);
  bool a_told_inactive = false;
  for (const Logged& l : log)
    if (l.hwnd == a && l.message == WM_ACTIVATE && LOWORD(l.wParam) == WA_INACTIVE &&
        reinterpret_cast<HWND>(l.lParam) == b)
      a_told_inactive = true;
  EXPECT_TRUE(a_told_inactive);
  // Destroying the active owned window gives the activation back to its owner.
  HWND box = popup(0, 20, 10, 10, WS_POPUP, a);
  ShowWindow(box, SW_SHOW);
  ASSERT_EQ(GetActiveWindow(), box);
  // The window active before the box was b, so getting a back shows that the owner comes ahead of
  // the previously active window.
  DestroyWindow(box);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(WindowTest, TextIsBytesAndTheTitleIsUtf8) {
  struct Case {
    const char* text;
    const char* title;
  } cases[] = {
      {"Oglet", "Oglet"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // valid UTF-8 stays
      {"caf\xe9", "caf\xc3\xa9"},      // a Windows-1252 byte is read as such
      {"\x80uro",
       "\xe2\x82\xac"
       "uro"},
      {"\xc3(", "\xc3\x83("},  // a broken sequence is bytes
      {"", ""},
  };
  HWND w = popup(0, 0, 10, 10);
  // One window serves all the cases, so each title has to replace the one before it, the last one
  // with nothing.
  for (const Case& c : cases) {
    SetWindowText(w, c.text);
    char back[64];
    // The text comes back byte for byte as it was set; only the title on the display is converted.
    // For "caf\xe9" that is 4 bytes here and 5 in the title.
    EXPECT_EQ(GetWindowText(w, back, sizeof back), int(strlen(c.text)));
    EXPECT_STREQ(back, c.text);
    EXPECT_EQ(headless::windows().back().title, c.title);
  }
  SetWindowText(w, "truncated");
  // Four bytes hold three characters and the terminator. With a size of 0 there is no room even
  // for the terminator, so the result is 0.
  char small[4];
  EXPECT_EQ(GetWindowText(w, small, sizeof small), 3);
  EXPECT_STREQ(small, "tru");
  EXPECT_EQ(GetWindowText(w, small, 0), 0);
}

LRESULT CALLBACK other_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The default handling gives 0 for WM_USER, so 42 can come only from this procedure.
  if (m == WM_USER) return 42;
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowTest, LongValuesAndProcedures) {
  HWND w = popup(0, 0, 10, 10);
  HWND kid = child(w, 0, 0, 5, 5, 123);
  EXPECT_EQ(GetDlgItem(w, 123), kid);
  EXPECT_EQ(GetDlgItem(w, 124), nullptr);
  EXPECT_EQ(GetDlgCtrlID(kid), 123);
  EXPECT_EQ(GetWindowLong(kid, GWL_ID), 123);
  // SetWindowLong returns the value it replaces, which is 0 for user data never set before.
  EXPECT_EQ(SetWindowLong(w, GWL_USERDATA, 99), 0);
  EXPECT_EQ(GetWindowLong(w, GWL_USERDATA), 99);
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE), LONG(WS_POPUP));
  EXPECT_EQ(GetWindowLong(w, 0), 0) << "no extra bytes";

  // GWL_WNDPROC gives a number that CallWindowProc and SetWindowLong take
  // back; numbers it never gave are refused.
  LONG original = GetWindowLong(w, GWL_WNDPROC);
  ASSERT_NE(original, 0);
  // Zero is the answer to a refused number, and the procedure in place must stay as it was, which
  // the read after these two calls checks.
  EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, 0x1234567), 0);
  EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, original + 500), 0);
  EXPECT_EQ(GetWindowLong(w, GWL_WNDPROC), original);
  // The step through uint32_t keeps a LONG with its top bit set from being sign-extended when it
  // is widened to a pointer, so the pointer holds just the 32 bits that were given out.
  auto as_proc = [](LONG v) { return reinterpret_cast<WNDPROC_T>(uintptr_t(uint32_t(v))); };
  log.clear();
  CallWindowProc(as_proc(original), w, WM_USER, 0, 0);
  EXPECT_EQ(count(w, WM_USER), 1);
  EXPECT_EQ(CallWindowProc(as_proc(original + 500), w, WM_USER, 0, 0), 0) << "never handed out";
  // A real function pointer is called as it is, without having been given out by GetWindowLong
  // first.
  EXPECT_EQ(CallWindowProc(other_proc, w, WM_USER, 0, 0), 42);

  EnableWindow(w, FALSE);
  EXPECT_FALSE(IsWindowEnabled(kid)) << "a disabled parent disables its children";
  // EnableWindow returns whether the window was disabled before. The child was never changed
  // itself: its answer follows its parent's state both ways.
  EXPECT_TRUE(EnableWindow(w, TRUE));
  EXPECT_TRUE(IsWindowEnabled(kid));
}

TEST_F(WindowTest, StaleHandlesAreRefusedQuietly) {
  HWND w = popup(0, 0, 10, 10);
  DestroyWindow(w);
  HWND again = popup(0, 0, 10, 10);  // may reuse the slot
  // Even in a reused slot the new window needs a different handle, or every call below would act
  // on it through the old one.
  ASSERT_NE(again, w);
  RECT r;
  POINT p{};
  MSG msg{};
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(GetWindowRect(w, &r));
  EXPECT_FALSE(ShowWindow(w, SW_SHOW));
  EXPECT_FALSE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE));
  EXPECT_FALSE(ScreenToClient(w, &p));
  EXPECT_FALSE(InvalidateRect(w, nullptr, TRUE));
  // The paint structure is null as well, so the call has to give up before it writes anything
  // there.
  EXPECT_EQ(BeginPaint(w, nullptr), nullptr);
  EXPECT_EQ(GetDC(w), nullptr);
  EXPECT_EQ(SetCapture(w), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetFocus(w), nullptr);
  EXPECT_EQ(SetActiveWindow(w), nullptr);
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
  msg.hwnd = w;
  msg.message = WM_USER;
  EXPECT_EQ(DispatchMessage(&msg), 0);
  EXPECT_TRUE(IsWindow(again));
}

TEST_F(WindowTest, SystemMetricsFollowTheScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  headless::set_screen_size(640, 480);
  // The metric is read from the current screen at each call, so a change of size shows at once.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
  for (int m : {SM_CYCAPTION, SM_CXBORDER, SM_CYMENU, SM_CXDLGFRAME, SM_CXVSCROLL, SM_CXDOUBLECLK})
    EXPECT_GT(GetSystemMetrics(m), 0) << m;
}

}  // namespace

// What the window manager groups top-level windows by: the program's name
// and the program's own class; a window of one of the layer's kinds goes
// with the window that owns it, else with the program's name.
TEST_F(WindowTest, TopLevelWindowsCarryTheProgramsNameAndAClassThatGroupsThem) {
  // The name must be set before the windows are created, since they take it at creation. It is
  // cleared before the checks, which still expect "eyes".
  kernel::set_program_name("eyes");
  HWND own = popup(0, 0, 10, 10);
  HWND owned_dialog =
      CreateWindow("#32770", "d", WS_POPUP, 0, 0, 10, 10, own, nullptr, nullptr, nullptr);
  // The owner of this dialog is itself a dialog, so the search has to go on up the chain to own to
  // arrive at "Recorder".
  HWND dialog_of_dialog =
      CreateWindow("#32770", "e", WS_POPUP, 0, 0, 10, 10, owned_dialog, nullptr, nullptr, nullptr);
  // With no owner to follow, the class comes from the program's name with its first letter raised:
  // "eyes" gives "Eyes".
  HWND lone_dialog =
      CreateWindow("#32770", "f", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child_window = child(own, 0, 0, 5, 5);
  kernel::set_program_name("");
  ASSERT_TRUE(own && owned_dialog && dialog_of_dialog && lone_dialog);
  const struct {
    const char* title;
    const char* window_class;
  } cases[] = {{"popup", "Recorder"}, {"d", "Recorder"}, {"e", "Recorder"}, {"f", "Eyes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto info = headless::find_window(c.title);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->program_name, "eyes");
    EXPECT_EQ(info->window_class, c.window_class);
  }
  EXPECT_NE(child_window, nullptr);
  EXPECT_EQ(headless::windows().size(), 4u) << "a child has no window of its own on the display";
}
