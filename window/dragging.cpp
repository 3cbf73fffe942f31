// dragging.cpp: the eye window's mouse: dragging it with the left button,
// and telling a click from a drag. A left click that did not move the window,
// and a press of the right button, open the pop-up menu.
//
// The whole window stays on the screen during a drag because the cursor is
// confined: the clip rectangle holds it where the window, hanging from it at
// the point where it was grabbed, fits wholly on the screen.
#include <cstdint>

#include "ui/context_menu.h"
#include "window/eye_window.h"
#include "window/placement.h"
#include "window/program_state.h"

namespace {

// A mouse message's point, in window coordinates: x in the low and y in the
// high 16 bits of lParam, both signed.
POINT message_point(LPARAM lParam) {
  const auto bits = static_cast<uint32_t>(lParam);
  return {static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
}

POINT screen_point(HWND window, LPARAM lParam) {
  POINT p = message_point(lParam);
  ClientToScreen(window, &p);
  return p;
}

}  // namespace

LRESULT EyeLeftButtonDown(HWND window, LPARAM lParam) {
  const POINT grab = message_point(lParam);
  DragState.dragging = 1;
  DragState.moved = 0;
  DragState.grabX = static_cast<int16_t>(grab.x);
  DragState.grabY = static_cast<int16_t>(grab.y);

  SetCapture(window);

  // The right and bottom edges lie outside the rectangle, so the window's
  // left edge (cursor x - grabX) reaches at most screen width - 32.
  const RECT clip = {DragState.grabX, DragState.grabY,
                     GetSystemMetrics(SM_CXSCREEN) + DragState.grabX - (kEyeWindowSize - 1),
                     GetSystemMetrics(SM_CYSCREEN) + DragState.grabY - (kEyeWindowSize - 1)};
  ClipCursor(&clip);
  return 0;
}

LRESULT EyeMouseMove(HWND window, LPARAM lParam) {
  if (DragState.dragging == 0) return 0;
  const POINT p = screen_point(window, lParam);
  // The window rides in the topmost band while it is dragged; the band is
  // entered once, at the first move, and a window already in it is not
  // restacked again. Placement catches up when the drag ends.
  SetWindowPos(window, HWND_TOPMOST, p.x - DragState.grabX, p.y - DragState.grabY, kEyeWindowSize,
               kEyeWindowSize, SWP_NOSIZE);
  // Every move counts, even one that leaves the window where it was.
  DragState.moved = 1;
  return 0;
}

LRESULT EyeLeftButtonUp(HWND window, LPARAM lParam) {
  const POINT p = screen_point(window, lParam);
  // The cursor is free again, whatever follows.
  ClipCursor(nullptr);

  if (DragState.dragging != 0 && DragState.moved != 0) {
    DragState.dragging = 0;
    ReleaseCapture();
    PlaceEyeWindow(window, static_cast<int16_t>(p.x - DragState.grabX),
                   static_cast<int16_t>(p.y - DragState.grabY), true, true);
    if (AlwaysOnTop == 0) {
      SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    InvalidateRect(window, nullptr, TRUE);
  } else {
    // A click, or a release with no press on the window before it. The menu
    // runs while dragging is still on, so the animation ticks do nothing
    // until it has closed.
    //
    // The capture taken at the press is still held here, and is left to the
    // menu: its tracking takes the capture over for the menu window while it
    // is up and gives it back to nobody, so once it has closed no window has
    // the capture and the eye window gets its own mouse messages again.
    // Released here only if it is still this window's, which happens when
    // no menu could be shown (none could be made, or the display refused it
    // the pointer); else the window would go on taking every click on the
    // screen.
    ShowContextMenu(TPM_LEFTBUTTON, p.x, p.y, window);
    if (GetCapture() == window) ReleaseCapture();
  }
  DragState.dragging = 0;
  return 0;
}

LRESULT EyeRightButtonDown(HWND window, LPARAM lParam) {
  // The right button while the left one is held is ignored.
  if (DragState.dragging != 0) return 0;
  // The menu opens on the press, not on the release.
  const POINT p = screen_point(window, lParam);
  ShowContextMenu(TPM_RIGHTBUTTON, p.x, p.y, window);
  return 0;
}
