// startup.cpp: what the layer does before WinMain and after it.
//
// Start: open the display, choose the scale factor of the run, name this executable for the display
// (a hash of its canonical path, so copies of the same file find each other and other programs do
// not), and ask whether a copy already runs. A later copy gets a previous instance and the classes
// the running copy published, so it can create its window without registering the class again.
#include "platform/kernel/startup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/display/scale.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/profile_write.h"
#include "platform/user/user_internal.h"

namespace kernel {

bool start_program(Startup& startup, std::string& error) {
  user::reset_all();
  user::register_system_classes();
  display::set_scale(1);
  if (!display::backend().open(error)) {
    if (error.empty()) error = "cannot open the display";
    return false;
  }
  display::set_scale(choose_scale(startup.scale, display::native_backend().desktop_dpi(),
                                  command_name(nullptr).c_str()));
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
  display::set_scale(1);
}

int choose_scale(int from_command_line, double desktop_dpi, const char* program) {
  if (from_command_line >= 1 && from_command_line <= display::kMaxScale) {
    setenv("OGLET_SCALE", std::to_string(from_command_line).c_str(), 1);
    return from_command_line;
  }
  if (const char* text = std::getenv("OGLET_SCALE"); text && *text) {
    if (std::optional<int> f = display::parse_scale(text)) return *f;
    std::fprintf(stderr, "%s: OGLET_SCALE=%s is not a whole number from 1 to %d; passed over\n",
                 program, text, display::kMaxScale);
  }
  return display::scale_for_dpi(desktop_dpi);
}

}  // namespace kernel
