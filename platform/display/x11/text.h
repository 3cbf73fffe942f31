// text.h: the text conversions window titles need. No X11 here, so they can
// be tested without a server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace x11 {

// The text as valid UTF-8: well-formed sequences stay as they are, and each
// byte that does not start one is read as Windows-1252, the way the layer
// draws such text, so a title never carries bytes a window manager rejects.
std::string valid_utf8(std::string_view text);

// The same text in ISO 8859-1 (what WM_NAME of type STRING holds), or nothing
// when it has a character beyond U+00FF. Expects valid UTF-8.
std::optional<std::string> latin1_of(std::string_view utf8);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, uint32_t code_point);

}  // namespace x11
