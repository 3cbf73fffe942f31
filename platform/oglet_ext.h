// oglet_ext.h: the few calls our programs need that the classic interface
// has no word for, beside win.h.
//
// A program of ours (Oglet, the help viewer) includes win.h and, where it
// needs one of these, this header; nothing else of the layer. Each call is
// small and says what it does on this layer; the Windows build gives each
// one the meaning it can have there.
#pragma once

#include "platform/win.h"

// ---------------------------------------------------------------------------
// Telling the user what cannot be done

// Writes one line to standard error, which the desktop's session log keeps:
// the program's name, ": " and text. For something the user asked for that
// cannot be done, said in full (files named with their whole path) and
// never with a file's contents. The same text is written at most once in a
// run; bytes that would break the line (a newline in a file's name) are
// written as '?'.
void OgletReport(LPCSTR text);

// Why the last LoadLibrary that failed did: the file it looked for, in full,
// then ": " and the reason in the system's words ("/home/ann/lib/ICONS.DLL:
// No such file or directory"). Writes it (cut to size, always
// ended) and returns its full length; 0 when no LoadLibrary has failed.
int OgletLastLoadError(LPSTR text, int size);

// ---------------------------------------------------------------------------
// The command line

// The program's usage, which a program started through the layer's entry
// point (its main, which then calls WinMain) defines: printed as it stands,
// to standard output, for -h and --help. The layer reads the options itself
// before anything else (none of them opens the display) and refuses one it
// does not know with a pointer to --help; the words are the program's. The
// first line is the synopsis, "Usage: " and the program's name.
extern const char OgletUsage[];
