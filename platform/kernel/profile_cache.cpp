// profile_cache.cpp: per-path parsed copies, checked by identity at each call.
#include "platform/kernel/profile_cache.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/profile_file.h"

namespace profile {

namespace {

struct Entry {
  std::string path;
  Identity identity;
  std::shared_ptr<const Document> doc;
  // Whether a change made after the read could leave the identity as it was:
  // the file's times advance in clock ticks (or whole seconds, on some file
  // systems), so a change in the same tick as the one before keeps them. A
  // copy read within a window of its file's last change is read again each
  // time, until a read happens well after that change.
  bool trusted;
};

int64_t now_ns() {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool settled(const Identity& id, int64_t read_at_ns) {
  // Every change of the content moves the modification time to the clock's
  // current tick, so only that time decides. Times without nanoseconds come
  // from a file system that keeps whole seconds (or two): a wider window.
  int64_t window = id.mtime_nsec == 0 ? int64_t(3) * 1000000000 : int64_t(20) * 1000000;
  return read_at_ns - (id.mtime_sec * 1000000000 + id.mtime_nsec) > window;
}

// A program reads one or two files; a short list, newest first, bounds the
// memory held when many paths are used.
constexpr size_t kMaxEntries = 4;

std::mutex cache_mutex;
std::vector<Entry>& entries() {
  static std::vector<Entry> list;
  return list;
}

void drop_locked(const char* path) {
  auto& list = entries();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].path == path) {
      list.erase(list.begin() + long(i));
      return;
    }
  }
}

}  // namespace

std::shared_ptr<const Document> cached_document(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::lock_guard<std::mutex> lock(cache_mutex);
    drop_locked(path);
    return nullptr;
  }
  Identity now = identity_of(st);
  {
    std::lock_guard<std::mutex> lock(cache_mutex);
    auto& list = entries();
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].path == path) {
        if (list[i].trusted && list[i].identity == now) {
          if (i != 0) std::swap(list[0], list[i]);
          return list[0].doc;
        }
        list.erase(list.begin() + long(i));
        break;
      }
    }
  }
  // Parsed outside the lock; the identity kept is the one of what was read.
  int64_t read_at = now_ns();
  FileRead r = read_file(path);
  if (r.status != ReadStatus::kOk && r.status != ReadStatus::kTooLarge) return nullptr;
  std::shared_ptr<const Document> doc = parse(std::move(r.text));
  std::lock_guard<std::mutex> lock(cache_mutex);
  auto& list = entries();
  drop_locked(path);
  list.insert(list.begin(), Entry{path, r.identity, doc, settled(r.identity, read_at)});
  if (list.size() > kMaxEntries) list.pop_back();
  return doc;
}

void forget_cached(const char* path) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  drop_locked(path);
}

}  // namespace profile
