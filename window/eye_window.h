// eye_window.h: the eye window's procedure and the handlers it dispatches to.
// The window procedure is exported under its own name: a copy started while
// another runs takes the class that copy registered, and the procedure is
// found by that name.
#pragma once

#include "platform/win.h"

extern "C" LRESULT CALLBACK WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_PAINT: draws the face of the current frame over the desktop, after
// re-checking the window's place and band.
LRESULT PaintEyeWindow(HWND window);

// The mouse (dragging.cpp). Each takes the message's lParam, the point in
// window coordinates, and returns 0.
LRESULT EyeLeftButtonDown(HWND window, LPARAM lParam);
LRESULT EyeMouseMove(HWND window, LPARAM lParam);
LRESULT EyeLeftButtonUp(HWND window, LPARAM lParam);
LRESULT EyeRightButtonDown(HWND window, LPARAM lParam);
