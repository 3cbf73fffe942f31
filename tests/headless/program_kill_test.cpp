// The program killed at any moment just after it saves: the settings file
// holds either what was there before or everything the one action saved,
// never half of it. The program runs in a child process on the headless
// display; the test kills it at moments spread over the 50 ms after the
// action and reads the file it left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <string>

#include "tests/headless/harness.h"
#include "ui/context_menu.h"
#include "ui/dialogs.h"

namespace {

// The value of key in the file's text, or "(none)".
std::string value_of(const std::string& text, const std::string& key) {
  const std::string line = "\n" + key + "=";
  size_t at = ("\n" + text).find(line);
  if (at == std::string::npos) return "(none)";
  size_t start = at + line.size() - 1;
  return text.substr(start, text.find('\n', start) - start);
}

// Starts the program in a child with settings in run's directory; script
// runs at each tick, and `signal_parent` written to the pipe tells the
// parent that the action is on its way. The child never ends by itself.
pid_t start_child(harness::Run& run, int pipe_out,
                  std::function<void(int tick, std::function<void()> signal_parent)> script) {
  pid_t child = fork();
  if (child != 0) return child;
  run.ticks = INT_MAX;
  run.each_tick = [&](int tick) {
    script(tick, [&] {
      char byte = 1;
      (void)!write(pipe_out, &byte, 1);
    });
  };
  run.go();
  _exit(0);
}

void sleep_us(long us) {
  struct timespec t = {us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&t, &t) != 0) {
  }
}

// Runs `kills` children, killing the i-th i * 50 ms / kills after its
// signal, and gives each file left behind to check.
void kill_after_action(int kills, const std::string& settings,
                       std::function<void(int tick, std::function<void()>)> script,
                       std::function<void(const std::string& ini)> check) {
  std::map<std::string, int> seen;
  for (int i = 0; i < kills; ++i) {
    harness::Run run;
    run.settings = settings;
    run.pointer_x = 310, run.pointer_y = 205;
    fixture::write_file(run.dir / "OGLET.INI", settings);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = start_child(run, fds[1], script);
    ASSERT_GT(child, 0);
    close(fds[1]);
    char byte = 0;
    ssize_t got = read(fds[0], &byte, 1);
    close(fds[0]);
    if (got == 1) sleep_us(long(i) * 50000 / kills);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the child reached the action";
    SCOPED_TRACE(testing::Message() << "kill " << i);
    check(run.ini());
  }
}

constexpr const char* kPlaced = "[OGLET]\nLAST_X=300\nLAST_Y=200\n";

TEST(ProgramKilled, AfterADropThePlaceIsTheOldOneOrTheNewOne) {
  int old_pairs = 0, new_pairs = 0;
  kill_after_action(
      300, kPlaced,
      [](int tick, std::function<void()> signal_parent) {
        if (tick == 1) headless::press(1);
        if (tick == 2) headless::move_pointer(410, 305);
        if (tick == 3) {
          signal_parent();
          headless::release(1);
        }
      },
      [&](const std::string& ini) {
        const std::string pair = value_of(ini, "LAST_X") + "," + value_of(ini, "LAST_Y");
        if (pair == "300,200")
          ++old_pairs;
        else if (pair == "400,300")
          ++new_pairs;
        else
          ADD_FAILURE() << "a place the face was never dropped at: " << pair << "\n" << ini;
      });
  EXPECT_EQ(old_pairs + new_pairs, 300);
}

TEST(ProgramKilled, AfterChooseEyesTheChoiceIsTheOldOneOrTheNewOne) {
  int old_pairs = 0, new_pairs = 0;
  kill_after_action(
      200,
      std::string(kPlaced) +
          "LASTEYES=Classic\nTOPMOST=0\nNUMEYES=2\nEYESNAME0=Classic\n"
          "EYESNAME1=Owl\n",
      [](int tick, std::function<void()> signal_parent) {
        if (tick == 1) PostMessage(EyeWindow, WM_COMMAND, IDM_CHOOSE_EYES, 0);
        if (tick == 2) {
          HWND d = GetActiveWindow();
          SendDlgItemMessage(d, kEyeSetList, LB_SETCURSEL, 1, 0);
          CheckDlgButton(d, kAlwaysOnTopBox, BST_CHECKED);
          signal_parent();
          headless::key(VK_RETURN);
        }
      },
      [&](const std::string& ini) {
        const std::string pair = value_of(ini, "LASTEYES") + "," + value_of(ini, "TOPMOST");
        if (pair == "Classic,0")
          ++old_pairs;
        else if (pair == "Owl,1")
          ++new_pairs;
        else
          ADD_FAILURE() << "a choice never made: " << pair << "\n" << ini;
      });
  EXPECT_EQ(old_pairs + new_pairs, 200);
}

}  // namespace
