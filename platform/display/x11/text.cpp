// text.cpp: ISO 8859-1 for window titles.
#include "platform/display/x11/text.h"

namespace x11 {

std::optional<std::string> latin1_of(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
      // C3 A9 gives 0xC0 | 0x29 = 0xE9; the lead's low two bits become the top two.
      out +=
          static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    } else {
      // Lead bytes from 0xC4 up encode characters past U+00FF; one fails the whole text.
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace x11
