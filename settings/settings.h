// settings.h: the settings file OGLET.INI: where it lives, its sections and
// keys with their buffer sizes and defaults, and the two text helpers every
// reader of it uses. The file itself is read and written only through the
// profile calls of platform/win.h, always with SettingsPath.
#pragma once

#include <climits>
#include <cstdint>

#include "platform/win.h"

#ifndef PATH_MAX
#define PATH_MAX 4096
#endif

// The settings file's full path, formed once at window creation. Sized for
// this platform's paths rather than for 8.3 names, so a long install path
// never sends the file elsewhere. Empty when the program's path could not be
// turned into one.
constexpr int kSettingsPathSize = PATH_MAX;
extern char SettingsPath[kSettingsPathSize];

// Forms SettingsPath from the running executable's path: its directory, with
// the trailing separator, then "OGLET" ".INI". The separator is the last '/'
// of a path beginning with '/' (this desktop's), and the last '\\' or '/' of
// any other (a drive letter's or a network share's, as the Windows build
// gets). When the executable's path cannot be
// had whole, has no directory, or leaves no room for the file name,
// SettingsPath is left empty and the result is false: every read then gives
// its default and every write fails, rather than using a file in another
// directory.
//
// A copy whose directory the user may not write (an installed one) would
// lose every choice and position it writes, so its file is the user's own:
// "oglet/OGLET.INI" in the user's settings folder (SHGetFolderPath), or
// "Oglet\\OGLET.INI" when that folder is a Windows one (%APPDATA%). That
// folder and "oglet" in it are made, private to the user, when missing, and
// a user who has no file yet gets a copy of the one shipped beside the
// program, which lists the shipped eye sets; an existing file is never
// replaced. When the user's folder cannot be had or made, the file beside the
// program is read as before.
bool BuildSettingsPath(HINSTANCE instance);

// True when SettingsPath is the user's own file rather than the one beside
// the program.
extern bool SettingsInUserFolder;

// For a relative module name and a settings file in the user's folder: the
// name's path beside the settings file, where the user's own eye sets live,
// copied into buffer; true when formed. The loader tries it before the
// program's directory.
bool PathBesideSettings(const char* name, char* buffer, int size);

// Text to a signed 16-bit integer: blanks and tabs, an optional sign, decimal
// digits; the value wraps in 32 bits and its low 16 bits are the result. No
// digits give 0.
int16_t TextToInt(const char* text);

// True when the two names are equal apart from the case of the letters A to
// Z; no other byte is folded.
bool NamesMatch(const char* a, const char* b);

// The timer interval in milliseconds for a TIMER_RATE value as read: taken as
// an unsigned 16-bit number, 50 or less gives 50.
UINT TimerInterval(UINT timerRate);

// The word that marks a text value as not set.
constexpr const char* kDefaultText = "DEFAULT";

// The main section, named like the file.
constexpr const char* kMainSection = "OGLET";
constexpr const char* kSettingsFileName =
    "OGLET"
    ".INI";
// The folder, inside the user's settings folder, that holds the user's file:
// "oglet" in ~/.config, "Oglet" in %APPDATA%.
constexpr const char* kUserFolderName = "oglet";
constexpr const char* kProgramFolderName = "Oglet";

// Keys of the main section. Sizes are buffer sizes, terminator included.
constexpr const char* kKeyTimerRate = "TIMER_RATE";
constexpr int kDefaultTimerRate = 150;
constexpr UINT kMinTimerInterval = 50;

constexpr const char* kKeySensitivity = "SENSITIVITY";
constexpr int kDefaultSensitivity = 10;

constexpr const char* kKeyLastEyes = "LASTEYES";
constexpr int kLastEyesSize = 30;

constexpr const char* kKeyTopmost = "TOPMOST";
constexpr int kTopmostSize = 30;

constexpr const char* kKeyNumEyes = "NUMEYES";
constexpr int kNumEyesSize = 10;

// EYESNAME0, EYESNAME1, ...: formed with this format from any 16-bit index,
// so the key buffer holds "EYESNAME-32768".
constexpr const char* kKeyEyesNameFormat = "EYESNAME%d";
constexpr int kEyesNameKeySize = 16;
constexpr int kEyesNameSize = 30;

constexpr const char* kKeyLastX = "LAST_X";
constexpr const char* kKeyLastY = "LAST_Y";
constexpr int kDefaultLastPosition = 10;

// Keys of an eye set's section.
constexpr const char* kKeyLibrary = "LIBRARY";
constexpr int kLibrarySize = 29;
constexpr const char* kKeyResource = "RESOURCE";
constexpr int kResourceSize = 9;
constexpr const char* kKeyFlags = "FLAGS";
constexpr int kFlagsSize = 9;
constexpr const char* kKeyMoreFlags = "MOREFLAGS";
constexpr int kMoreFlagsSize = 9;
constexpr const char* kDefaultMoreFlags = "8";
