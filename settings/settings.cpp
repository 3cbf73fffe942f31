// settings.cpp: the settings file's path and the conversions used on its
// values.
#include "settings/settings.h"

#include <cstring>
#include <string>

char SettingsPath[kSettingsPathSize];
bool SettingsInUserFolder = false;

namespace {

// Paths come in two styles. The program's own path on this desktop begins
// with '/' and separates its parts with '/' alone (a backslash is a byte of a
// name there). A path of the Windows kind (a drive letter, or a network share
// beginning with two backslashes) separates them with either '\\' or '/'.
bool posix_style(const char* path) { return path[0] == '/'; }

char separator_of(const char* path) { return posix_style(path) ? '/' : '\\'; }

// The length of path's directory, its last separator included; 0 when it has
// none.
size_t directory_length(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (!posix_style(path)) {
    const char* backslash = std::strrchr(path, '\\');
    if (backslash != nullptr && (slash == nullptr || backslash > slash)) slash = backslash;
  }
  return slash == nullptr ? 0 : static_cast<size_t>(slash - path) + 1;
}

// A name that does not lie relative to a folder: rooted, or with a drive.
bool absolute_name(const char* name) {
  return name[0] == '/' || name[0] == '\\' ||
         (((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':');
}

// The folder of the program's own in the user's settings folder, named by
// each desktop's custom: in lower case under ~/.config, as the program is
// called under %APPDATA%.
const char* user_folder_name(const char* base) {
  return posix_style(base) ? kUserFolderName : kProgramFolderName;
}

bool is_directory(const std::string& path) {
  const DWORD attributes = GetFileAttributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The user's own settings file, its folder made and the file seeded from the
// shipped one when missing; empty when the folder cannot be had.
std::string user_settings_file(const std::string& shipped) {
  char base[kSettingsPathSize];
  if (SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, 0, base) != S_OK) return {};
  const char separator = separator_of(base);
  const std::string folder = std::string(base) + separator + user_folder_name(base);
  const std::string file = folder + separator + kSettingsFileName;
  if (file.size() >= sizeof SettingsPath) return {};
  // Both levels, since a fresh account may have no settings folder at all.
  if (!is_directory(base)) CreateDirectory(base, nullptr);
  if (!is_directory(folder)) CreateDirectory(folder.c_str(), nullptr);
  if (!is_directory(folder)) return {};
  // Never over a file the user has; a missing shipped file seeds nothing.
  if (GetFileAttributes(file.c_str()) == INVALID_FILE_ATTRIBUTES)
    CopyFile(shipped.c_str(), file.c_str(), TRUE);
  return file;
}

}  // namespace

bool BuildSettingsPath(HINSTANCE instance) {
  SettingsPath[0] = '\0';
  SettingsInUserFolder = false;
  char path[kSettingsPathSize];
  const int length = GetModuleFileName(instance, path, kSettingsPathSize);
  // A result that fills the buffer may be a cut path: its directory would be
  // the wrong one.
  if (length <= 0 || length >= kSettingsPathSize - 1) return false;
  path[length] = '\0';
  const size_t directory = directory_length(path);
  if (directory == 0) return false;
  const size_t name = std::strlen(kSettingsFileName);
  if (directory + name + 1 > sizeof SettingsPath) return false;
  std::memcpy(SettingsPath, path, directory);
  std::memcpy(SettingsPath + directory, kSettingsFileName, name + 1);

  // Only a directory that is there and closed to this user sends the file
  // elsewhere.
  const std::string program_directory(path, directory);
  const DWORD attributes = GetFileAttributes(program_directory.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0)
    return true;
  const std::string user = user_settings_file(SettingsPath);
  if (!user.empty()) {
    std::memcpy(SettingsPath, user.c_str(), user.size() + 1);
    SettingsInUserFolder = true;
  }
  return true;
}

bool PathBesideSettings(const char* name, char* buffer, int size) {
  if (!SettingsInUserFolder || name == nullptr || name[0] == '\0' || size <= 0) return false;
  if (posix_style(SettingsPath) ? name[0] == '/' : absolute_name(name)) return false;
  const size_t directory = directory_length(SettingsPath);
  if (directory == 0) return false;
  const size_t length = std::strlen(name);
  if (directory + length + 1 > static_cast<size_t>(size)) return false;
  std::memcpy(buffer, SettingsPath, directory);
  std::memcpy(buffer + directory, name, length + 1);
  return true;
}

int16_t TextToInt(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  uint32_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10u + static_cast<uint32_t>(*p - '0');
    ++p;
  }
  if (negative) value = 0u - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

bool NamesMatch(const char* a, const char* b) {
  auto fold = [](unsigned char c) -> unsigned char {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  };
  for (;; ++a, ++b) {
    const unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x != y && fold(x) != fold(y)) return false;
    if (x == '\0') return true;
  }
}

UINT TimerInterval(UINT timerRate) {
  const UINT rate = static_cast<uint16_t>(timerRate);
  return rate <= kMinTimerInterval ? kMinTimerInterval : rate;
}
