// load_bitmap.cpp: LoadBitmap. The program carries no bitmap resources yet,
// so every name is answered with 0, as for a bitmap that does not exist.
#include "platform/win.h"

HBITMAP LoadBitmap(HINSTANCE, LPCSTR) { return nullptr; }
