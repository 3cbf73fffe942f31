// Writing settings files: every other byte kept, refused arguments, the file
// replaced whole (permissions, symbolic links, no leftovers).
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win.h"
#include "tests/unit/profile_test_util.h"

namespace {

using profile_test::exists;
using profile_test::read_bytes;
using profile_test::ScratchDir;
using profile_test::write_bytes;

const char* const kNoFile = "\x01(no file)";

struct EditCase {
  const char* name;
  std::string before;  // kNoFile: the file does not exist
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST(ProfileWrite, EditsKeepEveryOtherByte) {
  const EditCase cases[] = {
      {"value replaced where it stands", "; top\n[A]\nK = old value  \nL=2\n", "A", "K", "new",
       "; top\n[A]\nK = new\nL=2\n"},
      {"matched without case, spelling kept", "[oglet]\nLastEyes=Owl\n", "OGLET", "LASTEYES",
       "Classic", "[oglet]\nLastEyes=Classic\n"},
      {"first duplicate replaced", "[A]\nK=1\nK=2\n", "A", "K", "3", "[A]\nK=3\nK=2\n"},
      {"first duplicate section used", "[A]\nK=1\n[B]\n[A]\nK=2\n", "A", "K", "3",
       "[A]\nK=3\n[B]\n[A]\nK=2\n"},
      {"key added after the section's last key", "[A]\nK=1\n; about B\n\n[B]\nM=2\n", "A", "N", "5",
       "[A]\nK=1\nN=5\n; about B\n\n[B]\nM=2\n"},
      {"key added to an empty section", "[A]\n[B]\n", "A", "K", "1", "[A]\nK=1\n[B]\n"},
      {"section appended", "[A]\nK=1\n", "B", "M", "2", "[A]\nK=1\n\n[B]\nM=2\n"},
      {"section appended after a blank line", "[A]\nK=1\n\n", "B", "M", "2",
       "[A]\nK=1\n\n[B]\nM=2\n"},
      {"last line without newline", "[A]\nK=1", "A", "N", "2", "[A]\nK=1\nN=2\n"},
      {"replace on a last line without newline", "[A]\nK=1", "A", "K", "22", "[A]\nK=22"},
      {"CRLF file gets CRLF", "[A]\r\nK=1\r\n", "A", "N", "2", "[A]\r\nK=1\r\nN=2\r\n"},
      {"CRLF section appended", "[A]\r\nK=1\r\n", "B", "M", "2",
       "[A]\r\nK=1\r\n\r\n[B]\r\nM=2\r\n"},
      {"CRLF value replaced", "[A]\r\nK=1\r\n", "A", "K", "2", "[A]\r\nK=2\r\n"},
      {"file created", kNoFile, "OGLET", "LAST_X", "10", "[OGLET]\nLAST_X=10\n"},
      {"empty file", "", "A", "K", "1", "[A]\nK=1\n"},
      {"empty value", "[A]\nK=1\n", "A", "K", "", "[A]\nK=\n"},
      {"names written trimmed", "", " A ", " K ", "v", "[A]\nK=v\n"},
      {"null value deletes the key", "[A]\nK=1\nL=2\nk=3\n", "A", "K", nullptr, "[A]\nL=2\n"},
      {"null key deletes the section", "; c\n[A]\nK=1\n\n[B]\nM=2\n", "a", nullptr, nullptr,
       "; c\n[B]\nM=2\n"},
      {"deleting what is not there", "[A]\nK=1\n", "A", "Z", nullptr, "[A]\nK=1\n"},
      {"junk bytes around kept", std::string("\x01\xff\0junk\n[A]\nK=1\n\xfe\n", 18), "A", "K", "2",
       std::string("\x01\xff\0junk\n[A]\nK=2\n\xfe\n", 18)},
  };
  ScratchDir dir;
  int n = 0;
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file("case" + std::to_string(n++) + ".ini");
    if (c.before != kNoFile) write_bytes(path, c.before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, path.c_str()));
    EXPECT_EQ(read_bytes(path), c.after);
  }
}

TEST(ProfileWrite, RefusesWhatWouldCorruptTheFile) {
  struct Bad {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"a]b", "K", "v"}, {"a\nb", "K", "v"}, {"a\rb", "K", "v"}, {nullptr, "K", "v"},
      {"A", "a=b", "v"}, {"A", "[x", "v"},   {"A", " ;x", "v"},  {"A", "", "v"},
      {"A", "  ", "v"},  {"A", "k\nx", "v"}, {"A", "K", "x\ny"}, {"A", "K", "x\r"},
      {"A", "K\r", "v"},
  };
  ScratchDir dir;
  std::string path = dir.file("r.ini");
  const std::string before = "[A]\nK=1\n";
  write_bytes(path, before);
  for (const Bad& c : cases) {
    SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + "/" + c.key + "/" + c.value);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, path.c_str()));
    EXPECT_EQ(read_bytes(path), before);
  }
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"r.ini"}));
}

TEST(ProfileWrite, ReadsSeeEachWrite) {
  ScratchDir dir;
  std::string path = dir.file("OGLET.INI");
  char buffer[32];
  for (int i = 0; i < 20; ++i) {
    std::string v = std::to_string(i * 7);
    ASSERT_TRUE(WritePrivateProfileString("OGLET", "LAST_X", v.c_str(), path.c_str()));
    GetPrivateProfileString("OGLET", "LAST_X", "", buffer, 32, path.c_str());
    ASSERT_EQ(std::string(buffer), v);
    ASSERT_EQ(GetPrivateProfileInt("OGLET", "LAST_X", -1, path.c_str()), UINT(i * 7));
  }
  // Only the file and its lock file remain; no temporary file is left.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"OGLET.INI", "OGLET.INI.lock"}));
}

TEST(ProfileWrite, PermissionBitsSurvive) {
  ScratchDir dir;
  for (mode_t mode : {0600, 0640, 0664, 0604}) {
    SCOPED_TRACE(mode);
    std::string path = dir.file("p" + std::to_string(mode) + ".ini");
    write_bytes(path, "[A]\nK=1\n");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(WritePrivateProfileString("A", "K", "2", path.c_str()));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(read_bytes(path), "[A]\nK=2\n");
  }
  // A read-only file is left alone, except by the superuser, for whom
  // nothing is read-only.
  std::string frozen = dir.file("frozen.ini");
  write_bytes(frozen, "[A]\nK=1\n");
  ASSERT_EQ(chmod(frozen.c_str(), 0444), 0);
  bool root = geteuid() == 0;
  EXPECT_EQ(WritePrivateProfileString("A", "K", "2", frozen.c_str()), root ? TRUE : FALSE);
  EXPECT_EQ(read_bytes(frozen), root ? "[A]\nK=2\n" : "[A]\nK=1\n");

  // A new file gets the usual bits less the umask.
  mode_t old = umask(027);
  std::string fresh = dir.file("fresh.ini");
  EXPECT_TRUE(WritePrivateProfileString("A", "K", "1", fresh.c_str()));
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProfileWrite, SymbolicLinkIsWrittenThrough) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("app").c_str(), 0755), 0);
  std::string target = dir.file("real/settings.ini");
  std::string link = dir.file("app/OGLET.INI");
  write_bytes(target, "[A]\nK=1\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  // A relative link through a second link.
  ASSERT_EQ(symlink("../real/settings.ini", dir.file("app/hop").c_str()), 0);
  ASSERT_EQ(symlink("hop", link.c_str()), 0);

  ASSERT_TRUE(WritePrivateProfileString("A", "K", "2", link.c_str()));
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_bytes(target), "[A]\nK=2\n");
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  char buffer[8];
  GetPrivateProfileString("A", "K", "", buffer, 8, link.c_str());
  EXPECT_STREQ(buffer, "2");

  // A link whose target does not exist yet creates the target.
  std::string dangling = dir.file("app/new.ini");
  ASSERT_EQ(symlink("../real/new.ini", dangling.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileString("A", "K", "3", dangling.c_str()));
  EXPECT_EQ(read_bytes(dir.file("real/new.ini")), "[A]\nK=3\n");

  // A loop of links is refused.
  ASSERT_EQ(symlink("loop2", dir.file("app/loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", dir.file("app/loop2").c_str()), 0);
  EXPECT_FALSE(WritePrivateProfileString("A", "K", "3", dir.file("app/loop1").c_str()));
}

// A write that cannot complete returns FALSE and leaves the old file whole.
TEST(ProfileWrite, FailureLeavesTheOldFile) {
  ScratchDir dir;
  // No such directory.
  EXPECT_FALSE(WritePrivateProfileString("A", "K", "1", dir.file("none/x.ini").c_str()));
  // More than is ever read: writing it back would cut it short.
  std::string big = dir.file("big.ini");
  write_bytes(big, "[A]\nK=1\n");
  ASSERT_EQ(truncate(big.c_str(), off_t(17) << 20), 0);
  EXPECT_FALSE(WritePrivateProfileString("A", "K", "2", big.c_str()));
  struct stat st;
  ASSERT_EQ(stat(big.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, off_t(17) << 20);
  EXPECT_EQ(read_bytes(big).substr(0, 8), "[A]\nK=1\n");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"big.ini", "big.ini.lock"}));

  // A directory that takes no new file (for anyone but the superuser): the
  // temporary file cannot be made, and the old file stays.
  if (geteuid() != 0) {
    ASSERT_EQ(mkdir(dir.file("locked").c_str(), 0755), 0);
    std::string kept = dir.file("locked/x.ini");
    write_bytes(kept, "[A]\nK=1\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "K", "2", kept.c_str()));  // makes the lock file
    ASSERT_EQ(chmod(dir.file("locked").c_str(), 0555), 0);
    EXPECT_FALSE(WritePrivateProfileString("A", "K", "3", kept.c_str()));
    EXPECT_EQ(read_bytes(kept), "[A]\nK=2\n");
    chmod(dir.file("locked").c_str(), 0755);
  }
}

}  // namespace
