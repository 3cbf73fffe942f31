// files.cpp: the few file and folder calls the program makes outside the
// profile calls: a file's attributes, a private directory, an all-or-nothing
// copy, and the user's settings folder.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/out_of_memory.h"
#include "platform/win.h"

namespace {

// As large as a settings file may be for the profile calls.
constexpr off_t kMaxCopySize = off_t(16) << 20;

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool read_all(int fd, std::string& bytes, size_t size) {
  bytes.resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, bytes.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;  // the file shrank meanwhile: copy what is there
    done += size_t(n);
  }
  bytes.resize(done);
  return true;
}

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t current_umask() {
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// An absolute path of at most PATH_MAX - 1 bytes, or nothing.
bool usable(const char* path) { return path && path[0] == '/' && std::strlen(path) < PATH_MAX; }

}  // namespace

DWORD GetFileAttributes(LPCSTR path) {
  struct stat st;
  if (!path || !*path || stat(path, &st) != 0) return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  // Effective ids, as an open would use them; a read-only mount fails here
  // for the superuser too.
  bool writable = faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
  // The superuser passes every permission check, so the mode is what says
  // whether the owner meant the file to be changed.
  if (writable && geteuid() == 0 && (st.st_mode & 0222) == 0) writable = false;
  if (!writable) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectory(LPCSTR path, LPVOID) {
  if (!path || !*path) return FALSE;
  return mkdir(path, 0700) == 0 ? TRUE : FALSE;
}

BOOL CopyFile(LPCSTR existing, LPCSTR newFile, BOOL failIfExists) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    if (!existing || !*existing || !newFile || !*newFile) return FALSE;
    // Opened without blocking, so a FIFO named as the source does not hang.
    int in = open(existing, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) return FALSE;
    struct stat st;
    std::string bytes;
    bool ok = fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxCopySize &&
              read_all(in, bytes, size_t(st.st_size));
    close(in);
    if (!ok) return FALSE;
    if (failIfExists) {
      struct stat target;
      if (lstat(newFile, &target) == 0) return FALSE;
    }

    // Written under a name of its own beside the target, so the target's
    // directory holds either no file or the whole one.
    std::string temp = directory_of(newFile) + "/.oglet-copy-XXXXXX";
    int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) return FALSE;
    ok = fchmod(out, (st.st_mode & 0777) & ~current_umask()) == 0 &&
         write_all(out, bytes.data(), bytes.size()) && fsync(out) == 0;
    ok = close(out) == 0 && ok;
    if (ok) {
      // link() never replaces an existing name; rename() does.
      ok = failIfExists ? link(temp.c_str(), newFile) == 0 : rename(temp.c_str(), newFile) == 0;
    }
    unlink(temp.c_str());  // after a rename there is nothing left to remove
    if (!ok) return FALSE;
    int dir = open(directory_of(newFile).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
    return TRUE;
  });
}

HRESULT SHGetFolderPath(HWND, int folder, LPVOID, DWORD, LPSTR path) {
  if (!path) return E_FAIL;
  path[0] = '\0';
  if ((folder & 0xFF) != CSIDL_APPDATA) return E_FAIL;
  std::string result;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (usable(config)) {
    result = config;
  } else {
    const char* home = std::getenv("HOME");
    std::string from_database;
    if (!usable(home)) {
      // No usable HOME: the account's home directory, as login would set it.
      struct passwd entry, *found = nullptr;
      char buffer[4096];
      if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
          usable(found->pw_dir)) {
        from_database = found->pw_dir;
      }
      if (from_database.empty()) return E_FAIL;
      home = from_database.c_str();
    }
    result = home;
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    result += result == "/" ? ".config" : "/.config";
  }
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  if (result.size() >= PATH_MAX) return E_FAIL;
  std::memcpy(path, result.c_str(), result.size() + 1);
  return S_OK;
}
