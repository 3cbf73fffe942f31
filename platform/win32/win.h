// win.h for the Windows build: the program's one header, here the real
// interface's. The program names its window procedure WNDPROC, which the real
// headers use for the procedure's type; after them the name stands for the
// program's procedure, and the type is used only by the headers.
#pragma once

#include <shlobj.h>
#include <windows.h>
#define WNDPROC OgletWndProc

// The few calls the Windows build answers itself (glue.h says which, and
// why).
#include "platform/win32/glue.h"
