// Message boxes: a modal window a user (and a test) can find and answer,
// whose owner is disabled meanwhile while everything else goes on running.
#include <cstdlib>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/controls/look.h"
#include "platform/user/user_internal.h"
#include "tests/unit/user_fixture.h"

using namespace usertest;

namespace {

using MessageBoxTest = UserTest;

// The box's window: the visible top-level window with the caption as its
// title, found under its caption strip.
HWND find_box(const char* caption) {
  for (const headless::WindowInfo& info : headless::windows())
    if (info.visible && info.title == caption)
      return WindowFromPoint(POINT{info.frame.x + 2, info.frame.y + 2});
  return nullptr;
}

// Runs MessageBox; the action answers it once the box is up, after the
// loop has waited `waits` times with the box on the screen.
int answer_box(HWND owner, UINT type, std::function<void(HWND box)> action, int waits = 0) {
  bool done = false;
  headless::set_idle_hook([&] {
    if (done) return;
    if (HWND box = find_box("Caption")) {
      if (waits-- > 0) return;
      done = true;
      action(box);
    }
  });
  int result = MessageBox(owner, "Line one\nLine two", "Caption", type);
  headless::set_idle_hook({});
  return result;
}

void click_button(HWND box, int id) {
  RECT r;
  ASSERT_TRUE(GetWindowRect(GetDlgItem(box, id), &r));
  headless::move_pointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  headless::click(1);
}

TEST_F(MessageBoxTest, BoxShowsItsTextAndButtonsAndAnswersAClick) {
  HWND owner = popup(0, 0, 32, 32);
  ShowWindow(owner, SW_SHOWNOACTIVATE);
  SetTimer(owner, 1, 50, nullptr);
  bool owner_disabled = false;
  int result = answer_box(
      owner, MB_OK | MB_ICONEXCLAMATION,
      [&](HWND box) {
        char text[64];
        GetWindowText(box, text, sizeof text);
        EXPECT_STREQ(text, "Caption");
        GetWindowText(GetDlgItem(box, 0xFFFF), text, sizeof text);
        EXPECT_STREQ(text, "Line one\nLine two");
        GetWindowText(GetDlgItem(box, IDOK), text, sizeof text);
        EXPECT_STREQ(text, "OK");
        EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
        EXPECT_EQ(GetParent(box), owner);
        owner_disabled = !IsWindowEnabled(owner);
        RECT r;
        GetWindowRect(box, &r);
        EXPECT_EQ((r.left + r.right) / 2, 512) << "centred";
        EXPECT_EQ((r.top + r.bottom) / 2, 384);
        // The text is drawn: dark pixels where the first line stands.
        RECT t;
        GetWindowRect(GetDlgItem(box, 0xFFFF), &t);
        int ink = 0;
        for (int y = t.top; y < t.top + 12; ++y)
          for (int x = t.left; x < t.left + 48; ++x)
            ink += (headless::screen_pixel(x, y) & 0xFF) < 96;
        EXPECT_GT(ink, 20);
        click_button(box, IDOK);
      },
      3);  // the owner's ticks go on while the box is up
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(owner_disabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_GE(count(owner, WM_TIMER), 1) << "the nested loop dispatches the owner's ticks";
  EXPECT_EQ(headless::find_window("Caption"), std::nullopt) << "the box is gone";
  EXPECT_EQ(diag::live_objects(core::Kind::window), 1u);
}

TEST_F(MessageBoxTest, KeysAndCloseAnswerByTheBoxsButtons) {
  struct Case {
    UINT type;
    std::vector<unsigned> keys;
    bool close;
    int expected;
  } cases[] = {
      {MB_OK, {VK_RETURN}, false, IDOK},
      {MB_OK, {VK_ESCAPE}, false, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, false, IDCANCEL},
      {MB_OKCANCEL, {VK_RIGHT, VK_RETURN}, false, IDCANCEL},
      {MB_OKCANCEL, {}, true, IDCANCEL},
      {MB_YESNO, {VK_RETURN}, false, IDYES},
      {MB_YESNO, {VK_ESCAPE, VK_TAB, VK_RETURN}, false, IDNO},  // Escape: no Cancel here
      {MB_YESNO, {VK_SPACE}, false, IDYES},
  };
  for (const Case& c : cases) {
    int result = answer_box(nullptr, c.type, [&](HWND) {
      for (unsigned k : c.keys) headless::key(k);
      if (c.close) headless::request_close("Caption");
    });
    EXPECT_EQ(result, c.expected) << "type " << c.type << " keys " << c.keys.size();
  }
  EXPECT_EQ(diag::live_objects(core::Kind::window), 0u);
}

// The idle hook acts behind the loop's back; a timer makes the loop look
// again after it.
TEST_F(MessageBoxTest, QuitDuringTheBoxEndsItAndReachesTheOuterLoop) {
  SetTimer(nullptr, 0, 20, nullptr);
  int result = answer_box(nullptr, MB_OKCANCEL, [](HWND) { PostQuitMessage(5); });
  EXPECT_EQ(result, IDCANCEL);
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, WPARAM(5));
}

// As when a program cannot start its timer: the box is owned by a window
// that was never shown, and answering it must not show that window.
TEST_F(MessageBoxTest, BoxOwnedByAHiddenWindowLeavesItHidden) {
  HWND owner = popup(0, 0, 32, 32);
  SetWindowText(owner, "Caption");  // the same title as the box
  int result =
      answer_box(owner, MB_OK | MB_ICONEXCLAMATION, [](HWND) { headless::key(VK_RETURN); });
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(IsWindowVisible(owner));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(headless::windows().size(), 1u);
  EXPECT_FALSE(headless::windows().front().visible);
  EXPECT_EQ(headless::windows().front().presents, 0u);
}

TEST_F(MessageBoxTest, OwnerDestroyedUnderTheBoxEndsIt) {
  HWND owner = popup(0, 0, 32, 32);
  ShowWindow(owner, SW_SHOWNOACTIVATE);
  SetTimer(nullptr, 0, 20, nullptr);
  int result = answer_box(owner, MB_OKCANCEL, [&](HWND) { DestroyWindow(owner); });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(diag::live_objects(core::Kind::window), 0u);
}

}  // namespace

namespace {

// The icon the type names stands left of the text, drawn as the system's
// icon over the box's face, with the text a margin to its right and level
// with its middle; a box of no icon has its text at the left margin.
TEST_F(MessageBoxTest, TheTypesIconStandsLeftOfTheText) {
  struct Case {
    UINT type;
    LPCSTR icon;  // null: none
  };
  const Case cases[] = {{MB_OK, nullptr},
                        {MB_OK | MB_ICONHAND, IDI_HAND},
                        {MB_OKCANCEL | MB_ICONQUESTION, IDI_QUESTION},
                        {MB_OK | MB_ICONEXCLAMATION, IDI_EXCLAMATION},
                        {MB_YESNO | MB_ICONASTERISK, IDI_ASTERISK}};
  const COLORREF face = user::look::colour(user::look::Colour::face);
  const uint32_t face_rgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  SetTimer(nullptr, 0, 20, nullptr);  // the loop has something to wait for
  const size_t icons_before = diag::live_objects(core::Kind::icon);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    RECT client{}, icon_rect{}, text_rect{};
    bool has_icon = false;
    std::vector<uint32_t> shown;
    answer_box(nullptr, c.type, [&](HWND box) {
      POINT origin{0, 0};
      ClientToScreen(box, &origin);
      client.left = origin.x;
      GetWindowRect(GetDlgItem(box, 0xFFFF), &text_rect);
      HWND icon = GetDlgItem(box, 0xFFFE);
      has_icon = icon != nullptr;
      if (icon) {
        GetWindowRect(icon, &icon_rect);
        for (int y = icon_rect.top; y < icon_rect.bottom; ++y)
          for (int x = icon_rect.left; x < icon_rect.right; ++x)
            shown.push_back(headless::screen_pixel(x, y) & 0xFFFFFF);
      }
      PostMessage(box, WM_COMMAND, c.type & MB_YESNO ? IDYES : IDOK, 0);
    });
    EXPECT_EQ(has_icon, c.icon != nullptr);
    if (!c.icon) {
      EXPECT_EQ(text_rect.left - client.left, 12) << "the text at the margin";
      continue;
    }
    EXPECT_EQ(icon_rect.left - client.left, 12);
    EXPECT_EQ(text_rect.left, icon_rect.right + 12) << "the text a margin right of the icon";
    EXPECT_LE(std::abs((text_rect.top + text_rect.bottom) - (icon_rect.top + icon_rect.bottom)), 1)
        << "level with its middle";
    HICON icon = LoadIcon(nullptr, c.icon);
    const gdi::IconImage* image = gdi::icon_image(icon);
    ASSERT_NE(image, nullptr);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 32 * 32; ++i)
      expected.push_back(image->and_mask[i] ? face_rgb : image->xor_rgb[i] & 0xFFFFFF);
    EXPECT_EQ(shown, expected) << "the system's icon over the box's face";
    DestroyIcon(icon);
  }
  EXPECT_EQ(diag::live_objects(core::Kind::icon), icons_before) << "each box's icon went with it";
}

TEST_F(MessageBoxTest, LongTextWrapsInsideTheScreen) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "word" + std::to_string(i) + " ";
  SetTimer(nullptr, 0, 20, nullptr);
  RECT box_rect{}, text_rect{};
  std::string held;
  headless::set_idle_hook([&] {
    if (HWND box = find_box("Long")) {
      GetWindowRect(box, &box_rect);
      GetWindowRect(GetDlgItem(box, 0xFFFF), &text_rect);
      char buffer[1024];
      GetWindowText(GetDlgItem(box, 0xFFFF), buffer, sizeof buffer);
      held = buffer;
      PostMessage(box, WM_COMMAND, IDOK, 0);
    }
  });
  EXPECT_EQ(MessageBox(nullptr, text.c_str(), "Long", MB_OK), IDOK);
  headless::set_idle_hook({});
  EXPECT_EQ(held, text) << "the text is kept as it was given";
  EXPECT_GE(box_rect.left, 0);
  EXPECT_LE(box_rect.right, 1024);
  EXPECT_LE(box_rect.right - box_rect.left, 560);
  EXPECT_GE(text_rect.bottom - text_rect.top, 4 * 12) << "several lines";
}

}  // namespace
