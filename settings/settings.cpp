// settings.cpp: the settings file's path and the conversions used on its
// values.
#include "settings/settings.h"

#include <cstring>

char SettingsPath[kSettingsPathSize];

bool BuildSettingsPath(HINSTANCE instance) {
  SettingsPath[0] = '\0';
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
