// extensions.cpp: the calls of oglet_ext.h, over the layer's own parts.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/end_signals.h"
#include "platform/core/out_of_memory.h"
#include "platform/core/text.h"
#include "platform/display/backend.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/modules_file.h"
#include "platform/kernel/startup.h"
#include "platform/oglet_ext.h"
#include "platform/user/user_internal.h"

namespace {

// Copies text into a caller's buffer of size bytes, cut to fit and ended.
void copy_out(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return;
  // One byte is kept back for the terminator: with size 4, "abcdef" is stored as "abc" and the
  // zero.
  size_t n = std::min(text.size(), size_t(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

BOOL OgletStartProgram(LPSTR error, int size) {
  kernel::Startup startup;
  std::string why;
  if (kernel::start_program(startup, why)) {
    // SIGTERM, SIGINT and SIGHUP close the windows as the user would.
    core::catch_end_signals();
    return TRUE;
  }
  // The caller's buffer is written only on failure; after a successful start it keeps what it
  // held.
  copy_out(why, error, size);
  return FALSE;
}

void OgletEndProgram(void) { kernel::end_program(); }

DWORD OgletOutOfMemoryCount(void) { return DWORD(core::out_of_memory_seen); }

BOOL OgletClaimName(HWND window, LPCSTR name) {
  // The null test must come first, since the name is turned into a std::string for the call.
  return name && user::claim_window_name(window, name) ? TRUE : FALSE;
}

BOOL OgletSendToName(LPCSTR name, DWORD command) {
  return name && display::backend().send_to_name(name, command) ? TRUE : FALSE;
}

void OgletBringForward(HWND window) { user::bring_forward(window); }

BOOL OgletSetPrimaryText(HWND window, LPCSTR utf8) {
  if (!IsWindow(window)) return FALSE;
  return core::unless_out_of_memory(FALSE, [&] {
    std::optional<std::string> text;
    // Null and "" are treated alike: both leave text unset.
    if (utf8 && *utf8) text = core::valid_utf8(utf8);
    // With no text given and no primary selection on offer there is nothing to change, so this
    // succeeds without a new offer.
    if (!text && !display::backend().offered_selection(display::Selection::primary)) return TRUE;
    return display::backend().offer_selection(display::Selection::primary, text) ? TRUE : FALSE;
  });
}

int OgletFindFile(LPCSTR name, LPSTR path, int size) {
  if (!name || !*name) {
    copy_out("", path, size);
    return 0;
  }
  std::string found;
  // When the lookup fails, a name such as "/a/b" is kept as it is, and "b" is appended to the
  // program directory with no separator added here.
  if (kernel::find_module_file(name, found) != 0)
    found = name[0] == '/' ? std::string(name) : kernel::program_directory() + name;
  copy_out(found, path, size);
  // This is the full length, not the length copied: a 10-byte path with size 8 stores 7 bytes and
  // returns 10, so a result of size or more means the path was cut.
  return int(found.size());
}
