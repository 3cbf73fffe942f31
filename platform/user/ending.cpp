// ending.cpp: the program asked to end from outside (a signal), closed
// the way its user would close it.
//
// A modal loop that runs then (a dialog, a message box, a menu) is inside
// some window procedure's handler; closing the window under it would pull
// the window out from under that handler. So the loops end first, each as
// its close box or Escape would, and only when the program is back in its
// own loop do its top-level windows get WM_CLOSE. A thread message wakes
// whichever loop waits.
#include "platform/core/hot.h"
#include "platform/user/user_internal.h"

namespace user {

namespace {

struct EndState {
  bool requested = false;
  bool close_posted = false;
  int modal_loops = 0;
};

EndState& end_state() {
  static EndState s;
  return s;
}

}  // namespace

void request_end() {
  EndState& s = end_state();
  if (s.requested) return;
  s.requested = true;
  PostMessage(nullptr, WM_NULL, 0, 0);
}

bool end_requested() { return end_state().requested; }

OGLET_HOT void close_when_loops_end() {
  EndState& s = end_state();
  if (!s.requested || s.close_posted || s.modal_loops > 0) return;
  s.close_posted = true;
  // The program's own top-level windows: not owned by another, not a menu.
  for (HWND h : all_windows()) {
    Window* w = find(h);
    if (w && !is_child(*w) && !w->owner && !w->popup_menu && !w->destroying)
      PostMessage(h, WM_CLOSE, 0, 0);
  }
}

ModalLoop::ModalLoop() { ++end_state().modal_loops; }
ModalLoop::~ModalLoop() { --end_state().modal_loops; }

void reset_end_state() {
  const int loops = end_state().modal_loops;
  end_state() = EndState{};
  end_state().modal_loops = loops;
}

}  // namespace user
