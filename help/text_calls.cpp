// text_calls.cpp: the viewer's UTF-8 text through the text calls (text_calls.h
// says why it differs between the builds).
#include "help/text_calls.h"

#include <algorithm>

namespace help {

#ifdef _WIN32

namespace {

// Carries UTF-8 text to and from the windowing calls in the form each build takes. Under _WIN32
// the drawing, measuring and window-creating functions convert through to_wide and call the UTF-16
// entry points, and window_text comes back through to_utf8; in the other build the bytes pass
// unchanged. Nothing is kept between calls.
constexpr UINT kWindows1252 = 1252;

// The bytes of the UTF-8 sequence a lead byte starts, or 0 for a byte that
// cannot start one.
size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, and F5 upward would pass U+10FFFF, so they give 0,
  // as the continuation bytes 80 to BF do.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

int utf8_to_wide(std::string_view text, wchar_t* out, int room) {
  // The flag makes malformed input return 0 instead of a substituted character; to_wide relies on
  // that to notice bad bytes. With room 0 the call only counts the units needed.
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), out,
                             room);
}

}  // namespace

std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  if (const int n = utf8_to_wide(text, nullptr, 0); n > 0) {
    std::wstring wide(size_t(n), L'\0');
    utf8_to_wide(text, wide.data(), n);
    return wide;
  }
  // Not all UTF-8: a sequence at a time, and a stray byte as Windows-1252,
  // as the layer draws it and the search reads it.
  std::wstring wide;
  wide.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Two units suffice: a four-byte sequence becomes one surrogate pair, anything shorter a
    // single unit.
    wchar_t units[2];
    size_t length = sequence_length(static_cast<unsigned char>(text[i]));
    int n = 0;
    // In "caf" followed by a lone E9, the E9 asks for three bytes but one is left, so n stays 0
    // and the byte is converted alone to U+00E9. Only that byte is consumed, so valid text after a
    // stray byte is still decoded.
    if (length > 0 && i + length <= text.size()) n = utf8_to_wide(text.substr(i, length), units, 2);
    if (n <= 0) {
      length = 1;
      n = MultiByteToWideChar(kWindows1252, 0, text.data() + i, 1, units, 2);
      if (n <= 0) units[0] = L'?', n = 1;
    }
    wide.append(units, size_t(n));
    i += length;
  }
  return wide;
}

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

int draw_text(HDC dc, std::string_view text, RECT* rect, UINT format) {
  const std::wstring wide = to_wide(text);
  return DrawTextW(dc, wide.c_str(), int(wide.size()), rect, format);
}

BOOL text_out(HDC dc, int x, int y, std::string_view text) {
  const std::wstring wide = to_wide(text);
  return TextOutW(dc, x, y, wide.c_str(), int(wide.size()));
}

BOOL text_extent(HDC dc, std::string_view text, SIZE* size) {
  const std::wstring wide = to_wide(text);
  return GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), size);
}

HWND create_text_window(LPCSTR class_name, std::string_view text, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU id) {
  // The class's name is ASCII, the same in either form.
  const std::wstring wide_class = to_wide(class_name);
  const std::wstring wide = to_wide(text);
  return CreateWindowExW(0, wide_class.c_str(), wide.c_str(), style, x, y, width, height, parent,
                         id, nullptr, nullptr);
}

std::string window_text(HWND window) {
  // The extra unit holds the terminator GetWindowTextW writes; the resize then cuts the string to
  // the count really copied, which can be below the reported length.
  std::wstring wide(size_t(std::max(0, GetWindowTextLengthW(window))) + 1, L'\0');
  const int n = GetWindowTextW(window, wide.data(), int(wide.size()));
  wide.resize(size_t(std::max(n, 0)));
  return to_utf8(wide);
}

#else

int draw_text(HDC dc, std::string_view text, RECT* rect, UINT format) {
  return DrawText(dc, text.data(), int(text.size()), rect, format);
}

BOOL text_out(HDC dc, int x, int y, std::string_view text) {
  return TextOut(dc, x, y, text.data(), int(text.size()));
}

BOOL text_extent(HDC dc, std::string_view text, SIZE* size) {
  return GetTextExtentPoint(dc, text.data(), int(text.size()), size);
}

HWND create_text_window(LPCSTR class_name, std::string_view text, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU id) {
  // A string_view need not end in a null, which CreateWindow expects, hence the copy.
  const std::string terminated(text);
  return CreateWindow(class_name, terminated.c_str(), style, x, y, width, height, parent, id,
                      nullptr, nullptr);
}

std::string window_text(HWND window) {
  std::string text(size_t(std::max<LRESULT>(0, SendMessage(window, WM_GETTEXTLENGTH, 0, 0))) + 1,
                   '\0');
  const int n = GetWindowText(window, text.data(), int(text.size()));
  text.resize(size_t(std::max(n, 0)));
  return text;
}

#endif

}  // namespace help
