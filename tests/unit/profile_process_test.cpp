// Several processes sharing one settings file: concurrent writers lose
// nothing, and a writer killed at any moment leaves the old or the new file.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/win.h"
#include "tests/unit/profile_test_util.h"

namespace {

using profile_test::read_bytes;
using profile_test::ScratchDir;
using profile_test::write_bytes;

// Every key of section S, as the file reads now.
std::map<std::string, std::string> read_all(const std::string& path) {
  std::map<std::string, std::string> out;
  std::string names(1 << 20, '\0');
  int n = GetPrivateProfileString("S", nullptr, "", names.data(), int(names.size()), path.c_str());
  for (size_t at = 0; at < size_t(n);) {
    std::string key = names.c_str() + at;
    at += key.size() + 1;
    char value[64];
    GetPrivateProfileString("S", key.c_str(), "", value, 64, path.c_str());
    out[key] = value;
  }
  return out;
}

TEST(ProfileProcesses, ConcurrentWritersLoseNothing) {
  ScratchDir dir(true);
  std::string path = dir.file("OGLET.INI");
  write_bytes(path, "; shared\n[S]\nFIRST=1\n");
  constexpr int kKeys = 2000;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      close(go[1]);
      char byte;
      // Both start together, when the parent closes the pipe.
      (void)!read(go[0], &byte, 1);
      bool all = true;
      for (int i = 0; i < kKeys; ++i) {
        std::string key = "P" + std::to_string(c) + "_" + std::to_string(i);
        all =
            WritePrivateProfileString("S", key.c_str(), std::to_string(i).c_str(), path.c_str()) &&
            all;
      }
      _exit(all ? 0 : 1);
    }
  }
  close(go[0]);
  close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<std::string, std::string> got = read_all(path);
  EXPECT_EQ(got.size(), size_t(2 * kKeys + 1));
  int missing = 0;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kKeys; ++i) {
      auto it = got.find("P" + std::to_string(c) + "_" + std::to_string(i));
      if (it == got.end() || it->second != std::to_string(i)) ++missing;
    }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(read_bytes(path).substr(0, 21), "; shared\n[S]\nFIRST=1\n");
}

// Each round a child sets one key and is killed at a random moment, often in
// the middle of the write. Afterwards the file reads exactly as before the
// write or exactly as after it, never as anything else.
TEST(ProfileProcesses, KilledWriterLeavesOldOrNew) {
  ScratchDir dir;
  std::string path = dir.file("OGLET.INI");
  // Keys of one width, so the file's bytes after a write are easy to tell.
  constexpr int kKeys = 3000;
  auto line = [](int i, const std::string& value) {
    return "K" + std::to_string(10000 + i) + "=" + value + "\n";
  };
  std::vector<std::string> values(kKeys);
  auto content = [&] {
    std::string text = "; shared by every copy\r\n[S]\n";
    for (int i = 0; i < kKeys; ++i) text += line(i, values[size_t(i)]);
    return text;
  };
  for (int i = 0; i < kKeys; ++i) values[size_t(i)] = "initial-value-" + std::to_string(i);
  write_bytes(path, content());

  auto write_in_child = [&](int i, const std::string& value) {
    pid_t child = fork();
    if (child == 0) {
      std::string key = "K" + std::to_string(10000 + i);
      WritePrivateProfileString("S", key.c_str(), value.c_str(), path.c_str());
      _exit(0);
    }
    return child;
  };
  // How long one whole write takes here, from fork to exit (the middle of
  // five, as flushes to disk vary); the kills are spread over one and a half
  // times that.
  std::vector<useconds_t> takes;
  for (int i = 0; i < 5; ++i) {
    auto start = std::chrono::steady_clock::now();
    values[0] = "calibration-" + std::to_string(i);
    pid_t child = write_in_child(0, values[0]);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    takes.push_back(useconds_t(took.count()));
  }
  std::sort(takes.begin(), takes.end());
  const useconds_t whole = takes[2];
  ASSERT_EQ(read_bytes(path), content());
  const useconds_t spread = whole + whole / 2 + 1;

  std::mt19937 random(12345);
  int saw_old = 0, saw_new = 0;
  for (int round = 0; round < 200; ++round) {
    int i = int(random() % kKeys);
    std::string value = "round-" + std::to_string(round);
    pid_t child = write_in_child(i, value);
    ASSERT_GT(child, 0);
    usleep(random() % spread);
    kill(child, SIGKILL);
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    std::string now = read_bytes(path);
    std::string before = content();
    std::string old_value = values[size_t(i)];
    values[size_t(i)] = value;
    if (now == content()) {
      ++saw_new;
    } else {
      values[size_t(i)] = old_value;
      ASSERT_EQ(now, before) << "round " << round
                             << ": the file is neither the old nor the new content";
      ++saw_old;
    }
  }
  // Both outcomes occur, so the kills did land before and after the rename.
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
  // What the file holds reads as such, and the next write clears what killed
  // writers left behind.
  std::map<std::string, std::string> got = read_all(path);
  EXPECT_EQ(got.size(), size_t(kKeys));
  EXPECT_EQ(got["K10007"], values[7]);
  ASSERT_TRUE(WritePrivateProfileString("S", "K10000", "last", path.c_str()));
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"OGLET.INI", "OGLET.INI.lock"}));
}

}  // namespace

// A copy stopped while it holds the lock must not hang the others: their
// writes give up, report failure and leave the file as it was.
TEST(ProfileProcesses, StuckLockHolderMakesWritesFailNotHang) {
  ScratchDir dir;
  const std::string path = dir.file("OGLET.INI");
  write_bytes(path, "[OGLET]\nLAST_X=5\n");
  int holder = open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  EXPECT_EQ(WritePrivateProfileString("OGLET", "LAST_X", "99", path.c_str()), FALSE);
  EXPECT_EQ(read_bytes(path), "[OGLET]\nLAST_X=5\n");
  close(holder);
  EXPECT_EQ(WritePrivateProfileString("OGLET", "LAST_X", "99", path.c_str()), TRUE);
  EXPECT_EQ(GetPrivateProfileInt("OGLET", "LAST_X", 0, path.c_str()), 99u);
}
