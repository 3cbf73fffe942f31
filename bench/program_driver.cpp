// program_driver.cpp: the benchmarks' way into the running program.
#include "bench/program_driver.h"

#include <filesystem>
#include <string>

#include "platform/display/headless/headless.h"
#include "platform/win.h"

namespace bench {
namespace {

// Kept in a static because a window procedure has a fixed signature and cannot carry a capture;
// run_in_program fills it before the run and empties it after.
std::function<void()>& measured() {
  static std::function<void()> f;
  return f;
}

constexpr const char* kDriverClass = "BenchDriver";

// The driver's one message comes when the program's loop first fetches.
LRESULT CALLBACK DriverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER) return DefWindowProc(window, message, wParam, lParam);
  if (measured()) measured()();
  return 0;
}

int PASCAL DrivenWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = DriverProc;
  wc.hInstance = instance;
  wc.lpszClassName = kDriverClass;
  RegisterClass(&wc);
  HWND driver =
      CreateWindow(kDriverClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
  // Posted, not sent: the message waits in the queue until a loop inside WinMain fetches it,
  // whereas a sent one would run the measure here, before WinMain has started.
  PostMessage(driver, WM_USER, 0, 0);
  const int code = WinMain(instance, previous, line, show);
  DestroyWindow(driver);
  return code;
}

}  // namespace

void run_in_program(const char* folder_name, std::function<void()> measure) {
  const std::string dir = (std::filesystem::temp_directory_path() / folder_name).string();
  std::filesystem::create_directories(dir);
  headless::Options options;
  options.program_path = dir + "/oglet";
  headless::reset(options);
  measured() = std::move(measure);
  headless::run_winmain(DrivenWinMain);
  // Drops the callable and its captures now; left in the static, they could outlive the caller's
  // variables they refer to.
  measured() = nullptr;
  std::filesystem::remove_all(dir);
}

}  // namespace bench
