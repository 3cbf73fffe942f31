// Reading settings files: lookups, defaults, sizes, integers, enumeration and
// the kept copy following changes to the file.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/win.h"
#include "tests/unit/profile_test_util.h"

namespace {

using profile_test::ScratchDir;
using profile_test::write_bytes;

// Runs the profile read calls on small files written into a fresh scratch directory, and checks
// the returned text, its length and the buffer bytes the call must not touch. The table tests give
// each lookup its own file or key, so a failing row points at one rule. The later tests cover
// buffers with no room, lists of names, a file that changes between reads, and null arguments.
// Files change here only through plain file operations, so whatever a read keeps from an earlier
// call has to notice the change by itself.
struct ReadCase {
  const char* name;
  std::string content;  // empty: no file at all
  const char* section;
  const char* key;
  const char* deflt;
  // Passed on as the buffer size. It must stay below 64, the real buffer's length, because the
  // byte at this index is checked afterwards.
  int size;
  std::string expected;
};

TEST(ProfileRead, TableOfLookups) {
  const std::string base = "[OGLET]\nTIMER_RATE=150\nLASTEYES=Owl\n";
  // Some rows need a second look. In "only A-Z folds" the X and x would match, but bytes C4 and E4
  // do not, so the default comes back. In "first duplicate section wins" L stands only under the
  // second [a], which is not searched, so the answer is "d". The NUL row gives its length, 12,
  // because a plain literal would end at the NUL.
  const ReadCase cases[] = {
      {"plain", base, "OGLET", "TIMER_RATE", "x", 30, "150"},
      {"names fold A-Z", base, "oglet", "timer_rate", "x", 30, "150"},
      {"mixed case both sides", "[OgLeT]\nLastEyes=Owl\n", "OGLET", "lASTeYES", "x", 30, "Owl"},
      {"only A-Z folds", "[\xC4X]\nK=1\n", "\xE4x", "K", "d", 30, "d"},
      {"blanks around names and values", "  [ OGLET ]  \n \t KEY \t=  some value \t\n", "OGLET",
       " KEY ", "x", 30, "some value"},
      {"double quotes dropped", "[A]\nK=\" padded \"\n", "A", "K", "x", 30, " padded "},
      {"single quotes dropped", "[A]\nK='q'\n", "A", "K", "x", 30, "q"},
      {"only one pair dropped", "[A]\nK=\"\"x\"\"\n", "A", "K", "x", 30, "\"x\""},
      {"unmatched quotes kept", "[A]\nK=\"x'\n", "A", "K", "x", 30, "\"x'"},
      {"a lone quote kept", "[A]\nK=\"\n", "A", "K", "x", 30, "\""},
      {"comment line is no key", "[A]\n;K=1\n", "A", ";K", "d", 30, "d"},
      {"comment is no header", "[A]\n; [B]\nK=1\n", "A", "K", "d", 30, "1"},
      {"CRLF", "[A]\r\nK=v\r\nL=w\r\n", "A", "L", "d", 30, "w"},
      {"first duplicate key wins", "[A]\nK=1\nK=2\n", "A", "k", "d", 30, "1"},
      {"first duplicate section wins", "[A]\nK=1\n[B]\n[a]\nK=2\nL=3\n", "A", "L", "d", 30, "d"},
      {"missing key", base, "OGLET", "NOPE", "DEFAULT", 30, "DEFAULT"},
      {"missing section", base, "NOPE", "TIMER_RATE", "DEFAULT", 30, "DEFAULT"},
      {"missing file", "", "OGLET", "TIMER_RATE", "DEFAULT", 30, "DEFAULT"},
      {"default loses trailing blanks", base, "OGLET", "NOPE", "dflt \t ", 30, "dflt"},
      {"default keeps leading blanks", base, "OGLET", "NOPE", "  d", 30, "  d"},
      {"null default", base, "OGLET", "NOPE", nullptr, 30, ""},
      {"value cut to size - 1", "[A]\nK=abcdef\n", "A", "K", "x", 4, "abc"},
      {"default cut to size - 1", base, "A", "K", "abcdef", 3, "ab"},
      {"size 1", "[A]\nK=abcdef\n", "A", "K", "x", 1, ""},
      {"no final newline", "[A]\nK=last", "A", "K", "d", 30, "last"},
      {"key before any section", "K=0\n[A]\nL=1\n", "A", "K", "d", 30, "d"},
      {"line without '='", "[A]\nK\nL=1\n", "A", "K", "d", 30, "d"},
      {"first '=' splits", "[A]\nK=a=b\n", "A", "K", "d", 30, "a=b"},
      {"empty value", "[A]\nK=\n", "A", "K", "d", 30, ""},
      {"header without ']'", "[A\nK=1\n", "A", "K", "d", 30, "1"},
      {"NUL ends a value", std::string("[A]\nK=ab\0cd\n", 12), "A", "K", "d", 30, "ab"},
      {"29 characters survive size 30", "[A]\nK=abcdefghijklmnopqrstuvwxyz123\n", "A", "K", "d", 30,
       "abcdefghijklmnopqrstuvwxyz123"},
  };
  ScratchDir dir;
  int n = 0;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file per case, so no case sees another's kept copy.
    std::string path = dir.file("case" + std::to_string(n++) + ".ini");
    // The "missing file" row has empty content, so its path is never created. A file of zero bytes
    // therefore cannot be expressed in this table.
    if (!c.content.empty()) write_bytes(path, c.content);
    char buffer[64];
    // The filler makes a stray write visible in the check of the byte just past the size.
    memset(buffer, '#', sizeof buffer);
    int got = GetPrivateProfileString(c.section, c.key, c.deflt, buffer, c.size, path.c_str());
    EXPECT_EQ(std::string(buffer), c.expected);
    // The result counts the characters copied without the closing NUL: "abcdef" cut to size 4
    // gives "abc" and 3.
    EXPECT_EQ(got, int(c.expected.size()));
    // With size 30 the call may use indexes 0 to 29, terminator included, so index 30 must still
    // hold the filler.
    EXPECT_EQ(buffer[c.size], '#') << "wrote past size";
  }
}

TEST(ProfileRead, NoRoomCopiesNothing) {
  ScratchDir dir;
  std::string path = dir.file("a.ini");
  write_bytes(path, "[A]\nK=1\n");
  // With no room even for a terminator the buffer must stay unwritten, so a caller cannot count on
  // finding an empty string in it.
  for (int size : {0, -1, -100}) {
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(GetPrivateProfileString("A", "K", "d", buffer, size, path.c_str()), 0);
    EXPECT_EQ(buffer[0], '#');
  }
  EXPECT_EQ(GetPrivateProfileString("A", "K", "d", nullptr, 10, path.c_str()), 0);
}

TEST(ProfileRead, Integers) {
  struct IntCase {
    const char* value;  // null: key missing
    int deflt;
    // The call returns unsigned, so negative values and negative defaults come back wrapped: -3
    // reads as 4294967293.
    UINT expected;
  } cases[] = {
      {"150", 7, 150},     {"  \t42", 7, 42},
      {"+7", 0, 7},        {"-3", 0, UINT(-3)},
      {"12abc", 0, 12},    {"abc", 9, 0},
      {"", 9, 9},          {"-", 9, 0},           // empty: the default
      {"70000", 0, 70000}, {"4294967297", 0, 1},  // wraps at 32 bits
      {"\"42\"", 0, 42},                          // quotes go before the number is read
      {"0x10", 0, 0},                             // decimal only
      {nullptr, 10, 10},   {nullptr, -5, UINT(-5)},
  };
  ScratchDir dir;
  std::string content = "[S]\n";
  // Keys are numbered by row, and a null row writes no line but still uses up its number, so each
  // lookup below finds its own row's value.
  for (size_t i = 0; i < std::size(cases); ++i)
    if (cases[i].value) content += "K" + std::to_string(i) + "=" + cases[i].value + "\n";
  std::string path = dir.file("i.ini");
  write_bytes(path, content);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].value ? cases[i].value : "(missing)");
    // The lower-case key and section differ from what was written, so these lookups also depend on
    // names matching without case.
    std::string key = "k" + std::to_string(i);
    EXPECT_EQ(GetPrivateProfileInt("s", key.c_str(), cases[i].deflt, path.c_str()),
              cases[i].expected);
  }
  EXPECT_EQ(GetPrivateProfileInt("S", "K0", 3, dir.file("none.ini").c_str()), 3u);
}

// Section or key null lists names, each NUL-terminated, with one more NUL.
TEST(ProfileRead, Enumeration) {
  ScratchDir dir;
  std::string path = dir.file("e.ini");
  write_bytes(path, "[One]\nA=1\nb=2\na=3\n[Two]\n[one]\nC=4\n");
  char buffer[64];

  // [one] folds into [One] and is not listed again. "One" and "Two" with their NULs make 8, the
  // returned count, and the list's closing NUL sits at index 8.
  int n = GetPrivateProfileString(nullptr, nullptr, "d", buffer, 64, path.c_str());
  EXPECT_EQ(std::string(buffer, size_t(n) + 1), std::string("One\0Two\0\0", 9));
  EXPECT_EQ(buffer[n], '\0');

  // Only the first [One] is listed: its second "a" repeats A, and C belongs to the later [one].
  n = GetPrivateProfileString("ONE", nullptr, "d", buffer, 64, path.c_str());
  EXPECT_EQ(std::string(buffer, size_t(n) + 1), std::string("A\0b\0\0", 5));

  // Too small: the last name that starts is cut, two NULs follow, size - 2.
  memset(buffer, '#', sizeof buffer);
  // Size 7 leaves 5 bytes for names, "One", its NUL and "T", and the two closing NULs fill indexes
  // 5 and 6.
  n = GetPrivateProfileString(nullptr, nullptr, "d", buffer, 7, path.c_str());
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::string(buffer, 7), std::string("One\0T\0\0", 7));
  EXPECT_EQ(buffer[7], '#');

  // Nothing to list: an empty list.
  memset(buffer, '#', sizeof buffer);
  // The default "d" is not used for an empty list; the buffer gets two NULs instead.
  n = GetPrivateProfileString("Nope", nullptr, "d", buffer, 64, path.c_str());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');
}

// The kept copy must follow every change of the file, including a
// replacement of the same size and modification time.
TEST(ProfileRead, KeptCopyFollowsTheFile) {
  ScratchDir dir;
  std::string path = dir.file("c.ini");
  char buffer[16];
  write_bytes(path, "[A]\nK=one\n");
  // This first read matters: it gives the call a copy that can go stale.
  GetPrivateProfileString("A", "K", "d", buffer, 16, path.c_str());
  EXPECT_STREQ(buffer, "one");

  // Same size, replaced by rename, modification time set back to the old.
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  std::string other = dir.file("c.new");
  write_bytes(other, "[A]\nK=two\n");
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  // The times are set before the rename, so the new file arrives already looking as old as the one
  // it replaces. Both files exist at once until then, so they have different inode numbers.
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
  ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
  GetPrivateProfileString("A", "K", "d", buffer, 16, path.c_str());
  EXPECT_STREQ(buffer, "two");

  // Rewritten in place at once, same size: the times may not have moved.
  for (const char* v : {"owt", "tow", "two"}) {
    // Truncating and rewriting keeps the same inode, and each text is again 10 bytes, so neither
    // tells the versions apart.
    write_bytes(path, std::string("[A]\nK=") + v + "\n");
    GetPrivateProfileString("A", "K", "d", buffer, 16, path.c_str());
    EXPECT_STREQ(buffer, v);
  }

  // Rewritten in place with a different length.
  write_bytes(path, "[A]\nK=three\n");
  GetPrivateProfileString("A", "K", "d", buffer, 16, path.c_str());
  EXPECT_STREQ(buffer, "three");

  // With the file gone the default must come back, not the "three" read just before.
  ASSERT_EQ(unlink(path.c_str()), 0);
  GetPrivateProfileString("A", "K", "gone", buffer, 16, path.c_str());
  EXPECT_STREQ(buffer, "gone");
}

TEST(ProfileRead, NullNamesGiveDefaults) {
  char buffer[8];
  EXPECT_EQ(GetPrivateProfileString("A", "K", "dflt", buffer, 8, nullptr), 4);
  EXPECT_STREQ(buffer, "dflt");
  // A null name asks for a list only in the string call; the integer call has nothing to list and
  // returns its default.
  EXPECT_EQ(GetPrivateProfileInt(nullptr, "K", 5, "x.ini"), 5u);
  EXPECT_EQ(GetPrivateProfileInt("A", nullptr, 5, "x.ini"), 5u);
}

}  // namespace
