// end_signals.cpp: the signal handler and its pipe.
#include "platform/core/end_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/core/hot.h"

namespace core {

namespace {

int pipe_ends[2] = {-1, -1};
volatile sig_atomic_t received = 0;
bool taken = false;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only what is safe in a handler: a flag, a write, and for the second
// signal the default action, taken as soon as the handler returns.
void on_signal(int number) {
  if (received) {
    signal(number, SIG_DFL);
    raise(number);
    return;
  }
  received = number;
  const int saved = errno;
  const char byte = 1;
  (void)!write(pipe_ends[1], &byte, 1);
  errno = saved;
}

}  // namespace

void catch_end_signals() {
  if (pipe_ends[0] >= 0) return;
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_ends[0] = pipe_ends[1] = -1;
    return;
  }
  struct sigaction action = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // One handler at a time: a second signal waits for the first to be done.
  for (int number : kSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) {
    struct sigaction before = {};
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
}

int end_signal_fd() { return pipe_ends[0]; }

OGLET_HOT bool take_end_signal() {
  // The handler sets the flag before it writes the byte, so while the flag
  // is clear the pipe is empty and a look costs no system call: the loop
  // looks at every wake-up. Once a signal came, the pipe is emptied at
  // every look, so a wait that it woke never wakes again for the same byte.
  if (!received) return false;
  char bytes[16];
  if (pipe_ends[0] >= 0)
    while (read(pipe_ends[0], bytes, sizeof bytes) > 0) {
    }
  if (taken) return false;
  taken = true;
  return true;
}

void forget_end_signals() {
  char bytes[16];
  if (pipe_ends[0] >= 0)
    while (read(pipe_ends[0], bytes, sizeof bytes) > 0) {
    }
  received = 0;
  taken = false;
}

}  // namespace core
