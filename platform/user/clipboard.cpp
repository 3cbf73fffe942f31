// clipboard.cpp: OpenClipboard, EmptyClipboard, SetClipboardData,
// GetClipboardData, IsClipboardFormatAvailable and CloseClipboard.
//
// The clipboard holds text blocks by format. What it holds when it is
// closed after a change goes to the display as the clipboard selection,
// which serves it to other programs from then on (display/backend.h).
#include <map>
#include <string>

#include "platform/core/out_of_memory.h"
#include "platform/core/text.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

struct Clipboard {
  bool open = false;
  HWND opener = nullptr;
  HWND owner = nullptr;
  // EmptyClipboard ran while it was opened with no window: no data may be
  // set until it is opened again.
  bool ownerless = false;
  std::map<UINT, HGLOBAL> data;
  // The formats the program gave, as against those made from them.
  std::map<UINT, bool> given;
  bool changed = false;  // since it was opened
  bool offered = false;  // the display offers what it holds
};

Clipboard& clipboard() {
  static Clipboard c;
  return c;
}

bool is_text_format(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }

void free_data() {
  Clipboard& c = clipboard();
  for (auto& [format, memory] : c.data) kernel::free_held_global(memory);
  c.data.clear();
  c.given.clear();
}

// Another program took the clipboard since: what this one put there is
// gone, as it would be from the system's clipboard.
void forget_if_taken() {
  Clipboard& c = clipboard();
  if (!c.offered) return;
  if (display::backend().offered_selection(display::Selection::clipboard)) return;
  c.offered = false;
  free_data();
  c.owner = nullptr;
}

// The block's text as UTF-8: CF_TEXT up to its NUL, read as the layer reads
// text; CF_UNICODETEXT up to its NUL, a lone surrogate as U+FFFD.
std::string text_of(UINT format, HGLOBAL memory) {
  bool ok = false;
  std::string_view bytes = kernel::global_bytes(memory, ok);
  if (format == CF_TEXT) {
    size_t end = bytes.find('\0');
    return core::valid_utf8(bytes.substr(0, end));
  }
  std::string out;
  const size_t units = bytes.size() / 2;
  auto unit = [&](size_t i) {
    return uint32_t(uint8_t(bytes[2 * i])) | uint32_t(uint8_t(bytes[2 * i + 1])) << 8;
  };
  for (size_t i = 0; i < units; ++i) {
    uint32_t u = unit(i);
    if (u == 0) break;
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) < 0xE000) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      u = 0xFFFD;
    }
    core::append_utf8(out, u);
  }
  return out;
}

// The text in a format's own form, ended by its NUL.
std::string bytes_in(UINT format, const std::string& utf8) {
  if (format == CF_TEXT) return utf8 + '\0';
  std::string out;
  auto put = [&](uint32_t u) {
    out.push_back(char(u & 0xFF));
    out.push_back(char(u >> 8));
  };
  for (char32_t cp : core::decode_text(utf8)) {
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  put(0);
  return out;
}

// What the clipboard holds as one text: the program's UTF-16 if it gave
// that, else its CF_TEXT; none when it holds nothing.
std::optional<std::string> held_text() {
  Clipboard& c = clipboard();
  for (UINT format : {UINT(CF_UNICODETEXT), UINT(CF_TEXT)})
    if (c.given.count(format)) return text_of(format, c.data[format]);
  return std::nullopt;
}

}  // namespace

void reset_clipboard() {
  free_data();
  clipboard() = Clipboard{};
}

}  // namespace user

using user::clipboard;

BOOL OpenClipboard(HWND window) {
  user::Clipboard& c = clipboard();
  if (window && !IsWindow(window)) return FALSE;
  if (c.open && c.opener != window && (c.opener == nullptr || IsWindow(c.opener))) return FALSE;
  c.open = true;
  c.opener = window;
  c.ownerless = false;
  c.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  user::Clipboard& c = clipboard();
  if (!c.open) return FALSE;
  user::free_data();
  c.offered = false;
  c.owner = c.opener;
  c.ownerless = c.opener == nullptr;
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
  user::Clipboard& c = clipboard();
  if (!c.open || c.ownerless || !user::is_text_format(format) || !memory) return nullptr;
  return core::unless_out_of_memory(HANDLE(nullptr), [&]() -> HANDLE {
    user::forget_if_taken();
    // A block that is none, or one the clipboard holds already, is refused.
    if (!kernel::hold_global(memory)) return nullptr;
    // What was made from another format no longer says the same.
    for (auto it = c.data.begin(); it != c.data.end();) {
      if (it->first == format || !c.given.count(it->first)) {
        kernel::free_held_global(it->second);
        it = c.data.erase(it);
      } else {
        ++it;
      }
    }
    c.given[format] = true;
    c.data[format] = memory;
    c.changed = true;
    return memory;
  });
}

HANDLE GetClipboardData(UINT format) {
  user::Clipboard& c = clipboard();
  if (!c.open || !user::is_text_format(format)) return nullptr;
  return core::unless_out_of_memory(HANDLE(nullptr), [&]() -> HANDLE {
    user::forget_if_taken();
    auto it = c.data.find(format);
    if (it != c.data.end()) return it->second;
    std::optional<std::string> text = user::held_text();
    if (!text) return nullptr;
    HGLOBAL made = kernel::global_from(user::bytes_in(format, *text));
    if (!made) return nullptr;
    kernel::hold_global(made);
    c.data[format] = made;
    return made;
  });
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (!user::is_text_format(format)) return FALSE;
  user::forget_if_taken();
  return clipboard().given.empty() ? FALSE : TRUE;
}

BOOL CloseClipboard() {
  user::Clipboard& c = clipboard();
  if (!c.open) return FALSE;
  c.open = false;
  c.opener = nullptr;
  if (!c.changed) return TRUE;
  c.changed = false;
  core::unless_out_of_memory([&] {
    std::optional<std::string> text = user::held_text();
    c.offered =
        display::backend().offer_selection(display::Selection::clipboard, text) && text.has_value();
  });
  return TRUE;
}
