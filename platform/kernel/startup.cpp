// startup.cpp: what the layer does before WinMain and after it.
//
// Start: open the display, name this executable for the display (a hash of
// its canonical path, so copies of the same file find each other and other
// programs do not), and ask whether a copy already runs. A later copy gets a
// previous instance and the classes the running copy published, so it can
// create its window without registering the class again.
#include "platform/kernel/startup.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/display/backend.h"
#include "platform/kernel/instance.h"
#include "platform/user/user_internal.h"

namespace kernel {
namespace {

std::string instance_key_for(const std::string& path) {
  std::string canonical = path;
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    canonical = resolved;
    std::free(resolved);
  }
  // FNV-1a, 64 bits: a short, stable name for the path.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : canonical) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[32];
  std::snprintf(text, sizeof text, "oglet-%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

bool start_program(Startup& startup, std::string& error) {
  user::reset_all();
  user::register_system_classes();
  if (!display::backend().open(error)) {
    if (error.empty()) error = "cannot open the display";
    return false;
  }
  std::string key = instance_key_for(program_path());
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
  user::reset_all();
  display::backend().close();
}

}  // namespace kernel
