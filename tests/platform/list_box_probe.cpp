#include "tests/platform/probe.h"
int ProbeMain(HINSTANCE) { probe::say("done"); return 0; }
