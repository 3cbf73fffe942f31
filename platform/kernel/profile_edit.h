// profile_edit.h: changing one key or section of a settings file's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/profile_parse.h"

namespace profile {

// True when section, key and value can be written without changing what
// the file means elsewhere: no line breaks, a key that is not empty, holds no
// '=' and does not read as a header or comment, a section without ']'.
// A null key or value is allowed (they delete).
bool can_write(const char* section, const char* key, const char* value);

// The file's new text after setting key in section to value, where value
// null deletes the key and key null deletes the section; every byte that is
// not part of the change stays as it was. Arguments are checked with
// can_write first.
std::string edit(const Document& doc, std::string_view section, const char* key, const char* value);

}  // namespace profile
