// oglet_ext.cpp: the calls of oglet_ext.h on the real interface, for the
// help viewer and WinHelp (reports.cpp has the reports).
//
// A name on the display is a property of the window that holds it: the
// name's hash under "OgletPeerName", which any program of the same desktop
// can read. The holder is found among the top-level windows, and a command
// is posted to it; the receiver acts only on the commands it knows.
#define OGLET_WIN32_GLUE
#include "platform/oglet_ext.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/win32/glue_internal.h"

namespace {

constexpr const char* kNameProperty = "OgletPeerName";

// FNV-1a of the name, never 0 (a window without the property reads as 0).
uintptr_t name_key(LPCSTR name) {
  uint64_t hash = 1469598103934665603ull;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    hash ^= *p;
    hash *= 1099511628211ull;
  }
  const uintptr_t key = static_cast<uintptr_t>(hash);
  return key == 0 ? 1 : key;
}

struct Search {
  uintptr_t key;
  HWND found;
};

BOOL CALLBACK match(HWND window, LPARAM data) {
  Search* search = reinterpret_cast<Search*>(data);
  if (reinterpret_cast<uintptr_t>(GetPropA(window, kNameProperty)) != search->key) return TRUE;
  search->found = window;
  return FALSE;
}

HWND holder_of(LPCSTR name) {
  Search search = {name_key(name), nullptr};
  EnumWindows(match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

// The real interface needs no opening: the desktop is there for every
// program.
BOOL OgletStartProgram(LPSTR error, int size) {
  if (error != nullptr && size > 0) error[0] = '\0';
  return TRUE;
}

void OgletEndProgram(void) {}

BOOL OgletClaimName(HWND window, LPCSTR name) {
  if (name == nullptr || name[0] == '\0' || !IsWindow(window)) return FALSE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0)
    return FALSE;
  HWND holder = holder_of(name);
  if (holder != nullptr && holder != window) return FALSE;
  return SetPropA(window, kNameProperty, reinterpret_cast<HANDLE>(name_key(name)));
}

BOOL OgletSendToName(LPCSTR name, DWORD command) {
  if (name == nullptr || name[0] == '\0') return FALSE;
  HWND holder = holder_of(name);
  if (holder == nullptr) return FALSE;
  // The holder is asked to come forward, which the system allows a program
  // only when the one in front lets it.
  DWORD process = 0;
  GetWindowThreadProcessId(holder, &process);
  AllowSetForegroundWindow(process);
  return PostMessageA(holder, OGLET_WM_PEER_COMMAND, command, 0);
}

void OgletBringForward(HWND window) {
  if (!IsWindow(window)) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window);
}

int OgletFindFile(LPCSTR name, LPSTR path, int size) {
  if (name == nullptr || name[0] == '\0') return 0;
  const std::string beside = win32::beside_program(name);
  std::string full(32768, '\0');
  const DWORD length =
      GetFullPathNameA(beside.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full = length > 0 && length < full.size() ? full.substr(0, length) : beside;
  if (path != nullptr && size > 0) {
    const size_t n = full.size() < static_cast<size_t>(size - 1) ? full.size() : size - 1;
    std::memcpy(path, full.data(), n);
    path[n] = '\0';
  }
  return static_cast<int>(full.size());
}

// The system has one clipboard and no selection besides it: the text a
// program selects is copied only when the user asks (Ctrl+C), so there is
// nothing to offer here.
BOOL OgletSetPrimaryText(HWND, LPCSTR) { return TRUE; }

// The real interface keeps no such count; a call that fails for want of
// memory fails as any other there.
DWORD OgletOutOfMemoryCount(void) { return 0; }
