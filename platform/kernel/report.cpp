// report.cpp: the lines of report.h, each written once.
#include "platform/kernel/report.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/kernel/instance.h"
#include "platform/oglet_ext.h"

namespace kernel {

namespace {

// Built on the first call, so a report made while other statics are still being constructed finds
// a working set.
std::set<std::string>& written() {
  static std::set<std::string> lines;
  return lines;
}

}  // namespace

void report_once(const std::string& text) {
  // The set holds the raw text, before the name is added and bytes are replaced, so two texts that
  // differ only in a control byte both print.
  if (!written().insert(text).second) return;
  std::string line = program_name() + ": " + text;
  for (char& c : line) {
    // Without the cast, a signed char would make UTF-8 bytes negative, hence below 0x20, and turn
    // them into '?'.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void report_write_failure(const std::string& file, const std::string& why) {
  report_once("cannot save settings to " + absolute_path(file) + ": " + why);
}

void report_write_failure(const std::string& file, int error) {
  report_write_failure(file, std::string(std::strerror(error)));
}

void forget_reports() { written().clear(); }

}  // namespace kernel

void OgletReport(LPCSTR text) {
  if (text != nullptr && *text != '\0') kernel::report_once(text);
}
