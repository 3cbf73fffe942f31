// profile_write.cpp: WritePrivateProfileString, and the writes it holds.
//
// One commit is: follow the path to its real file, take the lock shared by
// all running copies, read the file as it is now, apply the changes asked
// for since the last commit in their order, and replace the file atomically.
// Another copy's write that landed just before is thus part of what this one
// starts from, and never lost. profile_write.h says when writes are held.
#include "platform/kernel/profile_write.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/hot.h"
#include "platform/core/out_of_memory.h"
#include "platform/display/backend.h"
#include "platform/kernel/profile_cache.h"
#include "platform/kernel/profile_edit.h"
#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_store.h"
#include "platform/kernel/report.h"
#include "platform/win.h"

namespace profile {

namespace {

// One call's change: a key set (value given) or deleted (value null), or a
// whole section deleted (key null).
struct Change {
  std::string section;
  std::optional<std::string> key, value;
};

const char* or_null(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool read_only(const std::string& target, mode_t mode) {
  // A file its owner made read-only stays as it is, as it would if it were
  // written in place; replacing it by rename would step around that. A mode
  // without any write bit says so for the superuser too, who passes every
  // permission check: the rule GetFileAttributes applies.
  return (mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
}

// Why target cannot be written, from what can be seen without the lock;
// empty when nothing stands in the way. A device or directory is refused
// before the lock is taken, so that naming one leaves no lock file beside it.
std::string refusal(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return std::strerror(errno);
    struct stat dir;
    if (stat(directory_of(target).c_str(), &dir) != 0) return "its folder does not exist";
    if (!S_ISDIR(dir.st_mode)) return std::strerror(ENOTDIR);
    return {};
  }
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  // Writing back what is read of a larger file would cut it short.
  if (size_t(st.st_size) > kMaxFileBytes) return "too large to rewrite";
  if (read_only(target, st.st_mode)) return "the file is read-only";
  return {};
}

// Applies changes to file under the lock. Empty when done, else the reason.
std::string commit(const std::string& file, const std::vector<Change>& changes) {
  // What the program asked of the display before it saved (a dropped
  // window's move, its band) goes out first: the lock, the write and its
  // fsync may take a while on a slow disk, and the window must not wait.
  display::backend().flush();
  std::string target = resolve_target(file);
  if (target.empty()) return std::strerror(ELOOP);
  std::string why = refusal(target);
  if (!why.empty()) return why;
  WriteLock lock(target);
  if (!lock.held()) return "its lock cannot be taken";
  remove_stale_temps(target);

  FileRead current = read_file(target.c_str());
  bool exists = current.status == ReadStatus::kOk;
  // Checked again under the lock: the file may have changed since.
  if (!exists && current.status != ReadStatus::kMissing)
    return current.status == ReadStatus::kTooLarge ? "too large to rewrite" : "it cannot be read";
  if (exists && read_only(target, current.mode)) return "the file is read-only";

  const std::string before = current.text;
  std::string text = std::move(current.text);
  bool sets = false;
  for (const Change& c : changes) {
    std::unique_ptr<Document> doc = parse(std::move(text));
    text = edit(*doc, c.section, or_null(c.key), or_null(c.value));
    sets = sets || (c.key && c.value);
  }
  // Deleting from a file that does not exist leaves it not existing.
  if (!exists && !sets) return {};
  if (exists && text == before) return {};

  errno = 0;
  bool ok = replace_file(target, text, exists ? current.mode : 0, current.uid, current.gid);
  forget_cached(file.c_str());
  if (ok) return {};
  return errno ? std::strerror(errno) : "it cannot be replaced";
}

// One line on standard error per file and reason in a run, for every write
// that fails: one refused at once (which also returns FALSE) and a held one
// that fails when it is committed.
void report(const std::string& file, const std::string& why) {
  kernel::report_write_failure(file, why);
}

struct Held {
  std::string file;
  std::vector<Change> changes;
  // What reads see: base with the changes applied, made when first asked.
  std::shared_ptr<const Document> base, view;
};

struct HeldWrites {
  int depth = 0;
  std::vector<Held> files;
};

OGLET_HOT HeldWrites& held() {
  static HeldWrites h;
  // A program that ends by exit() from inside a handler still saves.
  static const bool at_exit = std::atexit(commit_held_writes) == 0;
  (void)at_exit;
  return h;
}

Held* held_for(const char* file) {
  for (Held& h : held().files)
    if (h.file == file) return &h;
  return nullptr;
}

// Commits the held writes of one file and forgets them; false on failure.
bool commit_held(size_t index) {
  HeldWrites& h = held();
  Held one = std::move(h.files[index]);
  h.files.erase(h.files.begin() + long(index));
  std::string why = core::unless_out_of_memory<std::string>(
      "out of memory", [&] { return commit(one.file, one.changes); });
  if (why.empty()) return true;
  core::unless_out_of_memory([&] { report(one.file, why); });
  return false;
}

}  // namespace

OGLET_HOT WriteHold::WriteHold() { ++held().depth; }

OGLET_HOT WriteHold::~WriteHold() {
  if (--held().depth == 0) commit_held_writes();
}

OGLET_HOT void commit_held_writes() {
  while (!held().files.empty()) commit_held(0);
}

std::shared_ptr<const Document> document_for_read(const char* file) {
  std::shared_ptr<const Document> base = cached_document(file);
  Held* h = held_for(file);
  if (!h) return base;
  if (h->view && h->base == base) return h->view;
  std::string text = base ? base->text : std::string();
  for (const Change& c : h->changes) {
    std::unique_ptr<Document> doc = parse(std::move(text));
    text = edit(*doc, c.section, or_null(c.key), or_null(c.value));
  }
  h->base = base;
  h->view = parse(std::move(text));
  return h->view;
}

}  // namespace profile

namespace {

BOOL write_profile_string(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  using namespace profile;
  if (!file || !*file) return FALSE;
  // All three null: the held writes to file are committed now.
  if (!section && !key && !value) {
    HeldWrites& h = held();
    for (size_t i = 0; i < h.files.size(); ++i)
      if (h.files[i].file == file) return commit_held(i) ? TRUE : FALSE;
    return TRUE;
  }
  if (!can_write(section, key, value)) return FALSE;

  Change change{section, key ? std::optional<std::string>(key) : std::nullopt,
                value ? std::optional<std::string>(value) : std::nullopt};
  if (held().depth == 0) {
    const std::string why = commit(file, {change});
    if (why.empty()) return TRUE;
    report(file, why);
    return FALSE;
  }
  // Held: what can be known now is checked now, so the usual failures are
  // still the call's own to report.
  std::string target = resolve_target(file);
  const std::string why = target.empty() ? std::strerror(ELOOP) : refusal(target);
  if (!why.empty()) {
    report(file, why);
    return FALSE;
  }
  Held* h = held_for(file);
  if (!h) {
    held().files.push_back(Held{file, {}, nullptr, nullptr});
    h = &held().files.back();
  }
  h->changes.push_back(std::move(change));
  h->view.reset();
  return TRUE;
}

}  // namespace

// Out of memory, a write fails: FALSE, and the file as it was.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  return core::unless_out_of_memory<BOOL>(
      FALSE, [&] { return write_profile_string(section, key, value, file); });
}
