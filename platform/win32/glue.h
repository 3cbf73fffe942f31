// glue.h: the calls of the program that the Windows build answers itself,
// because the real interface's own answer is not what the program means.
// Each is the real call underneath, with the difference said at its
// declaration; the program's code calls them by their usual names.
#pragma once

#include <windows.h>

// LoadLibrary: an eye-set module is opened as resource data only, so no
// code in it ever runs (not even its entry point) and a 32-bit module, as
// eye sets have always been made, opens in the 64-bit program. A relative
// name is taken beside the program, never from the search path. Null on
// failure, as the real call.
HMODULE OgletLoadModule(LPCSTR name);

// DefWindowProc: WM_ICONERASEBKGND of a window that is not minimised lays
// down what lies beneath the window. The real interface paints the desktop's
// wallpaper there, which shows through nowhere else; here the window is made
// a layered window on its first such paint and the background is the
// colour the system leaves transparent, so whatever lies beneath, desktop or
// window, shows through (transparent.cpp says how). Every other message goes
// to the real call.
LRESULT OgletDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// BeginPaint and EndPaint: for such a window on a composited desktop, the
// paint goes to an off-screen picture that EndPaint hands to the system
// with its transparency, so that the whole square takes the mouse. For
// every other window they are the real calls.
HDC OgletBeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL OgletEndPaint(HWND window, const PAINTSTRUCT* paint);

// GetFileAttributes: for a folder, FILE_ATTRIBUTE_READONLY says the running
// user may not make files in it (a copy in Program Files), as the program
// asks it to. The real attribute on a folder means something else (a folder
// customised by the shell), and a closed folder does not show it; so the
// folder's attribute is kept and the bit is also set when a file cannot be
// made there.
DWORD OgletGetFileAttributes(LPCSTR path);

// WinHelp: the real interface has no viewer for help files today, so the
// help file goes to ours, oglet-help.exe beside the program, started with
// the help file's full path without a shell or the search path; a viewer
// that shows the file already is brought forward at its index instead.
// HELP_QUIT closes it. FALSE when the viewer could not be started.
BOOL OgletWinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);

#ifndef OGLET_WIN32_GLUE
#undef LoadLibrary
#define LoadLibrary OgletLoadModule
#undef DefWindowProc
#define DefWindowProc OgletDefWindowProc
#define BeginPaint OgletBeginPaint
#define EndPaint OgletEndPaint
#undef GetFileAttributes
#define GetFileAttributes OgletGetFileAttributes
#undef WinHelp
#define WinHelp OgletWinHelp
#endif
