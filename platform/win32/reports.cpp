// reports.cpp: oglet_ext.h's reports for the Windows build. A program for
// the Windows desktop has no console, so a line goes to the debugger's
// output, where the system's tools show it, and to standard error as well
// when the program was started with one (from a console, or under Wine).
#define OGLET_WIN32_GLUE
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/oglet_ext.h"
#include "platform/win32/glue_internal.h"

namespace {

std::string& last_load_error() {
  static std::string text;
  return text;
}

}  // namespace

namespace win32 {

void note_load_failure(const std::string& path, unsigned long error) {
  char words[512] = "";
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, words, sizeof words, nullptr);
  std::string reason(words, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  if (reason.empty()) reason = "error " + std::to_string(error);
  last_load_error() = path + ": " + reason;
}

}  // namespace win32

void OgletReport(LPCSTR text) {
  static std::set<std::string> said;
  if (text == nullptr || !said.insert(text).second) return;
  std::string line = "oglet: ";
  for (const char* p = text; *p != '\0'; ++p) line += (*p == '\n' || *p == '\r') ? '?' : *p;
  line += '\n';
  OutputDebugStringA(line.c_str());
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
}

int OgletLastLoadError(LPSTR text, int size) {
  const std::string& last = last_load_error();
  if (text != nullptr && size > 0) {
    const size_t n = std::min(last.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, last.data(), n);
    text[n] = '\0';
  }
  return static_cast<int>(last.size());
}
