// SIGTERM, SIGINT and SIGHUP end the program as its Close does, from
// wherever it is (its own loop, a menu, either dialog, a drag), with exit
// status 0 and the settings as they were; a second signal while the first
// is handled ends it at once. Each run is a child process, so the signals'
// handlers are its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "platform/core/end_signals.h"
#include "tests/headless/harness.h"
#include "ui/context_menu.h"

namespace {

constexpr const char* kPlaced = "[OGLET]\nLAST_X=300\nLAST_Y=200\n";

// Runs the program in a child with the signals caught; script runs at each
// tick. The result is the child's wait status.
int run_child(harness::Run& run, std::function<void(int)> script) {
  pid_t child = fork();
  if (child == 0) {
    core::catch_end_signals();
    // A run the signal did not end is closed at tick 400: status 3.
    run.ticks = 400;
    int last_tick = 0;
    run.each_tick = [&](int tick) {
      last_tick = tick;
      script(tick);
    };
    int code = run.go();
    _exit(last_tick >= run.ticks - 1 ? 3 : code);
  }
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return status;
}

TEST(ProgramSignals, EachSignalEndsTheProgramAsCloseDoesFromWhereverItIs) {
  struct Where {
    const char* name;
    std::map<int, std::function<void()>> before;  // what is done before the signal at tick 5
  };
  const Where places[] = {
      {"its own loop", {}},
      {"the menu", {{3, [] { headless::press(3); }}}},
      {"Choose Eyes", {{3, [] { PostMessage(EyeWindow, WM_COMMAND, IDM_CHOOSE_EYES, 0); }}}},
      {"About", {{3, [] { PostMessage(EyeWindow, WM_COMMAND, IDM_ABOUT, 0); }}}},
      {"a drag", {{2, [] { headless::press(1); }}, {3, [] { headless::move_pointer(420, 320); }}}},
  };
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    for (const Where& where : places) {
      SCOPED_TRACE(testing::Message() << strsignal(sig) << " in " << where.name);
      harness::Run run;
      run.settings = kPlaced;
      run.pointer_x = 310, run.pointer_y = 205;
      const int status = run_child(run, [&](int tick) {
        if (auto it = where.before.find(tick); it != where.before.end()) it->second();
        if (tick == 5) raise(sig);
      });
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(run.ini(), kPlaced);
    }
  }
}

// A program whose window will not close on WM_CLOSE: the first signal only
// asks, the second ends it at once with that signal's own status.
LRESULT CALLBACK stubborn_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CLOSE) return 0;
  return DefWindowProc(h, m, w, l);
}

int stubborn_main(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASS wc{};
  wc.lpfnWndProc = stubborn_proc;
  wc.hInstance = instance;
  wc.lpszClassName = "Stubborn";
  RegisterClass(&wc);
  HWND w = CreateWindow("Stubborn", "Stubborn", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, instance,
                        nullptr);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  SetTimer(w, 1, 100, nullptr);
  MSG msg;
  int ticks = 0;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER) {
      ++ticks;
      if (ticks == 2) raise(SIGTERM);
      if (ticks == 5) raise(SIGTERM);
      if (ticks == 8) return 3;
    }
    DispatchMessage(&msg);
  }
  return 4;
}

TEST(ProgramSignals, SecondSignalWhileClosingEndsAtOnce) {
  pid_t child = fork();
  if (child == 0) {
    core::catch_end_signals();
    headless::reset();
    headless::set_idle_hook([] {});
    _exit(headless::run_winmain(stubborn_main));
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
