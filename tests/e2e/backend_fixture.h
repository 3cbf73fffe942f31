// backend_fixture.h: the X11 back end opened on a private server of the
// test's own, with a probe (a client of its own) to look at what it did.
// The tests of the back end derive from BackendTest.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/backend.h"
#include "platform/display/x11/x11.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace e2e {

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error();
    setenv("DISPLAY", server.name().c_str(), 1);
    std::string error;
    ASSERT_TRUE(display::backend().open(error)) << error;
    probe = std::make_unique<Probe>(server.name());
    ASSERT_TRUE(probe->ok());
  }
  void TearDown() override { display::backend().close(); }

  // Handles events until one of the kind arrives or wait_ms pass: a generous
  // time (as long as a busy machine may take) for one that must come, a
  // short one for one that must not.
  static std::optional<display::Event> next_event(display::EventKind kind, int wait_ms = 5000) {
    auto& b = display::backend();
    uint64_t deadline = b.now_ms() + static_cast<uint64_t>(wait_ms);
    display::Event event;
    while (b.wait_event(event, deadline)) {
      if (event.kind == kind) return event;
    }
    return std::nullopt;
  }

  // Sends what the back end has buffered, as its wait loop would, and waits
  // until the server has carried it out: the server serves its clients in
  // turn, so a later round trip of the probe's own does not promise that.
  static void flush() { XSync(x11::state().display, False); }

  // Handles events until none has come for 100 ms.
  static void settle() {
    auto& b = display::backend();
    display::Event event;
    while (b.wait_event(event, b.now_ms() + 100)) {
    }
  }

  XServer server;
  std::unique_ptr<Probe> probe;
};

}  // namespace e2e
