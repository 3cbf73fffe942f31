// template.cpp: reading dialog templates of both binary forms.
//
// Layout, all little-endian. Standard form: style, extended style (32 bits
// each), item count (16), x, y, cx, cy (signed 16); then menu, class and
// caption; with DS_SETFONT a point size and a face name. Extended form: 1,
// 0xFFFF, help id, extended style, style (32 bits each), item count, x, y,
// cx, cy; the same three fields; with DS_SETFONT a point size, a weight, an
// italic byte, a charset byte and a face name. Each item starts on a 4-byte
// boundary counted from the template's start, and holds its fixed part (the
// standard form: style, extended style, x, y, cx, cy, a 16-bit id; the
// extended form: help id, extended style, style, x, y, cx, cy, a 32-bit id),
// a class, a title and a 16-bit count of creation data.
//
// A name field is 0x0000 (empty), 0xFFFF and a number, or a string of
// 16-bit units ending in 0x0000.
#include "platform/user/dialogs/template.h"

#include "platform/core/text.h"

namespace user::dialogs {
namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool u16(uint16_t& v) {
    if (!data_ || size_ - pos_ < 2 || pos_ > size_) return false;
    v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool s16(int16_t& v) {
    uint16_t u;
    if (!u16(u)) return false;
    v = int16_t(u);
    return true;
  }
  bool u32(uint32_t& v) {
    uint16_t lo, hi;
    if (!u16(lo) || !u16(hi)) return false;
    v = uint32_t(lo) | (uint32_t(hi) << 16);
    return true;
  }
  bool u8(uint8_t& v) {
    if (!data_ || pos_ >= size_) return false;
    v = data_[pos_++];
    return true;
  }
  bool bytes(size_t n, std::vector<uint8_t>& out) {
    if (!data_ || pos_ > size_ || size_ - pos_ < n) return false;
    out.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }
  bool skip(size_t n) {
    if (pos_ > size_ || size_ - pos_ < n) return false;
    pos_ += n;
    return true;
  }
  // Moves to the next multiple of n from the start. Padding past the end is
  // allowed only where nothing more is read.
  void align(size_t n) { pos_ = (pos_ + n - 1) / n * n; }

  // A string of 16-bit units up to its terminator, made UTF-8. Unpaired
  // surrogates become U+FFFD, so the result is always valid UTF-8.
  bool string(std::string& out, uint16_t first) {
    out.clear();
    uint16_t unit = first;
    for (;;) {
      if (unit == 0) return true;
      uint32_t cp = unit;
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        size_t save = pos_;
        uint16_t low;
        if (!u16(low)) return false;
        if (low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (low - 0xDC00);
        } else {
          cp = 0xFFFD;
          pos_ = save;
        }
      } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        cp = 0xFFFD;
      }
      core::append_utf8(out, cp);
      if (!u16(unit)) return false;
    }
  }
  bool string(std::string& out) {
    uint16_t first;
    return u16(first) && string(out, first);
  }
  bool name_or_ordinal(NameOrOrdinal& out) {
    out = NameOrOrdinal{};
    uint16_t first;
    if (!u16(first)) return false;
    if (first == 0) return true;
    out.present = true;
    if (first == 0xFFFF) {
      out.ordinal = true;
      return u16(out.number);
    }
    return string(out.text, first);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool read_item(Reader& r, bool extended, ItemTemplate& item) {
  r.align(4);
  if (extended) {
    if (!r.u32(item.help_id) || !r.u32(item.ex_style) || !r.u32(item.style)) return false;
  } else {
    if (!r.u32(item.style) || !r.u32(item.ex_style)) return false;
  }
  if (!r.s16(item.x) || !r.s16(item.y) || !r.s16(item.cx) || !r.s16(item.cy)) return false;
  if (extended) {
    if (!r.u32(item.id)) return false;
  } else {
    uint16_t id;
    if (!r.u16(id)) return false;
    item.id = id;
  }
  if (!r.name_or_ordinal(item.window_class) || !r.name_or_ordinal(item.title)) return false;
  uint16_t extra;
  if (!r.u16(extra)) return false;
  if (extra == 0) return true;
  if (extended) return r.bytes(extra, item.creation_data);
  // The standard form counts its own count word in the size.
  if (extra < 2) return false;
  return r.bytes(size_t(extra) - 2, item.creation_data);
}

}  // namespace

bool parse_dialog_template(const uint8_t* data, size_t size, DialogTemplate& out) {
  out = DialogTemplate{};
  Reader r(data, size);
  uint16_t version, signature;
  if (!r.u16(version) || !r.u16(signature)) return false;
  out.extended = version == 1 && signature == 0xFFFF;
  uint16_t count;
  if (out.extended) {
    if (!r.u32(out.help_id) || !r.u32(out.ex_style) || !r.u32(out.style)) return false;
  } else {
    // Those four bytes were the style.
    out.style = uint32_t(version) | (uint32_t(signature) << 16);
    if (!r.u32(out.ex_style)) return false;
  }
  if (!r.u16(count)) return false;
  if (count > kMaxDialogItems) return false;
  if (!r.s16(out.x) || !r.s16(out.y) || !r.s16(out.cx) || !r.s16(out.cy)) return false;
  if (!r.name_or_ordinal(out.menu) || !r.name_or_ordinal(out.window_class)) return false;
  NameOrOrdinal caption;
  if (!r.name_or_ordinal(caption)) return false;
  if (caption.ordinal) return false;  // a caption is text or nothing
  out.caption = caption.text;
  if (out.style & kDsSetFont) {
    out.has_font = true;
    if (!r.u16(out.point_size)) return false;
    if (out.extended) {
      uint8_t italic;
      if (!r.u16(out.weight) || !r.u8(italic) || !r.u8(out.charset)) return false;
      out.italic = italic != 0;
    }
    if (!r.string(out.face)) return false;
  }
  out.items.resize(count);
  for (ItemTemplate& item : out.items)
    if (!read_item(r, out.extended, item)) return false;
  return true;
}

}  // namespace user::dialogs
