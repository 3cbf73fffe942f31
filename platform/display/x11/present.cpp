// present.cpp: a window's pixels on the server, and its shape.
//
// Each window keeps a copy of what it shows: the back end is the one owner of
// what was presented (the layer above keeps none). A present that changes no
// pixel sends nothing; one that does sends only the rows and columns that
// changed, and reshapes the window only when the set of opaque pixels
// changed. The copy also redraws an exposed window without a round trip
// through the layer.
#include <X11/extensions/shape.h>

#include <algorithm>
#include <bit>

#include "platform/display/x11/shape_rects.h"
#include "platform/display/x11/x11.h"

namespace x11 {
namespace {

// The channel's 8 bits placed in a visual's colour mask.
unsigned long scale_channel(uint32_t value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  unsigned long v = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                              : static_cast<unsigned long>(value) >> (8 - bits);
  return (v << shift) & mask;
}

bool fast_layout(const XImage* image) {
  return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
         image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
}

// With the server's usual 32-bit layout and no row padding, the image is
// the copy of what the window shows itself, so a window holds its pixels
// once, not twice. The copy keeps a transparent pixel as 0 and an opaque one
// with alpha 255: premultiplied ARGB as a 32-bit window wants it, and at
// depth 24 the top byte is no part of the pixel and the server ignores it.
bool shares_copy(const XImage* image, int width) {
  return fast_layout(image) && image->bytes_per_line == width * 4;
}

bool make_image(WindowRecord& record, int width, int height) {
  State& s = state();
  if (!record.gc) {
    XGCValues values{};
    values.graphics_exposures = False;
    record.gc = XCreateGC(s.display, record.xid, GCGraphicsExposures, &values);
  }
  XImage* image =
      XCreateImage(s.display, record.visual, static_cast<unsigned>(record.depth), ZPixmap, 0,
                   nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!image) return false;
  // The buffer is filled in this machine's byte order; Xlib swaps on the way
  // out when the server's differs.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (shares_copy(image, width)) {
    record.image_data.clear();
    record.shown.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    image->data = reinterpret_cast<char*>(record.shown.data());
  } else {
    size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
    record.image_data.assign((bytes + 3) / 4, 0);
    image->data = reinterpret_cast<char*>(record.image_data.data());
  }
  record.image = image;
  return true;
}

void store_pixel(const WindowRecord& record, int x, int y, uint32_t argb) {
  XImage* image = record.image;
  if (fast_layout(image)) {
    auto* row =
        reinterpret_cast<uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
    row[x] = record.argb ? argb : argb & 0xFFFFFF;
    return;
  }
  unsigned long pixel = scale_channel((argb >> 16) & 0xFF, image->red_mask) |
                        scale_channel((argb >> 8) & 0xFF, image->green_mask) |
                        scale_channel(argb & 0xFF, image->blue_mask);
  XPutPixel(image, x, y, pixel);
}

void set_shape(WindowRecord& record, int width, int height) {
  std::vector<display::Rect> rects = opaque_rectangles(record.shown.data(), width, height, width);
  std::vector<XRectangle> xrects;
  xrects.reserve(rects.size());
  for (const display::Rect& r : rects) {
    xrects.push_back({static_cast<short>(r.x), static_cast<short>(r.y),
                      static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
  }
  take_socket_back();
  XShapeCombineRectangles(state().display, record.xid, ShapeBounding, 0, 0, xrects.data(),
                          static_cast<int>(xrects.size()), ShapeSet, YXBanded);
  record.shaped = true;
}

void put_area(WindowRecord& record, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  take_socket_back();
  XPutImage(state().display, record.xid, record.gc, record.image, x, y, x, y,
            static_cast<unsigned>(width), static_cast<unsigned>(height));
}

}  // namespace

bool composited(const WindowRecord& record) { return record.argb && state().compositor; }

void present(Window xid, const display::Pixels& pixels) {
  State& s = state();
  WindowRecord* found = find_window(xid);
  if (!found || !pixels.data || pixels.width <= 0 || pixels.height <= 0) return;
  WindowRecord& record = *found;
  const int width = std::min(pixels.width, record.frame.width);
  const int height = std::min(pixels.height, record.frame.height);
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (record.image && (record.image->width != width || record.image->height != height)) {
    release_window_resources(record);
  }
  const bool first = !record.has_shown;
  if (!record.image && !make_image(record, width, height)) return;
  if (record.shown.size() != count) record.shown.assign(count, 0);
  const bool shared = shares_copy(record.image, width);
  if (shared) record.image->data = reinterpret_cast<char*>(record.shown.data());
  // A framed window (a dialog, a window with a caption) is never shaped: a
  // window manager leaves a shaped window without its frame. Under a
  // compositor a window of the 32-bit visual needs no shape either: its
  // alpha shows the desktop through, and all of it takes the pointer.
  const bool shapes = s.have_shape && !record.decorated && !record.dialog;
  const bool alpha = composited(record);

  // The copy is brought up to date in place. What would show counts: a
  // transparent pixel's colour is never seen, so it is no change.
  bool shape_differs = first || (shapes && !alpha && !record.shaped);
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels.data + static_cast<size_t>(y) * pixels.stride;
    uint32_t* shown = record.shown.data() + static_cast<size_t>(y) * width;
    if (!first) {
      // A new frame mostly changes a few rows (the eyes): a row that shows
      // as it did is passed over by a loop without branches.
      uint32_t differs = 0;
      for (int x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        differs |= ((p >> 24) == 0 ? 0 : (p | 0xFF000000u)) ^ shown[x];
      }
      if (differs == 0) continue;
    }
    for (int x = 0; x < width; ++x) {
      uint32_t p = row[x];
      uint32_t now = (p >> 24) == 0 ? 0 : (p | 0xFF000000u);
      if (!first && now == shown[x]) continue;
      if (!first && (now >> 24) != (shown[x] >> 24)) shape_differs = true;
      shown[x] = now;
      // Became transparent: the shape hides it, unless the alpha must.
      if (now == 0 && !alpha) continue;
      if (!shared) store_pixel(record, x, y, now);
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  record.has_shown = true;
  if (first) {
    // The window's form goes first: pixels put outside an old shape would
    // be lost. update_form sends every pixel when it takes a shape away.
    if (shapes) {
      update_form(record);
      if (alpha) return;
    }
  } else if (shapes && !alpha && shape_differs) {
    set_shape(record, width, height);
  } else if (right < 0) {
    return;
  }
  put_area(record, left, top, right - left + 1, bottom - top + 1);
}

void update_form(WindowRecord& record) {
  State& s = state();
  if (!record.has_shown || !record.image || !s.have_shape || record.decorated || record.dialog)
    return;
  const int width = record.image->width, height = record.image->height;
  if (!composited(record)) {
    set_shape(record, width, height);
    return;
  }
  // No shape: every pixel shows, the transparent ones by their alpha 0, so
  // all of them go to the server (the shape hid those that became
  // transparent, and they were not sent).
  if (!shares_copy(record.image, width)) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        store_pixel(record, x, y, record.shown[static_cast<size_t>(y) * width + x]);
  }
  take_socket_back();
  XShapeCombineMask(s.display, record.xid, ShapeBounding, 0, 0, None, ShapeSet);
  record.shaped = false;
  put_area(record, 0, 0, width, height);
}

void redraw_exposed(WindowRecord& record, const display::Rect& area) {
  if (!record.has_shown || !record.image) return;
  int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
  int x1 = std::min(record.image->width, area.x + area.width);
  int y1 = std::min(record.image->height, area.y + area.height);
  put_area(record, x0, y0, x1 - x0, y1 - y0);
}

}  // namespace x11
