// frame.cpp: the frames the layer draws itself when no window manager runs:
// the border, the caption bar with the window's title and its close box,
// and what the pointer does on them (dragging the caption moves the window,
// a click on the close box asks it to close, as a window manager's would).
//
// A window with such a frame has a native window of the frame's size, while
// its surface, like every top-level window's, holds only the client area;
// the frame is drawn around the client pixels each time they go to the
// display. Placement and GetWindowRect count the same thicknesses, taken
// from frame_metrics, so what is counted is what is drawn.
#include <algorithm>

#include "platform/core/text.h"
#include "platform/user/controls/look.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// The close box: a small raised button at the right of the caption bar.
constexpr int kCloseWidth = 16;
constexpr int kCloseMargin = 2;

struct Layout {
  int width = 0;  // the whole frame
  int height = 0;
  bool caption = false;
  RECT bar{};  // the caption bar, in the frame's coordinates
  bool close = false;
  RECT close_box{};
  RECT client{};
};

bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

HFONT caption_font() { return (HFONT)GetStockObject(SYSTEM_FONT); }

// How far the title keeps from each end of the bar: clear of the close box
// on both sides, so it stays centred.
int title_keep(bool close) { return close ? kCloseWidth + 2 * kCloseMargin + 4 : 4; }

Layout layout_of(const Window& w) {
  Layout l;
  int cw = w.rect.right - w.rect.left, ch = w.rect.bottom - w.rect.top;
  l.width = cw + w.frame.left + w.frame.right;
  l.height = ch + w.frame.top + w.frame.bottom;
  l.client = {w.frame.left, w.frame.top, w.frame.left + cw, w.frame.top + ch};
  l.caption = has_caption(w.style);
  if (l.caption) {
    // The caption sits on the border's inner edge; its last row is the face,
    // a step between the bar and the client area.
    int caption = GetSystemMetrics(SM_CYCAPTION);
    l.bar = {w.frame.left, w.frame.top - caption, l.width - w.frame.right, w.frame.top - 1};
    l.close = (w.style & WS_SYSMENU) != 0;
    l.close_box = {l.bar.right - kCloseMargin - kCloseWidth, l.bar.top + kCloseMargin,
                   l.bar.right - kCloseMargin, l.bar.bottom - kCloseMargin};
    if (l.close_box.left < l.bar.left + kCloseMargin) l.close = false;  // no room
  }
  return l;
}

uint32_t argb(COLORREF c) {
  return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) |
         uint32_t(GetBValue(c));
}

using look::bevel;
using look::inset;

// The longest start of text that fits width with an ellipsis after it, or
// all of it when it fits; cut between whole UTF-8 characters.
std::string fitted(HFONT font, const std::string& text, int width) {
  if (look::measure(font, text).width <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    do cut.pop_back();
    while (!cut.empty() && (uint8_t(cut.back()) & 0xC0) == 0x80);
    if (!cut.empty() && (uint8_t(cut.back()) & 0xC0) == 0xC0) cut.pop_back();
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (look::measure(font, cut + "...").width <= width) return cut + "...";
  }
  return look::measure(font, "...").width <= width ? "..." : "";
}

void draw_frame(HDC dc, const Window& w, const Layout& l, bool active) {
  RECT all{0, 0, l.width, l.height};
  bool thick = w.frame.left > 1;
  // Only the frame: the client pixels go over the rest.
  for (const RECT& strip :
       {RECT{0, 0, l.width, l.client.top}, RECT{0, l.client.top, l.client.left, l.height},
        RECT{l.client.right, l.client.top, l.width, l.height},
        RECT{l.client.left, l.client.bottom, l.client.right, l.height}})
    look::fill(dc, strip, look::Colour::face);
  // A dark outline, and inside it a raised edge: the dialog frame.
  look::outline(dc, all, look::colour(look::Colour::frame));
  if (thick && l.width > 4 && l.height > 4)
    bevel(dc, inset(all, 1), look::colour(look::Colour::highlight),
          look::colour(look::Colour::shadow));
  if (!l.caption) return;

  look::fill(dc, l.bar, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  if (l.close) {
    RECT box = l.close_box;
    look::fill(dc, box, look::Colour::face);
    if (w.close_pressed) {
      bevel(dc, box, look::colour(look::Colour::dark_shadow),
            look::colour(look::Colour::highlight));
      bevel(dc, inset(box, 1), look::colour(look::Colour::shadow),
            look::colour(look::Colour::face));
    } else {
      look::raised_edge(dc, box);
    }
  }
  // The title is centred in the bar.
  int keep = title_keep(l.close);
  RECT text{l.bar.left + keep, l.bar.top, l.bar.right - keep, l.bar.bottom};
  if (text.right > text.left) {
    HFONT font = caption_font();
    std::string title = fitted(font, core::valid_utf8(w.text), int(text.right - text.left));
    look::draw_text(dc, font, title, text, look::centre | look::vcentre,
                    GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  }
}

// The cross on the close box, two pixels thick, drawn straight into the
// pixels: it is a shape, not a letter, and looks the same in every font.
// f: the surface's scale; the cross's pixels are blocks of f by f.
void draw_cross(std::vector<uint32_t>& px, const Layout& l, bool pressed, int f) {
  if (!l.close) return;
  const RECT& b = l.close_box;
  int size = std::min(int(b.right - b.left), int(b.bottom - b.top)) - 8;
  if (size < 3) return;
  int x0 = int(b.left + (b.right - b.left - size) / 2) + (pressed ? 1 : 0);
  int y0 = int(b.top + (b.bottom - b.top - size) / 2) + (pressed ? 1 : 0);
  uint32_t ink = argb(look::colour(look::Colour::text));
  auto put = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= l.width || y >= l.height) return;
    for (int dy = 0; dy < f; ++dy)
      std::fill_n(px.begin() + (long(y) * f + dy) * l.width * f + long(x) * f, f, ink);
  };
  for (int i = 0; i < size; ++i) {
    put(x0 + i, y0 + i);
    put(x0 + i + 1, y0 + i);
    put(x0 + size - 1 - i, y0 + i);
    put(x0 + size - i, y0 + i);
  }
}

// A press on the frame moves the window, closes it or, on the border of a
// window with a sizing frame, changes its size; one at a time.
enum Edge : unsigned { left_edge = 1, right_edge = 2, top_edge = 4, bottom_edge = 8 };

struct FrameDrag {
  HWND window = nullptr;
  bool closing = false;  // a press on the close box, not on the caption
  unsigned edges = 0;    // resizing: the edges that follow the pointer
  POINT start_pointer{};
  POINT start_frame{};  // the frame's corner when the press came
  SIZE start_size{};    // and its size
};

// The edges a press on the border takes: the side it is on and, near a
// corner, the other side of that corner too.
unsigned edges_at(const Window& w, const Layout& l, POINT local) {
  int corner = GetSystemMetrics(SM_CYCAPTION);
  int top_border = w.frame.top - (l.caption ? GetSystemMetrics(SM_CYCAPTION) : 0);
  unsigned edges = 0;
  if (local.x < w.frame.left) edges |= left_edge;
  if (local.x >= l.width - w.frame.right) edges |= right_edge;
  if (local.y < top_border) edges |= top_edge;
  if (local.y >= l.height - w.frame.bottom) edges |= bottom_edge;
  if (edges & (top_edge | bottom_edge)) {
    if (local.x < corner) edges |= left_edge;
    if (local.x >= l.width - corner) edges |= right_edge;
  }
  if (edges & (left_edge | right_edge)) {
    if (local.y < corner) edges |= top_edge;
    if (local.y >= l.height - corner) edges |= bottom_edge;
  }
  return edges;
}

// The frame's new rectangle as the pointer drags its edges: never smaller
// than the window allows, never past the screen's edges, the opposite
// edges staying where they are.
RECT resized(const Window& w, const FrameDrag& d, POINT p) {
  display::Size screen = display::backend().screen_size();
  int dx = p.x - d.start_pointer.x, dy = p.y - d.start_pointer.y;
  int min_w = std::max(w.min_size.width, 1) + w.frame.left + w.frame.right;
  int min_h = std::max(w.min_size.height, 1) + w.frame.top + w.frame.bottom;
  int left = d.start_frame.x, top = d.start_frame.y;
  int right = left + d.start_size.cx, bottom = top + d.start_size.cy;
  if (d.edges & left_edge) left = std::clamp(left + dx, std::min(0, left), right - min_w);
  if (d.edges & right_edge)
    right = std::clamp(right + dx, left + min_w, std::max(screen.width, int(right)));
  if (d.edges & top_edge) top = std::clamp(top + dy, std::min(0, top), bottom - min_h);
  if (d.edges & bottom_edge)
    bottom = std::clamp(bottom + dy, top + min_h, std::max(screen.height, int(bottom)));
  return {left, top, right, bottom};
}

FrameDrag& drag() {
  static FrameDrag d;
  return d;
}

void set_close_pressed(Window& w, bool pressed) {
  if (w.close_pressed == pressed) return;
  w.close_pressed = pressed;
  redraw_frame(w.handle);
}

void end_drag() {
  FrameDrag& d = drag();
  if (Window* w = find(d.window)) w->close_pressed = false;
  HWND was = d.window;
  d = FrameDrag{};
  display::backend().ungrab_pointer();
  redraw_frame(was);
}

bool drag_event(const display::Event& e) {
  FrameDrag& d = drag();
  Window* w = find(d.window);
  if (!w) {
    d = FrameDrag{};
    return false;
  }
  POINT p{e.root_x, e.root_y};
  Layout l = layout_of(*w);
  POINT corner{w->rect.left - w->frame.left, w->rect.top - w->frame.top};
  POINT local{p.x - corner.x, p.y - corner.y};
  switch (e.kind) {
    case display::EventKind::motion:
      if (d.edges) {
        RECT r = resized(*w, d, p);
        if (r.left != corner.x || r.top != corner.y || r.right - r.left != l.width ||
            r.bottom - r.top != l.height)
          SetWindowPos(d.window, nullptr, int(r.left), int(r.top), int(r.right - r.left),
                       int(r.bottom - r.top), SWP_NOZORDER | SWP_NOACTIVATE);
      } else if (d.closing) {
        set_close_pressed(*w, contains(l.close_box, local));
      } else {
        // The frame follows the pointer and stays on the screen.
        display::Size screen = display::backend().screen_size();
        int x = d.start_frame.x + (p.x - d.start_pointer.x);
        int y = d.start_frame.y + (p.y - d.start_pointer.y);
        x = std::max(0, std::min(x, screen.width - l.width));
        y = std::max(0, std::min(y, screen.height - l.height));
        if (x != corner.x || y != corner.y)
          SetWindowPos(d.window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return true;
    case display::EventKind::button_release:
      if (e.button != 1) return true;
      if (d.closing && contains(l.close_box, local)) {
        HWND window = d.window;
        end_drag();
        // What a window manager's close button sends.
        if (Window* t = find(window); t && really_enabled(*t)) PostMessage(window, WM_CLOSE, 0, 0);
      } else {
        end_drag();
      }
      return true;
    default:
      return true;  // other buttons wait until the drag is over
  }
}

}  // namespace

RECT frame_metrics(DWORD style) {
  bool thick = (style & WS_DLGFRAME) || (style & DS_MODALFRAME) || (style & WS_THICKFRAME);
  int fx = thick                 ? GetSystemMetrics(SM_CXDLGFRAME)
           : (style & WS_BORDER) ? GetSystemMetrics(SM_CXBORDER)
                                 : 0;
  int fy = thick                 ? GetSystemMetrics(SM_CYDLGFRAME)
           : (style & WS_BORDER) ? GetSystemMetrics(SM_CYBORDER)
                                 : 0;
  int caption = has_caption(style) ? GetSystemMetrics(SM_CYCAPTION) : 0;
  return {fx, fy + caption, fx, fy};
}

bool use_own_frame(Window& w, bool keep_corner) {
  if (is_child(w) || !w.native || display::backend().decorates_windows()) return false;
  w.framed = true;
  w.own_frame = true;
  w.frame = frame_metrics(w.style);
  if (keep_corner) {
    w.rect = {w.rect.left + w.frame.left, w.rect.top + w.frame.top, w.rect.right + w.frame.left,
              w.rect.bottom + w.frame.top};
  }
  display::backend().move_window(w.native, native_rect(w));
  return true;
}

int caption_client_width(const std::string& title, DWORD style) {
  if (!has_caption(style)) return 0;
  bool close = (style & WS_SYSMENU) != 0;
  return look::measure(caption_font(), core::valid_utf8(title)).width + 2 * title_keep(close);
}

display::Rect native_rect(const Window& w) {
  int x = w.rect.left, y = w.rect.top;
  int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
  if (!w.own_frame) return {x, y, width, height};
  return {x - w.frame.left, y - w.frame.top, width + w.frame.left + w.frame.right,
          height + w.frame.top + w.frame.bottom};
}

void compose_frame(Window& w, int& width, int& height) {
  Layout l = layout_of(w);
  // The frame is drawn at the client surface's scale; width and height are
  // in its pixels.
  const int f = w.surface ? w.surface->scale : 1;
  width = l.width * f;
  height = l.height * f;
  size_t n = size_t(width) * size_t(height);
  if (w.frame_dirty || w.framed_pixels.size() != n) {
    gdi::Surface s;
    s.scale = f;
    s.resize(l.width, l.height);
    if (HDC dc = gdi::create_surface_dc(&s, 0, 0, RECT{0, 0, l.width, l.height})) {
      draw_frame(dc, w, l, GetActiveWindow() == w.handle);
      gdi::release_surface_dc(dc);
    }
    draw_cross(s.pixels, l, w.close_pressed, f);
    w.framed_pixels = std::move(s.pixels);
  }
  if (w.surface) {
    const gdi::Surface& c = *w.surface;
    int rows = std::min(c.height, int(l.client.bottom - l.client.top) * f);
    int cols = std::min(c.width, int(l.client.right - l.client.left) * f);
    for (int y = 0; y < rows; ++y)
      std::copy_n(
          c.pixels.begin() + long(y) * c.width, cols,
          w.framed_pixels.begin() + (long(y) + l.client.top * f) * width + l.client.left * f);
  }
}

void redraw_frame(HWND window) {
  Window* w = find(window);
  if (!w || !w->own_frame) return;
  w->frame_dirty = true;
  if (w->presented && (w->style & WS_VISIBLE)) present(*w);
}

bool frame_pointer_event(const display::Event& e) {
  if (drag().window) return drag_event(e);
  if (GetCapture()) return false;
  Window* w = find_native(e.window);
  if (!w || !w->own_frame || !(w->style & WS_VISIBLE)) return false;
  POINT p{e.root_x, e.root_y};
  if (contains(w->rect, p)) return false;
  Layout l = layout_of(*w);
  POINT corner{w->rect.left - w->frame.left, w->rect.top - w->frame.top};
  POINT local{p.x - corner.x, p.y - corner.y};
  if (!contains(RECT{0, 0, l.width, l.height}, local)) return false;
  // A window disabled under a modal box takes no press on its frame either;
  // the layer's usual handling brings the box forward.
  if (!really_enabled(*w)) return false;
  if (e.kind != display::EventKind::button_press || e.button != 1) return true;

  HWND window = w->handle;
  if (GetActiveWindow() != window) activate(window, true);
  w = find(window);
  if (!w) return true;
  bool on_close = l.close && contains(l.close_box, local);
  bool on_caption = l.caption && contains(l.bar, local);
  unsigned edges = 0;
  if (!on_close && !on_caption) {
    // The border: a sizing frame takes the edges, a dialog frame nothing.
    if (!(w->style & WS_THICKFRAME)) return true;
    edges = edges_at(*w, l, local);
    if (!edges) return true;
  }
  drag() = FrameDrag{window, on_close, edges, p, corner, SIZE{l.width, l.height}};
  display::backend().grab_pointer(w->native, std::nullopt);
  if (on_close) set_close_pressed(*w, true);
  return true;
}

void frame_window_gone(HWND window) {
  if (drag().window == window) {
    drag() = FrameDrag{};
    display::backend().ungrab_pointer();
  }
}

void reset_frame_state() { drag() = FrameDrag{}; }

}  // namespace user
