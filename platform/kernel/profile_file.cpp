// profile_file.cpp: bounded, non-blocking reads of settings files.
#include "platform/kernel/profile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace profile {

Identity identity_of(const struct stat& st) {
  Identity id;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.mtime_sec = st.st_mtim.tv_sec;
  id.mtime_nsec = st.st_mtim.tv_nsec;
  id.ctime_sec = st.st_ctim.tv_sec;
  id.ctime_nsec = st.st_ctim.tv_nsec;
  return id;
}

FileRead read_file(const char* path) {
  FileRead out;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    out.status = (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::kMissing : ReadStatus::kError;
    return out;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return out;
  }
  out.identity = identity_of(st);
  out.mode = st.st_mode;
  out.uid = st.st_uid;
  out.gid = st.st_gid;
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    out.status = ReadStatus::kNotRegular;
    return out;
  }
  // The size is a hint (the file may change under us); the bound is not.
  size_t want = st.st_size > 0 ? size_t(st.st_size) : 0;
  if (want > kMaxFileBytes) want = kMaxFileBytes;
  out.text.resize(want > 0 ? want : 4096);
  size_t got = 0;
  for (;;) {
    if (got == out.text.size()) {
      if (got >= kMaxFileBytes) break;
      out.text.resize(std::min(kMaxFileBytes, out.text.size() * 2));
    }
    ssize_t n = read(fd, out.text.data() + got, out.text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      out.text.clear();
      out.status = ReadStatus::kError;
      return out;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  // One more byte tells a file that ends at the bound from a longer one.
  bool longer = false;
  if (got >= kMaxFileBytes) {
    char extra;
    ssize_t n;
    do n = read(fd, &extra, 1);
    while (n < 0 && errno == EINTR);
    longer = n > 0;
  }
  close(fd);
  out.text.resize(got);
  out.status = longer ? ReadStatus::kTooLarge : ReadStatus::kOk;
  return out;
}

}  // namespace profile
