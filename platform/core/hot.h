// hot.h: OGLET_HOT marks the functions that a timer tick runs, from the
// message loop's look and sleep through the dispatch to the pointer's query.
// The program wakes for a tick several times a second and sleeps between,
// so each wake-up finds its code out of the caches: the compiler keeps these
// functions together (.text.hot), on a few pages instead of one page each,
// across the whole of the program's text.
#pragma once

#if defined(__GNUC__)
#define OGLET_HOT __attribute__((hot))
#else
#define OGLET_HOT
#endif
