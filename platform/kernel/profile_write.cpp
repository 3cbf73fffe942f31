// profile_write.cpp: WritePrivateProfileString.
//
// One write is: follow the path to its real file, take the lock shared by all
// running copies, read the file as it is now, change the one key or section,
// and replace the file atomically. Another copy's write that landed just
// before is thus part of what this one starts from, and never lost.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/profile_cache.h"
#include "platform/kernel/profile_edit.h"
#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_store.h"
#include "platform/win.h"

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!file || !*file) return FALSE;
  // All three null asks to flush buffered writes; nothing is ever buffered.
  if (!section && !key && !value) return TRUE;
  if (!profile::can_write(section, key, value)) return FALSE;

  std::string target = profile::resolve_target(file);
  if (target.empty()) return FALSE;
  // Refused before the lock is taken, so that naming a device or directory
  // leaves no lock file beside it.
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FALSE;
  profile::WriteLock lock(target);
  if (!lock.held()) return FALSE;
  profile::remove_stale_temps(target);

  profile::FileRead current = profile::read_file(target.c_str());
  bool exists = current.status == profile::ReadStatus::kOk;
  // A file larger than what is read, a directory or a device is refused:
  // writing it back would cut it short or replace something that is not ours.
  if (!exists && current.status != profile::ReadStatus::kMissing) return FALSE;
  // A file its owner made read-only stays as it is, as it would if it were
  // written in place; replacing it by rename would step around that. A mode
  // without any write bit says so for the superuser too, who passes every
  // permission check: the rule GetFileAttributes applies.
  if (exists &&
      ((current.mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
    return FALSE;
  // Deleting from a file that does not exist leaves it not existing.
  if (!exists && (!key || !value)) return TRUE;

  std::unique_ptr<profile::Document> doc = profile::parse(std::move(current.text));
  std::string text = profile::edit(*doc, section, key, value);
  if (exists && text == doc->text) return TRUE;

  bool ok =
      profile::replace_file(target, text, exists ? current.mode : 0, current.uid, current.gid);
  profile::forget_cached(file);
  return ok ? TRUE : FALSE;
}
