// profile_write.h: writes held while the program handles a message.
//
// A program often saves one thing in two calls (a place as its x and its y,
// a choice and an option that goes with it). Writes made while a window
// procedure runs are therefore held in this process and committed together,
// one locked atomic replace per file, when the message's handling is over:
// when DispatchMessage's call returns, when the program next asks for a
// message (a nested modal loop does, so a dialog's writes land as it runs),
// when the outermost procedure call made from outside any loop returns
// (WM_CREATE inside CreateWindow), at an explicit flush (all arguments but
// the file null) and when the program ends. Reads in this process see held
// writes at once; other processes see the file before or after, never
// between. Writes made outside any procedure are committed before the call
// returns, as always.
#pragma once

#include <memory>

#include "platform/kernel/profile_parse.h"

namespace profile {

// Marks a window procedure's run: writes are held while one exists, and the
// last one to go commits them.
class WriteHold {
 public:
  WriteHold();
  ~WriteHold();
  WriteHold(const WriteHold&) = delete;
  WriteHold& operator=(const WriteHold&) = delete;
};

// Commits every held write, file by file in the order first written. A file
// whose commit fails keeps what it had, its held writes are dropped (reads
// then see the file again) and one line on standard error says why: the
// calls that made them returned TRUE long ago, after every check that can be
// made at the time of the call (arguments, a read-only or missing file, a
// missing folder) had passed.
void commit_held_writes();

// What reads of file see: the file's parsed copy with this process's held
// writes applied, or null when there is neither file nor held write.
std::shared_ptr<const Document> document_for_read(const char* file);

}  // namespace profile
