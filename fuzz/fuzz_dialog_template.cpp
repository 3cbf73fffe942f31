// Fuzzer for dialog templates of both forms: any bytes either read whole or
// are refused, every text read is valid UTF-8, and no item count passes the
// limit.
#include <cstddef>
#include <cstdint>

#include "platform/user/dialogs/template.h"

namespace {

bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  user::dialogs::DialogTemplate t;
  if (!user::dialogs::parse_dialog_template(data, size, t)) return 0;
  if (t.items.size() > user::dialogs::kMaxDialogItems) __builtin_trap();
  if (!valid_utf8(t.caption) || !valid_utf8(t.face) || !valid_utf8(t.menu.text)) __builtin_trap();
  for (const user::dialogs::ItemTemplate& item : t.items) {
    if (!valid_utf8(item.title.text) || !valid_utf8(item.window_class.text)) __builtin_trap();
    if (item.creation_data.size() > size) __builtin_trap();
  }
  return 0;
}
