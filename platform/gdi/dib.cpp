// dib.cpp: icon images from their stored bitmap form to AND and XOR planes.
#include "platform/gdi/dib.h"

#include <vector>

namespace gdi {
namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  // Each byte is widened before its shift: a top byte of 0x80 or more shifted left by 24 as a
  // plain int would reach the sign bit.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMaxHeaderSize = 1024;  // the largest known header is 124 bytes
constexpr uint32_t kRgb = 0;               // uncompressed

// Where each part of the image lies, as byte offsets from the start of the info header. To be
// relied on only after read_layout returns true; and_offset points at readable rows only when
// has_mask is set.
struct Layout {
  DibInfo info;
  bool top_down = false;
  uint32_t palette_entries = 0;
  size_t palette_offset = 0;
  size_t xor_offset = 0;
  size_t xor_stride = 0;
  size_t and_offset = 0;
  size_t and_stride = 0;
  bool has_mask = false;
};

// Checks the header, then places palette, colour rows and mask rows one after another, each offset
// built on the one before. A failure can leave l half filled, so callers drop it.
bool read_layout(const uint8_t* data, size_t size, Layout& l) {
  if (!data || size < kInfoHeaderSize) return false;
  if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return false;
  uint32_t header = u32(data);
  if (header < kInfoHeaderSize || header > kMaxHeaderSize || header > size) return false;
  int32_t width = int32_t(u32(data + 4));
  int32_t height = int32_t(u32(data + 8));
  uint16_t planes = u16(data + 12);
  uint16_t bits = u16(data + 14);
  uint32_t compression = u32(data + 16);
  uint32_t used = u32(data + 32);
  if (planes > 1 || compression != kRgb) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  // The stored height counts the colour rows and the mask rows.
  l.top_down = height < 0;
  // Widened before negating, since the lowest int32_t has no positive counterpart.
  int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
  // A 32-row icon is stored with height 64; an odd height rounds down.
  rows /= 2;
  if (width < 1 || width > kMaxIconSide || rows < 1 || rows > kMaxIconSide) return false;
  l.info = {int(width), int(rows), int(bits)};
  // A count of 0 means a full table, so 4 bits give 16 entries. The upper limit keeps the table
  // within decode_icon_dib's 256 entries.
  if (bits <= 8) {
    uint32_t full = 1u << bits;
    if (used > full) return false;
    l.palette_entries = used ? used : full;
  }
  l.palette_offset = header;
  l.xor_offset = l.palette_offset + size_t(l.palette_entries) * 4;
  // Rows are padded to 4 bytes: 17 pixels at 4 bits are 68 bits, hence 12 bytes, and their mask
  // row takes 4.
  l.xor_stride = ((size_t(width) * bits + 31) / 32) * 4;
  l.and_offset = l.xor_offset + l.xor_stride * size_t(rows);
  l.and_stride = ((size_t(width) + 31) / 32) * 4;
  if (l.and_offset > size) return false;
  l.has_mask = l.and_offset + l.and_stride * size_t(rows) <= size;
  // Only a 32-bit image can do without its mask: its alpha says the same.
  return l.has_mask || bits == 32;
}

}  // namespace

bool peek_icon_dib(const uint8_t* data, size_t size, DibInfo& info) {
  Layout l;
  if (!read_layout(data, size, l)) return false;
  info = l.info;
  return true;
}

// Leaves image untouched on failure, as everything that can be refused is checked before the first
// write to it.
bool decode_icon_dib(const uint8_t* data, size_t size, int out_width, int out_height,
                     IconImage& image) {
  Layout l;
  if (out_width < 1 || out_height < 1 || !read_layout(data, size, l)) return false;
  const int w = l.info.width, h = l.info.height, bits = l.info.bit_count;

  uint32_t palette[256] = {};
  for (uint32_t i = 0; i < l.palette_entries; ++i) {
    const uint8_t* q = data + l.palette_offset + i * 4;
    palette[i] = (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
  }

  // Decode at the stored size: straight into the image when that is the
  // wanted size, else into planes that are then sampled.
  const bool same = w == out_width && h == out_height;
  std::vector<uint32_t> rgb_store;
  std::vector<uint8_t> mask_store, alpha;
  if (same) {
    image.xor_rgb.assign(size_t(w) * h, 0);
    image.and_mask.assign(size_t(w) * h, 0);
  } else {
    rgb_store.assign(size_t(w) * h, 0);
    mask_store.assign(size_t(w) * h, 0);
  }
  // From here one loop serves both cases. When same is set these point into image's own vectors,
  // so those must not be resized while the pointers are in use.
  uint32_t* rgb = same ? image.xor_rgb.data() : rgb_store.data();
  uint8_t* mask = same ? image.and_mask.data() : mask_store.data();
  if (bits == 32) alpha.resize(size_t(w) * h);
  bool mask_used = false, alpha_used = false;
  for (int y = 0; y < h; ++y) {
    // Bottom-up images keep their last row first: with 32 rows, y 0 reads stored row 31. The mask
    // rows follow the same order.
    int stored = l.top_down ? y : h - 1 - y;
    const uint8_t* row = data + l.xor_offset + l.xor_stride * size_t(stored);
    uint32_t* out = rgb + size_t(y) * w;
    // Palette entries past the table's end read as black (the table above is
    // zero-filled), so a lying index never reads outside it.
    switch (bits) {
      case 1:
        for (int x = 0; x < w; ++x) out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        // Two pixels per byte, high half first. With w 5 the loop writes pixels 0 to 3 and the
        // line after it takes the last from the high half of row[2].
        for (int x = 0; x + 1 < w; x += 2)
          out[x] = palette[row[x >> 1] >> 4], out[x + 1] = palette[row[x >> 1] & 15];
        if (w & 1) out[w - 1] = palette[row[w >> 1] >> 4];
        break;
      case 8:
        for (int x = 0; x < w; ++x) out[x] = palette[row[x]];
        break;
      case 24:
        for (int x = 0; x < w; ++x, row += 3)
          out[x] = (uint32_t(row[2]) << 16) | (uint32_t(row[1]) << 8) | row[0];
        break;
      default:
        for (int x = 0; x < w; ++x, row += 4) {
          out[x] = (uint32_t(row[2]) << 16) | (uint32_t(row[1]) << 8) | row[0];
          alpha[size_t(y) * w + x] = row[3];
          alpha_used |= row[3] != 0;
        }
    }
    if (l.has_mask) {
      const uint8_t* mrow = data + l.and_offset + l.and_stride * size_t(stored);
      uint8_t* m = mask + size_t(y) * w;
      for (int x = 0; x < w; x += 8) {
        // With w 20 the last byte starts at x 16, and 0xFF00 >> 4 cut to 8 bits is 0xF0, which
        // keeps just the four real pixels.
        uint8_t byte = mrow[x >> 3];
        for (int i = 0; i < 8 && x + i < w; ++i) m[x + i] = (byte >> (7 - i)) & 1;
        // Padding bits past the row's last pixel do not count.
        if (x + 8 > w) byte &= uint8_t(0xFF00 >> (w - x));
        mask_used |= byte != 0;
      }
    }
  }
  // Alpha stands in only when no mask bit is set and some alpha is not zero; an image with alpha
  // all zero would otherwise vanish entirely. Alpha 127 becomes masked with colour 0, so an XOR
  // changes nothing there; 128 stays opaque.
  if (bits == 32 && !mask_used && alpha_used) {
    for (size_t i = 0; i < alpha.size(); ++i)
      if (alpha[i] < 128) mask[i] = 1, rgb[i] = 0;
  }

  image.width = out_width;
  image.height = out_height;
  if (same) return true;
  image.and_mask.resize(size_t(out_width) * out_height);
  image.xor_rgb.resize(size_t(out_width) * out_height);
  std::vector<int> column(out_width);
  // Nearest stored column, rounded down: from 32 to 48 wide, x 47 gives 1504 / 48 = 31, so the
  // result stays below w.
  for (int x = 0; x < out_width; ++x) column[x] = int(int64_t(x) * w / out_width);
  for (int y = 0; y < out_height; ++y) {
    // The division comes before the multiplication by w, so from_row is the start of a whole row.
    size_t from_row = size_t(int64_t(y) * h / out_height) * w, to_row = size_t(y) * out_width;
    for (int x = 0; x < out_width; ++x) {
      image.and_mask[to_row + x] = mask[from_row + column[x]];
      image.xor_rgb[to_row + x] = rgb[from_row + column[x]];
    }
  }
  return true;
}

}  // namespace gdi
