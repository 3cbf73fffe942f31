// xserver.h: what an end-to-end test needs around the program: a private
// X server (Xvfb) on a free display, child processes with a time limit, and
// temporary directories. Everything started here is stopped by the
// destructors, also when a test fails half-way.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace e2e {

class XServer {
 public:
  // Starts Xvfb on a display number from 90 to 399 that no other server
  // holds, and waits until it accepts clients. It lets in only this process
  // and its children, which find its key through XAUTHORITY.
  explicit XServer(int width = 1024, int height = 768);
  // Starts program (an X server taking the usual display options) the same
  // way with options after the display number; with a host display the
  // server is started as a client of that one.
  XServer(const std::string& program, const std::vector<std::string>& options,
          const std::string& host);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return pid_ > 0; }
  const std::string& name() const { return name_; }  // ":93"
  const std::string& error() const { return error_; }
  void stop();

  // What became of the server this process started on display name: for a
  // test whose connection to it broke. Empty when there is none.
  static std::string fate(const std::string& name);

 private:
  void start(const std::string& program, const std::vector<std::string>& options,
             const std::string& host);

  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
  std::string log_path_;  // the server's own messages
};

class Process {
 public:
  Process() = default;
  // Runs argv (no shell) in directory with DISPLAY set to display (unset
  // when empty); its standard error goes to a file read by stderr_text().
  Process(const std::vector<std::string>& argv, const std::string& directory,
          const std::string& display);
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit code, 128 + signal for a signal, or -1 when it has not ended
  // within timeout_ms.
  int wait(int timeout_ms);
  void kill_now();
  std::string stderr_text() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string stderr_path_;
};

using TempDir = test_support::TempDir;

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
bool copy_file(const std::string& from, const std::string& to);
void sleep_ms(int ms);

}  // namespace e2e
