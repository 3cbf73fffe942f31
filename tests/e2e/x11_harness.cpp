// x11_harness.cpp: a stand-in for the program that drives the X11 back end
// the way the program's loop does: a 150 ms tick, the pointer as it came
// with the tick or else one query, a present only when the face's frame
// changes. bench/cost.sh can run it in the program's place to measure the
// back end on its own.
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/display/backend.h"

namespace {

// A grey disc whose dark pupil sits towards direction (dx, dy).
std::vector<uint32_t> face(int dx, int dy) {
  std::vector<uint32_t> pixels(32 * 32, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int cx = x - 16, cy = y - 16;
      if (cx * cx + cy * cy < 14 * 14) pixels[y * 32 + x] = 0xFFC0C0C0;
      int px = x - (16 + 6 * dx), py = y - (16 + 6 * dy);
      if (px * px + py * py < 16) pixels[y * 32 + x] = 0xFF000000;
    }
  }
  return pixels;
}

}  // namespace

int main() {
  auto& b = display::backend();
  std::string error;
  if (!b.open(error)) {
    std::fprintf(stderr, "oglet: %s\n", error.c_str());
    return 1;
  }
  display::WindowSpec spec;
  spec.frame = {10, 10, 32, 32};
  spec.title = "Oglet";
  display::NativeId window = b.create_window(spec);
  b.show_window(window, true, false);
  int shown = -1;
  uint64_t next_tick = b.now_ms();
  for (;;) {
    display::Event event;
    if (b.wait_event(event, next_tick)) {
      if (event.kind == display::EventKind::close_request) break;
      continue;
    }
    next_tick = b.now_ms() + 150;
    std::optional<display::PointerState> at_tick = b.pointer_at_deadline();
    display::PointerState p = at_tick ? *at_tick : b.query_pointer();
    int dx = p.x > 26 + 40 ? 1 : p.x < 26 - 40 ? -1 : 0;
    int dy = p.y > 26 + 40 ? 1 : p.y < 26 - 40 ? -1 : 0;
    int frame = (dy + 1) * 3 + dx + 1;
    if (frame != shown) {
      std::vector<uint32_t> pixels = face(dx, dy);
      b.present(window, {pixels.data(), 32, 32, 32});
      shown = frame;
    }
  }
  b.close();
  return 0;
}
