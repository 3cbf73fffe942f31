// scroll_bar.cpp: the one scroll bar (scroll_bar.h), and the "ScrollBar"
// control class built on it.
//
// The control (SBS_VERT) keeps its range, page and position as
// SetScrollInfo gives them and tells its parent what the user does with
// WM_VSCROLL: the SB_ code in the low word, the thumb's position in the
// high word for SB_THUMBTRACK and SB_THUMBPOSITION, the control in lParam.
// The parent moves what it shows and sets the new position back, as on the
// platform. A horizontal bar is not made here: nothing asks for one.
#include "platform/user/controls/scroll_bar.h"

#include <algorithm>

#include "platform/core/rect.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/look.h"

namespace user::controls {
namespace scroll {
namespace {

// The first repeat waits longer than the later ones, so a short click moves one step only.
constexpr UINT kRepeatFirstMs = 350, kRepeatMs = 60;

void draw_arrow(HDC dc, const RECT& r, bool up, bool pressed, bool enabled) {
  look::fill(dc, r, look::Colour::face);
  if (pressed)
    look::outline(dc, r, look::colour(look::Colour::shadow));
  else
    look::raised_edge(dc, r);
  int cx = int(r.left + r.right) / 2 + (pressed ? 1 : 0);
  int cy = int(r.top + r.bottom) / 2 + (pressed ? 1 : 0);
  COLORREF ink = look::colour(enabled ? look::Colour::text : look::Colour::gray_text);
  // A small solid triangle, four rows.
  for (int i = 0; i < 4; ++i) {
    // Row i is 2i + 1 pixels wide, so the rows go from 1 to 7. The up arrow grows downwards from
    // cy - 2 and the down arrow upwards from cy + 1, which puts both on the same four rows.
    int y = up ? cy - 2 + i : cy + 1 - i;
    look::fill(dc, RECT{cx - i, y, cx + i + 1, y + 1}, ink);
  }
}

int code_of(Part part) {
  switch (part) {
    case Part::up:
      return SB_LINEUP;
    case Part::down:
      return SB_LINEDOWN;
    case Part::page_up:
      return SB_PAGEUP;
    case Part::page_down:
      return SB_PAGEDOWN;
    default:
      return -1;
  }
}

}  // namespace

// The highest position is the one where the last page ends at max, not max itself. With 0 to 99
// and a page of 10 it is 90; a page of 0 counts as 1 and gives 99.
int max_pos(const Info& info) { return std::max(info.min, info.max - std::max(info.page, 1) + 1); }

Info clamped(Info info) {
  // The order matters: the page limit needs a settled max, and the position limit needs a settled
  // page. Once page is no larger than the range, max_pos can't fall below min, which std::clamp
  // requires.
  info.max = std::max(info.max, info.min);
  info.page = std::clamp(info.page, 0, info.max - info.min + 1);
  info.pos = std::clamp(info.pos, info.min, max_pos(info));
  return info;
}

Geometry geometry(const RECT& bar, const Info& in) {
  const Info info = clamped(in);
  Geometry g;
  g.bar = bar;
  const int width = int(bar.right - bar.left), height = int(bar.bottom - bar.top);
  // The arrows are square until the bar is shorter than twice its width; then each takes half the
  // height and little or no track remains.
  const int arrow = std::max(0, std::min(width, height / 2));
  g.up = {bar.left, bar.top, bar.right, bar.top + arrow};
  g.down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  g.track = {bar.left, g.up.bottom, bar.right, g.down.top};
  const int track = int(g.track.bottom - g.track.top);
  const int range = info.max - info.min + 1;
  const int span = max_pos(info) - info.min;
  // With no track, no page or a single possible position the thumb is left unset. part_at and
  // paint take a thumb without height to mean there is nothing to scroll.
  if (track <= 0 || span <= 0 || info.page <= 0) return g;
  // The thumb's share of the track is the page's share of the range, but no shorter than an arrow
  // if the track allows. A 16 by 132 bar with 0 to 99 and page 10 has a track of 100; the share is
  // 10, raised to 16. At position 45 the offset is 84 * 45 / 90 = 42. The products are taken in
  // long long so that large ranges don't overflow.
  const int thumb =
      std::clamp(int((long long)track * info.page / range), std::min(arrow, track), track);
  const int offset = int((long long)(track - thumb) * (info.pos - info.min) / span);
  g.thumb = {bar.left, g.track.top + offset, bar.right, g.track.top + offset + thumb};
  return g;
}

Part part_at(const Geometry& g, POINT p) {
  if (!core::contains(g.bar, p)) return Part::none;
  if (core::contains(g.up, p)) return Part::up;
  if (core::contains(g.down, p)) return Part::down;
  if (g.thumb.bottom <= g.thumb.top) return Part::none;  // nothing to scroll
  if (p.y < g.thumb.top) return Part::page_up;
  if (p.y >= g.thumb.bottom) return Part::page_down;
  return Part::thumb;
}

// Returns the code to send at once, or -1 for none. Capture keeps moves and the button's release
// coming here when the pointer leaves the bar. Only arrows and page areas start the timer; a held
// thumb instead remembers where it was gripped, so it doesn't jump under the pointer.
int press(HWND hwnd, Tracking& t, const Geometry& g, POINT p) {
  Part part = part_at(g, p);
  if (part == Part::none) return -1;
  t.held = part;
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (part == Part::thumb) {
    t.grab_offset = int(p.y - g.thumb.top);
    return -1;
  }
  SetTimer(hwnd, kRepeatTimer, kRepeatFirstMs, nullptr);
  return code_of(part);
}

int drag(Tracking& t, const Geometry& g, const Info& in, POINT p) {
  if (t.held != Part::thumb) return -1;
  const Info info = clamped(in);
  const int span = int(g.track.bottom - g.track.top) - int(g.thumb.bottom - g.thumb.top);
  if (span <= 0) return -1;
  const int offset = std::clamp(int(p.y) - t.grab_offset - int(g.track.top), 0, span);
  const int range = max_pos(info) - info.min;
  // The inverse of the offset in geometry, rounded to the nearest position. With a travel of 84
  // and 90 steps, an offset of 62 gives (5580 + 42) / 84 = 66. Only track_pos changes: the drawn
  // thumb follows once the parent sets the new position.
  t.track_pos = info.min + int(((long long)offset * range + span / 2) / span);
  return SB_THUMBTRACK;
}

int repeat(HWND hwnd, Tracking& t, const Geometry& g) {
  if (t.held == Part::none || t.held == Part::thumb) {
    KillTimer(hwnd, kRepeatTimer);
    return -1;
  }
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(hwnd, &p);
  // Setting the same timer id again replaces the first long delay with the short one. It keeps
  // running while the pointer is off the held part, so steps pause there and resume on return;
  // paging likewise pauses when the thumb reaches the pointer.
  SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
  return part_at(g, p) == t.held ? code_of(t.held) : -1;
}

int release(HWND hwnd, Tracking& t) {
  if (t.held == Part::none) return -1;
  const bool thumb = t.held == Part::thumb;
  // The held part is cleared before capture is let go, so a message arriving meanwhile finds no
  // press, and a second release returns -1.
  t.held = Part::none;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, TRUE);
  return thumb ? SB_THUMBPOSITION : SB_ENDSCROLL;
}

void paint(HDC dc, const Geometry& g, const Tracking& t, bool enabled) {
  if (g.bar.right <= g.bar.left) return;
  look::fill(dc, g.track, GetSysColor(COLOR_SCROLLBAR));
  draw_arrow(dc, g.up, true, t.held == Part::up, enabled);
  draw_arrow(dc, g.down, false, t.held == Part::down, enabled);
  if (g.thumb.bottom > g.thumb.top) {
    look::fill(dc, g.thumb, look::Colour::face);
    look::raised_edge(dc, g.thumb);
  }
}

}  // namespace scroll

struct ScrollBarState : ControlState {
  scroll::Info info;
  scroll::Tracking tracking;
};

namespace {

ScrollBarState* bar_of(HWND hwnd) { return state_of<ScrollBarState>(hwnd); }

// Worked out afresh from the client area each time, so a change of size or range needs a repaint
// but no stored layout to update.
scroll::Geometry geometry_of(HWND hwnd, const ScrollBarState& s) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return scroll::geometry(r, s.info);
}

// Tells the parent what the user did, as the platform's bar does.
void tell(HWND hwnd, int code, int pos) {
  // -1 means nothing to tell. The test is for negative values because SB_LINEUP is 0.
  if (code < 0) return;
  HWND parent = GetParent(hwnd);
  // The high word keeps only 16 bits, so position 70000 arrives as 4464; GetScrollInfo gives the
  // whole value.
  if (parent) SendMessage(parent, WM_VSCROLL, MAKELONG(code, pos), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK scroll_bar_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ScrollBarState* s = bar_of(hwnd);
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  // The halves are signed: with the mouse captured, a pointer above or left of the bar has
  // negative coordinates.
  POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) {
        scroll::paint(dc, geometry_of(hwnd, *s), s->tracking, IsWindowEnabled(hwnd) != FALSE);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      // The arrows and track together cover the whole client area, so erasing first would only add
      // flicker.
      return 1;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses comes as a double click and
    // must count as a press too.
    case WM_LBUTTONDBLCLK:
      tell(hwnd, scroll::press(hwnd, s->tracking, geometry_of(hwnd, *s), p), s->info.pos);
      return 0;
    case WM_MOUSEMOVE:
      if (scroll::drag(s->tracking, geometry_of(hwnd, *s), s->info, p) == SB_THUMBTRACK)
        tell(hwnd, SB_THUMBTRACK, s->tracking.track_pos);
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE: {
      const int code = scroll::release(hwnd, s->tracking);
      if (code == SB_THUMBPOSITION) tell(hwnd, SB_THUMBPOSITION, s->tracking.track_pos);
      // A thumb release sends two messages, SB_THUMBPOSITION and then SB_ENDSCROLL; other parts
      // send only the second. Without a press nothing is sent, as when the button comes up after
      // WM_CANCELMODE.
      tell(hwnd, code == -1 ? -1 : SB_ENDSCROLL, s->info.pos);
      return 0;
    }
    case WM_TIMER:
      if (wParam == scroll::kRepeatTimer)
        tell(hwnd, scroll::repeat(hwnd, s->tracking, geometry_of(hwnd, *s)), s->info.pos);
      return 0;
    case WM_SIZE:
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void register_scroll_bar_class() {
  register_system_class("ScrollBar", scroll_bar_proc, CS_DBLCLKS, new_state<ScrollBarState>);
}

}  // namespace user::controls

// The control's own bar (SB_CTL); a window's own bars are not made by this
// layer, so SB_HORZ and SB_VERT are refused.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  auto* s = user::state_of<user::controls::ScrollBarState>(window);
  if (!s || bar != SB_CTL || !info) return 0;
  user::controls::scroll::Info next = s->info;
  if (info->fMask & SIF_RANGE) {
    next.min = info->nMin;
    next.max = info->nMax;
  }
  // nPage is unsigned, so it is capped before the cast, which could otherwise turn a huge page
  // negative.
  if (info->fMask & SIF_PAGE) next.page = int(std::min<UINT>(info->nPage, 0x7FFFFFFF));
  if (info->fMask & SIF_POS) next.pos = info->nPos;
  // Clamping runs on old and new values merged, so changing the range alone can move the position:
  // at 90 with page 10, cutting 0 to 99 down to 0 to 49 leaves 40. The caller gets that result
  // back.
  next = user::controls::scroll::clamped(next);
  const bool changed = next.min != s->info.min || next.max != s->info.max ||
                       next.page != s->info.page || next.pos != s->info.pos;
  s->info = next;
  if (changed && redraw) InvalidateRect(window, nullptr, TRUE);
  return s->info.pos;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  auto* s = user::state_of<user::controls::ScrollBarState>(window);
  if (!s || bar != SB_CTL || !info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->info.min;
    info->nMax = s->info.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = UINT(s->info.page);
  if (info->fMask & SIF_POS) info->nPos = s->info.pos;
  if (info->fMask & SIF_TRACKPOS)
    info->nTrackPos = s->tracking.held == user::controls::scroll::Part::thumb
                          ? s->tracking.track_pos
                          : s->info.pos;
  return TRUE;
}
