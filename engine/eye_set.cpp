// eye_set.cpp: the frame-to-icon table and the eye-set loader.
#include "engine/eye_set.h"

#include <cstdio>
#include <cstring>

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
    EyeSet.module = nullptr;
    if (PathBesideSettings(library, own, sizeof own)) EyeSet.module = LoadLibrary(own);
    const uintptr_t error = reinterpret_cast<uintptr_t>(EyeSet.module);
    if (EyeSet.module == nullptr || error == 2 || error == 3) EyeSet.module = LoadLibrary(library);
    if (ModuleLoaded(EyeSet.module)) {
      // A set needs a base icon number.
      EyeSet.baseIcon = TextToInt(resource);
      if (EyeSet.baseIcon == 0) {
        FreeLibrary(EyeSet.module);
      } else {
        // The options; a frame count only matters with an animation.
        EyeSet.flags = static_cast<uint16_t>(TextToInt(flags));
        EyeSet.frameCount = TextToInt(more_flags);
        if (EyeSet.frameCount > 8 || (EyeSet.flags & 6) == 0) EyeSet.frameCount = 8;
        EyeSet.firstFrame = (EyeSet.flags & 6) == 4 ? 17 : 9;
        loaded = true;
      }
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
