// user_internal.h: the window manager's records, shared by the files of
// platform/user/. Start reading here; windows.cpp creates and destroys
// windows, queue.cpp is the message loop, events.cpp and input.cpp turn the
// display's events into messages, paint.cpp the program's drawing into
// pixels.
//
// Nothing in this folder keeps a pointer, an iterator or a flag across a call
// of a window procedure: a procedure may destroy any window, open a nested
// modal loop or register a timer, so every record is looked up again by its
// handle after each call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/handles.h"
#include "platform/core/rect.h"
#include "platform/display/backend.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/oglet_ext.h"
#include "platform/win.h"

namespace user {

// What the layer keeps about a window of one of its own kinds (a control, a
// dialog, a message box), beyond what every window has: each kind derives
// its record from this one. A window's record is made with the window,
// before its first message (by its class, or by the creation record of the
// code that asked for the window), and destroyed with it.
struct WindowState {
  virtual ~WindowState() = default;
};
using StateMaker = std::shared_ptr<WindowState> (*)();
template <class T>
std::shared_ptr<WindowState> new_state() {
  return std::make_shared<T>();
}

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC_T proc = nullptr;
  int cls_extra = 0;
  int wnd_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool menu_is_id = false;
  std::string menu_name;  // or the number, when menu_is_id
  std::vector<uint8_t> extra;
  bool system = false;           // one of the layer's own control classes
  bool owns_background = false;  // made from a running copy's records
  // The layer's control classes (and classes that take their procedure):
  // the state every window of the class starts with.
  StateMaker make_state = nullptr;
};

struct Window {
  HWND handle = nullptr;
  std::string class_name;
  UINT class_style = 0;
  HBRUSH background = nullptr;
  WNDPROC_T proc = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  std::string text;
  HWND parent = nullptr;  // WS_CHILD windows only
  HWND owner = nullptr;   // top-level windows only
  LONG id = 0;            // GWL_ID; a child's hMenu
  LONG user_data = 0;
  std::vector<uint8_t> extra;  // the class's window bytes, GetWindowLong's
  // Top-level windows: in screen coordinates. Child windows: in their
  // parent's client coordinates. Always the client area: a frame around it
  // is counted apart (framed and frame, below).
  RECT rect{};
  bool topmost = false;
  bool popup_menu = false;
  std::vector<HWND> children;  // bottom to top

  // Top-level windows only.
  display::NativeId native = 0;
  std::unique_ptr<gdi::Surface> surface;
  // The surface's pixel_version when it was last presented; what it
  // presented is the display's to keep (backend.h, Pixels).
  bool presented = false;
  uint64_t presented_pixel_version = 0;
  HWND focus_child = nullptr;  // where the focus goes back on activation

  // The update region, kept as one rectangle in client coordinates.
  bool has_update = false;
  RECT update{};
  bool erase = false;

  // Dialogs, and windows with a caption when no window manager runs: the
  // frame around the client area (the window manager's when it says, else
  // the layer's metrics), as thicknesses left, top, right and bottom.
  // GetWindowRect and SetWindowPos count it.
  bool framed = false;
  RECT frame{};
  // No window manager decorates the window, so the layer draws its frame
  // (frame.cpp): the native window spans the frame, the surface stays the
  // client area, and the frame is put around it whenever it is presented.
  bool own_frame = false;
  bool frame_dirty = false;  // the frame's look changed since it was presented
  // The whole frame as last drawn, the client pixels copied in at each
  // present; the frame itself is drawn again only when its look changes.
  std::vector<uint32_t> framed_pixels;
  bool close_pressed = false;  // the close box shows pushed in
  display::Size min_size;      // resizable windows: the smallest client area

  bool shown_once = false;
  bool destroying = false;
  // The state of a window of one of the layer's kinds (state_of below).
  // Shared, not unique, only so that a dialog's modal loop can read how the
  // dialog ended after its window has gone (dialogs/modal.cpp).
  std::shared_ptr<WindowState> state;
};

// How the layer's own code asks for a top-level window that the program
// cannot ask for through CreateWindow's arguments: a pop-up menu or a
// dialog, and the state it starts with.
struct Creation {
  // An override-redirect window in the band above all others, never
  // activated.
  bool popup_menu = false;
  // The window manager frames it as a dialog: a caption, a close button
  // when close_box is set, modal for its owner when modal is set.
  bool dialog = false;
  bool modal = false;
  bool close_box = false;
  // The window's state from the start; null: what its class makes.
  std::shared_ptr<WindowState> state;
};

// --- tables (window_table.cpp) ---------------------------------------------

core::HandleTable<Window>& windows();
Window* find(HWND window);
// A window's state when it is of kind T, else null.
template <class T>
T* state_of(const Window& w) {
  return dynamic_cast<T*>(w.state.get());
}
template <class T>
T* state_of(HWND window) {
  Window* w = find(window);
  return w ? state_of<T>(*w) : nullptr;
}
HWND to_hwnd(uintptr_t value);
// Every live window handle, in creation-slot order; a copy, safe to walk
// while procedures run.
std::vector<HWND> all_windows();
// The top-level window whose native window on the display is id, or null.
Window* find_native(display::NativeId id);
// The top-level window a window lives in (itself when it is top-level).
Window* top_level(Window* window);
bool is_child(const Window& w);
// The window's client origin in screen coordinates.
POINT screen_origin(const Window& w);
// The window's client area as a rectangle in its top-level surface, cut by
// every ancestor's client area.
RECT surface_rect(const Window& w);
// Visible, and so are all its ancestors.
bool really_visible(const Window& w);
bool really_enabled(const Window& w);

using core::contains;

// Top-level stacking, bottom to top, in three bands: normal, topmost, menus.
std::vector<HWND>& stacking();
int band_of(const Window& w);
// Moves a top-level window to the top of its band; true when it moved.
bool stack_on_top(HWND window);
bool is_top_of_band(HWND window);
// Owned windows follow their owner: into its band, and above it
// (geometry.cpp).
void restack_owned(HWND owner, bool band_changed);

// The window under a screen point (deepest visible, enabled child), or 0;
// shaped windows are hit only on their opaque pixels (geometry.cpp).
HWND window_at(POINT screen);
HWND deepest_child_at(HWND top, POINT screen);

// --- classes (classes.cpp) -------------------------------------------------

const WindowClass* find_class(const std::string& name);
const std::vector<WindowClass>& registered_classes();
// A control class of the layer, whose windows start with the state that
// make_state gives (none when null).
ATOM register_system_class(const WNDCLASS* wc, StateMaker make_state = nullptr);
// The same for a class with the arrow cursor and no background, as every
// control of the layer's is.
ATOM register_system_class(const char* name, WNDPROC_T proc, UINT style = 0,
                           StateMaker make_state = nullptr);
ATOM register_published_class(WindowClass c);
void register_system_classes();
void clear_classes();

// Running copies (class_records.cpp): encode the registered classes for a
// later copy, and rebuild classes from what an earlier copy published.
std::string encode_class_records();
// Registers the classes described by records from another process; malformed
// records and procedures that do not resolve inside this executable are
// skipped. Returns how many classes were made.
int register_published_classes(const std::string& records);
// The key under which this copy publishes its classes; empty: do not publish.
void set_instance_key(const std::string& key);
void publish_classes();

// --- windows (windows.cpp) -------------------------------------------------

void destroy_all_windows();
// Destroys every window made since before was taken (all_windows()): what a
// call that ran out of memory half-way had made.
void destroy_windows_since(const std::vector<HWND>& before);
// Bounds a window's size (top-level windows hold a surface of that size).
void clamp_size(int& width, int& height, bool child);
// The procedure a GWL_WNDPROC number stands for, or null
// (window_longs.cpp).
WNDPROC_T proc_from_token(uintptr_t value);
void clear_proc_tokens();
// CreateWindow, for a window of a kind the creation record names.
HWND create_window(const Creation& how, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                   int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                   LPVOID param);

// --- messages (queue.cpp, timers.cpp) --------------------------------------

void remove_messages_for(HWND window);
void kill_timers_of(HWND window);
void clear_queue();
void clear_timers();
// The earliest deadline of a timer the filter would take, if any.
std::optional<uint64_t> next_timer_deadline(HWND filter, UINT first, UINT last);
// Takes a due timer matching the filter: fills msg; with remove, sets the
// timer's next deadline.
bool take_timer(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
bool timer_proc_matches(HWND window, UINT id, TIMERPROC proc);
// True while a WM_TIMER is dispatched: the pointer's position may then be
// the one the display brought with the tick's wake-up.
extern bool dispatching_timer;
DWORD current_time();
// Where the pointer was at the last event the display sent.
POINT last_pointer_position();

// --- painting (paint.cpp) ---------------------------------------------------

// Marks the whole window (and its children) for repainting.
void invalidate_all(Window& w, bool erase);
// The window with a pending paint that matches the filter, or 0.
HWND window_needing_paint(HWND filter);
void present(Window& top);
// The clip a DC handed out by the layer draws in, in surface coordinates.
bool dc_clip(HDC dc, RECT& clip);
void release_all_dcs();
// The window a layer DC draws in (0 for GetDC(NULL) or an unknown DC).
HWND dc_window(HDC dc);
// Releases the DCs still held for a window that goes away.
void release_dcs_of(HWND window);

// --- frames the layer draws (frame.cpp) -------------------------------------

// The thicknesses (left, top, right, bottom) of the frame the layer counts
// for a framed window of this style when the window manager does not say,
// and draws when no window manager runs: the one place these are decided.
RECT frame_metrics(DWORD style);
// Gives a framed top-level window the layer's own frame, when no window
// manager decorates windows; false (and nothing changed) when one does.
// With keep_corner the frame's corner stays where the window's was and the
// client area moves in, as a window manager places a framed window.
bool use_own_frame(Window& w, bool keep_corner = false);
// Where the native window is on the screen: the client area, or, with the
// layer's own frame, the frame around it.
display::Rect native_rect(const Window& w);
// The client width at which the layer's caption shows all of the title.
int caption_client_width(const std::string& title, DWORD style);
// The window's pixels with the layer's frame around them, in
// w.framed_pixels; width and height are the whole frame's.
void compose_frame(Window& w, int& width, int& height);
// The frame's look changed (activation, title, the close box): it is
// presented again at once, when the window has shown anything yet.
void redraw_frame(HWND window);
// A pointer event for the layer's own frame: a press on the caption, the
// close box or the border, and every event of the drag or the close-box
// press it starts. True when the frame took the event.
bool frame_pointer_event(const display::Event& e);
// The window is going away: a drag of its frame ends.
void frame_window_gone(HWND window);
void reset_frame_state();

// --- the display's events (events.cpp) --------------------------------------

// Acts on one event of the display: input goes on to input_event, the rest
// is acted on at once.
void handle_event(const display::Event& event);
// Pulls every ready event from the display.
void pump_events();
// Gives a name on the display to a top-level window (see display::Backend
// claim_name); false when another window holds it.
bool claim_window_name(HWND window, const std::string& name);
// Brings a top-level window above every other window on the display and
// gives it the focus, whatever the layer believes of its stacking: the
// display's other programs may have covered it.
void bring_forward(HWND window);

// --- input (input.cpp, focus.cpp) -------------------------------------------

// A pointer, wheel or key event, queued as the message it makes.
void input_event(const display::Event& event);
bool take_input(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
void clear_input();
void remove_input_for(HWND window);
// The window is going away: capture, focus and activation leave it.
void forget_window(HWND window);
void apply_pointer_grab();
// True while the display holds the pointer grab that capture and clip ask for.
bool pointer_grabbed();
// The cursor clip in force, if any.
const std::optional<RECT>& cursor_clip();
// Key events go to this window whatever has the focus, and the display's
// keyboard is grabbed for it (a pop-up menu takes the keys while it is up);
// null gives them back.
void set_keyboard_owner(HWND window);
// One try at holding the pointer for this program (on no window of its own,
// so events go where they would; the cursor clip kept), and at holding the
// keys on window's top-level window: what a menu needs before it shows.
// True when held (already, or now). Released by the capture's and the
// keyboard owner's next change (apply_pointer_grab, set_keyboard_owner).
bool hold_pointer_once();
bool hold_keyboard_once(HWND window);
// Lets timers and paints be dispatched for up to ms milliseconds, as a
// short wait inside a call that must not stop the program's clock.
void pump_timers_and_paints(DWORD ms);
HWND keyboard_owner();
void activate(HWND window, bool native_focus);
// Key text for TranslateMessage: the UTF-8 typed by the last WM_KEYDOWN taken.
struct KeyText {
  HWND window = nullptr;
  WPARAM key = 0;
  DWORD time = 0;
  std::string text;
};
KeyText& last_key_text();
void reset_input_state();
void reset_focus_state();

// --- cursors (metrics.cpp) ---------------------------------------------------

// The stock cursor number of a cursor handle (32512 for the arrow), or 0.
unsigned stock_cursor_id(HCURSOR cursor);

// --- menus (menus/) -----------------------------------------------------------

// Releases every menu; used by start and end.
void destroy_all_menus();

// --- ending on request (ending.cpp) ---------------------------------------------

// The display passed on a signal that asks the program to end: modal loops
// end as their close box would, and once none runs, the program's own
// top-level windows get WM_CLOSE, the same close as the window manager's.
void request_end();
bool end_requested();
// Called as the program asks for a message: posts the WM_CLOSE when its time
// has come.
void close_when_loops_end();
// Held by each modal loop (dialogs, message boxes, menus) while it runs.
class ModalLoop {
 public:
  ModalLoop();
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;
};
void reset_end_state();

// metrics.cpp: the pointer is over the window: it is sent WM_SETCURSOR, and
// what SetCursor sets from then on is the shape over its top-level window.
void pointer_over(HWND window, UINT message);

// clipboard.cpp: frees what the clipboard holds, at the start and the end of
// a run.
void reset_clipboard();

// --- everything ------------------------------------------------------------

// Forgets every window, class, timer and message; used by start and end.
void reset_all();

}  // namespace user
