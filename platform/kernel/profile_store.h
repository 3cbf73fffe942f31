// profile_store.h: replacing a settings file safely, one writer at a time.
#pragma once

#include <string>

namespace profile {

// The file a write must replace: path itself, or, when path is a symbolic
// link (or a chain of them), the file it finally names, which need not exist
// yet. Empty when the chain cannot be followed (a loop, an unreadable link).
std::string resolve_target(const std::string& path);

// Holds the advisory lock that serialises the read-modify-write of one
// settings file among all running copies. The lock lives on a separate file,
// "<target>.lock" beside the target, because each write replaces the
// target's inode. Waiting is unbounded only while another copy holds the
// lock, which it does for the length of one write; a copy that dies drops it.
class WriteLock {
 public:
  explicit WriteLock(const std::string& target);
  ~WriteLock();
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Removes the temporary files a writer killed before its rename left beside
// target. Call only with the WriteLock held: every writer makes its
// temporary file under the lock, so any that exists then is left over.
void remove_stale_temps(const std::string& target);

// Writes text to a new file beside target (a unique name made with O_EXCL),
// flushes it to disk, gives it the old file's permission bits (and owner,
// where allowed), renames it over target and flushes the directory. On any
// failure the temporary file is removed, target is untouched and the result
// is false. old_mode is the old file's st_mode, or 0 when there was none.
bool replace_file(const std::string& target, const std::string& text, unsigned old_mode,
                  unsigned old_uid, unsigned old_gid);

}  // namespace profile
