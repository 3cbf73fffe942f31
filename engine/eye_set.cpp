// eye_set.cpp: the frame-to-icon table and the eye-set loader.
#include "engine/eye_set.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gaze.h"
#include "platform/oglet_ext.h"
#include "settings/settings.h"
#include "window/program_state.h"

EyeSetRecord EyeSet = kBuiltInEyeSet;

// Frames 0 to 8 gaze, 9 rests, 10 to 13 doze, 9 to 16 blink (down to closed
// and up again), 17 to 24 the second animation, 25 to 33 a third that no
// option selects.
const int16_t FrameIconOffset[kFrameTableSize] = {
    5, 1,  2,  3,  4,  0,  6,  7,  8,   //  0 to  8
    9, 10, 11, 12, 13, 12, 11, 10,      //  9 to 16
    9, 14, 15, 16, 17, 16, 15, 14,      // 17 to 24
    9, 14, 15, 16, 17, 18, 19, 20, 21,  // 25 to 33
};

int16_t FrameOffset(int16_t frame) {
  if (frame < 0 || frame >= kFrameTableSize) frame = 9;
  return FrameIconOffset[frame];
}

IconSource IconForFrame(int16_t frame) {
  const uint16_t number =
      static_cast<uint16_t>(static_cast<uint16_t>(EyeSet.baseIcon) + FrameOffset(frame));
  return {EyeSet.module != nullptr ? EyeSet.module : ProgramInstance, number};
}

namespace {

// One line on standard error when a set from a module cannot be shown, so
// that a user who chose it learns why the built-in face came instead.
void report_fallback(const std::string& why) {
  OgletReport(("eye set \"" + std::string(CurrentEyeSetName) + "\": " + why +
               "; the built-in face is shown instead")
                  .c_str());
}

// What the last failed LoadLibrary looked for, and why it failed.
std::string last_load_error() {
  char text[kSettingsPathSize + 128];
  OgletLastLoadError(text, sizeof text);
  return text;
}

// The highest offset a frame of the set can show: 13 for gazing, blinking
// and dozing, 17 with the second animation.
int16_t last_offset(uint16_t flags) {
  return (flags & kFlagAnimationMask) == 4 ? 17 : kClosedFrame;
}

bool has_icon(int16_t offset) {
  const auto number = static_cast<uint16_t>(static_cast<uint16_t>(EyeSet.baseIcon) + offset);
  HICON icon = LoadIcon(EyeSet.module, MAKEINTRESOURCE(number));
  if (icon == nullptr) return false;
  DestroyIcon(icon);
  return true;
}

// Whether the set's module holds any icon its frames can show. The current
// frame's icon is tried first: the next paint loads it anyway, so a sound
// set costs one lookup and no icon that would not be made.
bool holds_any_icon() {
  const int16_t current = FrameOffset(EyeState.frame);
  if (has_icon(current)) return true;
  for (int16_t k = 0; k <= last_offset(EyeSet.flags); ++k) {
    if (k != current && has_icon(k)) return true;
  }
  return false;
}

std::string module_path(HINSTANCE module) {
  char path[kSettingsPathSize];
  GetModuleFileName(module, path, sizeof path);
  return path;
}

}  // namespace

bool LoadEyeSet() {
  // The built-in options stay in force unless the named set loads.
  EyeSet.flags = kBuiltInFlags;
  EyeSet.firstFrame = kBuiltInFirstFrame;
  EyeSet.frameCount = kBuiltInFrameCount;

  // Release the icon drawn from the old set, then its module.
  if (CurrentIcon != nullptr && DestroyIcon(CurrentIcon)) CurrentIcon = nullptr;
  if (ModuleLoaded(EyeSet.module)) FreeLibrary(EyeSet.module);

  // All four texts are read before any is looked at.
  char library[kLibrarySize];
  char resource[kResourceSize];
  char flags[kFlagsSize];
  char more_flags[kMoreFlagsSize];
  const char* section = CurrentEyeSetName;
  GetPrivateProfileString(section, kKeyLibrary, kDefaultText, library, kLibrarySize, SettingsPath);
  GetPrivateProfileString(section, kKeyResource, kDefaultText, resource, kResourceSize,
                          SettingsPath);
  GetPrivateProfileString(section, kKeyFlags, kDefaultText, flags, kFlagsSize, SettingsPath);
  GetPrivateProfileString(section, kKeyMoreFlags, kDefaultMoreFlags, more_flags, kMoreFlagsSize,
                          SettingsPath);

  bool loaded = false;
  // Any of the three not set means the built-in set.
  if (!NamesMatch(library, kDefaultText) && !NamesMatch(resource, kDefaultText) &&
      !NamesMatch(flags, kDefaultText)) {
    // The module is only read for its icons; nothing in it runs. A user's
    // own set, beside the user's settings file, comes before one of the same
    // name shipped beside the program; only a file that is not there (2, or
    // 3 for a missing folder) sends the search on.
    char own[kSettingsPathSize];
    std::string tried;  // each failed attempt's file and reason, for the report
    EyeSet.module = nullptr;
    if (PathBesideSettings(library, own, sizeof own)) {
      EyeSet.module = LoadLibrary(own);
      if (!ModuleLoaded(EyeSet.module)) tried = last_load_error();
    }
    const uintptr_t error = reinterpret_cast<uintptr_t>(EyeSet.module);
    if (EyeSet.module == nullptr || error == 2 || error == 3) {
      EyeSet.module = LoadLibrary(library);
      if (!ModuleLoaded(EyeSet.module)) tried += (tried.empty() ? "" : "; ") + last_load_error();
    }
    if (ModuleLoaded(EyeSet.module)) {
      // A set needs a base icon number.
      EyeSet.baseIcon = TextToInt(resource);
      if (EyeSet.baseIcon == 0) {
        report_fallback("RESOURCE gives no icon number for " + module_path(EyeSet.module));
        FreeLibrary(EyeSet.module);
      } else {
        // The options; a frame count only matters with an animation.
        EyeSet.flags = static_cast<uint16_t>(TextToInt(flags));
        EyeSet.frameCount = TextToInt(more_flags);
        if (EyeSet.frameCount > kMaxFrameCount || (EyeSet.flags & kFlagAnimationMask) == 0)
          EyeSet.frameCount = kMaxFrameCount;
        EyeSet.firstFrame = (EyeSet.flags & kFlagAnimationMask) == 4 ? 17 : kRestFrame;
        loaded = true;
        // A module without any of the set's icons still loads; every frame
        // then shows the built-in face.
        if (!holds_any_icon()) {
          const auto base = static_cast<uint16_t>(EyeSet.baseIcon);
          report_fallback(module_path(EyeSet.module) + " holds none of its icons (" +
                          std::to_string(base) + " to " +
                          std::to_string(static_cast<uint16_t>(base + last_offset(EyeSet.flags))) +
                          ")");
        }
      }
    } else {
      report_fallback("cannot load its module " + std::string(library) + " (" + tried + ")");
    }
  }

  // The title names a set from a module; a failed load leaves the
  // built-in set with the options put in place first.
  char title[sizeof "Oglet: (" + kEyeSetNameSize + 1];
  if (loaded) {
    std::snprintf(title, sizeof title, "Oglet: (%.*s)", kEyeSetNameSize - 1, CurrentEyeSetName);
  } else {
    EyeSet.module = nullptr;
    EyeSet.baseIcon = kBuiltInBaseIcon;
    std::strcpy(title, kProgramTitle);
  }

  SetWindowText(EyeWindow, title);
  return loaded;
}
