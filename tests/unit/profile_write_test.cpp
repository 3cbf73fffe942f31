// Writing settings files: every other byte kept, refused arguments, the file
// replaced whole (permissions, symbolic links, no leftovers).
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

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
      {"last line ends in a lone CR", "[OGLET]\r\nLAST_X=100\r", "OGLET", "TOPMOST", "1",
       "[OGLET]\r\nLAST_X=100\r\nTOPMOST=1\r\n"},
      {"section after a lone CR", "[A]\nK=1\r", "B", "M", "2", "[A]\nK=1\r\n\n[B]\nM=2\n"},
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

// Everything the file says through the read calls: each section, each of
// its keys and the value that key reads.
std::map<std::string, std::map<std::string, std::string>> everything(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> all;
  std::vector<char> sections(1 << 16), keys(1 << 16);
  char value[256];
  GetPrivateProfileString(nullptr, nullptr, "", sections.data(), int(sections.size()),
                          path.c_str());
  for (const char* s = sections.data(); *s; s += strlen(s) + 1) {
    auto& section = all[s];
    GetPrivateProfileString(s, nullptr, "", keys.data(), int(keys.size()), path.c_str());
    for (const char* k = keys.data(); *k; k += strlen(k) + 1) {
      GetPrivateProfileString(s, k, "\x01(default)", value, sizeof value, path.c_str());
      section[k] = value;
    }
  }
  return all;
}

// A write changes only what it was asked to, whatever the file's line
// endings are and wherever they are: each file gets a new key in each of its
// sections and in a new one, and every section and key it had before reads
// as it did.
TEST(ProfileWrite, OtherKeysKeepTheirValuesWhateverTheLineEndings) {
  const std::pair<const char*, std::string> files[] = {
      {"LF", "[OGLET]\nLAST_X=100\n[Eyes]\nLIBRARY=OWL.DLL\n"},
      {"CRLF", "[OGLET]\r\nLAST_X=100\r\n[Eyes]\r\nLIBRARY=OWL.DLL\r\n"},
      {"lone CR at the end", "[OGLET]\r\nLAST_X=100\r\n[Eyes]\r\nLIBRARY=OWL.DLL\r"},
      {"two CRs at the end", "[OGLET]\nLAST_X=100\n[Eyes]\nLIBRARY=OWL.DLL\r\r"},
      {"no ending at the end", "[OGLET]\r\nLAST_X=100\r\n[Eyes]\r\nLIBRARY=OWL.DLL"},
      {"header last, with a lone CR", "[Main]\r\nA=1\r\n[Eyes\r"},
      {"header last, without ending", "[Main]\nA=1\n[Eyes"},
      {"blank line of a lone CR last", "[OGLET]\nLAST_X=100\n\r"},
      {"a mix", "[OGLET]\r\nLAST_X=100\n[Eyes]\r\n\nLIBRARY=OWL.DLL\r\nFLAGS=3\r"},
      {"lone CRs inside lines", "[OGLET]\rX=1\nLAST_X=1\r00\r\r\n[Eyes]\nLIBRARY=\rOWL\r"},
      {"lone CRs only", "[OGLET]\rLAST_X=100\r[Eyes]\rLIBRARY=OWL.DLL\r"},
      {"CR only", "\r"},
  };
  ScratchDir dir;
  int n = 0;
  for (const auto& [name, text] : files) {
    for (const char* section : {"OGLET", "Main", "Eyes", "New"}) {
      SCOPED_TRACE(std::string(name) + ", writing in " + section);
      std::string path = dir.file("f" + std::to_string(n++) + ".ini");
      write_bytes(path, text);
      auto before = everything(path);
      ASSERT_TRUE(WritePrivateProfileString(section, "TOPMOST", "1", path.c_str()));
      auto after = everything(path);
      ASSERT_EQ(after[section]["TOPMOST"], "1");
      after[section].erase("TOPMOST");
      if (after[section].empty() && !before.count(section)) after.erase(section);
      EXPECT_EQ(after, before) << "file now: " << testing::PrintToString(read_bytes(path));
    }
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
  // A new file gets the usual bits less the umask.
  mode_t old = umask(027);
  std::string fresh = dir.file("fresh.ini");
  EXPECT_TRUE(WritePrivateProfileString("A", "K", "1", fresh.c_str()));
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Who may change a settings file. A mode without any write bit keeps the
// file as it is for everyone, the superuser included; otherwise the usual
// permission checks decide. The plain user's rows run in a child that has
// given up the superuser's rights.
struct AccessCase {
  mode_t mode;
  bool owned_by_user;  // the file belongs to the plain user, not to root
  bool run_as_user;    // the write is made by the plain user, not by root
  bool written;
};

// Runs one write as the plain user (uid and gid of "nobody"): 1 for TRUE, 0
// for FALSE, -1 when the child could not become that user.
int write_as(uid_t uid, gid_t gid, const std::string& path) {
  pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(3);
    _exit(WritePrivateProfileString("A", "K", "2", path.c_str()) ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  int code = WEXITSTATUS(status);
  return code <= 1 ? code : -1;
}

TEST(ProfileWrite, ReadOnlyFileStaysWhoeverWrites) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to own files and change users";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const AccessCase cases[] = {
      {0644, false, false, true},  {0600, false, false, true},  {0200, false, false, true},
      {0444, false, false, false}, {0400, false, false, false}, {0000, false, false, false},
      {0644, true, false, true},   {0464, true, false, true},   {0446, true, false, true},
      {0444, true, false, false},  {0555, true, false, false},  {0644, true, true, true},
      {0444, true, true, false},   {0466, true, true, false},   {0644, false, true, false},
      {0666, false, true, true},   {0444, false, true, false},
  };
  ScratchDir dir;
  // Anyone may make files here, so only the file's own mode decides.
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  int n = 0;
  for (const AccessCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::oct << "mode 0" << c.mode << (c.owned_by_user ? " user's" : " root's")
                 << (c.run_as_user ? ", written by the user" : ", written by root"));
    std::string path = dir.file("s" + std::to_string(n++) + ".ini");
    write_bytes(path, "[A]\nK=1\n");
    if (c.owned_by_user) {
      ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    int result = c.run_as_user ? write_as(nobody->pw_uid, nobody->pw_gid, path)
                               : WritePrivateProfileString("A", "K", "2", path.c_str());
    ASSERT_NE(result, -1);
    EXPECT_EQ(result == 1, c.written);
    EXPECT_EQ(read_bytes(path), c.written ? "[A]\nK=2\n" : "[A]\nK=1\n");
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    // The owner stays, except where a plain user replaced a file of
    // someone else's that everyone may write (the new file is then theirs).
    if (!c.run_as_user || c.owned_by_user || !c.written) {
      EXPECT_EQ(after.st_uid, before.st_uid);
    }
    // A refused write leaves the very same file, not a copy of it.
    if (!c.written) {
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
  }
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
  // Refused before the lock is taken: no lock file is left beside it.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"big.ini"}));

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
