// queue.cpp: the message loop: GetMessage, PeekMessage, TranslateMessage,
// DispatchMessage, SendMessage, PostMessage, PostQuitMessage.
//
// GetMessage and PeekMessage take, in this order: posted messages, then the
// quit message once nothing else is posted, then input (mouse and keyboard,
// made from the display's events), then WM_PAINT for a window with an update
// region, then WM_TIMER for a timer that is due. Paints and ticks are made
// on demand, never stored. When nothing is ready, GetMessage sleeps in the
// display's wait until the next deadline of a timer it could take (or, with
// none, until an event): it never spins.
//
// Settings written while a procedure runs are committed when DispatchMessage
// returns, when the program next asks for a message, or when the outermost
// procedure call returns (profile_write.h).
//
// SendMessage is a direct call of the window procedure. Nothing here holds
// a reference into the queue while a procedure runs, so nested loops (modal
// dialogs, menus, message boxes) pump the same queue safely.
#include <time.h>

#include <algorithm>
#include <deque>

#include "platform/core/hot.h"
#include "platform/core/out_of_memory.h"
#include "platform/core/text.h"
#include "platform/kernel/profile_write.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// The posted queue is bounded, as the classic one was, so a runaway poster
// cannot take all memory; PostMessage fails once it is full.
constexpr size_t kMaxPosted = 10000;

struct QueueState {
  std::deque<MSG> posted;
  bool quit = false;
  int quit_code = 0;
  DWORD message_time = 0;
};

OGLET_HOT QueueState& queue() {
  static QueueState q;
  return q;
}

bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
  if ((first || last) && (m.message < first || m.message > last)) return false;
  if (filter == to_hwnd(uintptr_t(-1))) return m.hwnd == nullptr;
  return !filter || m.hwnd == filter;
}

bool in_range(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

OGLET_HOT bool peek(MSG& msg, HWND filter, UINT first, UINT last, bool remove, bool pump = true) {
  if (pump) pump_events();
  close_when_loops_end();
  QueueState& q = queue();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!matches(*it, filter, first, last)) continue;
    msg = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  if (q.quit && in_range(WM_QUIT, first, last)) {
    msg = MSG{nullptr, WM_QUIT, WPARAM(q.quit_code), 0, current_time(), last_pointer_position()};
    if (remove) q.quit = false;
    return true;
  }
  if (take_input(msg, filter, first, last, remove)) return true;
  if (in_range(WM_PAINT, first, last)) {
    if (HWND h = window_needing_paint(filter)) {
      msg = MSG{h, WM_PAINT, 0, 0, current_time(), last_pointer_position()};
      return true;
    }
  }
  return take_timer(msg, filter, first, last, remove);
}

// UTF-8 typed text as the classic character codes: Latin-1 and the
// Windows-1252 letters where they exist, '?' for anything else.
std::vector<unsigned> char_codes(const std::string& text) {
  std::vector<unsigned> out;
  for (char32_t c : core::decode_text(text)) {
    int code = core::windows_1252_byte(c);
    out.push_back(code >= 0 ? unsigned(code) : '?');
  }
  return out;
}

}  // namespace

OGLET_HOT DWORD current_time() { return DWORD(display::backend().now_ms()); }

void remove_messages_for(HWND window) {
  std::erase_if(queue().posted, [&](const MSG& m) { return m.hwnd == window; });
  remove_input_for(window);
}

void pump_timers_and_paints(DWORD ms) {
  const uint64_t until = display::backend().now_ms() + ms;
  for (;;) {
    MSG m;
    // Bounded, so a window that never validates its paint cannot hold the
    // wait here.
    for (int n = 0; n < 16 && peek(m, nullptr, WM_PAINT, WM_PAINT, true); ++n) DispatchMessage(&m);
    for (int n = 0; n < 16 && peek(m, nullptr, WM_TIMER, WM_TIMER, true); ++n) DispatchMessage(&m);
    const uint64_t now = display::backend().now_ms();
    if (now >= until) return;
    std::optional<uint64_t> deadline = next_timer_deadline(nullptr, WM_TIMER, WM_TIMER);
    if (!deadline || *deadline > until) deadline = until;
    display::Event event;
    if (display::backend().wait_event(event, deadline)) handle_event(event);
  }
}

void clear_queue() {
  queue() = QueueState{};
  clear_input();
}

}  // namespace user

using namespace user;

BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  profile::commit_held_writes();
  if (!msg) return FALSE;
  MSG m{};
  if (!core::unless_out_of_memory(
          false, [&] { return peek(m, window, first, last, (remove & PM_REMOVE) != 0); }))
    return FALSE;
  *msg = m;
  if (remove & PM_REMOVE) queue().message_time = m.time;
  return TRUE;
}

OGLET_HOT BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last) {
  profile::commit_held_writes();
  if (!msg) return FALSE;
  // A wait that timed out saw no event arrive, so the look that follows it
  // need not ask the display again: one system call less per timer tick.
  bool pump = true;
  for (;;) {
    try {
      MSG m{};
      if (peek(m, window, first, last, true, pump)) {
        *msg = m;
        queue().message_time = m.time;
        return m.message != WM_QUIT;
      }
      display::Event event;
      pump = display::backend().wait_event(event, next_timer_deadline(window, first, last));
      if (pump) handle_event(event);
    } catch (const std::bad_alloc&) {
      // What was being taken when memory ran out is lost; the loop goes on
      // after a pause, so that memory short for a while costs no spin.
      pump = true;
      struct timespec pause = {0, 5000000L};
      nanosleep(&pause, nullptr);
    }
  }
}

OGLET_HOT BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  KeyText& k = last_key_text();
  if (k.window != msg->hwnd || k.key != msg->wParam || k.time != msg->time || k.text.empty())
    return FALSE;
  UINT char_message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  for (unsigned code : char_codes(k.text)) PostMessage(msg->hwnd, char_message, code, msg->lParam);
  k.text.clear();
  return TRUE;
}

namespace user {
bool dispatching_timer = false;
}  // namespace user

namespace {

// Marks a timer's tick while it is handled; a loop of its own within it
// (a message box, say) waits, which makes what the tick brought old news.
struct TimerDispatch {
  bool was = user::dispatching_timer;
  explicit TimerDispatch(bool timer) { user::dispatching_timer = timer; }
  ~TimerDispatch() { user::dispatching_timer = was; }
};

}  // namespace

OGLET_HOT LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  TimerDispatch tick(msg->message == WM_TIMER);
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only the procedure the timer was set with is called; a WM_TIMER
    // posted with some other value in lParam calls nothing.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (!timer_proc_matches(msg->hwnd, UINT(msg->wParam), proc)) return 0;
    {
      profile::WriteHold hold;
      core::unless_out_of_memory(
          [&] { proc(msg->hwnd, WM_TIMER, UINT(msg->wParam), current_time()); });
    }
    profile::commit_held_writes();
    return 0;
  }
  if (!msg->hwnd) return 0;
  LRESULT result = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  profile::commit_held_writes();
  return result;
}

OGLET_HOT LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find(window);
  if (!w || !w->proc) return 0;
  WNDPROC_T proc = w->proc;
  profile::WriteHold hold;
  // Memory that ran out in a call the procedure made, and that no call of
  // its own answered, ends this message's handling here: 0, as for a
  // message not handled.
  try {
    return proc(window, message, wParam, lParam);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// A message for no window is a message for the program's thread, taken by
// GetMessage(NULL, ...) and dispatched to no procedure.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !find(window)) return FALSE;
  QueueState& q = queue();
  if (q.posted.size() >= kMaxPosted) return FALSE;
  q.posted.push_back(MSG{window, message, wParam, lParam, current_time(), last_pointer_position()});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  queue().quit = true;
  queue().quit_code = exitCode;
}

DWORD GetTickCount() { return current_time(); }

DWORD GetMessageTime() { return queue().message_time; }
