// startup.cpp: what the layer does before WinMain and after it.
//
// Start: open the display, name this executable for the display (a hash of
// its canonical path, so copies of the same file find each other and other
// programs do not), and ask whether a copy already runs. A later copy gets a
// previous instance and the classes the running copy published, so it can
// create its window without registering the class again.
#include "platform/kernel/startup.h"

#include "platform/display/backend.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/profile_write.h"
#include "platform/user/user_internal.h"

namespace kernel {

bool start_program(Startup& startup, std::string& error) {
  user::reset_all();
  user::register_system_classes();
  if (!display::backend().open(error)) {
    if (error.empty()) error = "cannot open the display";
    return false;
  }
  std::string key = file_key("oglet-", program_path());
  std::string published;
  bool running = display::backend().claim_instance(key, published);
  startup.instance = program_instance();
  startup.previous = nullptr;
  if (running) {
    // Any non-zero value says "another copy runs"; it is never a handle of
    // this copy's own.
    startup.previous = reinterpret_cast<HINSTANCE>(uintptr_t(0x4001));
    user::register_published_classes(published);
  }
  user::set_instance_key(key);
  return true;
}

void end_program() {
  profile::commit_held_writes();
  user::reset_all();
  display::backend().close();
}

}  // namespace kernel
