// lifecycle.cpp: the window manager starting over, at the start and the end
// of a run of the program.
#include "platform/user/user_internal.h"

namespace user {

void reset_all() {
  destroy_all_windows();
  destroy_all_menus();
  release_all_dcs();
  clear_timers();
  clear_queue();
  reset_focus_state();
  reset_input_state();
  reset_frame_state();
  clear_classes();
  set_instance_key({});
  stacking().clear();
  reset_end_state();
  reset_clipboard();
}

}  // namespace user
