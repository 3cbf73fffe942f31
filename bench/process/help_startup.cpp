// help_startup.cpp: what opening help costs, measured as whole processes on
// a private Xvfb, without and with a window manager.
//
//   build/oglet_help_startup [ROUNDS]
//
// Each round calls WinHelp as the program does, from a folder holding the
// viewer and the shipped help file, and times it until the viewer's first
// pixels are on the server: its bar's colour at the top left of its window,
// read back through a second connection. Then it reads the viewer's
// resident memory (VmRSS, VmHWM) and closes it with HELP_QUIT. Prints the
// median and the slowest start, and the largest memory, per setting.
// Goals: a start within 150 ms, resident memory within 12 MiB.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/instance.h"
#include "platform/kernel/startup.h"
#include "platform/win.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using Clock = std::chrono::steady_clock;

long status_kib(int pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  return -1;
}

bool measure(const std::string& display, const std::string& folder, int rounds, bool wm) {
  e2e::Probe probe(display);
  if (!probe.ok()) return false;
  setenv("DISPLAY", display.c_str(), 1);
  kernel::set_program_path(folder + "/oglet");
  kernel::Startup startup;
  std::string error;
  if (!kernel::start_program(startup, error)) {
    std::fprintf(stderr, "help_startup: %s\n", error.c_str());
    return false;
  }
  std::vector<double> starts;
  long rss = 0, hwm = 0;
  for (int round = 0; round < rounds; ++round) {
    const Clock::time_point t0 = Clock::now();
    if (!WinHelp(nullptr, "OGLET.HLP", HELP_INDEX, 0)) break;
    unsigned long w = 0;
    int pid = 0;
    bool shown = e2e::Probe::eventually(
        [&] {
          if (!w) w = probe.wait_for_window("Oglet Help", 1);
          if (!w || !probe.viewable(w)) return false;
          e2e::Box g = probe.geometry(w);
          std::vector<uint32_t> p = probe.pixels({g.x + 3, g.y + 3, 1, 1});
          return !p.empty() && p[0] == 0xECECEC;
        },
        3000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!shown) {
      std::fprintf(stderr, "help_startup: no viewer within 3 s\n");
      break;
    }
    starts.push_back(ms);
    std::vector<long> pids = probe.cardinals(w, "_NET_WM_PID");
    pid = pids.empty() ? 0 : int(pids[0]);
    if (pid) {
      e2e::sleep_ms(600);  // settled, after its first paint and clean-up
      rss = std::max(rss, status_kib(pid, "VmRSS"));
      hwm = std::max(hwm, status_kib(pid, "VmHWM"));
    }
    WinHelp(nullptr, "OGLET.HLP", HELP_QUIT, 0);
    e2e::Probe::eventually([&] { return probe.windows_named("Oglet Help").empty(); }, 3000);
  }
  kernel::end_program();
  if (starts.empty()) return false;
  std::vector<double> sorted = starts;
  std::sort(sorted.begin(), sorted.end());
  std::printf(
      "help %s: start median=%.1f ms max=%.1f ms (%zu rounds) | viewer rss=%ld KiB "
      "hwm=%ld KiB\n",
      wm ? "openbox" : "bare", sorted[sorted.size() / 2], sorted.back(), sorted.size(), rss, hwm);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  e2e::TempDir dir, home;
  const std::string folder = dir.path();
  if (!e2e::copy_file(OGLET_HELP_VIEWER, folder + "/oglet-help") ||
      !e2e::copy_file(OGLET_HELP_FILE, folder + "/OGLET.HLP")) {
    std::fprintf(stderr, "help_startup: cannot copy the viewer and its file\n");
    return 2;
  }
  bool ok = true;
  for (bool wm : {false, true}) {
    e2e::XServer server;
    if (!server.ok()) {
      std::fprintf(stderr, "help_startup: %s\n", server.error().c_str());
      return 2;
    }
    e2e::Process manager;
    if (wm) {
      if (access("/usr/bin/openbox", X_OK) != 0) break;
      e2e::Probe probe(server.name());
      if (!probe.ok() || !e2e::start_window_manager(manager, probe, home.path(), server.name())) {
        std::fprintf(stderr, "help_startup: openbox did not start\n");
        return 2;
      }
    }
    ok = measure(server.name(), folder, rounds, wm) && ok;
  }
  return ok ? 0 : 1;
}
