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
// Starting and ending a program that has its own main

// Opens the display and readies the layer for a program whose entry point is
// its own main rather than WinMain; from then on SIGTERM, SIGINT and SIGHUP
// close the program's windows as the user would. FALSE when the display
// cannot be opened; error then holds one line that says why (cut to size,
// always ended).
BOOL OgletStartProgram(LPSTR error, int size);
// Releases what the layer holds, once the program's loop has ended.
void OgletEndProgram(void);
// How many times a call of the layer has failed for want of memory in this
// run: a program that sees it change knows why a call failed, and can say
// so.
DWORD OgletOutOfMemoryCount(void);

// ---------------------------------------------------------------------------
// Names on the display

// Posted to a top-level window when another program sends a command to a
// name the window holds (OgletClaimName): wParam is the command. The number
// lies in the system's range, where no program message is.
#define OGLET_WM_PEER_COMMAND 0x03F0

// Gives the display-wide name to a top-level window of this program, so
// another program can find it and send it commands; freed when the window is
// destroyed. FALSE when another window holds the name already, or the window
// is not a visible-or-hidden top-level window of this program.
BOOL OgletClaimName(HWND window, LPCSTR name);
// Sends a command to the window that holds the name, which receives it as
// OGLET_WM_PEER_COMMAND. FALSE when no window holds it.
BOOL OgletSendToName(LPCSTR name, DWORD command);

// ---------------------------------------------------------------------------
// Windows

// Brings a shown top-level window above every other window on the display
// and gives it the keyboard focus, whatever the layer believes of its
// stacking: other programs may have covered it since.
void OgletBringForward(HWND window);

// ---------------------------------------------------------------------------
// The primary selection

// Offers the text (UTF-8) as the display's primary selection: on X11 the
// text last selected, which a middle click pastes in another program. It
// stays offered until another program selects something or this program
// ends. A null or empty text gives it up, if this program still offers it.
// FALSE when the window is none of this program's or the display refused.
// The real interface has no such selection: there the call does nothing and
// answers TRUE.
BOOL OgletSetPrimaryText(HWND window, LPCSTR utf8);

// ---------------------------------------------------------------------------
// Files

// The file a name means, as LoadLibrary looks a module's file up: a
// relative name beside the program, every part of the path that names no
// file exactly matched in any letter case. A name that matches no file is
// still made into the path where it would be. Writes the path (cut to size,
// always ended) and returns its full length, or 0 for an empty name.
int OgletFindFile(LPCSTR name, LPSTR path, int size);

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
