// settings.cpp: the settings file's path and the conversions used on its
// values.
#include "settings/settings.h"

#include <cstring>
#include <string>

char SettingsPath[kSettingsPathSize];
bool SettingsInUserFolder = false;

namespace {

bool is_directory(const std::string& path) {
  const DWORD attributes = GetFileAttributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The user's own settings file, its folder made and the file seeded from the
// shipped one when missing; empty when the folder cannot be had.
std::string user_settings_file(const std::string& shipped) {
  char base[kSettingsPathSize];
  if (SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, 0, base) != S_OK) return {};
  const std::string folder = std::string(base) + "/" + kUserFolderName;
  const std::string file = folder + "/" + kSettingsFileName;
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
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return false;
  const size_t directory = static_cast<size_t>(slash - path) + 1;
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
  if (!SettingsInUserFolder || name == nullptr || name[0] == '\0' || name[0] == '/' || size <= 0)
    return false;
  const char* slash = std::strrchr(SettingsPath, '/');
  if (slash == nullptr) return false;
  const size_t directory = static_cast<size_t>(slash - SettingsPath) + 1;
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
