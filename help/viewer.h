// viewer.h: the help viewer's window, a program of its own written against
// win.h and oglet_ext.h like Oglet itself (viewer_main.cpp starts it;
// viewer_parts.h says which file does what).
//
// One resizable window, "Oglet Help": a bar with Back and Index above the
// topic, which is drawn by the window itself beside a standard scroll bar. It
// holds a name made from the file's path (help_link.h), so WinHelp finds it
// and asks it to come forward rather than starting another viewer.
#pragma once

#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/layout.h"
#include "help/search.h"
#include "platform/win.h"

namespace help {

constexpr char kViewerTitle[] = "Oglet Help";
constexpr char kViewerClass[] = "OgletHelp";

// The topic F1 opens: how to use this window.
constexpr char kUsingHelpTopic[] = "viewer";

// Control ids of the bar's buttons.
constexpr int kBackButton = 1;
constexpr int kIndexButton = 2;
constexpr int kCloseButton = 3;
constexpr int kScrollBar = 4;  // the topic's, down the window's right edge
constexpr int kSearchButton = 5;
constexpr int kSearchLine = 6;  // the line typed into, in the bar (an Edit control)

constexpr int kBarHeight = 40;
constexpr int kScrollBarWidth = 17;  // the system's, as a list box's

struct ViewerState {
  HWND window = nullptr;
  std::string path;
  HelpFile file;
  bool failed = false;  // the file could not be shown
  std::string message;  // then: the sentence that says why
  int topic = 0;
  int scroll = 0;       // pixels of the topic above the view
  int focus_link = -1;  // the link Tab has chosen, or -1
  // The line in the bar that says what the pointer rests on: a link to a
  // topic the file lacks.
  std::string status;
  struct Place {
    int topic, scroll;
  };
  std::vector<Place> history;  // for Back
  // Search: the line in the bar, the topics found, listed in the topic
  // area while the line holds words, and the words found in what shows.
  struct Search {
    bool open = false;     // the search line shows
    bool listing = false;  // the topic area lists the results
    std::string query;     // as typed, kept for the next opening
    std::vector<std::string> words;
    std::vector<SearchResult> results;
    Place before{0, 0};   // what showed when the list came up
    int matches_of = -1;  // the topic the matches are of; -2: the list
  } search;
  SearchIndex search_index;  // of the file, made when it is read
  std::vector<TextRange> matches;
  TextRange selection;     // the text selected, kept when the width changes
  int current_match = -1;  // the one F3 and Shift+F3 came to, or -1
  Layout layout;
  int layout_width = -1;
};

// What the viewer shows now; for tests and for the window's own code.
ViewerState& viewer();

// Opens the file: when a viewer on this display already shows it, that one
// is asked to come forward and forwarded is set; otherwise a window is made
// and shown. False when there is nothing to run (forwarded, or no window
// could be made).
bool open_viewer(const std::string& path, bool& forwarded);

// Runs the viewer's message loop until its window has gone; the exit code.
int run_viewer();

// The part of the window the topic is drawn in, in client coordinates.
RECT content_rect();
// The largest scroll the topic allows in the window as it is.
int max_scroll();

}  // namespace help
