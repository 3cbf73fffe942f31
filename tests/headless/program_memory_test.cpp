// Memory that runs out is an ordinary failure. Each operation (the menu,
// Choose Eyes, About, a message box, a settings write) is run with the Nth
// allocation from its start made to fail, for N = 1, 2, 3, ... until it runs
// without meeting the failure: at every N nothing aborts, the program goes
// on and ends normally, every kind of object is back to its count from
// before, and the last run, with memory to spare, does what it should.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>

#include "platform/core/test_hooks/alloc_hook.h"
#include "platform/diag.h"
#include "platform/user/menus/geometry.h"
#include "settings/settings.h"
#include "tests/headless/harness.h"
#include "ui/context_menu.h"
#include "ui/dialogs.h"

namespace {

namespace hook = core::alloc_hook;

constexpr const char* kSettings =
    "[OGLET]\nLAST_X=300\nLAST_Y=200\nNUMEYES=2\nEYESNAME0=Classic\nEYESNAME1=Owl\n";

using Counts = std::array<size_t, size_t(core::Kind::count_)>;

Counts counts() {
  Counts c{};
  for (uint32_t k = 1; k < uint32_t(core::Kind::count_); ++k)
    c[k] = diag::live_objects(core::Kind(k));
  return c;
}

std::string describe(const Counts& c) {
  static const char* names[] = {"",       "window", "icon",         "cursor", "dc",
                                "brush",  "pen",    "bitmap",       "font",   "menu",
                                "module", "timer",  "global memory"};
  std::string out;
  for (size_t k = 1; k < c.size(); ++k)
    out += std::string(names[k]) + "=" + std::to_string(c[k]) + " ";
  return out;
}

// One operation: what starts it at tick 3 (with the hook armed), what a user
// does at ticks 5 and 7 to end it when it is up, and whether it did its
// work, asked after the run.
struct Operation {
  const char* name;
  std::function<void()> start;
  std::function<void()> finish;
  std::function<bool(const harness::Run&)> done;
};

// Runs op with the nth allocation failing; true when the failure was met.
bool run_with_failure(const Operation& op, uint64_t nth, bool& did_work) {
  harness::Run run;
  run.settings = kSettings;
  run.pointer_x = 310, run.pointer_y = 205;
  run.ticks = 12;
  Counts before{}, after{};
  bool met = false;
  run.each_tick = [&](int tick) {
    hook::Pause paused;
    // The pointer moves away and back: each paint loads the face again.
    if (tick == 1) headless::move_pointer(600, 400);
    if (tick == 2) headless::move_pointer(310, 205);
    if (tick == 3) {
      before = counts();
      op.start();
      hook::fail_nth(nth);
    }
    // Done again if the first time found it still up: a key that came as
    // memory ran out may have been lost, and a user presses it once more.
    if (tick == 5 || tick == 7) op.finish();
    if (tick == 8) {
      met = hook::failed();
      hook::disarm();
      headless::move_pointer(20, 20);
    }
    if (tick == 10) after = counts();
  };
  EXPECT_EQ(run.go(), 0) << op.name << " with allocation " << nth << " failing";
  hook::disarm();
  EXPECT_EQ(describe(after), describe(before))
      << op.name << " with allocation " << nth << " failing: objects left behind";
  did_work = op.done(run);
  return met;
}

void sweep(const Operation& op) {
  uint64_t nth = 1;
  bool did_work = false;
  // A bound far above what any of these operations allocates, so a run
  // that never ends fails instead.
  for (; nth < 20000; ++nth) {
    SCOPED_TRACE(testing::Message() << op.name << ", allocation " << nth << " failing");
    if (!run_with_failure(op, nth, did_work)) break;
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_LT(nth, 20000u) << op.name << " never ran without meeting the failure";
  EXPECT_GT(nth, 1u) << op.name << " allocated nothing";
  EXPECT_TRUE(did_work) << op.name << " with memory to spare";
}

// The visible top-level window with that title, made active as a click on
// it would (one made as memory ran out may not have been activated).
HWND visible_dialog(const char* title) {
  for (const headless::WindowInfo& info : headless::windows()) {
    if (!info.visible || info.title != title) continue;
    HWND h = WindowFromPoint(POINT{info.frame.x + 1, info.frame.y + 1});
    while (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
    if (h && GetActiveWindow() != h) SetActiveWindow(h);
    return h;
  }
  return nullptr;
}

TEST(ProgramOutOfMemory, Menu) {
  bool opened = false;
  sweep({"the menu", [] { headless::press(3); },
         [&] {
           if (!menus::open_menu()) return;
           opened = true;
           headless::release(3);
           headless::key(VK_ESCAPE);
         },
         [&](const harness::Run&) { return opened; }});
}

TEST(ProgramOutOfMemory, ChooseEyes) {
  sweep({"Choose Eyes", [] { PostMessage(EyeWindow, WM_COMMAND, IDM_CHOOSE_EYES, 0); },
         [] {
           if (HWND d = visible_dialog("Choose Eyes")) {
             SendDlgItemMessage(d, kEyeSetList, LB_SETCURSEL, 1, 0);
             headless::key(VK_RETURN);
           }
         },
         [](const harness::Run& run) {
           return run.ini().find("LASTEYES=Owl\n") != std::string::npos;
         }});
}

TEST(ProgramOutOfMemory, About) {
  bool shown = false;
  sweep({"About", [] { PostMessage(EyeWindow, WM_COMMAND, IDM_ABOUT, 0); },
         [&] {
           if (!visible_dialog("About Oglet")) return;
           shown = true;
           headless::key(VK_RETURN);
         },
         [&](const harness::Run&) { return shown; }});
}

// A message box opened by a posted command of the test's own, answered
// with Enter.
int box_answer = 0;
TEST(ProgramOutOfMemory, MessageBox) {
  sweep({"a message box",
         [] {
           box_answer = -5;
           SetTimer(EyeWindow, 77, 10, [](HWND w, UINT, UINT_PTR id, DWORD) {
             KillTimer(w, id);
             box_answer = MessageBox(w, "Out of memory test.", "Memory test", MB_OK);
           });
         },
         [] {
           if (visible_dialog("Memory test")) headless::key(VK_RETURN);
         },
         [](const harness::Run&) { return box_answer == IDOK; }});
}

TEST(ProgramOutOfMemory, SettingsWrite) {
  sweep({"a settings write",
         [] {
           SetTimer(EyeWindow, 78, 10, [](HWND w, UINT, UINT_PTR id, DWORD) {
             KillTimer(w, id);
             // Held until the timer's dispatch returns, then committed.
             WritePrivateProfileString("OGLET", "LAST_X", "123", SettingsPath);
           });
         },
         [] {},
         [](const harness::Run& run) {
           return run.ini().find("LAST_X=123\n") != std::string::npos;
         }});
}

}  // namespace
