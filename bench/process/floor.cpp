// floor.cpp: the least a program that looks at the pointer on a timer can
// cost, for bench/cost.sh to measure the face against: it waits in poll()
// on its connection for the next tick and asks the server for the pointer
// once a tick over XCB, nothing more (no window, no drawing).
//
//   oglet_floor [TICK_MS]     (150 unless given, the face's default)
#include <poll.h>
#include <time.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

int main(int argc, char** argv) {
  const int tick = argc > 1 ? std::atoi(argv[1]) : 150;
  if (tick <= 0) {
    std::fprintf(stderr, "oglet_floor: the tick is a number of milliseconds above 0\n");
    return 2;
  }
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "oglet_floor: cannot open the display\n");
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;
  long long next = now_ms() + tick;
  pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
  unsigned seen = 0;
  for (;;) {
    long long wait = next - now_ms();
    if (wait > 0) {
      if (poll(&fd, 1, static_cast<int>(wait)) > 0) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
        if (xcb_connection_has_error(c)) return 1;
        continue;
      }
      if (now_ms() < next) continue;
    }
    // Ticks that fell due while it was busy are dropped, as the face's are.
    next += tick;
    if (next <= now_ms()) next = now_ms() + tick;
    xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    if (!r) return 1;
    seen += static_cast<unsigned>(r->root_x + r->root_y);  // as if it were used
    std::free(r);
  }
  return static_cast<int>(seen & 1);
}
