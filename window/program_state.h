// program_state.h: the records one running copy of the program keeps for its
// whole run, shared by the window procedure, painting, the eye-set loader and
// the menus and dialogs. Each copy has its own; all share the settings file.
#pragma once

#include <cstdint>

#include "engine/gaze.h"
#include "platform/win.h"

// The eye window: class "Oglet", a borderless pop-up 32 pixels square.
constexpr const char* kEyeClassName = "Oglet";
constexpr const char* kProgramTitle = "Oglet";
constexpr int kEyeWindowSize = 32;
// The animation timer of the eye window.
constexpr UINT kEyeTimerId = 1;

// Eye-set names, and the buffers that hold them, are 29 characters and a
// terminator.
constexpr int kEyeSetNameSize = 30;

extern HINSTANCE ProgramInstance;  // the running copy's instance
extern int16_t FirstInstance;      // 1 when no other copy ran at start
extern HWND EyeWindow;             // remembered at creation
extern char CurrentEyeSetName[kEyeSetNameSize];
extern int16_t AlwaysOnTop;       // non-zero: keep the window in the topmost band
extern int16_t Sensitivity;       // SENSITIVITY, the wake-up threshold in pixels
extern GazePoint EyeCentre;       // where the gaze is measured from, window coordinates
extern HICON CurrentIcon;         // the icon last loaded for painting, or 0
extern int16_t TopmostSuspended;  // 1 while the menu or the About box is up
// The dialogs' procedures in the form DialogBox calls, made at creation.
extern DLGPROC AboutProcInstance;
extern DLGPROC ChooseEyesProcInstance;

// The left button's drag; the timer tick does nothing while dragging is 1.
struct DragStateRecord {
  int16_t dragging;
  int16_t moved;
  int16_t grabX;
  int16_t grabY;
};
extern DragStateRecord DragState;

// A module handle names a loaded module only above 32; lower values are
// load failures.
inline bool ModuleLoaded(HINSTANCE module) { return reinterpret_cast<uintptr_t>(module) > 32; }
