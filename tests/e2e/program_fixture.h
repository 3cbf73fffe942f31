// program_fixture.h: the built program run on a private server of the
// test's own. A ProgramSession holds the server and a probe of it, a folder
// with a copy of the program (where it keeps its settings file), a home
// folder for a window manager, and the processes a test starts; the
// fixtures of the end-to-end tests hold one and call its parts from SetUp.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace e2e {

struct ProgramSession {
  // How long anything that must come may take on a busy machine.
  static constexpr int kWaitMs = 5000;

  // The server and the probe are up; a failure is reported when not.
  void open_server() {
    ASSERT_TRUE(server.ok()) << server.error();
    probe = std::make_unique<Probe>(server.name());
    ASSERT_TRUE(probe->ok());
  }

  // The server and the probe up, and the program copied into dir.
  void open() {
    open_server();
    if (::testing::Test::HasFatalFailure()) return;
    program = dir.file("oglet");
    ASSERT_TRUE(copy_file(OGLET_PROGRAM, program));
  }

  // Starts openbox on the server; the test is skipped where openbox is not
  // installed. The caller returns when IsSkipped() or HasFatalFailure().
  void start_openbox() {
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(start_window_manager(wm, *probe, home.path(), server.name(), kWaitMs))
        << "openbox did not start";
  }

  void settings(const std::string& text) { write_file(dir.file("OGLET.INI"), text); }
  std::string ini() { return read_file(dir.file("OGLET.INI")); }

  // Starts the program and waits for its window at the place given.
  unsigned long start(const Box& place = {400, 300, 32, 32}) {
    oglet = Process({program}, dir.path(), server.name());
    unsigned long w = probe->wait_for_window("Oglet", kWaitMs);
    EXPECT_NE(w, 0u) << oglet.stderr_text();
    EXPECT_TRUE(Probe::eventually([&] { return probe->geometry(w) == place; }, kWaitMs))
        << "at " << probe->geometry(w).x << "," << probe->geometry(w).y;
    return w;
  }

  // Runs xdotool with these arguments on the test's server.
  void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    Process p(argv, dir.path(), server.name());
    ASSERT_EQ(p.wait(kWaitMs), 0) << p.stderr_text();
  }

  XServer server;
  TempDir dir, home;
  std::unique_ptr<Probe> probe;
  Process wm, oglet;
  std::string program;
};

}  // namespace e2e
