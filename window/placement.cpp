// placement.cpp: clamping, the edge anchor, and saving the window's place.
#include "window/placement.h"

#include <cstdio>

#include "settings/settings.h"
#include "window/program_state.h"

PlacementRecord Placement = {0, 0, 0, 0, 0, 0};

namespace {

// Screen sizes and limits are 16-bit quantities; the change test and the
// limits wrap alike, so they always agree with each other.
int16_t wrap16(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

void save_position(const char* key, int16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", value);
  WritePrivateProfileString(kMainSection, key, text, SettingsPath);
}

}  // namespace

void PlaceEyeWindow(HWND window, int16_t x, int16_t y, bool force, bool save) {
  // Only x asks for the saved position.
  bool saved_wanted = x == -1;

  // The usual path, at every paint: one query of the screen width.
  const int16_t width = wrap16(GetSystemMetrics(SM_CXSCREEN));
  if (wrap16(width - Placement.maxLeft) != kEyeWindowSize) {
    Placement.maxLeft = wrap16(width - kEyeWindowSize);
    Placement.maxTop = wrap16(GetSystemMetrics(SM_CYSCREEN) - kEyeWindowSize);
    saved_wanted = true;
    force = true;
  } else if (!force && !save) {
    return;
  }

  // The saved position replaces the arguments and is not written back.
  if (saved_wanted) {
    x = wrap16(static_cast<int>(
        GetPrivateProfileInt(kMainSection, kKeyLastX, kDefaultLastPosition, SettingsPath)));
    y = wrap16(static_cast<int>(
        GetPrivateProfileInt(kMainSection, kKeyLastY, kDefaultLastPosition, SettingsPath)));
    save = false;
  }

  // Clamp, right and bottom first, so a screen smaller than the window
  // puts it at 0.
  const int16_t old_left = Placement.left;
  const int16_t old_top = Placement.top;
  if (x > Placement.maxLeft) x = Placement.maxLeft;
  if (y > Placement.maxTop) y = Placement.maxTop;
  if (x < 0) x = 0;
  if (y < 0) y = 0;

  // Only the right and bottom edges are anchored.
  Placement.left = x;
  Placement.top = y;
  Placement.anchorLeft = x == Placement.maxLeft ? EdgeAnchor : x;
  Placement.anchorTop = y == Placement.maxTop ? EdgeAnchor : y;

  if (force || x != old_left || y != old_top) {
    MoveWindow(window, x, y, kEyeWindowSize, kEyeWindowSize, TRUE);
  }

  if (save) {
    save_position(kKeyLastX, Placement.anchorLeft);
    save_position(kKeyLastY, Placement.anchorTop);
  }
}
