// backend.cpp: display::Backend on an X server, for binaries that link
// oglet_display_x11. Each operation is one free function in x11.h.
#include "platform/core/hot.h"
#include "platform/display/x11/x11.h"

namespace x11 {
namespace {

// Hands the display layer's virtual calls to the free functions of namespace x11, so code that
// knows only display::Backend can run on an X server. The class has no fields: the connection, the
// windows and the queue of pending events live in the one State that x11::state() returns. open()
// fills that State and close() resets it. Events are translated into the pending queue, from which
// wait_event and poll_event take them one at a time.
class X11Backend final : public display::Backend {
 public:
  // Returns true at once when the display is already open; on failure it fills error and leaves
  // the state closed.
  bool open(std::string& error) override { return open_display(error); }
  void close() override { close_display(); }
  // The size of the primary monitor, not of the root: two monitors of 1920 by 1080 side by side
  // give 1920 by 1080. A stale monitor list is read again first, which may queue a screen_changed
  // event.
  display::Size screen_size() override { return x11::screen_size(); }

  display::NativeId create_window(const display::WindowSpec& spec) override {
    return x11::create_window(spec);
  }
  void destroy_window(display::NativeId window) override { x11::destroy_window(window); }
  void move_window(display::NativeId window, const display::Rect& frame) override {
    x11::move_window(window, frame);
  }
  void show_window(display::NativeId window, bool visible, bool activate) override {
    x11::show_window(window, visible, activate);
  }
  void set_title(display::NativeId window, std::string_view utf8) override {
    x11::set_title(window, std::string(utf8));
  }
  void set_topmost(display::NativeId window, bool topmost) override {
    x11::set_topmost(window, topmost);
  }
  void raise_window(display::NativeId window) override { x11::raise_window(window); }
  void present(display::NativeId window, const display::Pixels& pixels) override {
    x11::present(window, pixels);
  }
  void focus_window(display::NativeId window) override { x11::focus_window(window); }
  void set_cursor(display::NativeId window, unsigned shape) override {
    x11::set_cursor(window, shape);
  }
  std::optional<display::FrameExtents> frame_extents(display::NativeId window) override {
    return x11::frame_extents(window);
  }
  // Asks the server anew at each call, so the display must be open.
  bool decorates_windows() override { return x11::window_manager_running(); }
  double desktop_dpi() override { return x11::desktop_dpi(); }

  OGLET_HOT display::PointerState query_pointer() override { return x11::query_pointer(); }
  OGLET_HOT std::optional<display::PointerState> pointer_at_deadline() override {
    return x11::pointer_at_deadline();
  }
  void warp_pointer(int x, int y) override { x11::warp_pointer(x, y); }
  bool grab_pointer(display::NativeId window,
                    const std::optional<display::Rect>& confine) override {
    return x11::grab_pointer(window, confine);
  }
  void ungrab_pointer() override { x11::ungrab_pointer(); }
  bool grab_keyboard(display::NativeId window) override { return x11::grab_keyboard(window); }
  bool try_grab_pointer(display::NativeId window,
                        const std::optional<display::Rect>& confine) override {
    return x11::grab_pointer(window, confine, true);
  }
  bool try_grab_keyboard(display::NativeId window) override {
    return x11::grab_keyboard(window, true);
  }
  void ungrab_keyboard() override { x11::ungrab_keyboard(); }

  OGLET_HOT uint64_t now_ms() override { return x11::now_ms(); }
  // The deadline is on the clock of now_ms(), which is monotonic. With a deadline of 1000 at time
  // 990 the sleep lasts at most 10 ms, plus a short grace when the ticker is armed. False means
  // the deadline passed or the display is not open.
  OGLET_HOT bool wait_event(display::Event& event, std::optional<uint64_t> deadline_ms) override {
    return x11::wait_event(event, deadline_ms);
  }
  OGLET_HOT bool poll_event(display::Event& event) override { return x11::poll_event(event); }
  void flush() override {
    if (!x11::state().display) return;
    // Xlib must own the socket again before it is used here, since a reply read through the
    // connection library leaves it lent.
    x11::take_socket_back();
    XFlush(x11::state().display);
  }

  bool spawn(const std::vector<std::string>& argv) override { return x11::spawn(argv); }

  bool claim_name(const std::string& name, display::NativeId window) override {
    return x11::claim_name(name, window);
  }
  bool offer_selection(display::Selection which, const std::optional<std::string>& utf8) override {
    return x11::offer_selection(which, utf8);
  }
  std::optional<std::string> offered_selection(display::Selection which) override {
    return x11::offered_selection(which);
  }
  bool send_to_name(const std::string& name, uint32_t command) override {
    return x11::send_to_name(name, command);
  }

  bool claim_instance(const std::string& key, std::string& published) override {
    return x11::claim_instance(key, published);
  }
  void publish_instance_data(const std::string& key, const std::string& data) override {
    x11::publish_instance_data(key, data);
  }
};

}  // namespace
}  // namespace x11

namespace display {

// Built at the first call and shared by all callers.
OGLET_HOT Backend& native_backend() {
  static x11::X11Backend the_backend;
  return the_backend;
}

}  // namespace display
