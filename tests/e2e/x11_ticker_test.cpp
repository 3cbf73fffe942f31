// x11_ticker_test.cpp: a wait with a deadline is woken by the server at the
// deadline, and the pointer's position comes with that wake-up. A wait never
// ends before its deadline, keeps a deadline that moves, and ends by itself
// when the server does not answer in time or cannot be asked.

// gtest comes first: Xlib defines macros (None, Bool, Status) that its
// templates would otherwise trip over.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include "platform/display/backend.h"
#include "platform/display/x11/x11.h"
#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/probe.h"

namespace {

using display::Event;
using display::EventKind;

class X11Ticker : public e2e::BackendTest {
 protected:
  // Waits until the deadline, handling whatever comes first; false when
  // the wait ended before it.
  static bool wait_until(uint64_t deadline) {
    auto& b = display::backend();
    Event event;
    while (b.wait_event(event, deadline)) {
    }
    return b.now_ms() >= deadline;
  }
};

TEST_F(X11Ticker, TicksEndAtTheirDeadlinesWithThePointerWhereItIs) {
  auto& b = display::backend();
  probe->warp(321, 123);
  probe->sync();
  int brought = 0;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(wait_until(b.now_ms() + 30));
    // Read at once, so a busy machine may have made it old news already.
    if (std::optional<display::PointerState> p = b.pointer_at_deadline()) {
      ++brought;
      EXPECT_EQ(p->x, 321);
      EXPECT_EQ(p->y, 123);
    }
  }
  EXPECT_GT(brought, 0) << "no wait was woken by the server";
  // A warp of our own makes it old news.
  ASSERT_TRUE(wait_until(b.now_ms() + 30));
  b.warp_pointer(10, 20);
  EXPECT_FALSE(b.pointer_at_deadline());
  EXPECT_EQ(b.query_pointer().x, 10);
}

// The server was asked for a far deadline when an event ended the wait; the
// next wait, for a nearer one, ends at its own, and one after the far
// deadline is woken again in time.
TEST_F(X11Ticker, DeadlineThatMovesIsKept) {
  auto& b = display::backend();
  display::WindowSpec spec;
  spec.frame = {50, 50, 32, 32};
  display::NativeId window = b.create_window(spec);
  b.show_window(window, true, false);
  settle();
  const uint64_t start = b.now_ms();
  probe->send_close_request(window);
  probe->sync();
  Event event;
  ASSERT_TRUE(b.wait_event(event, start + 600));
  EXPECT_EQ(event.kind, EventKind::close_request);
  EXPECT_FALSE(b.wait_event(event, start + 50));
  EXPECT_GE(b.now_ms(), start + 50);
  EXPECT_LT(b.now_ms(), start + 600) << "the nearer deadline waited for the far one";
  EXPECT_TRUE(wait_until(start + 900));
}

// While another client holds the server, nothing of ours is answered: the
// wait ends by its own timeout, late but not lost, and brings no position.
TEST_F(X11Ticker, ServerThatDoesNotAnswerCostsALateTickNotALostOne) {
  auto& b = display::backend();
  settle();
  Display* other = static_cast<Display*>(probe->display());
  XGrabServer(other);
  XSync(other, False);
  const uint64_t deadline = b.now_ms() + 40;
  Event event;
  EXPECT_FALSE(b.wait_event(event, deadline));
  EXPECT_GE(b.now_ms(), deadline);
  EXPECT_FALSE(b.pointer_at_deadline());
  XUngrabServer(other);
  XSync(other, False);
  probe->warp(200, 201);
  probe->sync();
  // The answer held back comes now; the waits go on as before.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(wait_until(b.now_ms() + 30));
  EXPECT_EQ(b.query_pointer().x, 200);
}

// A server that cannot be asked (no SYNC, or a connection refused): every
// wait ends by its own timeout, and the pointer is asked for.
class X11WithoutTicker : public X11Ticker {
 protected:
  void SetUp() override {
    x11::ticker_allowed = false;
    X11Ticker::SetUp();
  }
  void TearDown() override {
    X11Ticker::TearDown();
    x11::ticker_allowed = true;
  }
};

TEST_F(X11WithoutTicker, WaitsEndByThemselves) {
  auto& b = display::backend();
  probe->warp(77, 78);
  probe->sync();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(wait_until(b.now_ms() + 30));
    EXPECT_FALSE(b.pointer_at_deadline());
  }
  EXPECT_EQ(b.query_pointer().y, 78);
}

}  // namespace
