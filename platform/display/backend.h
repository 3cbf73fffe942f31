// backend.h: the narrow interface between the platform layer and a display.
//
// Everything above this line (window manager, message queue, timers, GDI,
// menus, dialogs) is written once, for every back end. A back end only knows
// native top-level windows, their pixels, the pointer, time and events.
// Two back ends implement it: display/x11 (the desktop) and display/headless
// (tests). Each is its own static library and defines display::backend();
// which one a binary gets is decided by what it links, never at run time.
//
// Coordinates are screen pixels, origin at the top left of the screen: the
// display's own pixels for a back end, the layer's through backend() (see
// scale.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display {

using NativeId = uint64_t;  // 0 is "no window"

struct Size {
  int width = 0;
  int height = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Only top-level windows are native; child windows are drawn into their
// top-level window's pixels by the layer above.
struct WindowSpec {
  Rect frame;
  std::string title;         // UTF-8
  bool popup_menu = false;   // override-redirect: menus, tooltips
  bool skip_taskbar = true;  // kept off the taskbar and pager
  bool topmost = false;      // the topmost band, set before mapping
  NativeId owner = 0;        // transient-for, for owned windows and dialogs
  // A normal application window: the window manager frames it with a title
  // bar and borders, places it and lets the user move it and, when
  // resizable, change its size (each change comes back as configured).
  bool decorated = false;
  bool resizable = false;
  Size min_size;  // resizable windows: the smallest size allowed
  // A dialog: decorated by the window manager with a caption, not
  // resizable, modal for its owner when modal is set.
  bool dialog = false;
  bool modal = false;
  // What a dialog's frame offers (its style's system menu, WS_MINIMIZEBOX
  // and WS_MAXIMIZEBOX): the window manager is told that the user may not
  // do what is not set. A decorated window's frame is the window manager's.
  bool close_button = false;
  bool minimize_box = false;
  bool maximize_box = false;
  // What the window manager and the desktop know the window's program by
  // (X11's WM_CLASS): the program's name, and the class that groups the
  // program's windows.
  std::string program_name;
  std::string window_class;
  // The pictures the desktop shows the window by (its task bar entry, the
  // window switcher), 0xAARRGGBB with alpha 0 or 255, each of its own size.
  struct Icon {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
  };
  std::vector<Icon> icons;
};

// The thickness of the frame a window manager puts around a window.
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

enum class EventKind {
  none,
  expose,        // part of a window must be drawn again
  button_press,  // button: 1 left, 2 middle, 3 right
  button_release,
  motion,
  key_press,  // virtual_key: the VK_ code; text: UTF-8 typed, if any
  key_release,
  close_request,  // the window manager asks the window to close
  focus_in,
  focus_out,
  screen_changed,  // the screen's size changed
  display_lost,    // the connection is gone: the program must end
  configured,      // a decorated window was moved or resized: area, on the screen
  wheel,           // the wheel turned: wheel is +1 a notch away from the user, -1 towards
  command,         // another program sent the window a command through a name it holds
  end_request,     // the program was asked to end (SIGTERM, SIGINT, SIGHUP): no window
};

struct Event {
  EventKind kind = EventKind::none;
  NativeId window = 0;
  int root_x = 0;  // pointer position in screen coordinates
  int root_y = 0;
  int button = 0;
  unsigned virtual_key = 0;
  unsigned modifiers = 0;  // bit 0 shift, bit 1 control, bit 2 alt
  std::string text;
  Rect area;  // expose: the area in window coordinates
  int wheel = 0;
  uint32_t command = 0;
};

enum Modifier : unsigned { shift = 1, control = 2, alt = 4 };

// The text a program offers every other one on the display: the clipboard
// (what Copy put there) and the primary selection (on X11, the text last
// selected, which a middle click pastes).
enum class Selection { clipboard, primary };

struct PointerState {
  int x = 0;
  int y = 0;
  unsigned buttons = 0;  // bit 0 left, bit 1 middle, bit 2 right
};

// A window's pixels: 0xAARRGGBB, row by row, alpha either 0 (transparent:
// what lies beneath shows) or 255. The colour of a transparent pixel is
// never seen.
struct Pixels {
  const uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // in pixels
};

// An operation added here is forwarded by the scaled view too
// (display/scale.cpp), which converts what it carries of places and sizes.
class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the display. On failure, error says why in one line.
  virtual bool open(std::string& error) = 0;
  virtual void close() = 0;
  virtual Size screen_size() = 0;

  virtual NativeId create_window(const WindowSpec& spec) = 0;
  virtual void destroy_window(NativeId window) = 0;
  virtual void move_window(NativeId window, const Rect& frame) = 0;
  virtual void show_window(NativeId window, bool visible, bool activate) = 0;
  virtual void set_title(NativeId window, std::string_view utf8) = 0;
  virtual void set_topmost(NativeId window, bool topmost) = 0;
  // Puts the window above its siblings in its band.
  virtual void raise_window(NativeId window) = 0;
  // Shows pixels in the window. The back end is the one owner of what a
  // window shows: it keeps a copy of what it last presented, compares each
  // present with it, sends only what changed (nothing for the same pixels
  // again), reshapes the window only when the set of opaque pixels changed,
  // and redraws an exposed window from its copy without asking the layer.
  // The layer above keeps no copy; it presents whenever it drew something.
  virtual void present(NativeId window, const Pixels& pixels) = 0;
  virtual void focus_window(NativeId window) = 0;
  // The pointer's shape while it is over the window: a stock cursor's
  // number (32512 the arrow, 32513 the I-beam, 32649 the hand, ...); a
  // display without such a shape shows its arrow.
  virtual void set_cursor(NativeId, unsigned) {}
  // The frame the window manager puts (or will put) around a dialog, when
  // it says; none when no window manager decorates windows.
  virtual std::optional<FrameExtents> frame_extents(NativeId) { return std::nullopt; }
  // True when a window manager decorates framed windows (dialogs, windows
  // with a caption); false when none does, and the layer above draws their
  // frames itself, inside native windows of the frame's size.
  virtual bool decorates_windows() { return false; }
  // The desktop's setting of dots per inch (on X11 the Xft.dpi resource),
  // or 0 when it sets none: the layer's scale factor comes from it.
  virtual double desktop_dpi() { return 0; }

  virtual PointerState query_pointer() = 0;
  // The pointer's position as the last wait reached its deadline, when the
  // display brought it with the wake-up and nothing has happened since
  // (no sleep, no warp, no more than a moment's work): a timer's tick reads
  // it instead of asking again.
  virtual std::optional<PointerState> pointer_at_deadline() { return std::nullopt; }
  virtual void warp_pointer(int x, int y) = 0;
  // Every pointer event goes to window until ungrab; when confine is set the
  // pointer cannot leave the area (right and bottom exclusive).
  virtual bool grab_pointer(NativeId window, const std::optional<Rect>& confine) = 0;
  virtual void ungrab_pointer() = 0;
  // Every key event goes to window until ungrab_keyboard, whichever window
  // has the focus (a pop-up menu takes the keys while it is up).
  virtual bool grab_keyboard(NativeId window) = 0;
  virtual void ungrab_keyboard() = 0;
  // The same grabs tried once, without waiting for another client's grab to
  // end: the caller that retries keeps its loop running between the tries.
  // A grab this program holds already is moved to the new window.
  virtual bool try_grab_pointer(NativeId window, const std::optional<Rect>& confine) {
    return grab_pointer(window, confine);
  }
  virtual bool try_grab_keyboard(NativeId window) { return grab_keyboard(window); }

  // Milliseconds on a monotonic clock (the virtual clock on the headless
  // back end).
  virtual uint64_t now_ms() = 0;
  // Waits until an event arrives or the clock reaches deadline_ms (no
  // deadline: wait for an event). True with an event, false on timeout.
  virtual bool wait_event(Event& event, std::optional<uint64_t> deadline_ms) = 0;
  // True when an event is ready without waiting.
  virtual bool poll_event(Event& event) = 0;
  // Sends what the program asked of the display so far without waiting for
  // anything: a back end that buffers its requests (X11) otherwise sends
  // them at the next wait. The layer flushes before slow work that is not
  // the display's (a settings file's fsync), so that a window moves at once.
  virtual void flush() {}

  // Starts a program (the help viewer) detached from this one.
  virtual bool spawn(const std::vector<std::string>& argv) = 0;

  // Names on this display that one window holds, so another program can
  // find that window and send it a command (the help viewer holds one for
  // the file it shows). claim_name gives the name to the window, and is
  // false when another window holds it already; a name is freed when its
  // window is destroyed. send_to_name delivers a command event to the
  // holder, and is false when no window holds the name.
  virtual bool claim_name(const std::string& name, NativeId window) = 0;
  virtual bool send_to_name(const std::string& name, uint32_t command) = 0;

  // Offers text (UTF-8) as the selection to every program on the display,
  // until another program takes it or the program ends; no text gives it up.
  // On X11 the selection is owned from the time of the latest input event
  // and served without blocking the program's loop. False when the display
  // refused it.
  virtual bool offer_selection(Selection which, const std::optional<std::string>& utf8) = 0;
  // The text this program still offers as the selection, or none (it never
  // offered any, gave it up, or another program has taken it since).
  virtual std::optional<std::string> offered_selection(Selection which) = 0;

  // Running copies. instance_key names the executable. claim_instance tells
  // whether another copy on this display already holds the key (and, if so,
  // fills its published class records); the caller then holds it too, so a
  // later copy sees a previous instance while any copy runs.
  virtual bool claim_instance(const std::string& instance_key, std::string& published) = 0;
  // Replaces the records that later copies receive from claim_instance.
  virtual void publish_instance_data(const std::string& instance_key, const std::string& data) = 0;
};

// The back end this binary was linked with, as each back end defines it.
Backend& native_backend();
// The one the layer talks to: the native one, or at a scale factor above 1
// the native one behind the translation to the layer's pixels (scale.h).
Backend& backend();

}  // namespace display
