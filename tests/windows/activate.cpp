// activate.exe CLASS: makes the top-level window of the class the foreground
// window, as a click on a window's caption would. The Wine tests use it:
// Wine drops a cursor clip taken by a window that is not the foreground
// window, which the platform does not, so a face that was shown without
// being activated is activated before it is dragged. Wine also maps an
// active window again, as one the window manager handles, at the first
// SetWindowPos that may activate it (the drag's first move), which ends the
// drag; the restacking here, which changes nothing else, has that happen
// now. Exit status 0 when the window is the foreground window afterwards.
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  HWND window = FindWindowA(argv[1], nullptr);
  if (window == nullptr) return 1;
  SetForegroundWindow(window);
  SetActiveWindow(window);
  for (int i = 0; i < 50 && GetForegroundWindow() != window; ++i) Sleep(20);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Sleep(200);
  SetForegroundWindow(window);
  for (int i = 0; i < 50 && GetForegroundWindow() != window; ++i) Sleep(20);
  return GetForegroundWindow() == window ? 0 : 1;
}
