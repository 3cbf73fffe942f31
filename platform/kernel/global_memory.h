// global_memory.h: the blocks behind GlobalAlloc's handles, as the clipboard
// (platform/user/clipboard.cpp) takes them over and reads them.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/win.h"

namespace kernel {

// The block's bytes (its whole size as asked for), or an empty view with
// ok false for a handle that is no block.
std::string_view global_bytes(HGLOBAL memory, bool& ok);
// A block the clipboard holds cannot be freed by GlobalFree; the clipboard
// frees it with free_held_global when it lets it go.
bool hold_global(HGLOBAL memory);
void free_held_global(HGLOBAL memory);
// A new block holding the bytes, for the clipboard's own use; NULL when
// there is no memory for it.
HGLOBAL global_from(std::string_view bytes);

}  // namespace kernel
