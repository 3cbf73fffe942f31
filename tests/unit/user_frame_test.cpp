// The frame the layer draws around a dialog when no window manager does (the
// headless display runs none): drawn exactly where placement counts it, a
// caption that shows the title and whether the dialog is active, a close box
// that ends the dialog as Cancel, and a caption that drags it about the
// screen.
#include "tests/unit/dialog_fixture.h"
#include "tests/unit/user_fixture.h"

using namespace usertest;
using namespace dialogtest;

namespace {

// Each test hands run_dialog a list of steps that work the pointer, the keys and the window calls,
// and copy what they see into locals; the checks on those copies follow once run_dialog has
// returned. Expected places come from GetWindowRect and the system metrics, and are held against
// the headless display's pixels and native window. frame_proc fills the shared vector below, which
// has to be emptied before each dialog whose commands are checked. A dialog that its steps leave
// open is ended with Escape, which arrives as IDCANCEL.
std::vector<WPARAM> commands;

// Notes the command before acting on it, so the one that ends the dialog is recorded too. The
// result is 100 plus the id: Cancel gives 102, which can't be mistaken for a bare id or for the 0
// or -1 of a dialog that failed to start.
INT_PTR CALLBACK frame_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) {
    commands.push_back(wParam);
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
      EndDialog(dialog, 100 + LOWORD(wParam));
      return TRUE;
    }
  }
  return message == WM_INITDIALOG;
}

// A COLORREF has red in its low byte and the display's pixels have it in bits 16 to 23, so the
// outer bytes change places: 0x00332211 becomes 0x00112233.
uint32_t rgb(COLORREF c) {
  return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// Without WS_SYSMENU the caption has no close box, but the Cancel button stays, so Escape still
// ends such a dialog.
Template dialog_template(const char* caption, bool close_box) {
  Template t;
  t.caption = caption;
  if (!close_box) t.style &= ~WS_SYSMENU;
  t.x = 40;
  t.y = 30;
  t.cx = 120;
  t.cy = 60;
  const uint32_t c = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  t.items = {{"BUTTON", "Ok", c | BS_DEFPUSHBUTTON, 10, 40, 40, 14, IDOK},
             {"BUTTON", "Cancel", c | BS_PUSHBUTTON, 70, 40, 40, 14, IDCANCEL}};
  return t;
}

// The parts of the frame, on the screen, as the system metrics place them.
struct Parts {
  RECT window{};  // GetWindowRect
  RECT bar{};     // the caption bar
  POINT close{};  // the middle of the close box, at the bar's right end
};

// Worked out from the window rectangle and the metrics, not from pixels, so a frame drawn
// elsewhere fails the checks. The bar is one pixel shorter than SM_CYCAPTION. With borders of 3
// and a caption of 19, a window at 100,100 whose right edge is 400 has its bar from 103,103 to
// 397,121 and its close point at 388,112.
Parts parts_of(HWND dialog) {
  Parts p;
  GetWindowRect(dialog, &p.window);
  int border = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  p.bar = {p.window.left + border, p.window.top + GetSystemMetrics(SM_CYDLGFRAME),
           p.window.right - border, p.window.top + GetSystemMetrics(SM_CYDLGFRAME) + caption - 1};
  p.close = {p.bar.right - caption / 2, (p.bar.top + p.bar.bottom) / 2};
  return p;
}

// The dialog's presented pixel at a screen point, 0x00RRGGBB.
uint32_t pixel_at(HWND dialog, POINT screen) {
  // The window is looked up by its present title, so this still works after a rename. A found
  // pixel is masked to 24 bits, so the 0xFFFFFFFF given for a missing window equals no real
  // colour.
  std::optional<headless::WindowInfo> info;
  char title[64] = {};
  GetWindowText(dialog, title, sizeof title);
  info = headless::find_window(title);
  if (!info) return 0xFFFFFFFFu;
  return headless::window_pixel(info->id, screen.x - info->frame.x, screen.y - info->frame.y) &
         0xFFFFFFu;
}

// The bounding box of one colour's pixels inside a screen rectangle.
RECT extent_of(HWND dialog, const RECT& area, uint32_t colour) {
  // The box starts inside out, so the first match sets all four sides. Right and bottom lie one
  // past the last match: a single pixel at 5,7 gives 5,7,6,8. With no match left stays greater
  // than right, which callers can test for.
  RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x)
      if (pixel_at(dialog, {x, y}) == colour) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
  return box;
}

class FrameTest : public UserTest {
 protected:
  // The base SetUp goes first, because the owner needs the started program and the "White" class.
  void SetUp() override {
    UserTest::SetUp();
    commands.clear();
    register_template(920, build(dialog_template("Frame", true)));
    register_template(921, build(dialog_template("No close", false)));
    owner = popup(100, 100, 32, 32, WS_POPUP, nullptr, "White");
    ShowWindow(owner, SW_SHOWNOACTIVATE);
  }
  HWND owner = nullptr;
};

TEST_F(FrameTest, TheFrameIsDrawnWhereItIsCountedWithTheTitleCentredInTheCaption) {
  std::optional<headless::WindowInfo> info;
  Parts p;
  RECT client{}, text{}, inactive_text{};
  POINT origin{0, 0};
  uint32_t bar = 0, inactive_bar = 0, corner = 0, edge = 0, face = 0, box = 0;
  std::vector<uint32_t> before_rename, after_rename;
  run_dialog(
      920, owner, frame_proc, "Frame",
      {[&](HWND d) {
         info = headless::find_window("Frame");
         p = parts_of(d);
         GetClientRect(d, &client);
         ClientToScreen(d, &origin);
         bar = pixel_at(d, {p.bar.left + 1, p.bar.top + 1});
         corner = pixel_at(d, {p.window.left, p.window.top});
         edge = pixel_at(d, {p.window.left + 1, p.window.top + 8});
         face = pixel_at(d, {origin.x + 1, origin.y + 1});
         box = pixel_at(d, {p.close.x, p.bar.top + 3});
         // Leaves out a square at the right end, as wide as the bar is high, so that pixels of the
         // close box can't widen the extent found for the title.
         RECT title{p.bar.left, p.bar.top, p.bar.right - (p.bar.bottom - p.bar.top), p.bar.bottom};
         text = extent_of(d, title, rgb(GetSysColor(COLOR_CAPTIONTEXT)));
         // Another window takes the activation: the caption goes quiet.
         HWND other = popup(600, 600, 20, 20, WS_POPUP, nullptr, "White");
         ShowWindow(other, SW_SHOW);
         // No messages are pumped after ShowWindow, so the caption has to be repainted by the time
         // that call returns.
         inactive_bar = pixel_at(d, {p.bar.left + 1, p.bar.top + 1});
         inactive_text = extent_of(d, title, rgb(GetSysColor(COLOR_INACTIVECAPTIONTEXT)));
         DestroyWindow(other);
         // Makes the dialog active again before the next step, which sends it an Escape.
         SetActiveWindow(d);
       },
       [&](HWND d) {
         // One row of pixels through the middle of the bar, taken before and after the rename with
         // no pump between, shows whether SetWindowText itself redraws the caption.
         for (LONG x = p.bar.left; x < p.bar.right; ++x)
           before_rename.push_back(pixel_at(d, {x, (p.bar.top + p.bar.bottom) / 2}));
         SetWindowText(d, "Another title");
         for (LONG x = p.bar.left; x < p.bar.right; ++x)
           after_rename.push_back(pixel_at(d, {x, (p.bar.top + p.bar.bottom) / 2}));
         headless::key(VK_ESCAPE);
       }});
  ASSERT_TRUE(info);
  // The native window is the whole frame, as GetWindowRect says it is.
  EXPECT_EQ(info->frame.x, p.window.left);
  EXPECT_EQ(info->frame.y, p.window.top);
  EXPECT_EQ(info->frame.width, p.window.right - p.window.left);
  EXPECT_EQ(info->frame.height, p.window.bottom - p.window.top);
  // One pixel for each unit of width, which pixel_at relies on when it uses screen offsets
  // unscaled.
  EXPECT_EQ(info->pixels_width, info->frame.width);
  EXPECT_EQ(origin.x - p.window.left, GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(origin.y - p.window.top,
            GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(p.window.right - p.window.left, client.right + 2 * GetSystemMetrics(SM_CXDLGFRAME));

  EXPECT_EQ(corner, rgb(GetSysColor(COLOR_WINDOWFRAME))) << "a dark outline";
  EXPECT_EQ(edge, rgb(GetSysColor(COLOR_BTNHIGHLIGHT))) << "inside it a raised edge";
  EXPECT_EQ(face, rgb(GetSysColor(COLOR_BTNFACE))) << "the client area shows the dialog";
  EXPECT_EQ(bar, rgb(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(inactive_bar, rgb(GetSysColor(COLOR_INACTIVECAPTION)));
  EXPECT_NE(box, bar) << "the close box stands at the caption's right end";

  // The title: inside the bar, centred across it, the same when inactive.
  ASSERT_LT(text.left, text.right) << "no title drawn";
  EXPECT_GE(text.top, p.bar.top);
  EXPECT_LE(text.bottom, p.bar.bottom);
  EXPECT_GE(text.bottom - text.top, 8) << "a title in the system font";
  // Both margins run to the ends of the whole bar, close box included, not just to the part left
  // of the box. Margins of 100 and 98 pass; 100 and 97 don't.
  EXPECT_NEAR(text.left - p.bar.left, p.bar.right - text.right, 2);
  EXPECT_EQ(inactive_text.left, text.left);
  EXPECT_EQ(inactive_text.right, text.right);
  EXPECT_NE(before_rename, after_rename) << "a new title is drawn at once";
}

// All three cases return 102, since Escape ends whatever is still open, so the result alone can't
// tell them apart. What does is the state copied in the last step before the Escape is sent. The
// third case presses where the box would stand if there were one.
TEST_F(FrameTest, TheCloseBoxEndsTheDialogAsCancelOnlyWhenReleasedOnIt) {
  struct Case {
    const char* what;
    uint16_t id;
    const char* caption;
    int move_x;  // where the pointer goes between press and release
    bool ends;
  } cases[] = {{"click on the close box", 920, "Frame", 0, true},
               {"pressed, then left before release", 920, "Frame", -60, false},
               {"no system menu, no close box", 921, "No close", 0, false}};
  for (const Case& c : cases) {
    commands.clear();
    Parts p;
    bool up_after = false;
    std::vector<WPARAM> seen_before_escape;
    int result = run_dialog(c.id, owner, frame_proc, c.caption,
                            {[&](HWND d) {
                               p = parts_of(d);
                               headless::move_pointer(p.close.x, p.close.y);
                               headless::press(1);
                             },
                             [&](HWND) {
                               // A move of -60 takes the pointer along the caption, off the box
                               // but at the same height; 0 releases where it was pressed.
                               headless::move_pointer(p.close.x + c.move_x, p.close.y);
                               headless::release(1);
                             },
                             [&](HWND d) {
                               // If the release has ended the dialog, this handle is no longer a
                               // window and the Escape below adds no second IDCANCEL to commands.
                               up_after = IsWindow(d);
                               seen_before_escape = commands;
                               headless::key(VK_ESCAPE);
                             }});
    EXPECT_EQ(result, 100 + IDCANCEL) << c.what;
    if (c.ends) {
      EXPECT_FALSE(up_after) << c.what << ": ended before the Escape";
      EXPECT_EQ(commands, (std::vector<WPARAM>{IDCANCEL})) << c.what;
      EXPECT_EQ(headless::find_window(c.caption), std::nullopt) << c.what;
    } else {
      EXPECT_TRUE(up_after) << c.what;
      EXPECT_TRUE(seen_before_escape.empty()) << c.what;
    }
    EXPECT_EQ(headless::grab_window(), 0u) << c.what << ": the pointer is let go";
  }
}

TEST_F(FrameTest, DraggingTheCaptionMovesTheDialogAndKeepsItOnTheScreen) {
  struct Case {
    const char* what;
    int dx, dy;
  } cases[] = {{"a short way", 37, 23},
               {"far off the bottom right", 3000, 3000},
               {"far off the top left", -3000, -3000}};
  for (const Case& c : cases) {
    Parts p;
    RECT moved{}, client{};
    POINT origin{0, 0};
    display::NativeId grabbing = 0, native = 0;
    std::optional<headless::WindowInfo> info;
    run_dialog(920, owner, frame_proc, "Frame",
               {[&](HWND d) {
                  p = parts_of(d);
                  // Ten pixels in from the left end keeps the press away from the close box, so it
                  // takes hold of the caption.
                  headless::move_pointer(p.bar.left + 10, p.bar.top + 5);
                  headless::press(1);
                },
                [&](HWND) { headless::move_pointer(p.bar.left + 10 + c.dx, p.bar.top + 5 + c.dy); },
                [&](HWND d) {
                  // Read before the release, because the release gives up the grab; the check
                  // after run_dialog expects 0.
                  grabbing = headless::grab_window();
                  native = headless::find_window("Frame")->id;
                  headless::release(1);
                  GetWindowRect(d, &moved);
                },
                [&](HWND d) {
                  info = headless::find_window("Frame");
                  GetClientRect(d, &client);
                  ClientToScreen(d, &origin);
                  headless::key(VK_ESCAPE);
                }});
    int width = p.window.right - p.window.left, height = p.window.bottom - p.window.top;
    // The dialog moves as far as the pointer did, then is held so that all of it stays on the 1024
    // by 768 screen. For a width of 300 and a left edge of 200, 37 gives 237, 3000 gives 724 and
    // -3000 gives 0.
    int x = std::clamp(int(p.window.left) + c.dx, 0, 1024 - width);
    int y = std::clamp(int(p.window.top) + c.dy, 0, 768 - height);
    EXPECT_EQ(grabbing, native) << c.what << ": the pointer is held while dragging";
    EXPECT_EQ(moved.left, x) << c.what;
    EXPECT_EQ(moved.top, y) << c.what;
    EXPECT_EQ(moved.right - moved.left, width) << c.what;
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frame.x, x) << c.what << ": the native window follows";
    EXPECT_EQ(info->frame.y, y) << c.what;
    // The client origin has to follow as well, or ClientToScreen would still answer for the old
    // place.
    EXPECT_EQ(origin.x, x + GetSystemMetrics(SM_CXDLGFRAME)) << c.what;
    EXPECT_EQ(headless::grab_window(), 0u) << c.what;
  }
}

}  // namespace
