// startup.cpp: the program's entry point: the window class, the eye window,
// its animation timer and the message loop.
#include "platform/oglet_ext.h"
#include "settings/settings.h"
#include "window/eye_window.h"
#include "window/program_state.h"

// What "oglet --help" prints.
const char OgletUsage[] =
    "Usage: oglet [-h | --help] [-V | --version] [--scale=N]\n"
    "\n"
    "A face whose eyes follow the mouse pointer. Drag it with the left button;\n"
    "click it for its menu (Close, Choose eyes..., About, Help...).\n"
    "\n"
    "Settings: OGLET.INI beside the program when you may write there, else\n"
    "$XDG_CONFIG_HOME/oglet/OGLET.INI (~/.config/oglet/OGLET.INI).\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "  --scale=N      draw every pixel as N by N screen pixels (1 to 8); by\n"
    "                 default OGLET_SCALE, else the desktop's Xft.dpi / 96\n"
    "\n"
    "The keys, the files and every setting: man oglet, or Help... in the menu.\n";

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
  // The first copy creates the class; later copies use the one it made.
  if (previous == nullptr) {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = nullptr;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kEyeClassName;
    RegisterClass(&wc);
    FirstInstance = 1;
  } else {
    FirstInstance = 0;
  }

  // Creation reads the settings and loads the eye set inside this call.
  ProgramInstance = instance;
  HWND window = CreateWindow(kEyeClassName, kProgramTitle, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                             kEyeWindowSize, kEyeWindowSize, nullptr, nullptr, instance, nullptr);
  // Without a window there is nothing to show and nothing would ever end the
  // message loop.
  if (window == nullptr) return 1;

  // The animation timer; without it the program cannot run.
  const UINT interval = TimerInterval(
      GetPrivateProfileInt(kMainSection, kKeyTimerRate, kDefaultTimerRate, SettingsPath));
  if (SetTimer(window, kEyeTimerId, interval, nullptr) == 0) {
    MessageBox(window, "Too many clocks or timers!", kProgramTitle, MB_ICONEXCLAMATION | MB_OK);
    // The window was never shown; destroying it releases the eye set's module
    // and leaves nothing behind. Its quit message is never fetched.
    DestroyWindow(window);
    return 0;
  }

  // Shown without taking the focus from whoever has it.
  ShowWindow(window, SW_SHOWNOACTIVATE);

  MSG message = {};
  while (GetMessage(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  return static_cast<int>(message.wParam);
}
