// scroll_bar.h: the one scroll bar of the layer: its parts (arrows, track,
// thumb), how they are laid out and drawn, and what a press, a drag, a
// held part's repeat and a release ask of the window that owns it.
//
// The "ScrollBar" control (scroll_bar.cpp) and the list box's own bar both
// run on these, so every bar has the same rounding, the same smallest thumb
// and the same repeat. The numbers are the platform's: a range min..max, a
// page, and a position from min to max - page + 1.
#pragma once

#include "platform/win.h"

namespace user::controls::scroll {

enum class Part { none, up, down, page_up, page_down, thumb };

struct Info {
  int min = 0, max = 0;
  int page = 0;
  int pos = 0;
};

// The largest position the range and page allow.
int max_pos(const Info& info);
// The info with page and position brought inside the range.
Info clamped(Info info);

// A bar's parts in its window's client coordinates. The arrows are square,
// as wide as the bar (shorter when the bar is too short for both); the
// thumb is never shorter than an arrow, nor longer than the track, and is
// empty when the range fits in a page.
struct Geometry {
  RECT bar{}, up{}, down{}, track{}, thumb{};
};
Geometry geometry(const RECT& bar, const Info& info);
Part part_at(const Geometry& g, POINT p);

// What the owner's button does to the bar while it is held.
struct Tracking {
  Part held = Part::none;
  int grab_offset = 0;  // thumb: where in it the button went down
  int track_pos = 0;    // thumb: the position it is dragged to
};

// The timer a held arrow or page repeats by, on the window of the bar.
constexpr UINT kRepeatTimer = 0x5C01;

// Each of these answers the SB_ code the owner should act on (SB_LINEUP ...
// SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL), or -1 for nothing. A
// press on the bar takes the capture for hwnd and starts the repeat.
int press(HWND hwnd, Tracking& t, const Geometry& g, POINT p);
// The pointer moved while the button is held: SB_THUMBTRACK with
// t.track_pos when the thumb is dragged (the nearest position).
int drag(Tracking& t, const Geometry& g, const Info& info, POINT p);
// The repeat timer: the held part again, while the pointer is on it (paging
// stops once the thumb reaches the pointer).
int repeat(HWND hwnd, Tracking& t, const Geometry& g);
// The button went up (or the capture was lost).
int release(HWND hwnd, Tracking& t);

void paint(HDC dc, const Geometry& g, const Tracking& t, bool enabled);

}  // namespace user::controls::scroll
