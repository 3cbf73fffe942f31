// spawn.cpp: starting another program (the help viewer) detached from this
// one.
//
// The program runs as a grandchild in a session of its own: the child that
// starts it ends at once and is reaped here, so no zombie is left behind and
// the viewer outlives this copy. argv goes to the program exactly as given;
// no shell sees it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/display/x11/x11.h"

extern char** environ;

namespace x11 {

bool spawn(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // A bare name is looked up on PATH; anything with a slash is taken as is.
  const bool has_slash = argv[0].find('/') != std::string::npos;
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The child only starts the program and ends: it must not touch the X
    // connection or stdio buffers it shares with this process.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t grandchild = 0;
    int error =
        has_slash ? posix_spawn(&grandchild, args[0], nullptr, &attributes, args.data(), environ)
                  : posix_spawnp(&grandchild, args[0], nullptr, &attributes, args.data(), environ);
    _exit(error == 0 ? 0 : 127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace x11
