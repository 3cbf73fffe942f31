// Drawing objects and DCs: stock objects, selection, deletion, refusals and
// live counts.
#include <gtest/gtest.h>

#include <set>

#include "platform/diag.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/win.h"

namespace {

// Exercises the life of drawing objects and device contexts: what a DC holds at first, what
// selection hands back, when deletion is refused and how creation is counted. The tests share one
// pattern: keep what SelectObject returns, select it back later, and only then delete the object
// that was in use. Memory DCs end with DeleteDC and window DCs with release_surface_dc. The live
// counts at the end of several tests show that no object is left over.
size_t live(core::Kind kind) { return diag::live_objects(kind); }

TEST(GdiObjects, StockObjectsAreDistinctPaintTheirColoursAndAreNeverDeleted) {
  struct Case {
    int index;
    bool has_colour;
    uint32_t rgb;
  };
  const Case brushes[] = {{WHITE_BRUSH, true, 0xFFFFFF}, {LTGRAY_BRUSH, true, 0xC0C0C0},
                          {GRAY_BRUSH, true, 0x808080},  {DKGRAY_BRUSH, true, 0x404040},
                          {BLACK_BRUSH, true, 0x000000}, {NULL_BRUSH, false, 0}};
  // Collects the handles to prove them distinct: six brushes, three pens and one font make the ten
  // expected below.
  std::set<HGDIOBJ> seen;
  for (const Case& c : brushes) {
    HGDIOBJ object = GetStockObject(c.index);
    ASSERT_NE(object, nullptr) << c.index;
    seen.insert(object);
    // A starting value that is none of the expected colours, so brush_color must really write its
    // result to pass.
    uint32_t rgb = 0xDEAD;
    EXPECT_EQ(gdi::brush_color((HBRUSH)object, rgb), c.has_colour) << c.index;
    if (c.has_colour) {
      EXPECT_EQ(rgb, c.rgb) << c.index;
    }
    // Deleting a stock object reports success but does nothing, as the next two checks show by
    // fetching the same handle and reading its colour again.
    EXPECT_TRUE(DeleteObject(object));
    EXPECT_EQ(GetStockObject(c.index), object);  // still there, still the same
    EXPECT_TRUE(gdi::brush_color((HBRUSH)object, rgb) == c.has_colour);
  }
  for (int index : {WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT}) {
    HGDIOBJ object = GetStockObject(index);
    ASSERT_NE(object, nullptr) << index;
    seen.insert(object);
    EXPECT_TRUE(DeleteObject(object));
  }
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(HOLLOW_BRUSH, NULL_BRUSH);
  // An index outside the stock range, below or above, gives null.
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(1000), nullptr);
  // Stock objects are not counted as live.
  EXPECT_EQ(live(core::Kind::brush), 0u);
  EXPECT_EQ(live(core::Kind::pen), 0u);
  EXPECT_EQ(live(core::Kind::font), 0u);
  EXPECT_EQ(live(core::Kind::bitmap), 0u);
}

TEST(GdiObjects, SelectObjectHandsBackWhatItReplacedOfTheSameKind) {
  HDC memory = CreateCompatibleDC(nullptr);
  ASSERT_NE(memory, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  // A fresh DC holds the white brush, the black pen and the system font.
  HGDIOBJ first_brush = SelectObject(memory, red);
  EXPECT_EQ(first_brush, GetStockObject(WHITE_BRUSH));
  // Selection returns the object that was replaced, so one line both changes the pen and checks
  // which pen a new DC holds.
  EXPECT_EQ(SelectObject(memory, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
  // Selecting the object already held is allowed and returns that same object.
  EXPECT_EQ(SelectObject(memory, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
  HGDIOBJ default_bitmap = SelectObject(memory, bitmap);
  EXPECT_NE(default_bitmap, nullptr);  // the 1 by 1 bitmap every memory DC starts with
  // The brush and the bitmap go back in first, because DeleteObject below refuses anything a DC
  // still holds.
  EXPECT_EQ(SelectObject(memory, first_brush), (HGDIOBJ)red);
  EXPECT_EQ(SelectObject(memory, default_bitmap), (HGDIOBJ)bitmap);
  SelectObject(memory, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(memory));
}

TEST(GdiObjects, BadAndStaleHandlesAreRefusedQuietly) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_TRUE(DeleteObject(brush));
  // Deleted, never made, of the wrong kind: all refused, nothing changes.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(memory, brush), nullptr);
  // Three further kinds of bad handle: a number that was never a handle, and a DC passed where a
  // drawing object belongs, both for selecting and for deleting.
  EXPECT_EQ(SelectObject(memory, (HGDIOBJ)(uintptr_t)12345), nullptr);
  EXPECT_EQ(SelectObject(memory, (HGDIOBJ)memory), nullptr);
  EXPECT_FALSE(DeleteObject((HGDIOBJ)memory));
  EXPECT_FALSE(DeleteObject(nullptr));
  uint32_t rgb;
  EXPECT_FALSE(gdi::brush_color(brush, rgb));
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_FALSE(DeleteDC(memory));
  // One deleted DC, one null and one made up. The failure value depends on the call: 0xFFFFFFFF
  // from those that return a colour, 0 from SetBkMode and null from those that return a handle.
  for (HDC bad : {memory, (HDC) nullptr, (HDC)(uintptr_t)99}) {
    EXPECT_FALSE(PatBlt(bad, 0, 0, 1, 1, BLACKNESS));
    EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(SelectObject(bad, GetStockObject(WHITE_BRUSH)), nullptr);
    EXPECT_EQ(SetTextColor(bad, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SetBkColor(bad, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SetBkMode(bad, OPAQUE), 0);
    EXPECT_EQ(GetPixel(bad, 0, 0), 0xFFFFFFFFu);
    // Null is a valid argument here, as it was when this test made its memory DC, so the null case
    // is replaced by another made-up handle.
    EXPECT_EQ(CreateCompatibleDC(bad == nullptr ? (HDC)(uintptr_t)99 : bad), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(bad == nullptr ? (HDC)(uintptr_t)99 : bad, 2, 2), nullptr);
  }
  EXPECT_EQ(live(core::Kind::dc), 0u);
  EXPECT_EQ(live(core::Kind::brush), 0u);
}

TEST(GdiObjects, ObjectsStillSelectedAreNotDeleted) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 8, 8);
  HGDIOBJ kept_brush = SelectObject(a, brush);
  HGDIOBJ kept_bitmap = SelectObject(a, bitmap);
  // A refused deletion leaves the object whole: both are still selected and used further down.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(bitmap));
  // A bitmap goes into one memory DC at a time, and never into a window's.
  EXPECT_EQ(SelectObject(b, bitmap), nullptr);
  gdi::Surface surface;
  surface.resize(2, 2);
  HDC window = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, 2, 2});
  EXPECT_EQ(SelectObject(window, bitmap), nullptr);
  // A brush may be in several DCs; it is free once no DC holds it.
  SelectObject(window, brush);
  // The brush was in two DCs. The first lets go of it here, but the window DC still has it, so the
  // deletion below must fail.
  SelectObject(a, kept_brush);
  EXPECT_FALSE(DeleteObject(brush));
  gdi::release_surface_dc(window);  // puts back what it held
  EXPECT_TRUE(DeleteObject(brush));
  SelectObject(a, kept_bitmap);
  // The same selection was refused above while the first DC held the bitmap. Nothing but that hold
  // has changed, so now it succeeds.
  EXPECT_NE(SelectObject(b, bitmap), nullptr);
  // Deleting the DC lets go of its bitmap too.
  EXPECT_TRUE(DeleteDC(b));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(a));
  // Window DCs are the window manager's to release.
  HDC window2 = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, 2, 2});
  // The refusal must leave the DC working, which the next line checks by asking for its surface;
  // after the proper release the surface is gone.
  EXPECT_FALSE(DeleteDC(window2));
  EXPECT_EQ(gdi::dc_surface(window2), &surface);
  gdi::release_surface_dc(window2);
  EXPECT_EQ(gdi::dc_surface(window2), nullptr);
}

TEST(GdiObjects, BitmapsAreMadeAtSizesThatFitAndRefusedOtherwise) {
  struct Case {
    int w, h;
    UINT planes, bpp;
    bool made;
  };
  // Only one plane with 1 or 32 bits is accepted. A side of 1 << 20 is a valid int, but the
  // product is 2 to the 40th pixels, far beyond 32 bits. A width of zero still gives a handle,
  // which has to be deleted like the others.
  const Case cases[] = {{16, 16, 1, 1, true},
                        {16, 16, 1, 32, true},
                        {16, 16, 1, 4, false},
                        {16, 16, 2, 1, false},
                        {-1, 4, 1, 32, false},
                        {4, -1, 1, 1, false},
                        {1 << 20, 1 << 20, 1, 32, false},
                        {0, 5, 1, 32, true}};
  for (const Case& c : cases) {
    HBITMAP b = CreateBitmap(c.w, c.h, c.planes, c.bpp, nullptr);
    EXPECT_EQ(b != nullptr, c.made) << c.w << "x" << c.h << " " << c.planes << "/" << c.bpp;
    if (b) {
      EXPECT_TRUE(DeleteObject(b));
    }
  }
  // A new colour bitmap is opaque black.
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(nullptr, 3, 3);
  HGDIOBJ kept = SelectObject(memory, colour);
  EXPECT_EQ(GetPixel(memory, 2, 2), RGB(0, 0, 0));
  // GetPixel shows colour without alpha, so the surface is read directly to see that the top byte
  // is 0xFF. This has to come before the first bitmap is selected back, as the DC's surface is
  // that of the bitmap it holds.
  EXPECT_EQ(gdi::dc_surface(memory)->pixels[0], 0xFF000000u);
  SelectObject(memory, kept);
  DeleteObject(colour);
  DeleteDC(memory);
  EXPECT_EQ(LoadBitmap(nullptr, "ABOUT_"), nullptr);
  EXPECT_EQ(live(core::Kind::bitmap), 0u);
}

TEST(GdiObjects, LiveCountsFollowCreationAndDeletion) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBRUSH brushes[3] = {CreateSolidBrush(0), CreateSolidBrush(1), CreateSolidBrush(2)};
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
  EXPECT_EQ(live(core::Kind::dc), 1u);
  EXPECT_EQ(live(core::Kind::brush), 3u);
  // One, although the memory DC has a 1 by 1 bitmap of its own: that one is not counted.
  EXPECT_EQ(live(core::Kind::bitmap), 1u);
  // None of these was selected into the DC, so they can be deleted while it is still alive.
  for (HBRUSH b : brushes) DeleteObject(b);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EXPECT_EQ(live(core::Kind::dc), 0u);
  EXPECT_EQ(live(core::Kind::brush), 0u);
  EXPECT_EQ(live(core::Kind::bitmap), 0u);
}

}  // namespace
