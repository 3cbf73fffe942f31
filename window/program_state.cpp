// program_state.cpp: the running copy's records, with their start values.
#include "window/program_state.h"

HINSTANCE ProgramInstance = nullptr;
int16_t FirstInstance = 0;
HWND EyeWindow = nullptr;
char CurrentEyeSetName[kEyeSetNameSize] = "";
int16_t AlwaysOnTop = 0;
int16_t Sensitivity = 0;
GazePoint EyeCentre = {0, 0};
HICON CurrentIcon = nullptr;
int16_t TopmostSuspended = 0;
DLGPROC AboutProcInstance = nullptr;
DLGPROC ChooseEyesProcInstance = nullptr;
DragStateRecord DragState = {0, 0, 0, 0};
