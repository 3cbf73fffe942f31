// dib.h: decoding the device-independent bitmaps that icons are stored in.
//
// An icon image is an info header, a colour table (up to 8 bits per pixel),
// the XOR (colour) rows and the AND (mask) rows, bottom row first, with the
// header's height counting both. Every size and offset is checked against the
// bytes given; nothing is read outside them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

struct DibInfo {
  int width = 0;
  int height = 0;  // of the picture, without the mask
  int bit_count = 0;
};

// Images wider or taller than this are refused.
constexpr int kMaxIconSide = 256;

// Reads the header of an icon image; false when it is not one we can decode
// (PNG images and compressed bitmaps included).
bool peek_icon_dib(const uint8_t* data, size_t size, DibInfo& info);

// Decodes an icon image with 1, 4, 8, 24 or 32 bits per pixel into an image
// of out_width by out_height pixels (nearest pixel when the sizes differ).
// A 32-bit image whose AND mask is empty or missing takes its transparency
// from the alpha channel: pixels with alpha below 128 are transparent, since
// a window pixel is either opaque or not. False when the bytes are not a
// complete icon image.
bool decode_icon_dib(const uint8_t* data, size_t size, int out_width, int out_height,
                     IconImage& image);

}  // namespace gdi
