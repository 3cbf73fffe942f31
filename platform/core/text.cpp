// text.cpp: text from the program (bytes) made fit for a display (UTF-8).
#include "platform/core/text.h"

namespace core {
namespace {

// Windows-1252 for 0x80 to 0x9F; the five bytes it leaves undefined are
// shown as the C1 controls of the same value, as ISO 8859-1 reads them.
constexpr uint16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// The caller must pass i below text.size(), as the lead byte is read before any check. The lead
// fixes the length and the lowest code point that length may carry; the bytes after it are then
// gathered and the result is checked.
size_t sequence_length(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length;
  uint32_t low;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to the return of
  // 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, low = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, low = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, low = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past U+10FFFF: E0 80 80 decodes to 0, below the
  // 0x800 that three bytes must reach.
  if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

int windows_1252_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  // The C1 controls that stand in for the undefined bytes are no letters.
  if (c < 0x100) return -1;
  // The index gives the byte back: 0x20AC is entry 0, hence 0x80.
  for (int k = 0; k < 32; ++k)
    if (cp1252_high[k] == c) return 0x80 + k;
  return -1;
}

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = sequence_length(text, i);
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    unsigned char b = static_cast<unsigned char>(text[i]);
    // b is at least 0x80 here, since ASCII has length 1; from 0xA0 up the byte equals its code
    // point.
    append_utf8(out, b >= 0x80 && b <= 0x9F ? cp1252_high[b - 0x80] : b);
    // Moves on by one byte only, so good text right after a broken lead is still found: E2 41
    // gives U+00E2, then A.
    ++i;
  }
  return out;
}

std::u32string decode_text(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = sequence_length(text, i);
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (n == 0) {
      out += char32_t(b >= 0x80 && b <= 0x9F ? cp1252_high[b - 0x80] : b);
      ++i;
      continue;
    }
    // A single byte is taken whole: the mask for n = 1 would be 0x3F and turn 0x41 into 0x01. For
    // n = 3 it is 0x0F.
    uint32_t code = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += char32_t(code);
    i += n;
  }
  return out;
}

}  // namespace core
