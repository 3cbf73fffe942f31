// painting.cpp: WM_PAINT of the eye window: the face icon of the current
// frame over the desktop, with its transparent pixels showing what lies
// beneath. Each paint loads one icon and releases the one before, so at most
// one icon is held; the usual path reads no file and allocates nothing.
#include "engine/eye_set.h"
#include "engine/gaze.h"
#include "window/eye_window.h"
#include "window/placement.h"
#include "window/program_state.h"

namespace {

HICON load_icon(HINSTANCE module, uint16_t number) {
  return LoadIcon(module, MAKEINTRESOURCE(number));
}

// The icon for frame: the set's own, else the built-in one for the same
// offset, else the built-in icon 200, which always exists.
HICON load_frame_icon(int16_t frame) {
  const IconSource source = IconForFrame(frame);
  HICON icon = load_icon(source.module, source.number);
  if (icon == nullptr) {
    icon = load_icon(ProgramInstance, static_cast<uint16_t>(kBuiltInBaseIcon + FrameOffset(frame)));
  }
  if (icon == nullptr) icon = load_icon(ProgramInstance, kBuiltInBaseIcon);
  return icon;
}

}  // namespace

LRESULT PaintEyeWindow(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);

  // Re-placed only when this copy has not placed itself yet, or the screen
  // width changed.
  PlaceEyeWindow(window, Placement.anchorLeft, Placement.anchorTop, false, false);

  // The band: out of the topmost band while a menu or the About box is up,
  // into it when asked to stay on top, else left as it is.
  constexpr UINT kKeepPlace = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
  if (TopmostSuspended != 0) {
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
  } else if (AlwaysOnTop != 0) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
  }

  // The desktop's background behind the icon.
  DefWindowProc(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);

  if (CurrentIcon != nullptr) DestroyIcon(CurrentIcon);
  CurrentIcon = load_frame_icon(EyeState.frame);
  DrawIcon(dc, 0, 0, CurrentIcon);

  EndPaint(window, &paint);
  return 0;
}
