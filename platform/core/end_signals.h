// end_signals.h: SIGTERM, SIGINT and SIGHUP as a request to end.
//
// A signal only marks the request and wakes the display's wait (through a
// pipe, or by interrupting its sleep); the program then closes its window
// through its own close path, in its own time, so no write is ever cut in
// the middle. A second of these signals while the first is being handled
// ends the program at once, as the signal would by default.
#pragma once

namespace core {

// Catches the three signals (one that was ignored when the program started,
// as under nohup, stays ignored). Once per process; later calls do nothing.
void catch_end_signals();

// The end of the pipe that becomes readable when a signal came, for a
// display's wait to watch; -1 when the signals are not caught.
int end_signal_fd();

// True once when a signal came that was not taken yet; empties the pipe.
bool take_end_signal();

// Forgets what came, so that a test may send the signals again.
void forget_end_signals();

}  // namespace core
