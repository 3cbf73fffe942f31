// profile_store.cpp: symbolic links, the write lock and atomic replacement.
#include "platform/kernel/profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

namespace profile {

namespace {

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

std::string temp_prefix(const std::string& target) {
  std::string prefix(".");
  prefix.append(base_of(target)).append(".tmp-");
  return prefix;
}

// A name no other writer uses: the process, a counter and random bits.
std::string temp_name(const std::string& target) {
  static unsigned counter = 0;
  // Seeded from the kernel directly (std::random_device would bring much of
  // the C++ runtime into the program for this one number); should that fail,
  // the clock still differs from one writer to the next, and the file is
  // made exclusively anyway.
  static std::mt19937_64 bits{[] {
    uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) != ssize_t(sizeof seed)) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      seed = uint64_t(now.tv_sec) * 1000000007u + uint64_t(now.tv_nsec);
    }
    return seed;
  }()};
  std::string dir = directory_of(target);
  return dir + (dir == "/" ? "" : "/") + temp_prefix(target) + std::to_string(getpid()) + "-" +
         std::to_string(++counter) + "-" + std::to_string(bits() & 0xFFFFFFu);
}

}  // namespace

std::string resolve_target(const std::string& path) {
  std::string current = path;
  // As many links as the system itself follows in one lookup.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char buffer[PATH_MAX];
    ssize_t n = readlink(current.c_str(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer) return std::string();
    std::string link(buffer, size_t(n));
    if (link[0] == '/' || current.find('/') == std::string::npos)
      current = link;
    else
      current = directory_of(current) + "/" + link;
  }
  return std::string();
}

namespace {

// A copy that holds the lock only reads, edits and renames a small file, so a
// wait longer than this means the holder is stopped or stuck: the write then
// fails (the setting is not remembered) rather than hanging this program.
constexpr int kLockWaitMs = 3000;

int64_t monotonic_ms() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pause_a_millisecond() {
  struct timespec pause = {0, 1000000L};
  nanosleep(&pause, nullptr);
}

// The lock itself: flock on the whole lock file, which every copy takes.
// Tried every millisecond until the deadline on the clock.
bool lock_by(int fd, int64_t deadline) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (monotonic_ms() >= deadline) return false;
    pause_a_millisecond();
  }
}

// The gate: a record lock on the lock file's first byte, independent of the
// flock, held only while waiting for the lock. A copy that writes key after
// key lets go of the lock only for the moment between two writes, and
// another copy that merely tries now and then may miss that moment again and
// again until it gives up. The gate is free while a write runs, so the
// waiting copy takes it then; the writer's next turn must pass the gate, and
// the copies take turns. Where record locks are not to be had, the lock is
// waited for without the gate.
enum class Gate { kTaken, kNone, kTimedOut };

struct flock first_byte(short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  return range;
}

Gate gate_by(int fd, int64_t deadline) {
  struct flock range = first_byte(F_WRLCK);
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) return Gate::kTaken;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return Gate::kNone;
    if (monotonic_ms() >= deadline) return Gate::kTimedOut;
    pause_a_millisecond();
  }
}

void open_gate(int fd) {
  struct flock range = first_byte(F_UNLCK);
  fcntl(fd, F_OFD_SETLK, &range);
}

bool lock_within(int fd, int wait_ms) {
  const int64_t deadline = monotonic_ms() + wait_ms;
  Gate gate = gate_by(fd, deadline);
  if (gate == Gate::kTimedOut) return false;
  bool locked = lock_by(fd, deadline);
  if (gate == Gate::kTaken) open_gate(fd);
  return locked;
}

}  // namespace

WriteLock::WriteLock(const std::string& target) {
  const std::string lock_path = target + ".lock";
  // The lock file may be removed by hand while a writer holds it; a lock
  // taken on a file that is no longer at its path guards nothing, so the
  // lock is taken again on the file that is there now.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct stat held_st, path_st;
    if (fstat(fd, &held_st) != 0 || !S_ISREG(held_st.st_mode)) {
      close(fd);
      return;
    }
    if (!lock_within(fd, kLockWaitMs)) {
      close(fd);
      return;
    }
    if (stat(lock_path.c_str(), &path_st) == 0 && path_st.st_dev == held_st.st_dev &&
        path_st.st_ino == held_st.st_ino) {
      fd_ = fd;
      return;
    }
    close(fd);
  }
}

WriteLock::~WriteLock() {
  if (fd_ >= 0) close(fd_);  // closing drops the lock
}

void remove_stale_temps(const std::string& target) {
  const std::string dir = directory_of(target);
  const std::string prefix = temp_prefix(target);
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  int dir_fd = dirfd(d);
  while (dirent* e = readdir(d)) {
    if (strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    struct stat st;
    if (fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dir_fd, e->d_name, 0);
  }
  closedir(d);
}

bool replace_file(const std::string& target, const std::string& text, unsigned old_mode,
                  unsigned old_uid, unsigned old_gid) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = temp_name(target);
    // A new file gets the usual permissions less the umask; a replacement
    // starts private and takes the old file's bits below.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
              old_mode ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = true;
  if (old_mode) {
    if (old_uid != unsigned(geteuid()) || old_gid != unsigned(getegid()))
      (void)!fchown(fd, old_uid, old_gid);  // keeps the owner where allowed
    ok = fchmod(fd, old_mode & 07777) == 0;
  }
  ok = ok && write_all(fd, text) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    int why = errno;  // for the caller's report
    unlink(temp.c_str());
    errno = why;
    return false;
  }
  // The rename itself reaches the disk only with its directory.
  int dir = open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace profile
