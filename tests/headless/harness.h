// harness.h: runs the whole program on the headless display with a settings
// file in a directory of its own, calls the test back once per timer tick,
// and tells which face the eye window shows on the screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/eye_set.h"
#include "engine/gaze.h"
#include "platform/display/headless/headless.h"
#include "platform/display/scale.h"
#include "tests/headless/fixture.h"
#include "ui/dialogs.h"
#include "window/placement.h"
#include "window/program_state.h"

namespace harness {

struct Frame {
  int x = 0, y = 0, width = 0, height = 0;
};

// The eye window as the display knows it: the one 32 by 32 window that is
// not a menu (32 by 32 of the program's pixels, at the run's scale).
inline std::optional<headless::WindowInfo> eye_window() {
  const int size = 32 * display::scale();
  for (const headless::WindowInfo& w : headless::windows()) {
    if (w.frame.width == size && w.frame.height == size && !w.popup_menu) return w;
  }
  return std::nullopt;
}

// A picture the eye window may show, by name.
using Pictures = std::map<std::string, fixture::Icon>;

inline Pictures builtin_pictures() {
  Pictures p;
  for (int n = 200; n <= 213; ++n) p[std::to_string(n)] = fixture::builtin_icon(n);
  return p;
}

// The name of the picture the screen shows where the eye window is, drawn
// over the desktop's colour; "none" when it shows none of them, "hidden" when
// the window is not on the screen.
inline std::string shown(const Pictures& pictures, uint32_t root) {
  const auto eye = eye_window();
  if (!eye || !eye->visible) return "hidden";
  const std::vector<uint32_t> screen = headless::screen();
  const display::Size size = headless::screen_size();
  for (const auto& [name, icon] : pictures) {
    bool same = true;
    for (int y = 0; y < 32 && same; ++y) {
      for (int x = 0; x < 32 && same; ++x) {
        const int sx = eye->frame.x + x, sy = eye->frame.y + y;
        if (sx < 0 || sy < 0 || sx >= size.width || sy >= size.height) continue;
        same = screen[size_t(sy) * size.width + sx] == icon.over(x, y, root);
      }
    }
    if (same) return name;
  }
  return "none";
}

// The program's records as a newly started process has them, so that
// several runs in one test each start like a program of their own.
inline void fresh_program() {
  EyeState = kEyeStateStart;
  EyeSet = kBuiltInEyeSet;
  Placement = {0, 0, 0, 0, 0, 0};
  ProgramInstance = nullptr;
  FirstInstance = 0;
  EyeWindow = nullptr;
  CurrentEyeSetName[0] = '\0';
  AlwaysOnTop = 0;
  Sensitivity = 0;
  EyeCentre = {0, 0};
  CurrentIcon = nullptr;
  TopmostSuspended = 0;
  DragState = {0, 0, 0, 0};
  ChooseEyesSelection = 0;
}

// One run of the program.
struct Run {
  fixture::TempDir dir;
  headless::Options options;
  std::string settings;              // written as OGLET.INI when not empty
  int pointer_x = 0, pointer_y = 0;  // where the pointer is at start
  int interval = 150;                // the timer interval the settings give
  int ticks = 200;                   // the window is closed at this tick
  // Called once at each tick, after its paint, with the tick's number (0
  // before the first tick).
  std::function<void(int tick)> each_tick = [](int) {};

  Run() { options.screen_width = 640, options.screen_height = 480; }

  int go(bool previous = false) {
    fresh_program();
    options.program_path = dir / "oglet";
    if (!settings.empty()) fixture::write_file(dir / "OGLET.INI", settings);
    headless::reset(options);
    headless::move_pointer(pointer_x, pointer_y);
    int last = -1;
    bool closing = false;
    headless::set_idle_hook([&] {
      const int tick = int(headless::now_ms() / uint64_t(interval));
      if (tick == last || closing) return;
      last = tick;
      if (tick >= ticks) {
        closing = true;
        const auto eye = eye_window();
        if (eye) headless::request_close(eye->id);
        return;
      }
      each_tick(tick);
    });
    const int code = headless::run_winmain(winmain, previous);
    headless::set_idle_hook({});
    return code;
  }

  std::string ini() const { return fixture::read_file(dir / "OGLET.INI"); }

  headless::WinMainFunction winmain = WinMain;
};

}  // namespace harness
