// window_longs.cpp: GetWindowLong and SetWindowLong, and the numbers that
// stand for window procedures.
#include <algorithm>
#include <cstring>

#include "platform/kernel/profile_write.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// GWL_WNDPROC hands out small numbers that stand for procedures, because a
// 32-bit LONG cannot hold a code address here; CallWindowProc and
// SetWindowLong take those numbers back. A number never seen is refused, so
// no arbitrary value is ever called.
constexpr uintptr_t kProcTokenBase = 0x00010000;
std::vector<WNDPROC_T>& proc_tokens() {
  static std::vector<WNDPROC_T> tokens;
  return tokens;
}

LONG token_for(WNDPROC_T proc) {
  if (!proc) return 0;
  std::vector<WNDPROC_T>& tokens = proc_tokens();
  auto it = std::find(tokens.begin(), tokens.end(), proc);
  if (it == tokens.end()) {
    if (tokens.size() >= 0xFFFF) return 0;
    tokens.push_back(proc);
    it = tokens.end() - 1;
  }
  return LONG(kProcTokenBase + uintptr_t(it - tokens.begin()));
}

}  // namespace

WNDPROC_T proc_from_token(uintptr_t value) {
  if (value < kProcTokenBase) return nullptr;
  size_t index = value - kProcTokenBase;
  return index < proc_tokens().size() ? proc_tokens()[index] : nullptr;
}

void clear_proc_tokens() { proc_tokens().clear(); }

}  // namespace user

using namespace user;

LONG GetWindowLong(HWND window, int index) {
  Window* w = find(window);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return token_for(w->proc);
    case GWL_STYLE:
      return LONG(w->style);
    case GWL_ID:
      return w->id;
    case GWL_USERDATA:
      return w->user_data;
  }
  if (index < 0 || size_t(index) + 4 > w->extra.size()) return 0;
  uint32_t v = 0;
  std::memcpy(&v, w->extra.data() + index, 4);
  return LONG(v);
}

LONG SetWindowLong(HWND window, int index, LONG value) {
  Window* w = find(window);
  if (!w) return 0;
  LONG old = GetWindowLong(window, index);
  switch (index) {
    case GWL_WNDPROC: {
      WNDPROC_T proc = proc_from_token(uintptr_t(uint32_t(value)));
      if (!proc) return 0;
      w->proc = proc;
      return old;
    }
    case GWL_STYLE: {
      // Visibility and being a child stay as ShowWindow and CreateWindow
      // made them; the other bits are the caller's.
      DWORD keep = WS_VISIBLE | WS_CHILD;
      w->style = (w->style & keep) | (DWORD(value) & ~keep);
      return old;
    }
    case GWL_ID:
      w->id = value;
      return old;
    case GWL_USERDATA:
      w->user_data = value;
      return old;
  }
  if (index < 0 || size_t(index) + 4 > w->extra.size()) return 0;
  uint32_t v = uint32_t(value);
  std::memcpy(w->extra.data() + index, &v, 4);
  return old;
}

LRESULT CallWindowProc(WNDPROC_T proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  if (WNDPROC_T real = proc_from_token(reinterpret_cast<uintptr_t>(proc)))
    proc = real;
  else if (reinterpret_cast<uintptr_t>(proc) < 0x100000)
    return 0;
  profile::WriteHold hold;
  return proc(window, message, wParam, lParam);
}
