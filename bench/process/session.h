// session.h: what the whole-process measurements share: a private Xvfb
// driven through XTEST, the built program run there from a temporary folder
// with a settings file of its own (under openbox when asked), and the clock,
// memory and screen readings they take of it.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The process's resident memory in KiB, or -1.
inline long rss_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// A fingerprint of what the screen shows in an area.
inline uint64_t picture(Display* d, int x, int y, int width, int height) {
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height),
                            AllPlanes, ZPixmap);
  if (!image) return 0;
  uint64_t h = 1469598103934665603ull;
  const size_t bytes = size_t(image->bytes_per_line) * size_t(image->height);
  for (size_t k = 0; k < bytes; ++k) h = (h ^ uint8_t(image->data[k])) * 1099511628211ull;
  XDestroyImage(image);
  return h;
}

inline bool wait_until(const std::function<bool()>& check, int timeout_ms) {
  const auto start = Clock::now();
  while (ms_since(start) < timeout_ms) {
    if (check()) return true;
    e2e::sleep_ms(2);
  }
  return check();
}

// The median of sorted samples (not empty).
inline double median(const std::vector<double>& sorted) {
  const size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

class Session {
 public:
  // Starts Xvfb (1024x768) and connects to it, XTEST required; with
  // window_manager, openbox too, ready to frame windows; then runs program
  // from a temporary folder whose OGLET.INI holds settings, and gives it a
  // second to put up its window and paint. When any of that fails it says
  // why on standard error, under tool's name, and exit_code() is what main
  // should return.
  Session(const char* tool, const std::string& program, const std::string& settings,
          bool window_manager)
      : server_(1024, 768) {
    exit_code_ = start(program, settings, window_manager);
    if (exit_code_) std::fprintf(stderr, "%s: %s\n", tool, why_.c_str());
  }
  ~Session() {
    oglet_.kill_now();
    if (display_) XCloseDisplay(display_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ok() const { return exit_code_ == 0; }
  int exit_code() const { return exit_code_; }
  Display* display() const { return display_; }
  pid_t program_pid() const { return oglet_.pid(); }

 private:
  static int ignore_errors(Display*, XErrorEvent*) { return 0; }
  int failed(int code, const std::string& why) {
    why_ = why;
    return code;
  }
  int start(const std::string& program, const std::string& settings, bool window_manager) {
    if (!server_.ok()) return failed(2, server_.error());
    display_ = XOpenDisplay(server_.name().c_str());
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!display_ || !XTestQueryExtension(display_, &event_base, &error_base, &major, &minor))
      return failed(2, "no display, or no XTEST on it");
    XSetErrorHandler(ignore_errors);
    if (window_manager) {
      e2e::Probe probe(server_.name());
      if (access("/usr/bin/openbox", X_OK) != 0 || !probe.ok() ||
          !e2e::start_window_manager(wm_, probe, home_.path(), server_.name()))
        return failed(2, "openbox did not start");
    }
    if (!e2e::copy_file(program, dir_.file("oglet"))) return failed(2, "cannot copy " + program);
    e2e::write_file(dir_.file("OGLET.INI"), settings);
    oglet_ = e2e::Process({dir_.file("oglet")}, dir_.path(), server_.name());
    e2e::sleep_ms(1000);
    if (!oglet_.running()) return failed(1, "the program ended: " + oglet_.stderr_text());
    return 0;
  }

  e2e::XServer server_;
  Display* display_ = nullptr;
  e2e::TempDir dir_, home_;
  e2e::Process wm_, oglet_;
  int exit_code_ = 0;
  std::string why_;
};

}  // namespace bench
