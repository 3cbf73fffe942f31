// viewer.cpp: the help viewer's window: the topic drawn with its links, the
// bar with Back and Index, the scroll bar, the keys, and the commands that
// WinHelp sends a running viewer.
//
// Start at open_viewer. Everything the window shows follows from
// ViewerState: the topic, the scroll, the chosen link and the history; each
// change lays the topic out again if the width changed and repaints.
#include "platform/help/viewer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/display/backend.h"
#include "platform/help/help_link.h"
#include "platform/user/user_internal.h"

namespace help {
namespace {

// Runs one help window per process on state shared through viewer() and res(). open_viewer resets
// that state, offers the request to a viewer already running, then loads the file and makes the
// window; run_viewer pumps its messages and gives handle_key each key press before dispatch.
// Mouse, buttons and keys end in go_to, go_back, scroll_to or choose_link, which change the state
// and invalidate the window, and paint redraws from it. The layout is in page coordinates that
// start at 0, so drawing adds the content's corner and subtracts the scroll, and hit testing does
// the reverse.
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(34, 34, 34);
constexpr COLORREF kTitleInk = RGB(26, 58, 110);
constexpr COLORREF kLinkInk = RGB(0, 51, 204);
constexpr COLORREF kChosenLink = RGB(214, 228, 255);
constexpr COLORREF kBar = RGB(236, 236, 236);
constexpr COLORREF kBarLine = RGB(200, 200, 200);
constexpr COLORREF kExampleFill = RGB(245, 245, 242);
constexpr COLORREF kExampleEdge = RGB(218, 218, 212);
constexpr COLORREF kTrack = RGB(240, 240, 240);
constexpr COLORREF kThumb = RGB(186, 186, 186);
constexpr int kButtonWidth = 76, kButtonHeight = 26;

// Fonts, the file's stamp and the mouse state of a press. Assigning a fresh Resources does not
// delete the fonts it held; delete_fonts does that on WM_DESTROY.
struct Resources {
  HFONT faces[kFaceCount] = {};
  FaceMetrics metrics[kFaceCount];
  HFONT message_font = nullptr;
  struct stat shown_file {};  // the file as last read, to see a change
  // False when stat failed on the last load; shown_file means nothing then.
  bool have_shown_file = false;
  // The scroll bar's drag: where the thumb was grabbed.
  bool dragging_thumb = false;
  // Pixels from the thumb's top to the press, so the thumb does not jump to the pointer when a
  // drag begins.
  int grab_offset = 0;
  // The link the button went down on, or -1; the release compares against it.
  int pressed_link = -1;
};

Resources& res() {
  static Resources r;
  return r;
}

HBRUSH brush(COLORREF c) { return CreateSolidBrush(c); }

// FillRect leaves out the right and bottom edges, so a rectangle with bottom = top + 1 is a line
// one pixel thick, which the painting below relies on.
void fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = brush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The DC words are measured with while a topic is laid out.
HDC& measuring_dc() {
  // Returned by reference so that relayout can set it for the length of a layout; null at other
  // times.
  static HDC dc = nullptr;
  return dc;
}

// The measuring callback that relayout hands to lay_out. It leaves its face selected in the DC,
// and relayout puts the old font back. Without a DC it guesses 7 pixels a byte, so "Index"
// measures 35.
int text_width(Face face, std::string_view text) {
  HDC dc = measuring_dc();
  if (!dc) return int(text.size()) * 7;
  SelectObject(dc, res().faces[face]);
  SIZE size{};
  GetTextExtentPoint(dc, text.data(), int(text.size()), &size);
  return int(size.cx);
}

// Needs viewer().window set, since it measures with that window's DC.
void make_fonts() {
  Resources& r = res();
  // The rows are indexed by Face value, so their order must follow that enum. A negative height
  // asks for the height of the characters rather than of the whole cell.
  struct Spec {
    int height, weight;
    BYTE pitch;
    const char* face;
  } specs[kFaceCount] = {
      {-22, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
      {-16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
      {-14, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
      {-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, ""},
  };
  HDC dc = GetDC(viewer().window);
  for (int f = 0; f < kFaceCount; ++f) {
    r.faces[f] = CreateFont(specs[f].height, 0, 0, 0, specs[f].weight, 0, 0, 0, ANSI_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            specs[f].pitch, specs[f].face);
    // Zeroed first, so a failed GetTextMetrics still gives a usable line height: the floor of 8
    // plus 5 makes 13 for body text.
    TEXTMETRIC tm{};
    HGDIOBJ old = SelectObject(dc, r.faces[f]);
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    // A little air between lines of body text; examples sit closer.
    int extra = f == kBodyFace ? 5 : f == kExampleFace ? 2 : 4;
    r.metrics[f] = {std::max(int(tm.tmHeight), 8) + extra, int(tm.tmAscent)};
  }
  ReleaseDC(viewer().window, dc);
  r.message_font =
      CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
}

// Each handle is cleared after its deletion, so a second call has nothing left to delete.
void delete_fonts() {
  Resources& r = res();
  for (HFONT& f : r.faces) {
    if (f) DeleteObject(f);
    f = nullptr;
  }
  if (r.message_font) DeleteObject(r.message_font);
  r.message_font = nullptr;
}

RECT client() {
  RECT r{};
  GetClientRect(viewer().window, &r);
  return r;
}

// The strip just right of the content; content_rect has already kept kScrollBarWidth free for it.
RECT scroll_track() {
  RECT c = content_rect();
  return {c.right, c.top, c.right + kScrollBarWidth, c.bottom};
}

int view_height() {
  RECT c = content_rect();
  return std::max(0, int(c.bottom - c.top));
}

// Unforced, it works only when the width has changed, since line breaks do not depend on the
// height. Callers force it when the topic changes at the same width.
void relayout(bool force) {
  ViewerState& v = viewer();
  if (v.failed) return;
  RECT c = content_rect();
  int width = int(c.right - c.left);
  if (!force && width == v.layout_width) return;
  Measure m;
  m.width = text_width;
  for (int f = 0; f < kFaceCount; ++f) m.faces[f] = res().metrics[f];
  HDC dc = GetDC(v.window);
  // text_width reads this DC while lay_out runs, so it must be set before that call.
  measuring_dc() = dc;
  HGDIOBJ old = dc ? SelectObject(dc, res().faces[kBodyFace]) : nullptr;
  v.layout = lay_out(v.file, v.topic, width, m);
  if (dc) {
    SelectObject(dc, old);
    ReleaseDC(v.window, dc);
  }
  // The DC has been released, so text_width must not find it any more.
  measuring_dc() = nullptr;
  v.layout_width = width;
  // A new layout may be shorter, which lowers max_scroll below the old position.
  v.scroll = std::clamp(v.scroll, 0, max_scroll());
}

// No erase is asked for, because paint fills the whole client area itself.
void repaint() { InvalidateRect(viewer().window, nullptr, FALSE); }

// Takes any position and cuts it to the page, so callers may overshoot: a page up from 30 passes a
// negative number and lands on 0. An unchanged position costs no repaint.
void scroll_to(int y) {
  ViewerState& v = viewer();
  int next = std::clamp(y, 0, max_scroll());
  if (next == v.scroll) return;
  v.scroll = next;
  repaint();
}

void update_buttons() {
  ViewerState& v = viewer();
  EnableWindow(GetDlgItem(v.window, kBackButton), !v.history.empty());
}

// An index outside the file's topics is ignored. remember is false when go_back calls, as that
// place has just been taken off the history.
void go_to(int topic, bool remember) {
  ViewerState& v = viewer();
  if (topic < 0 || size_t(topic) >= v.file.topics.size()) return;
  if (remember) {
    // Saved before v.topic and v.scroll are overwritten below, so Back returns to the same spot.
    // The 201st entry pushes out the oldest.
    v.history.push_back({v.topic, v.scroll});
    // A long session of reading keeps only the recent way back.
    if (v.history.size() > 200) v.history.erase(v.history.begin());
  }
  v.topic = topic;
  v.scroll = 0;
  v.focus_link = -1;
  relayout(true);
  update_buttons();
  repaint();
}

void go_back() {
  ViewerState& v = viewer();
  if (v.history.empty()) return;
  // Copied, because pop_back destroys the entry.
  ViewerState::Place p = v.history.back();
  v.history.pop_back();
  go_to(p.topic, false);
  // Must follow go_to, which sets the scroll to 0 and makes the layout that max_scroll is taken
  // from.
  scroll_to(p.scroll);
  update_buttons();
}

// Scrolls just enough to bring the link into view with 8 pixels to spare. With a view of 400 at
// scroll 0, a link ending at 500 scrolls to 108 and ends at 392. A link wrapped over lines has
// several pieces, measured from the first one's top to the last one's bottom.
void show_link(int link) {
  ViewerState& v = viewer();
  if (link < 0 || size_t(link) >= v.layout.link_rects.size()) return;
  const std::vector<Rect>& pieces = v.layout.link_rects[size_t(link)];
  if (pieces.empty()) return;
  int top = pieces.front().top, bottom = pieces.back().bottom;
  if (top < v.scroll + 8)
    scroll_to(top - 8);
  else if (bottom > v.scroll + view_height() - 8)
    scroll_to(bottom - view_height() + 8);
}

// Moves the choice by step, 1 or -1, wrapping round at the ends.
void choose_link(int step) {
  ViewerState& v = viewer();
  const std::vector<std::vector<Rect>>& pieces = v.layout.link_rects;
  const int count = int(pieces.size());
  // A link whose text is only blanks has no place on the page, so it is
  // never chosen.
  auto shown = [&](int i) { return !pieces[size_t(i)].empty(); };
  int at = v.focus_link;
  if (at < 0) {
    // From the first (or last) link in view, rather than the topic's start.
    at = step > 0 ? -1 : count;
    // Leaves at one step short of the wanted link, because the loop below steps before it looks.
    // Forwards, the first link at or below the scroll ends the search; backwards, each link
    // starting above the view's bottom replaces the one before, so the last wins.
    for (int i = 0; i < count; ++i) {
      if (!shown(i)) continue;
      int top = pieces[size_t(i)].front().top;
      if (step > 0 && top >= v.scroll) {
        at = i - 1;
        break;
      }
      if (step < 0 && top < v.scroll + view_height()) at = i + 1;
    }
  }
  // At most count tries, so it ends even when no link has a place on the page; with no links it
  // does nothing.
  for (int k = 0; k < count; ++k) {
    // Adding count keeps the index from going negative: with 5 links, stepping back from 0 gives
    // -1, then 4.
    at = ((at + step) % count + count) % count;
    if (!shown(at)) continue;
    v.focus_link = at;
    show_link(at);
    repaint();
    return;
  }
}

void follow(int link) {
  ViewerState& v = viewer();
  if (link < 0 || size_t(link) >= v.layout.link_targets.size()) return;
  // The target goes by value, as go_to replaces the layout it is read from. A target outside the
  // file does nothing there.
  go_to(v.layout.link_targets[size_t(link)], true);
}

// The link under a client point, or -1. The bounds test comes first so that a link scrolled
// beneath the bar or past the bottom cannot be hit.
int link_at(POINT p) {
  ViewerState& v = viewer();
  RECT c = content_rect();
  if (p.x < c.left || p.x >= c.right || p.y < c.top || p.y >= c.bottom) return -1;
  int x = int(p.x - c.left), y = int(p.y - c.top) + v.scroll;
  for (size_t i = 0; i < v.layout.link_rects.size(); ++i)
    for (const Rect& r : v.layout.link_rects[i])
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return int(i);
  return -1;
}

// The thumb of the scroll bar, in client coordinates; empty when the topic
// fits.
RECT thumb() {
  ViewerState& v = viewer();
  RECT t = scroll_track();
  int track = int(t.bottom - t.top);
  int total = std::max(v.layout.height, 1);
  // Also keeps the division by max_scroll below from being by zero.
  if (max_scroll() <= 0 || track <= 0) return {0, 0, 0, 0};
  int height = std::clamp(track * view_height() / total, 24, track);
  // Spreads the scroll over the room the thumb has to move in: with 300 pixels of room, scroll 600
  // of 1200 puts it 150 below the track's top. drag_thumb does the inverse.
  int top = int(t.top) + (track - height) * v.scroll / max_scroll();
  return {t.left + 2, top, t.right - 2, top + height};
}

// Runs when the button is made and on each resize of a failed window. WM_SIZE can come before
// make_controls has made the button, hence the null test.
void place_close_button() {
  ViewerState& v = viewer();
  RECT c = client();
  HWND close = GetDlgItem(v.window, kCloseButton);
  if (!close) return;
  MoveWindow(close, (int(c.right) - kButtonWidth) / 2, int(c.bottom) / 2 + 30, kButtonWidth,
             kButtonHeight, TRUE);
}

void paint_failure(HDC dc) {
  ViewerState& v = viewer();
  RECT c = client();
  fill(dc, c, kPaper);
  HGDIOBJ old = SelectObject(dc, res().message_font);
  SetTextColor(dc, kInk);
  SetBkMode(dc, TRANSPARENT);
  RECT text{30, 0, c.right - 30, 0};
  // This first call only measures: DT_CALCRECT sets text.bottom and draws nothing. DT_NOPREFIX
  // keeps an '&' in a path as it is.
  DrawText(dc, v.message.c_str(), -1, &text, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
  int height = int(text.bottom - text.top);
  // The sentence ends 10 pixels below the middle and grows upwards, clear of the button 20 pixels
  // further down. In a client 220 high, 40 pixels of text take 80 to 120 and the button starts at
  // 140.
  text = {30, int(c.bottom) / 2 + 10 - height, c.right - 30, int(c.bottom) / 2 + 10};
  DrawText(dc, v.message.c_str(), -1, &text, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

// Paints from back to front: paper, example boxes, bullets, the chosen link's highlight, then
// text, so that no fill covers a word.
void paint_topic(HDC dc) {
  ViewerState& v = viewer();
  Resources& r = res();
  RECT c = content_rect();
  fill(dc, c, kPaper);
  SetBkMode(dc, TRANSPARENT);
  // From page to client coordinates: at scroll 480, page row 500 lands 20 pixels below the
  // content's top.
  const int dx = int(c.left), dy = int(c.top) - v.scroll;
  // A piece partly in view counts as visible, so it may stick out above c.top; paint_bar covers
  // that.
  auto visible = [&](int top, int bottom) { return bottom + dy > c.top && top + dy < c.bottom; };
  for (const Rect& box : v.layout.example_boxes) {
    if (!visible(box.top, box.bottom)) continue;
    // The edge colour fills the whole box and the second fill leaves one pixel of it showing all
    // round.
    fill(dc, {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy}, kExampleEdge);
    fill(dc, {box.left + dx + 1, box.top + dy + 1, box.right + dx - 1, box.bottom + dy - 1},
         kExampleFill);
  }
  for (const Rect& mark : v.layout.bullets) {
    if (!visible(mark.top, mark.bottom)) continue;
    fill(dc, {mark.left + dx, mark.top + dy, mark.right + dx, mark.bottom + dy}, kInk);
  }
  if (v.focus_link >= 0 && size_t(v.focus_link) < v.layout.link_rects.size()) {
    for (const Rect& piece : v.layout.link_rects[size_t(v.focus_link)])
      fill(dc, {piece.left + dx - 2, piece.top + dy, piece.right + dx + 2, piece.bottom + dy},
           kChosenLink);
  }
  HGDIOBJ old = SelectObject(dc, r.faces[kBodyFace]);
  for (const Run& run : v.layout.runs) {
    const FaceMetrics& m = r.metrics[run.face];
    if (!visible(run.y, run.y + m.height)) continue;
    SelectObject(dc, r.faces[run.face]);
    COLORREF ink = run.link >= 0 ? kLinkInk : run.face == kTitleFace ? kTitleInk : kInk;
    SetTextColor(dc, ink);
    TextOut(dc, run.x + dx, run.y + dy, run.text.c_str(), int(run.text.size()));
    if (run.link >= 0) {
      // The underline runs two pixels below the baseline, which is m.ascent below the run's top.
      int line = run.y + dy + m.ascent + 2;
      fill(dc, {run.x + dx, line, run.x + dx + run.width, line + 1}, kLinkInk);
    }
  }
  SelectObject(dc, old);

  RECT track = scroll_track();
  fill(dc, track, kTrack);
  fill(dc, {track.left, track.top, track.left + 1, track.bottom}, kBarLine);
  RECT t = thumb();
  if (t.bottom > t.top) fill(dc, t, kThumb);
}

void paint_bar(HDC dc) {
  RECT c = client();
  fill(dc, {0, 0, c.right, kBarHeight - 1}, kBar);
  fill(dc, {0, kBarHeight - 1, c.right, kBarHeight}, kBarLine);
}

void paint() {
  ViewerState& v = viewer();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(v.window, &ps);
  if (!dc) return;
  if (v.failed) {
    paint_failure(dc);
  } else {
    // The topic goes first: a line scrolled half out of view spills into the bar's area and the
    // bar must paint over it.
    paint_topic(dc);
    paint_bar(dc);
  }
  EndPaint(v.window, &ps);
}

// Replaces all that is shown, whether or not the file could be read; on failure v.message says
// why. It touches no window, so the caller must then make the controls, lay out and repaint.
bool load(const std::string& path) {
  ViewerState& v = viewer();
  std::string error;
  bool missing = false;
  HelpFile file;
  bool ok = read_help_file(path, file, error, missing);
  struct stat st {};
  res().have_shown_file = stat(path.c_str(), &st) == 0;
  res().shown_file = st;
  v.failed = !ok;
  if (ok) {
    v.file = std::move(file);
    v.message.clear();
  } else {
    v.file = HelpFile{};
    v.message = missing ? "The help file \u201c" + path + "\u201d was not found."
                        : "The help file \u201c" + path + "\u201d cannot be shown: " + error + ".";
  }
  v.topic = v.file.index;
  v.scroll = 0;
  v.focus_link = -1;
  v.history.clear();
  v.layout = Layout{};
  // No real width equals -1, so the next relayout does its work even when not forced.
  v.layout_width = -1;
  return ok;
}

// The controls for what the window shows: Back and Index over a topic, or
// one Close button under the sentence that says why nothing shows.
void make_controls() {
  // A reload can turn a topic into a failure or the reverse, so whichever buttons exist go first.
  ViewerState& v = viewer();
  for (int id : {kBackButton, kIndexButton, kCloseButton})
    if (HWND h = GetDlgItem(v.window, id)) DestroyWindow(h);
  // For a child window the menu argument carries the id, which comes back in the low word of
  // WM_COMMAND.
  auto button = [&](const char* text, int id, int x, int y) {
    CreateWindow("Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, kButtonWidth,
                 kButtonHeight, v.window, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  };
  const int y = (kBarHeight - kButtonHeight) / 2;
  if (v.failed) {
    button("Close", kCloseButton, 0, 0);
    place_close_button();
  } else {
    button("Back", kBackButton, 8, y);
    button("Index", kIndexButton, 8 + kButtonWidth + 6, y);
    // A new button starts enabled, so Back has to be matched to the history.
    update_buttons();
  }
}

bool file_changed(const std::string& path) {
  struct stat st {};
  bool exists = stat(path.c_str(), &st) == 0;
  const Resources& r = res();
  // A file that has appeared or gone counts as changed; one missing both times does not.
  if (exists != r.have_shown_file) return true;
  if (!exists) return false;
  // Inode and device tell a file replaced by another of the same name; size and time tell one
  // rewritten in place.
  return st.st_ino != r.shown_file.st_ino || st.st_dev != r.shown_file.st_dev ||
         st.st_size != r.shown_file.st_size || st.st_mtim.tv_sec != r.shown_file.st_mtim.tv_sec ||
         st.st_mtim.tv_nsec != r.shown_file.st_mtim.tv_nsec;
}

// WinHelp asked again: the index, from the file as it is now, in front.
void show_index_again() {
  ViewerState& v = viewer();
  if (file_changed(v.path)) {
    // The order matters: make_controls reads the v.failed that load sets. The history starts empty
    // again, as its topic numbers belonged to the old file.
    load(v.path);
    make_controls();
    relayout(true);
    repaint();
  } else if (!v.failed && v.topic != v.file.index) {
    // Remembered, so Back returns to the topic the user was reading.
    go_to(v.file.index, true);
  } else {
    scroll_to(0);
  }
  if (IsWindowVisible(v.window) == FALSE) ShowWindow(v.window, SW_SHOWNORMAL);
  user::bring_forward(v.window);
  SetFocus(v.window);
}

// True when the press fell in the track, even with no thumb to move, so that viewer_proc does not
// look for a link there.
bool on_scroll_bar_press(POINT p) {
  ViewerState& v = viewer();
  RECT track = scroll_track();
  if (p.x < track.left || p.x >= track.right || p.y < track.top || p.y >= track.bottom)
    return false;
  RECT t = thumb();
  if (t.bottom <= t.top) return true;
  if (p.y >= t.top && p.y < t.bottom) {
    res().dragging_thumb = true;
    res().grab_offset = int(p.y - t.top);
    // Keeps the moves and the release coming here when the pointer leaves the window.
    SetCapture(v.window);
  } else {
    // A page leaves 40 pixels of overlap to read on from: a view of 400 moves 360.
    int page = std::max(view_height() - 40, 20);
    scroll_to(v.scroll + (p.y < t.top ? -page : page));
  }
  return true;
}

void drag_thumb(POINT p) {
  RECT track = scroll_track();
  RECT t = thumb();
  int room = int(track.bottom - track.top) - int(t.bottom - t.top);
  if (room <= 0) return;
  int top = int(p.y) - res().grab_offset - int(track.top);
  // Turns the thumb's place back into a scroll: 75 of 300 pixels of room, with a max_scroll of
  // 1200, gives 300. The product is taken in long long so that it cannot overflow an int.
  scroll_to(int((long long)std::clamp(top, 0, room) * max_scroll() / room));
}

LRESULT CALLBACK viewer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ViewerState& v = viewer();
  switch (message) {
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {300, 220};
      return 0;
    }
    case WM_CREATE:
      // Set here because CreateWindow has not returned yet, while make_fonts and the messages that
      // follow already need the handle.
      v.window = hwnd;
      make_fonts();
      return 0;
    case WM_SIZE:
      if (v.failed) place_close_button();
      relayout(false);
      // A change of height alone skips the layout but moves max_scroll, so the scroll is cut again
      // here.
      v.scroll = std::clamp(v.scroll, 0, max_scroll());
      repaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything

    case WM_PAINT:
      paint();
      return 0;
    case WM_LBUTTONDOWN: {
      // The casts keep the sign, as a captured pointer can be left of or above the window: 0xFFFB
      // is -5.
      POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
      SetFocus(hwnd);
      if (v.failed || on_scroll_bar_press(p)) return 0;
      res().pressed_link = link_at(p);
      if (res().pressed_link >= 0) SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (res().dragging_thumb) drag_thumb({int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP: {
      POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
      bool had_capture = GetCapture() == hwnd;
      res().dragging_thumb = false;
      // Read before it is cleared, so that each press can be followed at most once.
      int pressed = res().pressed_link;
      res().pressed_link = -1;
      if (had_capture) ReleaseCapture();
      // A link is followed when the button goes up over the link it went
      // down on, as a button is pressed.
      if (pressed >= 0 && link_at(p) == pressed) follow(pressed);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The high word is signed, positive when the wheel turns away from the user: 240 is two
      // notches and scrolls up six body lines.
      int notches = int16_t(HIWORD(wParam)) / WHEEL_DELTA;
      scroll_to(v.scroll - notches * 3 * res().metrics[kBodyFace].height);
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kBackButton:
          go_back();
          break;
        case kIndexButton:
          if (v.topic != v.file.index)
            go_to(v.file.index, true);
          else
            scroll_to(0);
          break;
        case kCloseButton:
          DestroyWindow(hwnd);
          return 0;
      }
      // The keys are the page's, not a button's.
      if (IsWindow(hwnd)) SetFocus(hwnd);
      return 0;
    case OGLET_WM_PEER_COMMAND:
      if (wParam == kShowIndex)
        show_index_again();
      else if (wParam == kQuit)
        DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      delete_fonts();
      // Lets handle_key see that the window is gone. PostQuitMessage then ends the loop in
      // run_viewer.
      v.window = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The keys of the page, whichever of the window's controls has the focus.
bool handle_key(const MSG& msg) {
  ViewerState& v = viewer();
  if (!v.window) return false;
  // A key sent to a button belongs to the page too, so the test is on the top-level window above
  // it.
  user::Window* w = user::find(msg.hwnd);
  user::Window* top = w ? user::top_level(w) : nullptr;
  if (!top || top->handle != v.window) return false;
  const bool alt = msg.message == WM_SYSKEYDOWN;
  const int line = res().metrics[kBodyFace].height;
  // A page keeps two lines in view and moves at least one: with lines of 21, a view of 400 moves
  // 358.
  const int page = std::max(view_height() - 2 * line, line);
  if (alt) {
    if (msg.wParam != VK_LEFT) return false;
    if (!v.failed) go_back();
    return true;
  }
  switch (msg.wParam) {
    case VK_ESCAPE:
      DestroyWindow(v.window);
      return true;
    case VK_RETURN:
      if (v.failed) {
        DestroyWindow(v.window);
        return true;
      }
      if (v.focus_link >= 0) {
        follow(v.focus_link);
        return true;
      }
      // With no link chosen, Return is used up on the page itself but passed on when a button has
      // the focus.
      return msg.hwnd == v.window;
  }
  if (v.failed) return false;
  switch (msg.wParam) {
    case VK_TAB:
      choose_link(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      // Takes the focus off a button, so that Space next scrolls the page rather than pressing it.
      if (GetFocus() != v.window) SetFocus(v.window);
      return true;
    case VK_BACK:
      go_back();
      return true;
    case VK_UP:
      scroll_to(v.scroll - 2 * line);
      return true;
    case VK_DOWN:
      scroll_to(v.scroll + 2 * line);
      return true;
    case VK_PRIOR:
      scroll_to(v.scroll - page);
      return true;
    case VK_NEXT:
    case VK_SPACE:
      if (msg.wParam == VK_SPACE && msg.hwnd != v.window) return false;  // a button's
      scroll_to(v.scroll + page);
      return true;
    case VK_HOME:
      scroll_to(0);
      return true;
    case VK_END:
      scroll_to(max_scroll());
      return true;
  }
  return false;
}

void register_viewer_class() {
  WNDCLASS existing{};
  if (GetClassInfo(nullptr, kViewerClass, &existing)) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = viewer_proc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // No background brush, in keeping with WM_ERASEBKGND: paint covers everything.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = kViewerClass;
  RegisterClass(&wc);
}

}  // namespace

ViewerState& viewer() {
  static ViewerState v;
  return v;
}

// The area under the bar and left of the scroll bar. The lower limits keep it from turning inside
// out in a very small window.
RECT content_rect() {
  RECT c = client();
  return {0, kBarHeight, std::max<LONG>(0, c.right - kScrollBarWidth),
          std::max<LONG>(kBarHeight, c.bottom)};
}

// Zero when the topic fits. It depends on the current layout and window height, so ask again after
// either changes.
int max_scroll() { return std::max(0, viewer().layout.height - view_height()); }

// True means a window is up and run_viewer must follow, even if it only shows why the file could
// not be read. False with forwarded set means another viewer took the request; false without it
// means no window could be made.
bool open_viewer(const std::string& path, bool& forwarded) {
  forwarded = false;
  ViewerState& v = viewer();
  v = ViewerState{};
  res() = Resources{};
  v.path = path;
  const std::string name = help_link_name(path);
  display::Backend& display = display::backend();
  if (display.send_to_name(name, kShowIndex)) {
    forwarded = true;
    return false;
  }
  register_viewer_class();
  // Before CreateWindow, because v.failed decides the window's size.
  load(path);
  // A page to read fills much of the screen; a sentence that says why there
  // is none needs a small window.
  display::Size screen = display.screen_size();
  // On a 1024 by 768 screen a topic gets 640 by 540; on one 500 wide it gets 420.
  int width = std::clamp(screen.width - 80, 300, v.failed ? 520 : 640);
  int height = std::clamp(screen.height - 120, 220, v.failed ? 220 : 540);
  HWND window = CreateWindow(
      kViewerClass, kViewerTitle, WS_OVERLAPPEDWINDOW, std::max(0, (screen.width - width) / 2),
      std::max(0, (screen.height - height) / 3), width, height, nullptr, nullptr, nullptr, nullptr);
  if (!window) return false;
  // Another viewer of the file may have started at the same moment: the one
  // that holds the name stays.
  if (!user::claim_window_name(window, name)) {
    DestroyWindow(window);
    forwarded = display.send_to_name(name, kShowIndex);
    MSG msg;
    // Destroying the window posted a quit message; emptying the queue keeps it from ending a later
    // message loop.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return false;
  }
  make_controls();
  relayout(true);
  ShowWindow(window, SW_SHOWNORMAL);
  SetFocus(window);
  UpdateWindow(window);
  return true;
}

int run_viewer() {
  MSG msg{};
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && handle_key(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

}  // namespace help
