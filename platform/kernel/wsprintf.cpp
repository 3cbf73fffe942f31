// wsprintf.cpp: the classic small formatter.
//
// Conversions: %d %i %u %x %X %c %s and %%, each with an optional '-' (left
// align) and '0' (pad with zeros) flag, a width, a precision and an 'l' (or
// 'h') size. Integers are taken as int: 'l' names the 32-bit LONG, which is
// an int here. Output stops at 1023 characters plus the terminator, the most
// the classic function ever writes; the result is the number of characters
// stored, not counting the terminator.
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "platform/win.h"

namespace {

constexpr int kMaxOutput = 1024;

struct Out {
  LPSTR buffer;
  int length = 0;
  void put(char c) {
    if (length < kMaxOutput - 1) buffer[length++] = c;
  }
  void put_repeated(char c, int n) {
    for (int i = 0; i < n; ++i) put(c);
  }
};

// Digits of value in base 10 or 16, least significant first; returns count.
int digits_of(uint32_t value, unsigned base, bool upper, char* out) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  int n = 0;
  do {
    out[n++] = set[value % base];
    value /= base;
  } while (value);
  return n;
}

}  // namespace

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  if (!buffer) return 0;
  Out out{buffer};
  if (!format) {
    buffer[0] = '\0';
    return 0;
  }
  va_list args;
  va_start(args, format);
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out.put(*p);
      continue;
    }
    const char* start = p++;
    bool left = false, zero = false;
    for (;; ++p) {
      if (*p == '-')
        left = true;
      else if (*p == '0')
        zero = true;
      else
        break;
    }
    int width = 0;
    // Widths beyond the output limit mean nothing; capping them keeps the
    // arithmetic from overflowing on a hostile format.
    for (; *p >= '0' && *p <= '9'; ++p)
      if (width < kMaxOutput) width = width * 10 + (*p - '0');
    int precision = -1;
    if (*p == '.') {
      precision = 0;
      for (++p; *p >= '0' && *p <= '9'; ++p)
        if (precision < kMaxOutput) precision = precision * 10 + (*p - '0');
    }
    bool half = false;
    if (*p == 'l')
      ++p;
    else if (*p == 'h')
      half = true, ++p;

    char digits[16];
    int n = 0;
    const char* text = nullptr;
    int text_length = 0;
    bool negative = false;
    switch (*p) {
      case 'd':
      case 'i': {
        int v = va_arg(args, int);
        if (half) v = int16_t(v);
        negative = v < 0;
        uint32_t magnitude = negative ? 0u - uint32_t(v) : uint32_t(v);
        n = digits_of(magnitude, 10, false, digits);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t v = va_arg(args, unsigned);
        if (half) v = uint16_t(v);
        n = digits_of(v, *p == 'u' ? 10 : 16, *p == 'X', digits);
        break;
      }
      case 'c': {
        static thread_local char one;
        one = char(va_arg(args, int));
        text = &one;
        text_length = 1;
        break;
      }
      case 's': {
        text = va_arg(args, const char*);
        if (!text) text = "(null)";
        text_length = int(precision >= 0 ? strnlen(text, size_t(precision)) : strlen(text));
        break;
      }
      case '%':
        out.put('%');
        continue;
      default:
        // Not a conversion: the text is copied as it stands.
        for (const char* q = start; q < p; ++q) out.put(*q);
        if (!*p)
          --p;
        else
          out.put(*p);
        continue;
    }

    if (text) {
      int pad = width > text_length ? width - text_length : 0;
      if (!left) out.put_repeated(' ', pad);
      for (int i = 0; i < text_length; ++i) out.put(text[i]);
      if (left) out.put_repeated(' ', pad);
      continue;
    }
    int min_digits = precision > n ? precision : n;
    int body = min_digits + (negative ? 1 : 0);
    int pad = width > body ? width - body : 0;
    if (!left && !(zero && precision < 0)) out.put_repeated(' ', pad);
    if (negative) out.put('-');
    if (!left && zero && precision < 0) out.put_repeated('0', pad);
    out.put_repeated('0', min_digits - n);
    while (n > 0) out.put(digits[--n]);
    if (left) out.put_repeated(' ', pad);
  }
  va_end(args);
  buffer[out.length] = '\0';
  return out.length;
}
