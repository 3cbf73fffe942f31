/*
 * An entry point that ignores its arguments and returns 0 at once.
 */
#include "platform/win.h"
int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR, int){return 0;}
