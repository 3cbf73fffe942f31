// x11.h: the X11 display back end's shared state and its parts.
//
// Start reading at backend.cpp, which maps display::Backend onto the free
// functions declared here. Each .cpp file beside it holds one concern:
// connection.cpp (opening, errors, atoms, the screen), library_events.cpp
// (what the connection library under Xlib reports), windows.cpp (native
// windows and their properties), present.cpp (pixels) and shape_rects.cpp
// (the shape made from them), events.cpp (the wait loop and event
// translation), keys.cpp (keysyms to key codes and text), text.cpp (titles
// in ISO 8859-1), pointer.cpp (the pointer and the grabs), ticker.cpp (the
// server's wake-up at a wait's deadline, with the pointer), names.cpp (names
// other programs find a window by), instance.cpp (running copies) and
// spawn.cpp (starting another program). Of the layer and the program, only
// this folder includes an X11 header; the end-to-end tests and the
// whole-process benchmarks, which drive a real server from outside the
// program, include them too.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/backend.h"

namespace x11 {

struct Atoms {
  Atom wm_protocols, wm_delete_window, wm_transient_for, wm_state;
  Atom net_wm_ping, net_wm_pid, net_wm_name, net_wm_state, net_wm_state_above,
      net_wm_state_skip_taskbar, net_wm_state_skip_pager, net_wm_window_type,
      net_wm_window_type_normal, net_wm_window_type_utility, net_wm_window_type_dialog,
      net_wm_window_type_popup_menu, net_wm_user_time, net_supporting_wm_check, net_active_window,
      net_wm_state_modal, net_frame_extents, net_request_frame_extents;
  Atom motif_wm_hints, utf8_string, oglet_classes;
  Atom net_wm_icon;
  // The selections served (selections.cpp), and the property the owner's
  // window sets on itself to learn the server's time.
  Atom clipboard, targets, text, multiple, incr, timestamp, atom_pair, oglet_time;
  Atom net_wm_cm;  // _NET_WM_CM_S<screen>: held by the compositing manager
};

struct WindowRecord {
  Window xid = 0;
  display::Rect frame;  // in root coordinates
  bool popup_menu = false;
  bool decorated = false;  // framed by the window manager, never shaped
  // A window of the 32-bit visual whose transparent pixels have alpha 0: with
  // a compositing manager it has no shape and all of it takes the pointer;
  // without one it is shaped by its opaque pixels like any other.
  bool argb = false;
  // The face and windows like it never take the keyboard focus: a press on
  // them leaves it with the user's window.
  bool takes_focus = true;
  // A dialog: the window that had the focus when it was shown, which gets
  // it back when the dialog goes.
  Window focus_before = 0;
  Visual* visual = nullptr;
  int depth = 0;
  bool resizable = false;
  // A dialog: decorated by the window manager, placed by its client area
  // exactly as the layer asks, never resized by the user.
  bool dialog = false;
  bool modal = false;
  bool close_button = false;
  bool minimize_box = false;                     // the user may turn it into an icon
  std::optional<display::FrameExtents> extents;  // as the window manager said
  display::Size min_size;
  bool skip_taskbar = true;
  bool topmost = false;
  bool mapped = false;
  Window owner = 0;
  // What the window shows, so an identical present sends nothing and an
  // exposed window is redrawn without asking the layer above.
  GC gc = nullptr;
  XImage* image = nullptr;
  std::vector<uint32_t> image_data;  // the server's pixel format, unless shown is it
  std::vector<uint32_t> shown;       // ARGB as presented, transparent pixels as 0
  bool has_shown = false;
  bool shaped = false;  // the bounding shape is the one of the pixels shown
  unsigned cursor = 0;  // the stock cursor shown over it, 0 the parent's
  int raises_left = 0;  // menus: how often it may still come back on top
  // Windows taken back from an icon: when the last burst began, and how
  // many times since.
  uint64_t restores_since_ms = 0;
  int restores = 0;
};

struct State {
  Display* display = nullptr;
  // Xlib's own connection library underneath, for the calls made on every
  // tick (the pointer, the look at what that library has queued).
  xcb_connection_t* connection = nullptr;
  // Set while the connection library holds the socket after a round trip of
  // ours (the pointer, once a tick). Xlib takes it back at its next request
  // by itself, but reads the socket first; take_socket_back, before the
  // requests that come often (a frame's pixels), takes it back without that
  // read, and a tick that only asks for the pointer never calls Xlib at all.
  bool socket_lent = false;
  int screen = 0;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  bool have_shape = false;
  int randr_event_base = -1;   // -1: no RandR
  int xfixes_event_base = -1;  // -1: no XFixes, so the compositor is not followed
  bool compositor = false;     // a compositing manager holds _NET_WM_CM_S<screen>
  // While the program catches the signals that ask it to end, they are held
  // back except while the wait sleeps (wait_mask, the mask before), so a
  // signal wakes the sleep without a pipe to watch beside the connection.
  bool end_signals_held = false;
  sigset_t wait_mask{};
  // The 32-bit TrueColor visual for windows with transparent pixels, and its
  // colormap; none on a server without one.
  Visual* argb_visual = nullptr;
  Colormap argb_colormap = 0;
  display::Size screen_size;  // the root window's
  // The primary monitor, in root coordinates. The layer's coordinates have
  // their origin at its corner and its size is the screen the program sees;
  // the other monitors lie around it (left of or above it, negative).
  display::Rect primary;
  // The screen or its monitors may have changed since they were read: they
  // are read again at the next use, once for a burst of changes.
  bool monitors_stale = false;
  Atoms atoms{};
  bool wm_running = false;  // as last checked by window_manager_running
  std::unordered_map<Window, WindowRecord> windows;
  std::deque<display::Event> pending;
  // Helper windows: the owner of the running-copies selection, and the
  // InputOnly window a confined grab is confined to.
  Window instance_window = 0;
  Window confine_window = 0;
  Window grab_window = 0;
  Window keyboard_grab_window = 0;
  // Running copies: the selection we hold or watch, the copy we watch, and
  // what we publish (each copy keeps the records, so any copy can take over
  // the selection when the holder ends).
  Atom instance_selection = 0;
  Window watched_owner = 0;
  std::string instance_data;
  // The server time of the latest event that carries one: a selection is
  // owned from then.
  Time last_event_time = 0;
  // The shapes of the cursor font made so far, by glyph.
  std::unordered_map<unsigned, Cursor> cursors;
};

State& state();
bool is_open();

// connection.cpp
bool open_display(std::string& error);
void close_display();
// The primary monitor's size: RandR's monitor marked primary (the first
// when none is), else Xinerama's first head, else the whole root.
display::Size screen_size();
// Tells whether a window manager that follows the desktop conventions runs.
bool window_manager_running();
// Asks the server whether a compositing manager runs and, when that changed,
// gives every window with transparent pixels the form that suits: no shape
// under a compositor, its pixels' shape without one.
void check_compositor();
// Once the program catches the signals that ask it to end, holds them back
// outside the wait's sleep (State::end_signals_held); called by the wait.
void hold_end_signals();
// Records a new root size, or RandR's word that the monitors changed (the
// size as it was): the monitors are read again at the next use.
void note_screen_change(int width, int height);
// Reads the monitors again when a change was noted. When the primary
// monitor moved or changed size, the windows follow it (follow_primary) and
// screen_changed is queued.
void refresh_monitors();

// Between the layer's coordinates and the root window's.
inline int root_x(int x) { return x + state().primary.x; }
inline int root_y(int y) { return y + state().primary.y; }
inline int layer_x(int x) { return x - state().primary.x; }
inline int layer_y(int y) { return y - state().primary.y; }
uint64_t now_ms();
// Counts the errors the server reported since the last call; the error
// handler ignores them otherwise. Syncs first.
int take_errors();
// An error read outside Xlib, handled as Xlib would handle it.
void report_error(XErrorEvent& error);
void report_error(const xcb_generic_error_t& error);
// Says on standard error that the display has gone and ends the process.
[[noreturn]] void end_lost_display();

// windows.cpp
WindowRecord* find_window(Window xid);
display::NativeId create_window(const display::WindowSpec& spec);
void destroy_window(Window xid);
void move_window(Window xid, const display::Rect& frame);
void show_window(Window xid, bool visible, bool activate);
void set_title(Window xid, const std::string& utf8);
void set_topmost(Window xid, bool topmost);
void raise_window(Window xid);
void focus_window(Window xid);
// The pointer's shape over the window, by stock cursor number, from the
// cursor font (made once a shape, kept for the run).
void set_cursor(Window xid, unsigned shape);
// The primary monitor changed; its corner moved by dx, dy in root
// coordinates. A window that no window manager places moves with it, so it
// keeps its place in the layer's coordinates and on that monitor, where the
// program put it, and one that the monitor no longer holds wholly is moved
// onto it (the layer is told). A window a window manager frames stays where
// the manager keeps it, and the layer is told its new place.
void follow_primary(int dx, int dy);
// The frame the window manager puts around a dialog, asked of it before the
// dialog is first shown; none without a window manager, or when it does
// not say within a moment.
std::optional<display::FrameExtents> frame_extents(Window xid);
// Something covers a shown menu: it comes back on top.
void menu_obscured(Window xid);
void release_window_resources(WindowRecord& record);

// present.cpp
void present(Window xid, const display::Pixels& pixels);
void redraw_exposed(WindowRecord& record, const display::Rect& area);
// True when the window's transparent pixels are left to a compositing
// manager (its alpha), not cut away by a shape.
bool composited(const WindowRecord& record);
// Gives a window that has shown something the form composited() says: its
// pixels' shape, or no shape and every pixel sent with its alpha.
void update_form(WindowRecord& record);

// events.cpp
bool wait_event(display::Event& event, std::optional<uint64_t> deadline_ms);
bool poll_event(display::Event& event);
// To be called after a reply of ours was read through the connection
// library (not Xlib): hands on the events read with it.
void after_library_reply();
// Before Xlib's requests that come often: gives Xlib the socket back from
// the connection library, so that its first request costs no read.
void take_socket_back();

// library_events.cpp
// Sends the requests Xlib holds without reading the socket after; false when
// it held none, so nothing was sent (and the socket was not looked at).
bool send_without_read();
// The next event or error that the connection library read and queued
// while a reply of ours was awaited, as Xlib would have made it of the
// wire. Errors go to report_error and are not returned. Makes no system
// call; false when nothing is queued there.
bool next_library_event(XEvent& event);

// pointer.cpp
display::PointerState query_pointer();
// The layer's view of a pointer query's reply.
display::PointerState pointer_state(const xcb_query_pointer_reply_t& reply);
void warp_pointer(int x, int y);
// A grab another client holds is asked again for a little while unless
// once is set.
bool grab_pointer(Window xid, const std::optional<display::Rect>& confine, bool once = false);
void ungrab_pointer();
bool grab_keyboard(Window xid, bool once = false);
void ungrab_keyboard();

// ticker.cpp: the server wakes the wait at its deadline, with the pointer.
// How long after the deadline the wait stops waiting for the server, and how
// long the position that came stays news.
constexpr uint64_t kTickerGraceMs = 5;
// Asks the server to answer at the deadline, unless a request is on its way
// already; true when the one on its way is for this deadline.
bool arm_ticker(uint64_t deadline_ms, uint64_t now);
// The connection to watch while a request is on its way, else -1.
int ticker_fd();
// Reads the reply when it came; true when it did.
bool take_ticker_reply(uint64_t now);
// The position that came with the reply that ended the last wait, while
// it is news: not after a sleep, a warp or a moment's work.
std::optional<display::PointerState> pointer_at_deadline();
void forget_ticker_pointer();
void close_ticker();
// For tests: false before the display opens keeps every wait on its own
// timeout, as on a server without the SYNC extension.
extern bool ticker_allowed;

// instance.cpp
bool claim_instance(const std::string& key, std::string& published);
void publish_instance_data(const std::string& key, const std::string& data);
// Events about the running-copies selection; true when the event was one.
bool handle_instance_event(const XEvent& event);

// spawn.cpp
bool spawn(const std::vector<std::string>& argv);

// desktop_dpi.cpp
double desktop_dpi();

// selections.cpp
bool offer_selection(display::Selection which, const std::optional<std::string>& utf8);
std::optional<std::string> offered_selection(display::Selection which);
// Requests for the selections we own, their loss, and the steps of a large
// transfer; true when the event was one of those.
bool handle_selection_event(const XEvent& event);
// The moment the oldest unfinished large transfer gives up on a requestor
// that stopped taking its data, if one runs; expire_transfers drops those
// whose moment has come.
std::optional<uint64_t> transfer_deadline();
void expire_transfers();
// Gives up what we own and forgets every transfer, as the display closes.
void close_selections();

// names.cpp
bool claim_name(const std::string& name, Window xid);
bool send_to_name(const std::string& name, uint32_t command);
// A command sent to a name one of our windows holds: true when the event is
// of that type (event is filled only when the command is for a held name).
bool name_command(const XEvent& xe, display::Event& event);
void forget_names(Window xid);

}  // namespace x11
