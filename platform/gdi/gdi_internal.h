// gdi_internal.h: what the rest of the layer (windows, resources) asks of GDI.
// The program sees none of this; it uses the calls in win.h.
//
// Start reading here, then surface.cpp (the 32-bit pixels that windows and
// bitmaps draw into) and dc.cpp (device contexts on them); objects.cpp holds
// brushes, pens, fonts and bitmaps, raster.cpp PatBlt, BitBlt and the raster
// operations, icons.cpp and draw_icon.cpp the icons, and fonts.cpp with
// font_match.cpp, font_face.cpp and text_render.cpp the text, through the
// font libraries that font_libs.cpp opens at the first text.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win.h"

namespace gdi {

// 32-bit pixels, 0xAARRGGBB. Alpha is 0 (transparent: what lies beneath the
// window shows through) or 255 (opaque).
//
// A window's surface holds the display's pixels: scale of them, across and
// down, to each of the program's (display/scale.h); its DCs take the
// program's coordinates and draw at the display's resolution. Bitmaps are
// pictures, one pixel a pixel (scale 1), drawn to a window by whole blocks.
struct Surface {
  int width = 0;  // in pixels of the surface's own
  int height = 0;
  int scale = 1;
  std::vector<uint32_t> pixels;
  // pixel_version moves whenever a pixel may have changed, so a window
  // whose surface was not drawn on is not presented again; shape_version
  // moves too when the set of opaque pixels may have changed. Which pixels
  // did change is the display's to find out (backend.h, present).
  uint64_t shape_version = 0;
  uint64_t pixel_version = 0;

  // Makes it w by h of the program's pixels (w * scale by h * scale of its
  // own), all transparent.
  void resize(int w, int h);
};

// An icon as DrawIcon uses it: for each pixel, the AND mask bit (1: keep the
// destination) and the XOR colour (0x00RRGGBB) combined with it.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> and_mask;  // width * height, 0 or 1
  std::vector<uint32_t> xor_rgb;  // width * height
};

struct BmpImage;
// Makes a counted bitmap of a decoded bitmap file (see load_bitmap.cpp for
// the kind of bitmap each depth gives); DeleteObject releases it. 0 when the
// image is empty or too large.
HBITMAP create_bitmap(const BmpImage& image);

// Makes a counted icon handle for the image; DestroyIcon releases it.
HICON create_icon(IconImage image);
// The system's icon of that number (IDI_HAND to IDI_ASTERISK), made once
// for the run; null for any other number.
std::shared_ptr<const IconImage> stock_icon(unsigned id);
const IconImage* icon_image(HICON icon);

// A device context drawing into a window's surface. origin is where the
// window's client area starts in the surface (child windows draw into their
// top-level window's surface), clip the part of the surface it may touch,
// both in the program's pixels (the DC multiplies them by the surface's
// scale).
HDC create_surface_dc(Surface* surface, int origin_x, int origin_y, const RECT& clip);
// Releases a DC made by create_surface_dc; selected objects are put back.
void release_surface_dc(HDC dc);
Surface* dc_surface(HDC dc);

// Makes the pixels of the rectangle (logical coordinates; nullptr: all that
// the DC may touch) transparent, so what lies beneath the window shows there:
// the background behind an icon (WM_ICONERASEBKGND). Only window DCs; bitmaps
// stay opaque.
void clear_transparent(HDC dc, const RECT* rect);

// The colour a brush paints (0x00RRGGBB), or false for NULL_BRUSH and for a
// handle that is not a brush.
bool brush_color(HBRUSH brush, uint32_t& rgb);

// Whether the font machinery has been started (by the first text drawn or
// measured), and how many font files it has opened; for tests that show a
// run without text opens nothing.
bool font_engine_started();
int opened_font_faces();

}  // namespace gdi
