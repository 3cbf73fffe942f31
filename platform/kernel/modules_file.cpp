// modules_file.cpp: the path lookup, with its letter-case fallback, and the
// bounded read of a module file.
#include "platform/kernel/modules_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/kernel/instance.h"

namespace kernel {
namespace {

bool same_folded(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return !a[i] && i == b.size();
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The entry of directory dir (ending in '/') whose name equals part with
// A to Z folded; false when there is none.
bool find_folded(const std::string& dir, const std::string& part, std::string& found) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool any = false;
  while (struct dirent* e = readdir(d)) {
    if (!same_folded(e->d_name, part)) continue;
    if (!any || found.compare(e->d_name) > 0) found = e->d_name;
    any = true;
  }
  closedir(d);
  return any;
}

int open_error(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      // The file's own directory missing is a path not found.
      std::string dir = path.substr(0, path.rfind('/') + 1);
      return dir.empty() || exists(dir) ? kModuleFileNotFound : kModulePathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      return kModulePathNotFound;
    case ENOMEM:
      return kModuleNoMemory;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO:  // a FIFO without a writer, a socket
    case ENODEV:
      return kModuleAccessDenied;
    default:
      return kModuleFileNotFound;
  }
}

bool read_at(int fd, uint64_t offset, uint8_t* buffer, size_t length) {
  size_t done = 0;
  while (done < length) {
    ssize_t n = pread(fd, buffer + done, length - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Whether the file starts as a PE image does ("MZ", and "PE\0\0" where the
// header says), so that any other file is refused without reading it whole:
// a large file named by mistake costs two small reads, not tens of
// milliseconds. The PE reader checks everything else.
bool has_pe_signature(int fd, uint64_t size) {
  uint8_t head[64], signature[4];
  if (size < sizeof head || !read_at(fd, 0, head, sizeof head)) return false;
  if (head[0] != 'M' || head[1] != 'Z') return false;
  uint64_t at = uint64_t(head[0x3C]) | (uint64_t(head[0x3D]) << 8) | (uint64_t(head[0x3E]) << 16) |
                (uint64_t(head[0x3F]) << 24);
  if (at + 4 > size || !read_at(fd, at, signature, 4)) return false;
  return signature[0] == 'P' && signature[1] == 'E' && signature[2] == 0 && signature[3] == 0;
}

}  // namespace

int find_module_file(const char* name, std::string& path) {
  if (!name || !*name) return kModuleFileNotFound;
  std::string text(name);
  if (text.size() > PATH_MAX) return kModulePathNotFound;
  // An absolute name is walked from the root, a relative one from the
  // program's directory; either way each part falls back to its folded
  // spelling, so a user's own folder is as forgiving as the program's.
  bool absolute = text[0] == '/';
  std::string current = absolute ? std::string("/") : program_directory();
  if (current.empty() || current.back() != '/') current.push_back('/');
  size_t start = absolute ? 1 : 0;
  while (start <= text.size()) {
    size_t slash = text.find('/', start);
    bool last = slash == std::string::npos;
    std::string part = text.substr(start, last ? std::string::npos : slash - start);
    start = last ? text.size() + 1 : slash + 1;
    if (part.empty()) continue;  // "a//b", or a trailing '/'
    std::string exact = current + part;
    std::string folded;
    if (part != "." && part != ".." && !exists(exact)) {
      if (!find_folded(current, part, folded))
        return last ? kModuleFileNotFound : kModulePathNotFound;
      exact = current + folded;
    }
    current = last ? exact : exact + "/";
  }
  path = current;
  return 0;
}

std::string module_error_text(int error) {
  switch (error) {
    case kModuleFileNotFound:
      return std::strerror(ENOENT);
    case kModulePathNotFound:
      return "its folder does not exist";
    case kModuleAccessDenied:
      return std::strerror(EACCES);
    case kModuleNoMemory:
      return "too large to be a module, or out of memory";
    case kModuleBadFormat:
      return "not a module, or a damaged one";
    default:
      return "error " + std::to_string(error);
  }
}

int read_module_file(const std::string& path, std::vector<uint8_t>& bytes, std::string* why) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if (why) *why = std::strerror(error);
    return open_error(error, path);
  }
  struct stat st;
  int result = 0;
  if (fstat(fd, &st) != 0) {
    if (why) *why = std::strerror(errno);
    result = kModuleFileNotFound;
  } else if (!S_ISREG(st.st_mode)) {
    if (why) *why = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    result = kModuleAccessDenied;
  } else if (st.st_size < 0 || uint64_t(st.st_size) > kMaxModuleFileSize) {
    if (why) *why = "larger than any module";
    result = kModuleNoMemory;
  } else if (!has_pe_signature(fd, uint64_t(st.st_size))) {
    if (why) *why = module_error_text(kModuleBadFormat);
    result = kModuleBadFormat;
  } else {
    // The size is what fstat said; a file that shrinks meanwhile reads short
    // and then fails as a truncated image.
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    bytes.resize(done);
  }
  close(fd);
  return result;
}

}  // namespace kernel
