// profile_cache.cpp: per-path parsed copies, checked by identity at each call.
#include "platform/kernel/profile_cache.h"

#include <sys/stat.h>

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
};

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
        if (list[i].identity == now) {
          if (i != 0) std::swap(list[0], list[i]);
          return list[0].doc;
        }
        list.erase(list.begin() + long(i));
        break;
      }
    }
  }
  // Parsed outside the lock; the identity kept is the one of what was read.
  FileRead r = read_file(path);
  if (r.status != ReadStatus::kOk && r.status != ReadStatus::kTooLarge) return nullptr;
  std::shared_ptr<const Document> doc = parse(std::move(r.text));
  std::lock_guard<std::mutex> lock(cache_mutex);
  auto& list = entries();
  drop_locked(path);
  list.insert(list.begin(), Entry{path, r.identity, doc});
  if (list.size() > kMaxEntries) list.pop_back();
  return doc;
}

void forget_cached(const char* path) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  drop_locked(path);
}

}  // namespace profile
