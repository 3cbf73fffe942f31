// viewer_parts.h: what the viewer's files share inside the viewer: the
// fonts and the state of the pointer's gestures, and each file's calls.
//
//   window.cpp      the window: its procedure, its controls, its loop
//   page.cpp        the page drawn: fonts, layout, the topic, the bar
//   navigation.cpp  topics, Back, links, scrolling and the keys
//   file_watch.cpp  reading the file, and seeing that it changed
//   peer.cpp        the name the viewer holds and the commands sent to it
//   search_view.cpp the search line, the list of what it finds, the words
//                   found marked in the topic, and their keys
#pragma once

#include <filesystem>
#include <string>

#include "help/text_calls.h"
#include "help/viewer.h"

namespace help {

struct Resources {
  HFONT faces[kFaceCount] = {};
  FaceMetrics metrics[kFaceCount];
  HFONT message_font = nullptr;
  // The file as last read, to see a change.
  bool have_shown_file = false;
  std::uintmax_t shown_size = 0;
  std::filesystem::file_time_type shown_time{};
  int pressed_link = -1;
  // The selection's gesture: the place it started from (the anchor) and
  // the end that moves (the caret), set once a press or a key chose one.
  TextPos anchor, caret;
  bool has_caret = false;
  bool selecting = false;  // the button is down
  bool dragged = false;    // and the pointer has moved since
  POINT press{};
  int clicks = 0;                   // 1, 2 (a word) or 3 (a block)
  bool after_double_click = false;  // a third press may make it a triple click
  DWORD double_click_time = 0;
  POINT double_click_point{};
  bool autoscroll = false;  // the timer runs
  // What the layout that shows was made of: the topic, or the list of
  // what a search found.
  int laid_out_topic = -1;
  bool laid_out_listing = false;
};
Resources& res();

// window.cpp
// The controls for what the window shows: Back and Index over a topic, or
// one Close button under the sentence that says why nothing shows.
void make_controls();
void place_close_button();
void place_scroll_bar();
void place_search_line();
RECT client();

// page.cpp
// The width of text in a face, as the page draws it.
int measure_text(Face face, std::string_view text);
void make_fonts();
void delete_fonts();
// Lays the topic out again when the width changed (or always, force).
void relayout(bool force);
void repaint();
int view_height();
void paint();

// navigation.cpp
void scroll_to(int y);
void update_buttons();
void go_to(int topic, bool remember);
void go_back();
void show_index();
void follow(int link);
int link_at(POINT p);
// The broken link under the pointer, or -1.
int broken_link_at(POINT p);
// The pointer moved over the page: the bar says what it rests on.
void update_status(POINT p);
// The scroll bar told of the topic as it is now: its height, the view's,
// the scroll.
void update_scroll_bar();
// WM_VSCROLL from the scroll bar.
void on_scroll_bar(int code, int pos);
// The keys of the page, whichever of the window's controls has the focus.
bool handle_key(const MSG& msg);

// file_watch.cpp
// Reads the file into the viewer's state, from the index; false when it
// cannot be shown (the state then holds the sentence that says why).
bool load(const std::string& path);
bool file_changed(const std::string& path);

// search_view.cpp
// Ctrl+F and the Search button: the search line shows, with the focus and
// its text selected.
void open_search();
// The search line goes, and what it found with it.
void close_search();
// A notification from the search line (EN_CHANGE: the words changed).
void on_search_line(int code);
// The search's part of the keys: 1 handled, 0 the search line's own (it
// gets the key), -1 for the page's keys to handle.
int search_key(const MSG& msg);
// Opens the result (its topic, scrolled to the first match).
void open_result(int result);
// The list of results laid out for a width.
Layout lay_out_results(int width, const Measure& measure);
// Finds the search's words in the layout that shows.
void find_matches();
// Marks the words found, behind the text; dx, dy: where the topic's
// origin is drawn.
void paint_matches(HDC dc, int dx, int dy);

// selection.cpp
// How the page measures its text, for hit-testing.
Measure page_measure();
void clear_selection();
// The selection across a new layout of the same topic: its ends as places
// in the topic's text, which the width does not change.
struct SelectionMark {
  bool kept = false;
  int topic = -1;
  bool listing = false;
  size_t anchor = 0, caret = 0;
};
SelectionMark mark_selection();
void restore_selection(const SelectionMark& mark);
// The mouse on the page: a press (a double click, with Shift held), a move
// while the button is down, its release, and the timer that scrolls while a
// drag is past the view.
void selection_press(POINT p, bool double_click, bool shift);
void selection_drag(POINT p);
void selection_release();
void selection_autoscroll();
// The selection's keys: Shift with the arrows, Home and End; Ctrl+A,
// Ctrl+C and Ctrl+Insert. True when the key was one of them.
bool selection_key(const MSG& msg);
void copy_selection();
// The pointer's shape over a point of the window: a hand over a link, an
// I-beam over text, else the arrow.
HCURSOR cursor_at(POINT p);

// peer.cpp
// The name of the file's viewer is held by another window: ask it to come
// forward. True when it was asked.
bool forward_to_running_viewer(const std::string& path);
// Holds the file's name for this window; false when another holds it.
bool claim_file_name(HWND window, const std::string& path);
void on_peer_command(WPARAM command);

}  // namespace help
