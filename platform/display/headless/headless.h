// headless.h: the test API of the headless display.
//
// The headless back end is a display that lives in memory: a screen of a size
// the test chooses, a virtual pointer and keyboard whose input the test
// queues, a virtual clock that only moves while the program waits, and a
// compositor that lays the visible windows on a screen image. Everything in
// it is deterministic, so a whole run of the program is repeatable to the
// pixel and to the millisecond.
//
// Typical use in a whole-program test:
//
//   headless::Options options;
//   options.program_path = temp_dir + "/oglet";   // OGLET.INI is read beside it
//   headless::reset(options);
//   headless::set_idle_hook([&] {                 // runs each time the loop waits
//     if (headless::now_ms() > 5000) headless::request_close("Oglet");
//   });
//   int code = headless::run_winmain(WinMain);
//   std::vector<uint32_t> image = headless::screen();
//
// All calls are for the program's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/backend.h"
#include "platform/win.h"

namespace headless {

struct Options {
  int screen_width = 1024;
  int screen_height = 768;
  uint32_t root_color = 0x336699;  // 0x00RRGGBB, the desktop behind every window
  // Where GetModuleFileName says the program lives; the settings file and
  // relative module names are taken from its directory. Empty: leave the
  // program path as it is.
  std::string program_path;
  // When not empty, opening the display fails with this message.
  std::string open_error;
  // The answer spawn() gives.
  bool spawn_succeeds = true;
  // A run whose virtual clock passes this limit is told the display is lost,
  // so a test that never ends its program cannot hang.
  uint64_t clock_limit_ms = 24ull * 60 * 60 * 1000;
  // A window manager decorates framed windows (configure_window stands for
  // what it does to them). Without one, as by default, the layer draws
  // their frames itself, inside native windows of the frame's size.
  bool window_manager = false;
  // The desktop's dots per inch (0: it sets none), from which the layer
  // takes its scale factor: 192 runs the program at 2, every pixel of its
  // two by two of the screen's. Everything here (the screen, the pointer,
  // windows' frames and pixels) is in the screen's own pixels.
  double dpi = 0;
};

// A fresh display: no windows, no queued events, the clock at 0, the pointer
// at (0, 0) with no button down, no grab, no focus, no idle hook. The
// published records of running copies (see below) are kept.
void reset(const Options& options = {});

// ---------------------------------------------------------------------------
// Screen

// Changes the screen's size and queues a screen_changed event.
void set_screen_size(int width, int height);
display::Size screen_size();

// ---------------------------------------------------------------------------
// Input. Each call queues the events the real device would produce.
//
// Pointer events go to the grabbing window while a grab is on; else, while a
// button is held, to the window the press went to (as a real display's
// implicit grab does); else to the top window under the pointer whose pixel
// there is opaque (a window that has never presented anything is hit over its
// whole frame). Over the bare desktop nothing is queued.

// Moves the pointer (clamped to the screen, and to the confine rectangle while
// one is set) and queues one motion event.
void move_pointer(int x, int y);
// The next wait that ends at its deadline comes with this as the pointer's
// position at that moment, as a display that sends it with the wake-up does
// (the pointer itself stays where it is), until the next wait or a move of
// the pointer; otherwise the display brings none.
void bring_pointer_at_deadline(int x, int y);
// button: 1 left, 2 middle, 3 right.
void press(int button);
void release(int button);
// press and release at the current position.
void click(int button);
// Queues a key press and its release for the window that grabs the keyboard,
// else the focus window (window 0 when no window has the focus). text is
// what the key types (UTF-8), if anything; modifiers is display::Modifier
// bits, added to the Shift, Control and Alt keys held down with key_down.
void key(unsigned virtual_key, std::string_view text = {}, unsigned modifiers = 0);
void key_down(unsigned virtual_key, std::string_view text = {}, unsigned modifiers = 0);
void key_up(unsigned virtual_key, unsigned modifiers = 0);

// Queues a close request for the window, as a window manager's close button
// would. The title form takes the first existing window with that title.
// False when there is no such window.
bool request_close(display::NativeId window);
bool request_close(std::string_view title);

// Queues an expose of the whole window.
bool expose(display::NativeId window);
// Queues display_lost: the program must end.
void lose_display();
// Queues any event as it stands.
void queue_event(const display::Event& event);
size_t queued_events();

// ---------------------------------------------------------------------------
// Time

// The virtual clock, in milliseconds. It moves only through advance_clock and
// while the program waits: a wait with a deadline and nothing queued first
// calls the idle hook; if the hook queued nothing, the clock jumps to the
// deadline. A wait without a deadline calls the hook until it queues
// something; after 1000 calls in a row that queue nothing, the display is
// reported lost (the program ends instead of hanging).
uint64_t now_ms();
void advance_clock(uint64_t ms);

// Called each time the program's loop would wait (not for poll_event). Empty
// removes it.
void set_idle_hook(std::function<void()> hook);

// ---------------------------------------------------------------------------
// Running the program

using WinMainFunction = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

// Starts the layer, runs winmain to its end, ends the layer and returns
// WinMain's result (1 when the layer could not start, with its one-line reason
// on stderr, as the real program does). previous: pretend another copy of the
// program is running; the records it published come from
// set_published_instance, or else from the last run that published any.
int run_winmain(WinMainFunction winmain, bool previous = false, std::string command_line = {});

// The records of running copies outlive reset(), so a test can start a second
// copy after a first one has published its classes.
void set_published_instance(std::string data);
void clear_published_instance();
std::string published_instance();  // the last records published, or empty

// ---------------------------------------------------------------------------
// What a user would see

// The screen: width * height pixels, 0x00RRGGBB, row by row: the root colour,
// then every visible window bottom to top, each pixel drawn where its alpha is
// 255. Windows stack in three bands, bottom to top: normal windows, topmost
// windows, pop-up menus; within a band the last created or raised is on top,
// except that an owned window stays above its owner when both share a band.
std::vector<uint32_t> screen();
uint32_t screen_pixel(int x, int y);  // 0x00RRGGBB; the root colour off the screen
// Writes the screen as a binary PPM (P6) image; false when it could not.
bool save_ppm(const std::string& path);

struct WindowInfo {
  display::NativeId id = 0;
  display::Rect frame;
  bool visible = false;
  bool topmost = false;
  bool popup_menu = false;
  std::string title;
  display::NativeId owner = 0;
  bool dialog = false;  // a dialog: modal, with a close button when close_button
  bool modal = false;
  bool close_button = false;
  bool minimize_box = false, maximize_box = false;  // what the frame offers
  std::string program_name, window_class;           // as X11's WM_CLASS would carry them
  // The pixels last presented (0xAARRGGBB), width * height, row by row.
  int pixels_width = 0;
  int pixels_height = 0;
  std::vector<uint32_t> pixels;
  // Presents that changed what shows, as a display that keeps what it shows
  // counts them (the same pixels again send nothing), and those among them
  // that changed the set of opaque pixels (a reshape).
  uint64_t presents = 0;
  uint64_t shape_changes = 0;
  int stacking = 0;  // 0 at the bottom of the whole stack
};

// Every existing native window, bottom to top.
std::vector<WindowInfo> windows();
std::optional<WindowInfo> window(display::NativeId id);
// The first existing window with that title.
std::optional<WindowInfo> find_window(std::string_view title);
// The pop-up menu on the screen (the top visible one), if any: its frame is
// the menu's rectangle on the screen.
std::optional<WindowInfo> open_menu();
// The presented pixel of a window at (x, y) in window coordinates, 0 outside.
uint32_t window_pixel(display::NativeId id, int x, int y);

display::PointerState pointer();
std::optional<display::Rect> confine_rect();
display::NativeId grab_window();           // 0 when nothing grabs the pointer
display::NativeId focus_window();          // 0 when no window has the focus
display::NativeId keyboard_grab_window();  // 0 when nothing grabs the keyboard
// Every argv handed to spawn, in order.
std::vector<std::vector<std::string>> spawned();

// Names that windows hold (claim_name), for another program to find them.
// hold_name pretends another program's window holds the name; commands sent
// to it are only recorded. sent_commands lists every send_to_name, in order.
void hold_name(const std::string& name);
std::optional<display::NativeId> name_holder(const std::string& name);
std::vector<std::pair<std::string, uint32_t>> sent_commands();

// The stock cursor the program set for a window (32512 the arrow, ...), or
// 0 when it set none.
unsigned cursor_of(display::NativeId window);

// The text the program offers as the clipboard or the primary selection,
// as another program would read it; none when it offers none. It stays
// readable after the program ends, until reset.
// take_selection stands for another program taking it over.
std::optional<std::string> selection_text(display::Selection which);
void take_selection(display::Selection which);

// The window manager moves or resizes a window (a user dragged its frame):
// the window's frame changes and a configured event is queued.
bool configure_window(display::NativeId window, const display::Rect& frame);
// Turns the wheel by notches over the current pointer position: positive
// away from the user.
void turn_wheel(int notches);
// Windows created and destroyed since reset, for leak checks.
size_t live_windows();

}  // namespace headless
