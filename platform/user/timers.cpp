// timers.cpp: SetTimer, KillTimer and the making of WM_TIMER.
//
// A timer is a deadline, not a queue of ticks. The message loop makes a
// WM_TIMER for a due timer only when nothing else is waiting, and taking it
// sets the next deadline to now plus the interval, so ticks that fall due
// while the program is busy are dropped instead of piling up.
//
// The table holds at most kMaxTimers timers for the whole program, as the
// classic platform had a small system-wide limit; SetTimer refuses (0)
// beyond it. Intervals below kMinElapse milliseconds are taken as kMinElapse,
// so a timer of 0 ms cannot keep the loop from ever sleeping.
#include <algorithm>

#include "platform/core/counters.h"
#include "platform/core/hot.h"
#include "platform/core/out_of_memory.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

constexpr size_t kMaxTimers = 32;
constexpr UINT kMinElapse = 10;

struct Timer {
  HWND window = nullptr;
  UINT id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

OGLET_HOT std::vector<Timer>& timers() {
  static std::vector<Timer> list;
  return list;
}

const bool registered = [] {
  core::register_live_counter(core::Kind::timer, [] { return timers().size(); });
  return true;
}();

bool in_range(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool filter_matches(HWND window, HWND filter) {
  if (filter == to_hwnd(uintptr_t(-1))) return window == nullptr;
  return !filter || filter == window;
}

}  // namespace

void kill_timers_of(HWND window) {
  std::erase_if(timers(), [&](const Timer& t) { return t.window == window; });
}

void clear_timers() { timers().clear(); }

OGLET_HOT std::optional<uint64_t> next_timer_deadline(HWND filter, UINT first, UINT last) {
  if (!in_range(WM_TIMER, first, last)) return std::nullopt;
  std::optional<uint64_t> next;
  for (const Timer& t : timers())
    if (filter_matches(t.window, filter) && (!next || t.due < *next)) next = t.due;
  return next;
}

OGLET_HOT bool take_timer(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
  if (!in_range(WM_TIMER, first, last)) return false;
  uint64_t now = display::backend().now_ms();
  Timer* best = nullptr;
  for (Timer& t : timers())
    if (t.due <= now && filter_matches(t.window, filter) && (!best || t.due < best->due)) best = &t;
  if (!best) return false;
  msg.hwnd = best->window;
  msg.message = WM_TIMER;
  msg.wParam = best->id;
  msg.lParam = reinterpret_cast<LPARAM>(best->proc);
  msg.time = DWORD(now);
  msg.pt = last_pointer_position();
  if (remove) best->due = now + best->elapse;
  return true;
}

bool timer_proc_matches(HWND window, UINT id, TIMERPROC proc) {
  for (const Timer& t : timers())
    if (t.window == window && t.id == id) return t.proc == proc;
  return false;
}

}  // namespace user

using namespace user;

// A timer of no window gets a number of its own, as the id passed is then
// ignored; the same window and id again replace the timer's interval and
// procedure and start its interval over.
UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC proc) {
  return core::unless_out_of_memory<UINT>(0, [&]() -> UINT {
    if (window && !IsWindow(window)) return 0;
    std::vector<Timer>& list = timers();
    if (!window) {
      id = 1;
      while (std::any_of(list.begin(), list.end(),
                         [&](const Timer& t) { return !t.window && t.id == id; }))
        ++id;
    }
    elapse = std::max(elapse, kMinElapse);
    uint64_t due = display::backend().now_ms() + elapse;
    for (Timer& t : list) {
      if (t.window == window && t.id == id) {
        t.elapse = elapse;
        t.proc = proc;
        t.due = due;
        return id ? id : 1;
      }
    }
    if (list.size() >= kMaxTimers) return 0;
    list.push_back({window, id, elapse, proc, due});
    return id ? id : 1;
  });
}

BOOL KillTimer(HWND window, UINT id) {
  std::vector<Timer>& list = timers();
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == list.end()) return FALSE;
  list.erase(it);
  return TRUE;
}
