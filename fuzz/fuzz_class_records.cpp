// fuzz_class_records.cpp: the class records a later copy reads from the copy
// that runs, which arrive from another process through the display. Any
// bytes must make classes only from well-formed records, never crash, and
// leave nothing behind once the classes go.
#include <cstdint>
#include <string>

#include "platform/diag.h"
#include "platform/display/headless/headless.h"
#include "platform/kernel/startup.h"
#include "platform/user/user_internal.h"

// A procedure the records may name: exported, as the program's is.
extern "C" LRESULT CALLBACK oglet_fuzz_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProc(h, m, w, l);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    headless::reset();
    kernel::Startup startup;
    std::string error;
    return kernel::start_program(startup, error);
  }();
  if (!started) return 0;
  user::register_published_classes(std::string(reinterpret_cast<const char*>(data), size));
  user::clear_classes();
  if (diag::live_objects(core::Kind::brush) != 0) __builtin_trap();
  return 0;
}
