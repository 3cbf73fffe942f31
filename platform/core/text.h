// text.h: window text is bytes; displays want UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The text as valid UTF-8: well-formed sequences stay as they are, and each
// byte that does not start one is read as Windows-1252, the way the layer
// draws such text, so nothing ever fails to show and a window manager never
// receives bytes it rejects.
std::string valid_utf8(std::string_view text);

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the
// byte there starts none (it is then one Windows-1252 character).
size_t sequence_length(std::string_view text, size_t i);

// The code points of the text, read the same way: well-formed UTF-8
// sequences as what they encode, every other byte as Windows-1252.
std::u32string decode_text(std::string_view text);

// The Windows-1252 byte of a code point (ASCII, Latin-1 and the letters
// 0x80 to 0x9F hold), or -1 when it has none.
int windows_1252_byte(char32_t code_point);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, uint32_t code_point);

}  // namespace core
