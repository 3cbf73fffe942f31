// x11_reply_events_test.cpp: what arrives together with the reply to a
// pointer query is handed on at once, in order, and errors among it still
// reach the error handler.

// gtest comes first: Xlib defines macros (None, Bool, Status) that its
// templates would otherwise trip over.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <functional>
#include <memory>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/x11/x11.h"
#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using display::Event;
using display::EventKind;
using e2e::Probe;

class X11ReplyEvents : public e2e::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (HasFatalFailure()) return;
    auto& b = display::backend();
    display::WindowSpec spec;
    spec.frame = {100, 100, 32, 32};
    spec.title = "reply events";
    window = b.create_window(spec);
    b.show_window(window, true, false);
    std::vector<uint32_t> grey(32 * 32, 0xFF808080);
    b.present(window, {grey.data(), 32, 32, 32});
    XFlush(x11::state().display);
    ASSERT_TRUE(Probe::eventually([&] { return probe->viewable(window); }, 5000));
    settle();  // the connection as the wait loop leaves it between ticks
  }

  display::NativeId window = 0;
};

// The server has handled the probe's request before the query, so what it
// caused is on the wire ahead of the reply and is read with it.
TEST_F(X11ReplyEvents, EventThatCameWithTheReplyIsReadyAtOnce) {
  auto& b = display::backend();
  struct Case {
    const char* what;
    std::function<void()> cause;
    EventKind kind;
  };
  const Case cases[] = {
      {"a close request", [&] { probe->send_close_request(window); }, EventKind::close_request},
      {"a move over the window", [&] { probe->warp(105, 110); }, EventKind::motion},
  };
  for (const Case& c : cases) {
    for (bool blocking : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (blocking ? ", wait_event" : ", poll_event"));
      settle();
      c.cause();
      probe->sync();
      b.query_pointer();
      Event event;
      // Nothing more will arrive, so an event left where the loop does not
      // look would make poll_event say none and wait_event run to its end.
      bool got = blocking ? b.wait_event(event, b.now_ms() + 2000) : b.poll_event(event);
      ASSERT_TRUE(got);
      EXPECT_EQ(event.kind, c.kind);
      EXPECT_EQ(event.window, window);
      if (c.kind == EventKind::motion) {
        EXPECT_EQ(event.root_x, 105);
        EXPECT_EQ(event.root_y, 110);
      }
      probe->warp(500, 500);  // out of the window for the next case
    }
  }
}

TEST_F(X11ReplyEvents, EventsAlreadyQueuedByXlibComeFirst) {
  auto& b = display::backend();
  Display* display = x11::state().display;
  // An event Xlib holds in its own queue, older than anything on the wire.
  XEvent queued{};
  queued.xclient.type = ClientMessage;
  queued.xclient.window = window;
  queued.xclient.message_type = x11::state().atoms.wm_protocols;
  queued.xclient.format = 32;
  queued.xclient.data.l[0] = static_cast<long>(x11::state().atoms.wm_delete_window);
  XPutBackEvent(display, &queued);
  probe->warp(107, 112);
  probe->sync();
  b.query_pointer();
  std::vector<EventKind> kinds;
  Event event;
  while (b.wait_event(event, b.now_ms() + 200)) kinds.push_back(event.kind);
  EXPECT_EQ(kinds, (std::vector<EventKind>{EventKind::close_request, EventKind::motion}));
}

TEST_F(X11ReplyEvents, ErrorThatCameWithTheReplyReachesTheErrorHandler) {
  auto& b = display::backend();
  Display* display = x11::state().display;
  x11::take_errors();
  // Left in Xlib's buffer, the failing request goes out just ahead of the
  // query, so its error is read while the reply is awaited.
  XMapWindow(display, 0x3FFFFFF);
  auto pointer = b.query_pointer();
  EXPECT_EQ(x11::take_errors(), 1);
  probe->warp(300, 200);
  probe->sync();
  pointer = b.query_pointer();
  EXPECT_EQ(pointer.x, 300);
  EXPECT_EQ(pointer.y, 200);
}

}  // namespace
