// ticker.cpp: the timer's wake-up, sent by the server together with the
// pointer's position.
//
// A tick of the usual kind wakes twice: once when poll() times out, and once
// more when the answer to the pointer query that follows comes in. Here the
// wait's deadline is handed to the server instead, on a connection of its
// own: a SYNC Await on the server's clock (its SERVERTIME counter), then a
// QueryPointer. The server holds that connection's requests until its clock
// reaches the deadline, and then answers the query at once; that reply is
// the one wake-up of the tick, and it brings the position the tick asks for.
// The wait keeps a timeout of its own a little after the deadline, so a
// server that answers late costs a late tick, never a lost one; one that is
// late (a slow link), or early, again and again is left alone for a while.
//
// Its own connection, so that the held requests delay nothing else the
// program sends. Without the SYNC extension, or its clock, nothing changes:
// the wait times out by itself and the pointer is asked when the program
// asks for it.
#include <fcntl.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/hot.h"
#include "platform/display/x11/sync_counters.h"
#include "platform/display/x11/x11.h"

namespace x11 {

bool ticker_allowed = true;

namespace {

xcb_extension_t sync_extension = {"SYNC", 0};

// The SYNC requests used, by their minor codes, and the values of a wait
// condition.
constexpr uint8_t kSyncInitialize = 0;
constexpr uint8_t kSyncListSystemCounters = 1;
constexpr uint8_t kSyncAwait = 7;
constexpr uint32_t kRelative = 1;
constexpr uint32_t kPositiveComparison = 2;

// Replies out of time (late, or early) in a row after which the server is
// not asked for a while: a window manager holding the server for a few
// seconds, or a slow link, and then asked again.
constexpr int kOutOfTimeLimit = 4;
constexpr uint64_t kPauseMs = 30'000;

struct Ticker {
  bool tried = false;
  xcb_connection_t* connection = nullptr;
  uint32_t clock = 0;  // the SERVERTIME counter
  // The Await and its query on their way: the deadline they were sent for
  // and the query's sequence number.
  bool armed = false;
  uint64_t armed_deadline = 0;
  unsigned query = 0;
  // The deadline the last reply answered: never asked for twice, so a
  // server whose clock runs ahead of ours costs one early wake-up, not a
  // loop of them.
  uint64_t answered_deadline = 0;
  int out_of_time = 0;
  uint64_t paused_until = 0;
  // The position that came with the last reply, while it is the latest news.
  bool have_pointer = false;
  xcb_query_pointer_reply_t pointer{};
  uint64_t pointer_ms = 0;
};

Ticker ticker;

void drop_ticker() {
  if (ticker.connection) xcb_disconnect(ticker.connection);
  const bool tried = ticker.tried;
  ticker = Ticker{};
  ticker.tried = tried;
}

// Sends one request of the extension; returns its sequence number. The
// body starts with the request's four-byte head, which the connection
// library fills in.
unsigned send_sync(uint8_t minor, void* body, size_t length, bool has_reply) {
  iovec parts[3];
  parts[2].iov_base = body;
  parts[2].iov_len = length;
  xcb_protocol_request_t request = {1, &sync_extension, minor, uint8_t(has_reply ? 0 : 1)};
  return xcb_send_request(ticker.connection, has_reply ? XCB_REQUEST_CHECKED : 0, parts + 2,
                          &request);
}

// One request of the extension, whose reply is awaited; null on an error.
void* sync_round_trip(uint8_t minor, void* body, size_t length) {
  const unsigned sequence = send_sync(minor, body, length, true);
  xcb_generic_error_t* error = nullptr;
  void* reply = xcb_wait_for_reply(ticker.connection, sequence, &error);
  free(error);
  return reply;
}

// SERVERTIME among the server's counters, or 0.
uint32_t find_server_clock() {
  uint8_t body[4] = {};
  auto* reply = static_cast<uint8_t*>(sync_round_trip(kSyncListSystemCounters, body, sizeof body));
  if (!reply) return 0;
  // The connection library read the head and as many words as it gives.
  uint32_t words = 0;
  std::memcpy(&words, reply + 4, 4);
  const uint32_t found = find_system_counter(reply, 32 + size_t(words) * 4, "SERVERTIME");
  free(reply);
  return found;
}

// Opened at the first wait with a deadline; on any failure never again.
bool open_ticker() {
  if (ticker.connection) return true;
  if (ticker.tried || !ticker_allowed) return false;
  ticker.tried = true;
  const State& s = state();
  int screen = 0;
  ticker.connection = xcb_connect(DisplayString(s.display), &screen);
  if (xcb_connection_has_error(ticker.connection)) {
    drop_ticker();
    return false;
  }
  const int fd = xcb_get_file_descriptor(ticker.connection);
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(ticker.connection, &sync_extension);
  if (!extension || !extension->present) {
    drop_ticker();
    return false;
  }
  // The request's head (filled in by the connection library), then the
  // version this side speaks.
  uint8_t version[8] = {0, 0, 0, 0, 3, 1, 0, 0};
  void* initialized = sync_round_trip(kSyncInitialize, version, sizeof version);
  free(initialized);
  ticker.clock = initialized ? find_server_clock() : 0;
  if (!ticker.clock) {
    drop_ticker();
    return false;
  }
  return true;
}

}  // namespace

OGLET_HOT bool arm_ticker(uint64_t deadline_ms, uint64_t now) {
  if (ticker.armed) return ticker.armed_deadline == deadline_ms;
  if (deadline_ms <= now || deadline_ms == ticker.answered_deadline || now < ticker.paused_until ||
      !open_ticker())
    return false;
  const uint64_t wait = deadline_ms - now;
  if (wait > 0x7FFFFFFF) return false;
  // Wait until the clock reaches its value now plus the wait: both clocks
  // count whole milliseconds, so the reply comes at the deadline or just
  // after it. The words: the request's head, then one wait condition (the
  // counter, a relative value, its high and low halves, the test "at least",
  // and an event threshold of 0 in two halves).
  uint32_t await[8] = {
      0, ticker.clock, kRelative, 0, static_cast<uint32_t>(wait), kPositiveComparison, 0, 0};
  send_sync(kSyncAwait, await, sizeof await, false);
  ticker.query =
      xcb_query_pointer(ticker.connection, static_cast<xcb_window_t>(state().root)).sequence;
  if (xcb_flush(ticker.connection) <= 0) {
    drop_ticker();
    return false;
  }
  ticker.armed = true;
  ticker.armed_deadline = deadline_ms;
  return true;
}

OGLET_HOT int ticker_fd() { return ticker.armed ? xcb_get_file_descriptor(ticker.connection) : -1; }

OGLET_HOT bool take_ticker_reply(uint64_t now) {
  if (!ticker.armed) return false;
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(ticker.connection, ticker.query, &reply, &error)) {
    if (xcb_connection_has_error(ticker.connection)) drop_ticker();
    return false;
  }
  free(error);
  // An error of the Await, were there one, would be queued as an event.
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(ticker.connection)) free(event);
  ticker.armed = false;
  if (!reply) {
    drop_ticker();
    return false;
  }
  std::memcpy(&ticker.pointer, reply, sizeof ticker.pointer);
  free(reply);
  ticker.have_pointer = true;
  ticker.pointer_ms = now;
  ticker.answered_deadline = ticker.armed_deadline;
  // Both clocks count whole milliseconds: a reply within one of the
  // deadline, or within the grace after it, is on time.
  if (now + 1 < ticker.armed_deadline || now > ticker.armed_deadline + kTickerGraceMs) {
    if (++ticker.out_of_time >= kOutOfTimeLimit) {
      ticker.out_of_time = 0;
      ticker.paused_until = now + kPauseMs;
    }
  } else {
    ticker.out_of_time = 0;
  }
  return true;
}

OGLET_HOT void forget_ticker_pointer() { ticker.have_pointer = false; }

OGLET_HOT std::optional<display::PointerState> pointer_at_deadline() {
  // News of a moment ago: a program busy since asks the server again.
  if (!ticker.have_pointer || now_ms() > ticker.pointer_ms + kTickerGraceMs) return std::nullopt;
  return pointer_state(ticker.pointer);
}

void close_ticker() {
  drop_ticker();
  ticker.tried = false;
}

}  // namespace x11
