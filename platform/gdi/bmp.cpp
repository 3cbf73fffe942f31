// bmp.cpp: bitmap files and packed bitmaps to palette and pixels.
#include "platform/gdi/bmp.h"

#include <bit>

namespace gdi {
namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitfields = 3;

// One colour channel of a bit-field mask: where it sits and how wide it is.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;

  // False for a mask whose bits are not all next to each other.
  bool set(uint32_t m) {
    mask = m;
    if (!m) return true;
    shift = std::countr_zero(m);
    uint32_t run = m >> shift;
    width = std::popcount(run);
    return (run & (run + 1)) == 0;
  }
  // The channel of a pixel as 8 bits.
  uint32_t value(uint32_t pixel) const {
    if (!mask) return 0;
    uint32_t v = (pixel & mask) >> shift;
    if (width >= 8) return v >> (width - 8);
    return v * 255 / ((1u << width) - 1);
  }
};

struct Layout {
  int64_t width = 0, height = 0;  // height as stored: negative for top-down rows
  int bits = 0;
  uint32_t compression = kRgb;
  size_t colours = 0;        // colour table entries stored
  size_t colour_size = 4;    // bytes each: 3 after a core header
  size_t colours_at = 0;     // offset of the table
  size_t after_colours = 0;  // where rows begin when nothing says otherwise
  Channel red, green, blue;
};

// The header and what follows it up to the rows. data is the packed bitmap.
bool read_layout(const uint8_t* data, size_t size, Layout& l) {
  if (!data || size < 4) return false;
  uint32_t header = u32(data);
  if (header > size) return false;
  int planes;
  uint32_t used = 0;
  if (header == kCoreHeaderSize) {
    l.width = u16(data + 4);
    l.height = u16(data + 6);
    planes = u16(data + 8);
    l.bits = u16(data + 10);
    l.colour_size = 3;
  } else if (header == 40 || header == 52 || header == 56 || header == 108 || header == 124) {
    l.width = int32_t(u32(data + 4));
    l.height = int32_t(u32(data + 8));
    planes = u16(data + 12);
    l.bits = u16(data + 14);
    l.compression = u32(data + 16);
    used = u32(data + 32);
  } else {
    return false;
  }
  if (planes != 1) return false;
  const int64_t rows = l.height < 0 ? -l.height : l.height;
  if (l.width < 1 || rows < 1 || l.width > kMaxBmpSide || rows > kMaxBmpSide ||
      l.width * rows > kMaxBmpPixels)
    return false;

  size_t masks_at = header;  // masks after a 40-byte header; inside longer ones
  size_t masks_size = 0;
  switch (l.bits) {
    case 1:
    case 4:
    case 8:
      if (l.compression != kRgb) return false;
      if (used > (1u << l.bits)) return false;
      l.colours = used ? used : size_t(1) << l.bits;
      break;
    case 16:
    case 32:
      if (l.compression == kBitfields) {
        if (header == 40)
          masks_size = 12;
        else if (header > 40)
          masks_at = 40;
        else
          return false;
        if (masks_at + 12 > size) return false;
        if (!l.red.set(u32(data + masks_at)) || !l.green.set(u32(data + masks_at + 4)) ||
            !l.blue.set(u32(data + masks_at + 8)))
          return false;
      } else if (l.compression == kRgb) {
        if (l.bits == 16)
          l.red.set(0x7C00), l.green.set(0x03E0), l.blue.set(0x001F);
        else
          l.red.set(0xFF0000), l.green.set(0xFF00), l.blue.set(0xFF);
      } else {
        return false;
      }
      l.colours = used;  // an optional table, for display on palette devices
      break;
    case 24:
      if (l.compression != kRgb) return false;
      l.colours = used;
      break;
    default:
      return false;
  }
  // A deep image's optional table is not read, but is still bounded: it
  // decides where the rows of a packed bitmap start.
  if (l.colours > 65536) return false;
  l.colours_at = header + masks_size;
  l.after_colours = l.colours_at + l.colours * l.colour_size;
  return l.after_colours <= size;
}

bool decode(const uint8_t* data, size_t size, const Layout& l, size_t rows_at, BmpImage& out) {
  const size_t w = size_t(l.width), h = size_t(l.height < 0 ? -l.height : l.height);
  const size_t stride = ((w * size_t(l.bits) + 31) / 32) * 4;
  if (rows_at > size || stride * h > size - rows_at) return false;

  BmpImage image;
  image.width = int(w);
  image.height = int(h);
  image.bit_count = l.bits;
  if (l.bits <= 8) {
    image.palette.assign(size_t(1) << l.bits, 0);
    for (size_t i = 0; i < l.colours; ++i) {
      const uint8_t* q = data + l.colours_at + i * l.colour_size;
      image.palette[i] = (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
    }
  }
  image.pixels.resize(w * h);
  const bool top_down = l.height < 0;
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = data + rows_at + stride * (top_down ? y : h - 1 - y);
    uint32_t* o = image.pixels.data() + y * w;
    switch (l.bits) {
      case 1:
        for (size_t x = 0; x < w; ++x) o[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      case 4:
        for (size_t x = 0; x < w; ++x) o[x] = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
        break;
      case 8:
        for (size_t x = 0; x < w; ++x) o[x] = row[x];
        break;
      case 24:
        for (size_t x = 0; x < w; ++x, row += 3)
          o[x] = (uint32_t(row[2]) << 16) | (uint32_t(row[1]) << 8) | row[0];
        break;
      default:
        for (size_t x = 0; x < w; ++x) {
          uint32_t p = l.bits == 16 ? u16(row + 2 * x) : u32(row + 4 * x);
          o[x] = (l.red.value(p) << 16) | (l.green.value(p) << 8) | l.blue.value(p);
        }
    }
  }
  out = std::move(image);
  return true;
}

}  // namespace

bool decode_packed_bmp(const uint8_t* data, size_t size, BmpImage& image) {
  Layout l;
  if (!read_layout(data, size, l)) return false;
  return decode(data, size, l, l.after_colours, image);
}

// The file header's offset of the rows is taken as given, as long as it lies
// past the colour table; its total size is not looked at, since writers
// often get it wrong.
bool decode_bmp_file(const uint8_t* data, size_t size, BmpImage& image) {
  if (!data || size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t rows_at = u32(data + 10);
  const uint8_t* packed = data + kFileHeaderSize;
  size_t packed_size = size - kFileHeaderSize;
  Layout l;
  if (!read_layout(packed, packed_size, l)) return false;
  if (rows_at < kFileHeaderSize + l.after_colours) return false;
  return decode(packed, packed_size, l, rows_at - kFileHeaderSize, image);
}

}  // namespace gdi
