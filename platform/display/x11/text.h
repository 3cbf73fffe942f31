// text.h: the text conversions window titles need. No X11 here, so they can
// be tested without a server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/text.h"

namespace x11 {

using core::append_utf8;
using core::valid_utf8;

// The same text in ISO 8859-1 (what WM_NAME of type STRING holds), or nothing
// when it has a character beyond U+00FF. Expects valid UTF-8.
std::optional<std::string> latin1_of(std::string_view utf8);

}  // namespace x11
