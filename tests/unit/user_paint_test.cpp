// Painting: the erase through the class brush, the transparent icon
// background, child windows drawing into their top-level window, and
// presenting only what changed.
#include "tests/unit/user_fixture.h"

using namespace usertest;

namespace {

using PaintTest = UserTest;

// Alpha byte of an opaque pixel, OR-ed with 0xRRGGBB. A window's own pixels are compared with
// their alpha, while screen_pixel() results are compared as plain colours, such as 0x0000FF.
constexpr uint32_t kOpaque = 0xFF000000u;

// Paints the window once through the loop, with the procedure's own paint.
void paint_now(HWND w, std::function<void(HDC, const PAINTSTRUCT&)> draw) {
  // The lambda holds w and draw by reference, so it is valid only during this call. Messages other
  // than w's WM_PAINT give nullopt, which leaves them to the fixture's procedure.
  hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT || h != w) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    draw(dc, ps);
    EndPaint(h, &ps);
    return 0;
  };
  // UpdateWindow sends WM_PAINT straight to the procedure and returns after it, so draw may write
  // to the caller's locals. With no update region pending nothing is sent and draw does not run,
  // which is why callers invalidate before a second paint.
  UpdateWindow(w);
  hook = nullptr;
}

// As with FillRect, r and b are exclusive: fill(dc, 2, 2, 4, 4, c) covers the four pixels from (2,
// 2) to (3, 3).
void fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  RECT rect{l, t, r, b};
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The handle is ignored and the last window listed is returned, so the window under test has to be
// the last one. The result is a snapshot by value; call again after each paint.
headless::WindowInfo shown(HWND) { return headless::windows().back(); }

// With a class brush BeginPaint does the erase and reports fErase FALSE. Without one it reports
// TRUE, leaving the erase to the program, and the pixel stays 0, transparent.
TEST_F(PaintTest, EraseUsesTheClassBrushAndNullBrushPaintsNothing) {
  struct Case {
    const char* cls;
    uint32_t pixel;
    BOOL fErase;
  } cases[] = {{"White", kOpaque | 0xFFFFFF, FALSE}, {"Recorder", 0, TRUE}};
  for (const Case& c : cases) {
    HWND w = popup(0, 0, 8, 8, WS_POPUP, nullptr, c.cls);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    // Neither TRUE nor FALSE, so the comparison also fails if the paint never ran.
    BOOL erase_flag = -1;
    paint_now(w, [&](HDC, const PAINTSTRUCT& ps) { erase_flag = ps.fErase; });
    EXPECT_EQ(erase_flag, c.fErase) << c.cls;
    headless::WindowInfo info = shown(w);
    ASSERT_EQ(info.pixels.size(), 64u);
    // Index 27 is 3 * 8 + 3, the pixel at (3, 3) of the 8 by 8 window.
    EXPECT_EQ(info.pixels[27], c.pixel) << c.cls;
    DestroyWindow(w);
  }
}

// The window is first painted solid red, so the zero alpha seen later proves that the icon erase
// cleared old pixels and did not merely leave untouched ones.
TEST_F(PaintTest, IconEraseLeavesTheWindowTransparentWhereNothingIsDrawn) {
  HWND w = popup(40, 40, 8, 8);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  paint_now(w, [](HDC dc, const PAINTSTRUCT&) { fill(dc, 0, 0, 8, 8, RGB(255, 0, 0)); });
  ASSERT_EQ(shown(w).pixels[0], kOpaque | 0xFF0000);
  InvalidateRect(w, nullptr, TRUE);
  paint_now(w, [&](HDC dc, const PAINTSTRUCT&) {
    EXPECT_EQ(DefWindowProc(w, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    fill(dc, 2, 2, 4, 4, RGB(0, 0, 255));
  });
  headless::WindowInfo info = shown(w);
  EXPECT_EQ(info.pixels[0] >> 24, 0u) << "the desktop shows through";
  EXPECT_EQ(info.pixels[2 * 8 + 2], kOpaque | 0x0000FF);
  // Screen (40, 40) is the window's (0, 0), where the desktop's colour is expected; (42, 42) is
  // its (2, 2), inside the blue square.
  EXPECT_EQ(headless::screen_pixel(40, 40), 0x336699u);
  EXPECT_EQ(headless::screen_pixel(42, 42), 0x0000FFu);
}

TEST_F(PaintTest, PresentsOnlyWhatChangedAndReshapesOnlyWhenTheOpaqueSetDid) {
  HWND w = popup(0, 0, 8, 8);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  // Clears the window to transparent and draws a 4 by 4 square, so 16 of the 64 pixels are opaque
  // whatever the colour; only the colour varies between calls.
  auto face = [&](COLORREF c) {
    InvalidateRect(w, nullptr, TRUE);
    paint_now(w, [&](HDC dc, const PAINTSTRUCT&) {
      DefWindowProc(w, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      fill(dc, 1, 1, 5, 5, c);
    });
    return shown(w);
  };
  headless::WindowInfo first = face(RGB(255, 0, 0));
  EXPECT_EQ(first.presents, 1u);
  EXPECT_EQ(first.shape_changes, 1u);
  headless::WindowInfo same = face(RGB(255, 0, 0));
  EXPECT_EQ(same.presents, 1u) << "identical pixels are not sent again";
  headless::WindowInfo recoloured = face(RGB(0, 255, 0));
  EXPECT_EQ(recoloured.presents, 2u);
  EXPECT_EQ(recoloured.shape_changes, 1u) << "same shape, new colours";
  InvalidateRect(w, nullptr, TRUE);
  // Filling all 64 pixels enlarges the opaque set from 16, so this makes the second shape change
  // and also the third present, the count the empty paint below must leave alone.
  paint_now(w, [&](HDC dc, const PAINTSTRUCT&) { fill(dc, 0, 0, 8, 8, RGB(0, 255, 0)); });
  EXPECT_EQ(shown(w).shape_changes, 2u);
  // A paint that draws nothing presents nothing.
  InvalidateRect(w, nullptr, FALSE);
  paint_now(w, [](HDC, const PAINTSTRUCT&) {});
  EXPECT_EQ(shown(w).presents, 3u);
}

TEST_F(PaintTest, PaintIsClippedToTheUpdateRectangle) {
  HWND w = popup(0, 0, 8, 8);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  paint_now(w, [](HDC dc, const PAINTSTRUCT&) { fill(dc, 0, 0, 8, 8, RGB(255, 0, 0)); });
  RECT corner{0, 0, 2, 2};
  InvalidateRect(w, &corner, FALSE);
  RECT painted{};
  paint_now(w, [&](HDC dc, const PAINTSTRUCT& ps) {
    painted = ps.rcPaint;
    // Draws over the whole window on purpose: only the 2 by 2 corner may turn blue, and (3, 3)
    // must keep its earlier red.
    fill(dc, 0, 0, 8, 8, RGB(0, 0, 255));
  });
  EXPECT_EQ(painted.right, 2);
  EXPECT_EQ(painted.bottom, 2);
  headless::WindowInfo info = shown(w);
  EXPECT_EQ(info.pixels[0], kOpaque | 0x0000FF);
  EXPECT_EQ(info.pixels[3 * 8 + 3], kOpaque | 0xFF0000);
}

// In top's coordinates kid covers 4 to 11 both ways. Inner starts at 4 + 6 = 10 and would reach
// 19, but its parent cuts it after 11, so (11, 11) is red and (12, 12) stays white.
TEST_F(PaintTest, ChildrenDrawIntoTheirTopLevelWindowClippedToThemselves) {
  HWND top = popup(0, 0, 20, 20, WS_POPUP, nullptr, "White");
  HWND kid = child(top, 4, 4, 8, 8);
  HWND inner = child(kid, 6, 6, 10, 10);  // sticks out of its parent
  ShowWindow(top, SW_SHOWNOACTIVATE);
  std::vector<HWND> order;
  hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    order.push_back(h);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    // Starts at negative coordinates to show that the clip holds on the left and top as well: (3,
    // 3) must stay white.
    if (h == kid) fill(dc, -50, -50, 50, 50, RGB(0, 0, 0));
    if (h == inner) fill(dc, 0, 0, 50, 50, RGB(255, 0, 0));
    EndPaint(h, &ps);
    return 0;
  };
  drain();
  EXPECT_EQ(order, (std::vector<HWND>{top, kid, inner})) << "parents paint first";
  headless::WindowInfo info = shown(top);
  auto at = [&](int x, int y) { return info.pixels[size_t(y) * 20 + x] & 0xFFFFFF; };
  EXPECT_EQ(at(3, 3), 0xFFFFFFu);
  EXPECT_EQ(at(4, 4), 0x000000u);
  EXPECT_EQ(at(9, 9), 0x000000u);
  EXPECT_EQ(at(10, 10), 0xFF0000u);
  EXPECT_EQ(at(11, 11), 0xFF0000u);
  EXPECT_EQ(at(12, 12), 0xFFFFFFu) << "the inner child is cut by its parent";
  EXPECT_EQ(diag::live_objects(core::Kind::dc), 0u);
}

TEST_F(PaintTest, ExposeAndFirstShowAskForOnePaint) {
  HWND w = popup(0, 0, 8, 8);
  MSG msg;
  // The filter admits WM_PAINT alone and PM_NOREMOVE only looks, so the check leaves other
  // messages queued.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "hidden";
  ShowWindow(w, SW_SHOWNOACTIVATE);
  drain();
  EXPECT_EQ(count(w, WM_PAINT), 1);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  headless::expose(headless::windows().back().id);
  drain();
  EXPECT_EQ(count(w, WM_PAINT), 2);
  // Two invalidations before the loop runs merge into one update region, hence a count of 3 and
  // not 4.
  InvalidateRect(w, nullptr, TRUE);
  InvalidateRect(w, nullptr, TRUE);
  drain();
  EXPECT_EQ(count(w, WM_PAINT), 3) << "one pending paint per window";
}

TEST_F(PaintTest, MovingWithRepaintAndResizingAskForAPaint) {
  HWND w = popup(0, 0, 8, 8);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  drain();
  MSG msg;
  MoveWindow(w, 10, 10, 8, 8, FALSE);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(headless::windows().back().frame.x, 10);
  MoveWindow(w, 10, 10, 8, 8, TRUE);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "it did not move";
  MoveWindow(w, 20, 10, 8, 8, TRUE);
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  drain();
  // SWP_NOMOVE makes the zero position ignored, so frame.x is still 20 below; only the size
  // changes, from 8 by 8 to 16 by 4.
  SetWindowPos(w, nullptr, 0, 0, 16, 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  drain();
  EXPECT_EQ(shown(w).pixels_width, 16);
  EXPECT_EQ(shown(w).frame.x, 20);
}

}  // namespace

// The loop's look for a paint finds none while the only update region is a
// hidden window's; that region is still there, and painted, once it shows.
TEST_F(PaintTest, UpdateRegionOfAHiddenWindowOutlivesLooksThatFindNoPaint) {
  HWND w = popup(0, 0, 8, 8);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  drain();
  ShowWindow(w, SW_HIDE);
  drain();
  // Taken as a baseline because the first show has already painted; the test then expects exactly
  // one more.
  const int painted = count(w, WM_PAINT);
  InvalidateRect(w, nullptr, TRUE);
  MSG msg;
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "hidden";
  ShowWindow(w, SW_SHOWNOACTIVATE);
  drain();
  EXPECT_EQ(count(w, WM_PAINT), painted + 1);
  drain();
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  // Invalidates again once the loop has run dry, so an earlier look that found nothing must not
  // hide a new update region.
  InvalidateRect(w, nullptr, FALSE);
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE))
      << "after looks that found none";
}
