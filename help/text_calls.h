// text_calls.h: the calls through which the viewer draws, measures and sets
// its text, which it keeps as UTF-8 (the help file's own encoding).
//
// On our layer the text calls take UTF-8 as they stand, and these are those
// calls unchanged. On the real interface the calls that take a char string
// read it in the ANSI code page, so there the text goes to the calls that
// take UTF-16 instead, converted from UTF-8. They live beside the viewer,
// not with the Windows build's glue in platform/win32/: that glue answers
// calls whose real meaning differs from what the program means, under the
// calls' own names, while the encoding of this text is the viewer's own
// choice, made here in the viewer's code where it can be seen.
#pragma once

#include <string>
#include <string_view>

#include "platform/win.h"

namespace help {

// DrawText, the text's length given.
int draw_text(HDC dc, std::string_view text, RECT* rect, UINT format);
// TextOut.
BOOL text_out(HDC dc, int x, int y, std::string_view text);
// GetTextExtentPoint32.
BOOL text_extent(HDC dc, std::string_view text, SIZE* size);
// CreateWindow with the window's text.
HWND create_text_window(LPCSTR class_name, std::string_view text, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU id);
// GetWindowText, the whole text, as UTF-8.
std::string window_text(HWND window);

#ifdef _WIN32
// UTF-8 as UTF-16. A byte that does not belong to UTF-8 (a path the system
// handed over in the ANSI code page, say) is read as Windows-1252, as the
// help file's format says and the search reads it, so nothing is lost or
// shown as a replacement mark.
std::wstring to_wide(std::string_view text);
std::string to_utf8(std::wstring_view text);
#endif

}  // namespace help
