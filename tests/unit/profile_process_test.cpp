// Several processes sharing one settings file: concurrent writers lose
// nothing, and a writer killed at any moment leaves the old or the new file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>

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
  ScratchDir dir;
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
  // Large enough that a write takes a while to reach the disk.
  std::map<std::string, std::string> model;
  std::string content = "[S]\n";
  for (int i = 0; i < 3000; ++i) {
    std::string key = "K" + std::to_string(i);
    model[key] = "initial-value-" + std::to_string(i);
    content += key + "=" + model[key] + "\n";
  }
  write_bytes(path, content);

  std::mt19937 random(12345);
  int saw_old = 0, saw_new = 0;
  for (int round = 0; round < 150; ++round) {
    std::string key = "K" + std::to_string(random() % 3000);
    std::string value = "round-" + std::to_string(round);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WritePrivateProfileString("S", key.c_str(), value.c_str(), path.c_str());
      _exit(0);
    }
    usleep(random() % 3000);
    kill(child, SIGKILL);
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    std::map<std::string, std::string> now = read_all(path);
    std::map<std::string, std::string> after = model;
    after[key] = value;
    if (now == model) {
      ++saw_old;
    } else if (now == after) {
      ++saw_new;
      model = after;
    } else {
      FAIL() << "round " << round << ": the file reads as neither the old nor the new content";
    }
  }
  // Both outcomes occur, so the kills did land before and after the rename.
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
}

}  // namespace
