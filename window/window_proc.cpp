// window_proc.cpp: the eye window's procedure: creation, destruction, the
// animation tick, the menu's commands and the drag icon, with every other
// message dispatched to its handler or to the default.
#include <cstdint>

#include "engine/eye_set.h"
#include "engine/gaze.h"
#include "settings/settings.h"
#include "ui/context_menu.h"
#include "ui/dialogs.h"
#include "window/eye_window.h"
#include "window/placement.h"
#include "window/program_state.h"

namespace {

LRESULT on_create(HWND window) {
  DragState = {0, 0, 0, 0};

  // Between the eyes, in the upper half of the icon.
  EyeCentre = {static_cast<int16_t>(GetSystemMetrics(SM_CXICON) / 2),
               static_cast<int16_t>(GetSystemMetrics(SM_CYICON) / 4)};

  // The dialogs' procedures in the form DialogBox calls: About first. On the
  // 32- and 64-bit interfaces a procedure already is that form (an instance
  // thunk gave back its own argument there, and the headers no longer declare
  // the call), so each is taken as it stands, with its own type.
  AboutProcInstance = AboutDlgProc;
  ChooseEyesProcInstance = ChooseEyesDlgProc;

  // The settings this window needs.
  BuildSettingsPath(ProgramInstance);
  GetPrivateProfileString(kMainSection, kKeyLastEyes, kDefaultText, CurrentEyeSetName,
                          kLastEyesSize, SettingsPath);
  char topmost[kTopmostSize];
  GetPrivateProfileString(kMainSection, kKeyTopmost, kDefaultText, topmost, kTopmostSize,
                          SettingsPath);
  Sensitivity = static_cast<int16_t>(static_cast<uint16_t>(
      GetPrivateProfileInt(kMainSection, kKeySensitivity, kDefaultSensitivity, SettingsPath)));
  AlwaysOnTop = TextToInt(topmost);

  // The first copy moves its hidden window to the saved place now; a later
  // copy is placed at its first paint.
  if (FirstInstance == 1) PlaceEyeWindow(window, -1, -1, true, false);

  // The loader sets the title through EyeWindow.
  EyeWindow = window;
  LoadEyeSet();
  return 0;
}

LRESULT on_destroy(HWND window) {
  if (CurrentIcon != nullptr) {
    DestroyIcon(CurrentIcon);
    CurrentIcon = nullptr;
  }
  if (ModuleLoaded(EyeSet.module)) FreeLibrary(EyeSet.module);
  EyeSet.module = nullptr;
  KillTimer(window, kEyeTimerId);
  PostQuitMessage(0);
  return 0;
}

// The help file, given to the viewer by its name alone.
constexpr char kHelpFile[] = "OGLET.HLP";

// One animation tick: the cursor, in window coordinates, goes to the engine.
// Nothing happens while the window is dragged, not even lastOffset moves.
LRESULT on_timer() {
  if (DragState.dragging == 1) return 0;
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  ScreenToClient(EyeWindow, &cursor);
  const bool repaint =
      EyeTick(EyeState, static_cast<int16_t>(cursor.x), static_cast<int16_t>(cursor.y), EyeCentre,
              EyeSet.flags, EyeSet.firstFrame, EyeSet.frameCount, Sensitivity);
  if (repaint) InvalidateRect(EyeWindow, nullptr, TRUE);
  return 0;
}

// Copies a name of at most 29 characters and its terminator.
void copy_name(char* to, const char* from) {
  int i = 0;
  for (; i < kEyeSetNameSize - 1 && from[i] != '\0'; ++i) to[i] = from[i];
  to[i] = '\0';
}

// The menu's commands, by wParam alone: a command acts whatever its source.
void on_command(HWND window, WPARAM wParam) {
  switch (static_cast<uint16_t>(wParam)) {
    case IDM_CLOSE:
      DestroyWindow(window);
      break;
    // The help file at its index, in the viewer. The viewer reports a
    // missing file itself, so the result is not looked at.
    case IDM_HELP:
      WinHelp(window, kHelpFile, HELP_INDEX, 0);
      break;
    case IDM_ABOUT:
      ShowAboutDialog(window);
      break;
    case IDM_CHOOSE_EYES: {
      // The face is drawn again only when the set's name changed.
      char previous[kEyeSetNameSize];
      copy_name(previous, CurrentEyeSetName);
      DialogBox(ProgramInstance, MAKEINTRESOURCE(kChooseEyesDialog), window,
                ChooseEyesProcInstance);
      if (!NamesMatch(CurrentEyeSetName, previous)) InvalidateRect(window, nullptr, TRUE);
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" LRESULT CALLBACK WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return on_create(window);
    case WM_DESTROY:
      return on_destroy(window);
    case WM_PAINT:
      return PaintEyeWindow(window);
    case WM_QUERYDRAGICON:
      return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(CurrentIcon));
    case WM_TIMER:
      return on_timer();
    // The mouse is the window's own: nothing goes to the default handling.
    case WM_MOUSEMOVE:
      return EyeMouseMove(window, lParam);
    case WM_LBUTTONDOWN:
      return EyeLeftButtonDown(window, lParam);
    case WM_LBUTTONUP:
      return EyeLeftButtonUp(window, lParam);
    case WM_RBUTTONDOWN:
      return EyeRightButtonDown(window, lParam);
    // The About entry is the window's only owner-drawn object.
    case WM_MEASUREITEM:
      MeasureAboutItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return DefWindowProc(window, message, wParam, lParam);
    case WM_DRAWITEM:
      DrawAboutItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return DefWindowProc(window, message, wParam, lParam);
    case WM_COMMAND:
      on_command(window, wParam);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      // WM_CLOSE destroys the window, and the class's empty brush makes
      // WM_ERASEBKGND paint nothing.
      return DefWindowProc(window, message, wParam, lParam);
  }
}
