// xserver.cpp: Xvfb, child processes and temporary directories for tests.
#include "tests/e2e/xserver.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace e2e {
void sleep_ms(int ms);
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

uint64_t now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

std::vector<char*> c_args(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// A server that has said it is ready is handed to a test only once a
// client gets in: one that ended right after saying so, or whose socket file
// has gone, is given up and the next number tried.
bool accepts_clients(const std::string& name) {
  const std::string socket = "/tmp/.X11-unix/X" + name.substr(1);
  for (int attempt = 0; attempt < 60; ++attempt) {
    if (Display* display = XOpenDisplay(name.c_str())) {
      XCloseDisplay(display);
      return true;
    }
    if (!exists(socket)) return false;
    sleep_ms(50);
  }
  return false;
}

// The key to this process's servers: one random cookie, in an authority
// file of its own that XAUTHORITY names for the process and its children.
// A server that lets in only holders of the key is private to the test
// that started it: a program that some other test on the machine points at
// the wrong display number is refused rather than showing its windows here.
class AuthorityFile {
 public:
  AuthorityFile() {
    unsigned char cookie[16];
    int random = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    bool have = random >= 0 && read(random, cookie, sizeof cookie) == sizeof cookie;
    if (random >= 0) close(random);
    char name[] = "/tmp/oglet-e2e-xauth-XXXXXX";
    int fd = have ? mkstemp(name) : -1;
    if (fd < 0) return;
    // One entry of the wild family with no display number: it stands for
    // every display, so it serves each server the process starts.
    std::string entry;
    auto counted = [&](const void* bytes, size_t length) {
      entry += static_cast<char>(length >> 8);
      entry += static_cast<char>(length & 0xFF);
      entry.append(static_cast<const char*>(bytes), length);
    };
    entry += "\xFF\xFF";
    counted("", 0);  // address
    counted("", 0);  // display number
    counted("MIT-MAGIC-COOKIE-1", 18);
    counted(cookie, sizeof cookie);
    bool written = write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
    close(fd);
    if (!written) {
      unlink(name);
      return;
    }
    path_ = name;
    owner_ = getpid();
    setenv("XAUTHORITY", path_.c_str(), 1);
  }
  // Only by the process that made it: a child forked by a test ends with
  // its own exit, and the test goes on needing the file.
  ~AuthorityFile() {
    if (!path_.empty() && getpid() == owner_) unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  pid_t owner_ = -1;
};

const std::string& authority_file() {
  static AuthorityFile file;
  return file.path();
}

// The servers this process runs, by display name, for XServer::fate.
std::map<std::string, XServer*>& running_servers() {
  static std::map<std::string, XServer*> servers;
  return servers;
}

}  // namespace

void sleep_ms(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

XServer::XServer(int width, int height) {
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  start("Xvfb", {"-screen", "0", screen}, "");
}

XServer::XServer(const std::string& program, const std::vector<std::string>& options,
                 const std::string& host) {
  start(program, options, host);
}

void XServer::start(const std::string& program, const std::vector<std::string>& options,
                    const std::string& host) {
  // Start at a place that depends on the process, so tests run in parallel
  // rarely try the same number; the server's own lock settles the rest. A
  // nested server starts half the range away from where its host did, so
  // that it does not walk through the numbers that the hosts of tests
  // started at the same moment are taking.
  // The server's messages are kept, to be shown if it goes away under a
  // test.
  char log_name[] = "/tmp/oglet-e2e-xserver-XXXXXX";
  int log = mkstemp(log_name);
  if (log >= 0) log_path_ = log_name;
  const std::string& key = authority_file();
  int first = 90 + static_cast<int>((getpid() + (host.empty() ? 0 : 155)) % 310);
  for (int i = 0; i < 310 && pid_ < 0; ++i) {
    int n = 90 + (first - 90 + i) % 310;
    std::string number = std::to_string(n);
    if (exists("/tmp/.X" + number + "-lock") || exists("/tmp/.X11-unix/X" + number)) continue;
    int ready[2];
    if (pipe(ready) != 0) break;
    pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(ready[0]);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0), dup2(null, 1), dup2(log >= 0 ? log : null, 2);
      // A nested server shows its screen in a window on the host display.
      if (!host.empty()) setenv("DISPLAY", host.c_str(), 1);
      std::string fd = std::to_string(ready[1]);
      std::vector<std::string> argv = {program, ":" + number};
      argv.insert(argv.end(), options.begin(), options.end());
      if (!key.empty()) argv.insert(argv.end(), {"-auth", key});
      argv.insert(argv.end(), {"-nolisten", "tcp", "-noreset", "-displayfd", fd});
      execvp(program.c_str(), c_args(argv).data());
      _exit(127);
    }
    close(ready[1]);
    // The server writes its display number to the pipe once it takes
    // clients, and then a newline in a write of its own; a server that finds
    // the pipe closed before the newline goes gets an error and ends at
    // once, under the test that has just connected to it. So the pipe is
    // read to the newline, or to its end, before it is closed.
    std::string line;
    uint64_t deadline = now_ms() + 10000;
    for (;;) {
      uint64_t now = now_ms();
      pollfd p{ready[0], POLLIN, 0};
      if (now >= deadline || poll(&p, 1, static_cast<int>(deadline - now)) != 1) break;
      char buffer[16];
      ssize_t n = read(ready[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
      if (line.find('\n') != std::string::npos || line.size() > 64) break;
    }
    close(ready[0]);
    bool up = line.find('\n') != std::string::npos;
    const char* buffer = line.c_str();
    // The number it writes is the one it took, which need not be the one
    // asked for when another server took that a moment before.
    int taken = up ? std::atoi(buffer) : -1;
    if (up && taken > 0 && accepts_clients(":" + std::to_string(taken))) {
      pid_ = pid;
      name_ = ":" + std::to_string(taken);
      running_servers()[name_] = this;
      if (log >= 0) close(log);
      return;
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (log >= 0) close(log);
  error_ = "could not start " + program + " on any display from :90 to :399";
}

XServer::~XServer() {
  stop();
  if (!log_path_.empty()) unlink(log_path_.c_str());
}

std::string XServer::fate(const std::string& name) {
  // "host:N.S" names the same server as ":N".
  std::string key = name.substr(0, name.find('.'));
  if (size_t colon = key.find(':'); colon != std::string::npos) key = key.substr(colon);
  auto it = running_servers().find(key);
  if (it == running_servers().end()) return "";
  const XServer& server = *it->second;
  std::string said = read_file(server.log_path_);
  int status = 0;
  std::string what;
  if (waitpid(server.pid_, &status, WNOHANG) != server.pid_) {
    what = "is still running";
  } else if (WIFSIGNALED(status)) {
    what = "was ended by signal " + std::to_string(WTERMSIG(status));
  } else {
    what = "exited with " + std::to_string(WEXITSTATUS(status));
  }
  return "the server " + key + " (pid " + std::to_string(server.pid_) + ") " + what +
         (said.empty() ? "" : "; it said:\n" + said);
}

void XServer::stop() {
  if (pid_ <= 0) return;
  running_servers().erase(name_);
  ::kill(pid_, SIGTERM);
  uint64_t deadline = now_ms() + 3000;
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (now_ms() > deadline) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    sleep_ms(5);
  }
  pid_ = -1;
}

Process::Process(const std::vector<std::string>& argv, const std::string& directory,
                 const std::string& display) {
  char name[] = "/tmp/oglet-e2e-stderr-XXXXXX";
  int err = mkstemp(name);
  stderr_path_ = name;
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A group of its own, whose one link outside is this process: a group
    // left without one (the shell that started the tests has gone) while a
    // member is stopped is sent SIGHUP by the system, and a test that stops
    // the program would see it end.
    setpgid(0, 0);
    if (err >= 0) dup2(err, 2);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    if (display.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", display.c_str(), 1);
    }
    execv(argv[0].c_str(), c_args(argv).data());
    _exit(127);
  }
  // Set from both sides, so it holds before either goes on.
  if (pid_ > 0) setpgid(pid_, 0);
  if (err >= 0) close(err);
}

Process::~Process() {
  kill_now();
  if (!stderr_path_.empty()) unlink(stderr_path_.c_str());
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    kill_now();
    if (!stderr_path_.empty()) unlink(stderr_path_.c_str());
    pid_ = other.pid_;
    status_ = other.status_;
    stderr_path_ = std::move(other.stderr_path_);
    other.pid_ = -1;
    other.stderr_path_.clear();
  }
  return *this;
}

bool Process::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = status;
    pid_ = -1;
    return false;
  }
  return true;
}

int Process::wait(int timeout_ms) {
  uint64_t deadline = now_ms() + static_cast<uint64_t>(timeout_ms);
  while (running()) {
    if (now_ms() > deadline) return -1;
    sleep_ms(5);
  }
  if (status_ < 0) return -1;
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

void Process::kill_now() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
  pid_ = -1;
}

std::string Process::stderr_text() const { return read_file(stderr_path_); }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

bool copy_file(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return false;
  std::filesystem::permissions(to, std::filesystem::perms::owner_all, error);
  return !error;
}

}  // namespace e2e
