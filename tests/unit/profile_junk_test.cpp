// Settings files that are not settings files: binary junk, huge lines, huge
// files, and directories, FIFOs and devices in place of the file. Each gives
// defaults promptly and is never harmed by a write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>

#include "platform/win.h"
#include "tests/unit/profile_test_util.h"

namespace {

using profile_test::read_bytes;
using profile_test::ScratchDir;
using profile_test::write_bytes;

TEST(ProfileJunk, BinaryBytesReadAndKeep) {
  ScratchDir dir;
  std::string path = dir.file("junk.ini");
  std::mt19937 random(7);
  std::string junk(256 * 1024, '\0');
  for (char& c : junk) c = char(random());
  // NUL-heavy, with brackets, '=' and line breaks sprinkled in by chance.
  for (size_t i = 0; i < junk.size(); i += 3) junk[i] = '\0';
  write_bytes(path, junk);

  char buffer[32];
  EXPECT_EQ(GetPrivateProfileString("OGLET", "LASTEYES", "DEFAULT", buffer, 32, path.c_str()), 7);
  EXPECT_STREQ(buffer, "DEFAULT");
  EXPECT_EQ(GetPrivateProfileInt("OGLET", "TIMER_RATE", 150, path.c_str()), 150u);
  char list[4096];
  GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, path.c_str());

  // A write keeps the junk as it was and adds its section after it.
  ASSERT_TRUE(WritePrivateProfileString("OGLET", "LAST_X", "10", path.c_str()));
  std::string after = read_bytes(path);
  EXPECT_EQ(after.substr(0, junk.size()), junk);
  EXPECT_EQ(GetPrivateProfileInt("OGLET", "LAST_X", 0, path.c_str()), 10u);
}

TEST(ProfileJunk, LineOfSeveralMegabytes) {
  ScratchDir dir;
  std::string path = dir.file("long.ini");
  std::string huge(5 << 20, 'x');
  write_bytes(path, "[A]\nK=" + huge + "\nL=1\n[" + huge + "\n[B]\nM=2");
  char buffer[30];
  EXPECT_EQ(GetPrivateProfileString("A", "K", "", buffer, 30, path.c_str()), 29);
  EXPECT_EQ(std::string(buffer), huge.substr(0, 29));
  EXPECT_EQ(GetPrivateProfileInt("A", "L", 0, path.c_str()), 1u);
  EXPECT_EQ(GetPrivateProfileInt("B", "M", 0, path.c_str()), 2u);
}

// Only the first 16 MiB of a file are read; a sparse 300 MB file costs no
// more than that.
TEST(ProfileJunk, HugeFileReadsItsHead) {
  ScratchDir dir;
  std::string path = dir.file("huge.ini");
  write_bytes(path, "[A]\nK=1\n");
  int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const off_t far = off_t(200) << 20;
  ASSERT_EQ(pwrite(fd, "\n[A]\nFAR=2\n", 11, far), 11);
  ASSERT_EQ(ftruncate(fd, off_t(300) << 20), 0);
  close(fd);
  EXPECT_EQ(GetPrivateProfileInt("A", "K", 0, path.c_str()), 1u);
  EXPECT_EQ(GetPrivateProfileInt("A", "FAR", 9, path.c_str()), 9u);
  EXPECT_FALSE(WritePrivateProfileString("A", "K", "3", path.c_str()));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, off_t(300) << 20);
}

// Neither a read nor a write may block on, or change, what is not a file.
TEST(ProfileJunk, NotARegularFile) {
  ScratchDir dir;
  std::string fifo = dir.file("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::string directory = dir.file("dir.ini");
  ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
  std::string via_link = dir.file("link.ini");
  ASSERT_EQ(symlink("/dev/zero", via_link.c_str()), 0);

  for (const std::string& path :
       {fifo, directory, std::string("/dev/zero"), std::string("/dev/null"), via_link}) {
    SCOPED_TRACE(path);
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("A", "K", "dflt", buffer, 16, path.c_str()), 4);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(GetPrivateProfileInt("A", "K", 42, path.c_str()), 42u);
    EXPECT_FALSE(WritePrivateProfileString("A", "K", "1", path.c_str()));
  }
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(profile_test::exists("/dev/zero.lock"));
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"fifo.ini", "dir.ini", "link.ini"}));
}

}  // namespace
