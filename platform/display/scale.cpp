// scale.cpp: the scale factor, and the back end as the layer sees it at a
// factor above 1: places and sizes multiplied on the way out, positions and
// sizes divided on the way in (see scale.h).
#include "platform/display/scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/hot.h"

namespace display {
namespace {

// Stays between 1 and kMaxScale because set_scale is its only writer. At 1, backend() leaves
// Scaled out altogether.
int g_scale = 1;

// Exact, with no rounding: at factor 2, {10, 20, 30, 40} becomes {20, 40, 60, 80}.
Rect out(const Rect& r, int f) { return {r.x * f, r.y * f, r.width * f, r.height * f}; }

// A rectangle of the display's in the layer's pixels: every logical pixel
// that a display pixel of it falls in.
Rect in(const Rect& r, int f) {
  // Adding f - 1 rounds the far edge up. At factor 2, x 3 and width 4 cover display pixels 3 to 6:
  // left is 1, right is to_logical(8) = 4, so the width is 3. Without the addition the last
  // logical pixel would be missed.
  const int left = to_logical(r.x, f), top = to_logical(r.y, f);
  const int right = to_logical(r.x + r.width + f - 1, f);
  const int bottom = to_logical(r.y + r.height + f - 1, f);
  return {left, top, right - left, bottom - top};
}

// Every event has its pointer position converted, but only expose and configured have their area
// converted. The two round differently: an exposed area must cover each pixel touched, while a
// window's size must not depend on where its corner falls.
void event_in(Event& e, int f) {
  e.root_x = to_logical(e.root_x, f);
  e.root_y = to_logical(e.root_y, f);
  if (e.kind == EventKind::expose) {
    e.area = in(e.area, f);
  } else if (e.kind == EventKind::configured) {
    // A window manager's place for a window: its corner where the display
    // put it, its size what it gave, both in the layer's pixels.
    e.area = {to_logical(e.area.x, f), to_logical(e.area.y, f), to_logical_size(e.area.width, f),
              to_logical_size(e.area.height, f)};
  }
}

// Every operation of Backend is forwarded here, also those with a default:
// a default left in place would stand in for the back end's own.
class Scaled final : public Backend {
 public:
  // Bound once, when the object is built, whereas f() reads the factor at each call, so a later
  // set_scale takes effect without a new object.
  Backend& n = native_backend();
  int f() const { return g_scale; }

  bool open(std::string& error) override { return n.open(error); }
  void close() override { n.close(); }
  Size screen_size() override {
    Size s = n.screen_size();
    // Integer division drops a partial pixel at the edge: a display 1367 wide is 683 at factor 2,
    // so the logical screen never reaches past the real one.
    return {s.width / f(), s.height / f()};
  }
  NativeId create_window(const WindowSpec& spec) override {
    // Works on a copy, so the caller's spec stays in logical pixels. The minimum size must grow
    // with the frame, or the window could be made too small by the factor.
    WindowSpec s = spec;
    s.frame = out(spec.frame, f());
    s.min_size = {spec.min_size.width * f(), spec.min_size.height * f()};
    return n.create_window(s);
  }
  void destroy_window(NativeId window) override { n.destroy_window(window); }
  void move_window(NativeId window, const Rect& frame) override {
    n.move_window(window, out(frame, f()));
  }
  void show_window(NativeId window, bool visible, bool activate) override {
    n.show_window(window, visible, activate);
  }
  void set_title(NativeId window, std::string_view utf8) override { n.set_title(window, utf8); }
  void set_topmost(NativeId window, bool topmost) override { n.set_topmost(window, topmost); }
  void raise_window(NativeId window) override { n.raise_window(window); }
  void flush() override { n.flush(); }
  // The pixels are handed on unscaled, in contrast to the frames.
  void present(NativeId window, const Pixels& pixels) override { n.present(window, pixels); }
  void focus_window(NativeId window) override { n.focus_window(window); }
  std::optional<FrameExtents> frame_extents(NativeId window) override {
    std::optional<FrameExtents> e = n.frame_extents(window);
    // Only a known answer is converted; an empty one stays empty.
    if (e)
      *e = {to_logical_size(e->left, f()), to_logical_size(e->right, f()),
            to_logical_size(e->top, f()), to_logical_size(e->bottom, f())};
    return e;
  }
  bool decorates_windows() override { return n.decorates_windows(); }
  // Not divided by the factor, because scale_for_dpi derives the factor from the display's own
  // figure.
  double desktop_dpi() override { return n.desktop_dpi(); }

  PointerState query_pointer() override {
    PointerState p = n.query_pointer();
    p.x = to_logical(p.x, f());
    p.y = to_logical(p.y, f());
    return p;
  }
  std::optional<PointerState> pointer_at_deadline() override {
    std::optional<PointerState> p = n.pointer_at_deadline();
    if (p) {
      p->x = to_logical(p->x, f());
      p->y = to_logical(p->y, f());
    }
    return p;
  }
  // Lands on the top left display pixel of the logical one: x 5 at factor 3 goes to 15.
  void warp_pointer(int x, int y) override { n.warp_pointer(x * f(), y * f()); }
  bool grab_pointer(NativeId window, const std::optional<Rect>& confine) override {
    // The argument is const, so a copy is scaled. An empty confine stays empty and is not turned
    // into a rectangle.
    std::optional<Rect> c = confine;
    if (c) *c = out(*c, f());
    return n.grab_pointer(window, c);
  }
  void ungrab_pointer() override { n.ungrab_pointer(); }
  bool try_grab_pointer(NativeId window, const std::optional<Rect>& confine) override {
    std::optional<Rect> c = confine;
    if (c) *c = out(*c, f());
    return n.try_grab_pointer(window, c);
  }
  bool try_grab_keyboard(NativeId window) override { return n.try_grab_keyboard(window); }
  bool grab_keyboard(NativeId window) override { return n.grab_keyboard(window); }
  void ungrab_keyboard() override { n.ungrab_keyboard(); }

  uint64_t now_ms() override { return n.now_ms(); }
  // The deadline is a time and passes unchanged. The event is converted only when there is one; on
  // false it is left as the native back end left it.
  bool wait_event(Event& event, std::optional<uint64_t> deadline_ms) override {
    if (!n.wait_event(event, deadline_ms)) return false;
    event_in(event, f());
    return true;
  }
  bool poll_event(Event& event) override {
    if (!n.poll_event(event)) return false;
    event_in(event, f());
    return true;
  }

  bool spawn(const std::vector<std::string>& argv) override { return n.spawn(argv); }
  bool claim_name(const std::string& name, NativeId window) override {
    return n.claim_name(name, window);
  }
  bool send_to_name(const std::string& name, uint32_t command) override {
    return n.send_to_name(name, command);
  }
  void set_cursor(NativeId window, unsigned shape) override { n.set_cursor(window, shape); }
  bool offer_selection(display::Selection which, const std::optional<std::string>& utf8) override {
    return n.offer_selection(which, utf8);
  }
  std::optional<std::string> offered_selection(display::Selection which) override {
    return n.offered_selection(which);
  }
  bool claim_instance(const std::string& key, std::string& published) override {
    return n.claim_instance(key, published);
  }
  void publish_instance_data(const std::string& key, const std::string& data) override {
    n.publish_instance_data(key, data);
  }
};

}  // namespace

int scale() { return g_scale; }

// Out of range factors are pulled to the nearer limit, where parse_scale refuses them.
void set_scale(int factor) { g_scale = factor < 1 ? 1 : factor > kMaxScale ? kMaxScale : factor; }

int scale_for_dpi(double dpi) {
  // Written as a negation so that NaN, which fails every comparison, also gives 1. Infinity is
  // turned away here too, instead of reaching the upper limit below.
  if (!(dpi > 0) || !std::isfinite(dpi)) return 1;
  // Rounds to the nearest multiple of 96, halves upwards: 120 gives 1.75 and so 1, 144 gives 2.0
  // and so 2.
  const double steps = std::floor(dpi / 96.0 + 0.5);
  if (steps < 1) return 1;
  // Compared while still a double, since converting a value too large for int is undefined.
  if (steps > kMaxScale) return kMaxScale;
  return int(steps);
}

// Returns 0 when no line sets the name, or when the last line that does has an unusable value: 96
// followed by a line with abc gives 0, not 96.
double dpi_from_resources(std::string_view text) {
  // One resource a line: a name, optional blanks, ':' and the value.
  double found = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The text moves on before any continue below, so each pass uses up one line and the loop
    // ends. A last line without a newline leaves it empty.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view kName = "Xft.dpi";
    if (line.substr(0, kName.size()) != kName) continue;
    line.remove_prefix(kName.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Also turns away longer names that merely begin with kName, as the next character after
    // blanks must be the colon.
    if (line.empty() || line.front() != ':') continue;
    line.remove_prefix(1);
    // strtod needs a terminated string, which a string_view into the text is not.
    const std::string value(line);
    char* stop = nullptr;
    // Skips leading blanks itself and leaves stop at the first character it could not use. Only
    // blanks or a carriage return may follow, so 192 with a trailing \r counts and 192x does not.
    const double dpi = std::strtod(value.c_str(), &stop);
    while (stop && (*stop == ' ' || *stop == '\t' || *stop == '\r')) ++stop;
    // The last setting of the name counts, as in a resource database.
    found =
        (stop && stop != value.c_str() && *stop == '\0' && dpi > 0 && std::isfinite(dpi)) ? dpi : 0;
  }
  return found;
}

std::optional<int> parse_scale(std::string_view text) {
  // Two characters at most keep v at 99 or below, so the sum cannot overflow.
  if (text.empty() || text.size() > 2) return std::nullopt;
  int v = 0;
  for (char c : text) {
    // Digits only, so signs and blanks are refused, while a leading zero is accepted: 02 is read
    // as 2.
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > kMaxScale) return std::nullopt;
  return v;
}

// The choice is made at each call, so a reference kept from before set_scale may lead to the wrong
// one of the two. Scaled is built on the first call with a factor above 1.
OGLET_HOT Backend& backend() {
  if (g_scale == 1) return native_backend();
  static Scaled scaled;
  return scaled;
}

}  // namespace display
