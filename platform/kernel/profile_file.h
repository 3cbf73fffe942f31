// profile_file.h: reading a settings file safely, and knowing it again.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace profile {

// At most this many bytes of a settings file are read. A settings file is a
// few kilobytes; the bound keeps a huge or endless file from taking unbounded
// time and memory. Reads see only the first kMaxFileBytes; a write refuses a
// file larger than that rather than cut it short.
constexpr size_t kMaxFileBytes = size_t(16) << 20;

// What tells one version of a file from another without reading it.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t mtime_sec = 0;
  int64_t mtime_nsec = 0;
  int64_t ctime_sec = 0;
  int64_t ctime_nsec = 0;
  bool operator==(const Identity&) const = default;
};
Identity identity_of(const struct stat& st);

enum class ReadStatus {
  kOk,          // a regular file, its first kMaxFileBytes in text
  kMissing,     // no such file (or no such directory)
  kNotRegular,  // a directory, FIFO, device or socket: never read
  kTooLarge,    // regular, larger than kMaxFileBytes; text holds the head
  kError,       // could not be opened or read
};

struct FileRead {
  ReadStatus status = ReadStatus::kError;
  Identity identity;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string text;
};

// Opens without blocking (a FIFO or device never stalls the caller), refuses
// anything but a regular file and reads at most kMaxFileBytes.
FileRead read_file(const char* path);

}  // namespace profile
