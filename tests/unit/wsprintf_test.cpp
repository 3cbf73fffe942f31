// wsprintf: the conversions the program and its users rely on, padding, and
// the 1024-byte output limit.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "platform/win.h"

namespace {

// Checks the text and the count that wsprintf returns, first over a table of small conversions and
// then with output far too long for its limit. Both tests fill the buffer with '#' before
// formatting, so a missing terminator or a byte written too far shows up as a mismatch.
struct FormatCase {
  const char* expected;
  // Each call passes its own number and types of arguments, so a lambda wraps it and hands back
  // wsprintf's count.
  std::function<int(char*)> format;
};

TEST(Wsprintf, Conversions) {
  const FormatCase cases[] = {
      {"EYESNAME12", [](char* b) { return wsprintf(b, "EYESNAME%d", 12); }},
      {"-3", [](char* b) { return wsprintf(b, "%d", -3); }},
      {"32767", [](char* b) { return wsprintf(b, "%i", 32767); }},
      {"-2147483648", [](char* b) { return wsprintf(b, "%d", INT_MIN); }},
      {"   42|42   |", [](char* b) { return wsprintf(b, "%5d|%-5d|", 42, 42); }},
      {"-0042", [](char* b) { return wsprintf(b, "%05d", -42); }},
      {"-42  ", [](char* b) { return wsprintf(b, "%-05d", -42); }},
      {"4294967295", [](char* b) { return wsprintf(b, "%u", -1); }},
      {"ff FF 000a", [](char* b) { return wsprintf(b, "%x %X %04x", 255, 255, 10); }},
      {"70000 4000000000 deadbeef",
       [](char* b) { return wsprintf(b, "%ld %lu %lx", LONG(70000), 4000000000u, 0xDEADBEEFu); }},
      {"abc|   abc|abc   |",
       [](char* b) { return wsprintf(b, "%s|%6s|%-6s|", "abc", "abc", "abc"); }},
      {"A B", [](char* b) { return wsprintf(b, "%c %c", 'A', 'B'); }},
      {"100%", [](char* b) { return wsprintf(b, "%d%%", 100); }},
      {"(null)", [](char* b) { return wsprintf(b, "%s", static_cast<const char*>(nullptr)); }},
      {"%q and %", [](char* b) { return wsprintf(b, "%q and %"); }},
      {"", [](char* b) { return wsprintf(b, ""); }},
  };
  for (const FormatCase& c : cases) {
    // All cases share the assertions below, so the trace tells which one failed.
    SCOPED_TRACE(c.expected);
    char buffer[64];
    memset(buffer, '#', sizeof buffer);
    int n = c.format(buffer);
    EXPECT_STREQ(buffer, c.expected);
    // The count leaves out the terminator: "EYESNAME12" gives 10, and the empty format 0.
    EXPECT_EQ(n, int(strlen(c.expected)));
  }
}

TEST(Wsprintf, OutputStopsAt1024Bytes) {
  std::string longer(5000, 'x');
  std::string buffer(2048, '#');
  // 1023 characters and the terminator make 1024 bytes; the 5000 x's use them up before "tail".
  EXPECT_EQ(wsprintf(buffer.data(), "%s%s", longer.c_str(), "tail"), 1023);
  EXPECT_EQ(buffer[1023], '\0');
  // Index 1024 is the first byte past the limit.
  EXPECT_EQ(buffer[1024], '#');
  // A huge width is no way past the limit either.
  EXPECT_EQ(wsprintf(buffer.data(), "%99999999999d", 1), 1023);
  EXPECT_EQ(buffer[1024], '#');
}

}  // namespace
