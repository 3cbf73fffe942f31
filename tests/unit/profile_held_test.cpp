// Settings written while a message is handled: held in the process, seen by
// its own reads at once, committed together when the handling is over (the
// dispatch returns, a nested loop asks for a message, the outermost sent
// message returns, an explicit flush), never half.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/kernel/instance.h"
#include "tests/unit/profile_test_util.h"
#include "tests/unit/user_fixture.h"

namespace {

using profile_test::read_bytes;
using profile_test::ScratchDir;
using profile_test::write_bytes;

constexpr UINT kSave = WM_USER + 1;
constexpr UINT kInner = WM_USER + 2;

class ProfileHeld : public usertest::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    path = dir.file("OGLET.INI");
    write_bytes(path, kBefore);
    window = popup(0, 0, 10, 10);
    ASSERT_NE(window, nullptr);
  }

  // Takes and dispatches messages until none is left.
  void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }

  int read_int(const char* key) { return int(GetPrivateProfileInt("A", key, -1, path.c_str())); }

  static constexpr const char* kBefore = "[A]\nX=0\nY=0\n";
  ScratchDir dir;
  std::string path;
  HWND window = nullptr;
};

TEST_F(ProfileHeld, WritesOfOneMessageLandTogetherWhenItsDispatchReturns) {
  std::vector<std::string> file_seen;
  std::vector<int> read_seen;
  usertest::hook = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != kSave) return std::nullopt;
    EXPECT_TRUE(WritePrivateProfileString("A", "X", "1", path.c_str()));
    file_seen.push_back(read_bytes(path));
    read_seen.push_back(read_int("X"));
    // Another copy writes in the meantime: its key is kept.
    write_bytes(path, "[A]\nX=0\nY=0\nZ=9\n");
    EXPECT_TRUE(WritePrivateProfileString("A", "Y", "2", path.c_str()));
    file_seen.push_back(read_bytes(path));
    read_seen.push_back(read_int("Y"));
    read_seen.push_back(read_int("Z"));
    return 0;
  };
  PostMessage(window, kSave, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&m);
  // Other processes saw nothing until the handler was done...
  EXPECT_EQ(file_seen, (std::vector<std::string>{kBefore, "[A]\nX=0\nY=0\nZ=9\n"}));
  // ...while this one read its own writes at once, over the other's file.
  EXPECT_EQ(read_seen, (std::vector<int>{1, 2, 9}));
  EXPECT_EQ(read_bytes(path), "[A]\nX=1\nY=2\nZ=9\n");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"OGLET.INI", "OGLET.INI.lock"}));
}

// A handler that runs a loop of its own (a dialog, a menu): what it wrote
// before lands when the loop asks for its first message, and each message
// the inner loop dispatches lands as that dispatch returns.
TEST_F(ProfileHeld, NestedLoopsCommitAsTheyGo) {
  std::vector<std::string> seen;
  usertest::hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == kSave) {
      WritePrivateProfileString("A", "X", "1", path.c_str());
      seen.push_back(read_bytes(path));
      PostMessage(h, kInner, 0, 0);
      MSG inner;
      while (GetMessage(&inner, nullptr, 0, 0)) {
        seen.push_back(read_bytes(path));
        DispatchMessage(&inner);
        seen.push_back(read_bytes(path));
        if (inner.message == kInner) break;
      }
      WritePrivateProfileString("A", "X", "3", path.c_str());
      seen.push_back(read_bytes(path));
      return 0;
    }
    if (m == kInner) WritePrivateProfileString("A", "Y", "2", path.c_str());
    return std::nullopt;
  };
  PostMessage(window, kSave, 0, 0);
  pump();
  EXPECT_EQ(seen, (std::vector<std::string>{kBefore, "[A]\nX=1\nY=0\n", "[A]\nX=1\nY=2\n",
                                            "[A]\nX=1\nY=2\n"}));
  EXPECT_EQ(read_bytes(path), "[A]\nX=3\nY=2\n");
}

// A message sent from outside any loop (WM_CREATE inside CreateWindow, say)
// lands when the outermost call returns; an explicit flush lands at once;
// writes outside any handler land before the call returns.
TEST_F(ProfileHeld, SentMessagesAndExplicitFlush) {
  std::vector<std::string> seen;
  usertest::hook = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m != kSave) return std::nullopt;
    WritePrivateProfileString("A", "X", w ? "5" : "1", path.c_str());
    WritePrivateProfileString("A", "Y", w ? "6" : "2", path.c_str());
    seen.push_back(read_bytes(path));
    if (w) {
      EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str()));
      seen.push_back(read_bytes(path));
    }
    return 0;
  };
  SendMessage(window, kSave, 0, 0);
  EXPECT_EQ(read_bytes(path), "[A]\nX=1\nY=2\n");
  SendMessage(window, kSave, 1, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{kBefore, "[A]\nX=1\nY=2\n", "[A]\nX=5\nY=6\n"}));
  // Nothing held: the flush has nothing to do and succeeds.
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("A", "X", "7", path.c_str()));
  EXPECT_EQ(read_bytes(path), "[A]\nX=7\nY=6\n");
}

// What can be known at the call fails the call, held or not: a read-only
// file, a missing folder, a directory in the file's place. A commit that
// fails later (the file turned into a directory after the call) leaves what
// is there and drops the held writes. Each failure says so on standard
// error, once.
TEST_F(ProfileHeld, FailuresAtTheCallAndAtTheCommit) {
  const std::string frozen = dir.file("frozen.ini");
  write_bytes(frozen, kBefore);
  ASSERT_EQ(chmod(frozen.c_str(), 0444), 0);
  std::vector<BOOL> results;
  int read_after_failure = 0;
  usertest::hook = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != kSave) return std::nullopt;
    results.push_back(WritePrivateProfileString("A", "X", "1", frozen.c_str()));
    results.push_back(WritePrivateProfileString("A", "X", "1", dir.file("none/x.ini").c_str()));
    results.push_back(WritePrivateProfileString("A", "X", "1", dir.path().c_str()));
    results.push_back(WritePrivateProfileString("A", "X", "1", path.c_str()));
    EXPECT_EQ(unlink(path.c_str()), 0);
    EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
    results.push_back(WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str()));
    read_after_failure = read_int("X");
    return 0;
  };
  testing::internal::CaptureStderr();
  SendMessage(window, kSave, 0, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(results, (std::vector<BOOL>{FALSE, FALSE, FALSE, TRUE, FALSE}));
  EXPECT_EQ(read_after_failure, -1) << "the held write is gone";
  EXPECT_EQ(read_bytes(frozen), kBefore);
  const std::string name = kernel::program_name() + ": cannot save settings to ";
  EXPECT_EQ(err, name + frozen + ": the file is read-only\n" + name + dir.file("none/x.ini") +
                     ": its folder does not exist\n" + name + dir.path() + ": Is a directory\n" +
                     name + path + ": Is a directory\n");
}

}  // namespace
