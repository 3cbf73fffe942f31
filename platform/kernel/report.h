// report.h: one line on standard error when something the user asked for
// cannot be done: a settings write that fails, a help viewer that cannot be
// started, a module the program falls back from. The desktop's session log
// keeps standard error, so that is where a user or a helper looks.
//
// A line says what failed, naming files in full, and why; it never carries
// the contents of a file. Each distinct line is written at most once in a
// run, so a cause that repeats (every drag's save to a read-only file) says
// so once.
#pragma once

#include <string>

namespace kernel {

// Writes the program's name (kernel::program_name), ": ", text and a newline, unless the same text
// was written before in this run. Bytes below 0x20 and 0x7F (a newline in a file's name among them)
// are written as '?', so the line stays one line.
void report_once(const std::string& text);

// A settings write to file that failed, and why: a phrase ("the file is
// read-only") or an errno value, given in the system's words. file is named
// in full (made absolute when it is not).
void report_write_failure(const std::string& file, const std::string& why);
void report_write_failure(const std::string& file, int error);

// Forgets which lines were written, for tests that run the program again in
// one process.
void forget_reports();

}  // namespace kernel
