// eye_set.h: eye sets, the families of icons that draw the face. One set is
// built into the program (its icons 200 to 213); others come from eye-set
// modules named in the settings file. LoadEyeSet makes the set named by
// CurrentEyeSetName the active one; IconForFrame tells which icon shows a
// frame of the eye engine.
#pragma once

#include <cstdint>

#include "platform/win.h"

// The active eye set; written only by LoadEyeSet.
struct EyeSetRecord {
  HINSTANCE module;    // the set's module, or none for the program's own icons
  int16_t baseIcon;    // icon number of offset 0
  uint16_t flags;      // bit 0 dozing; mask 6 the animation
  int16_t firstFrame;  // 17 when flags & 6 is 4, else 9
  int16_t frameCount;  // the animation's frame count, at most 8
};

constexpr int16_t kBuiltInBaseIcon = 200;
constexpr uint16_t kBuiltInFlags = 3;
constexpr int16_t kBuiltInFirstFrame = 9;
constexpr int16_t kBuiltInFrameCount = 8;
constexpr EyeSetRecord kBuiltInEyeSet = {nullptr, kBuiltInBaseIcon, kBuiltInFlags,
                                         kBuiltInFirstFrame, kBuiltInFrameCount};
extern EyeSetRecord EyeSet;

// The icon offset that shows each frame, 0 to 33.
constexpr int kFrameTableSize = 34;
extern const int16_t FrameIconOffset[kFrameTableSize];

// Where an icon comes from: a module (or the program's own instance) and its
// number.
struct IconSource {
  HINSTANCE module;
  uint16_t number;
};

// The icon of the active set for frame: baseIcon + FrameIconOffset[frame]
// (unsigned 16-bit), from the set's module, or from the program when the set
// has none. The engine keeps frames within 0 to 24; a frame outside the table
// is shown as the rest frame 9.
IconSource IconForFrame(int16_t frame);

// The offset for frame, the rest frame's for one outside the table.
int16_t FrameOffset(int16_t frame);

// Makes the set named by CurrentEyeSetName the active one, reading its
// section of the settings file, and sets the eye window's title: "Oglet: ("
// name ")" for a set from a module, "Oglet" when the built-in set takes its
// place. Releases CurrentIcon and the previous set's module first. True when
// the named set came into force.
bool LoadEyeSet();
