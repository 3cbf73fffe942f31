// menu_probe.cpp: the pop-up menu as the program builds it (Close, a
// separator, Choose eyes..., the owner-drawn About entry, Help...), tracked
// at points all over the screen and worked by keys, printing what its owner
// is told, in order, and where the menu's window lies. Built against the
// layer and against the real interface (tests/platform/probe.h); the Wine
// tests compare the two.
//
// Each run opens the menu once and plays a short script of keys, one key
// each time the menu's loop goes idle (WM_ENTERIDLE), so every key meets the
// menu in the state the one before left it. A step kWait waits for a tick
// of the owner's timer instead, to show that timers reach the owner while
// the menu is up.
#include <cstdint>

#include "tests/platform/probe.h"

using probe::say;

namespace {

// The program's commands.
constexpr UINT kAbout = 1, kClose = 101, kChooseEyes = 102, kHelp = 199;
constexpr UINT kTickTimer = 7;
// Script steps that are not keys: the end, and a wait for the owner's timer.
constexpr UINT kEnd = 0, kWait = 0xFFFF;

HMENU Menu = nullptr;
HWND Owner = nullptr;
bool InMenu = false;
const UINT* Script = nullptr;
int Step = 0;
bool Waiting = false;
bool ClosedByProbe = false;
POINT At = {0, 0};
bool Placed = false;

const char* menu_name(uintptr_t handle) {
  if (handle == 0) return "0";
  return handle == reinterpret_cast<uintptr_t>(Menu) ? "the menu" : "another menu";
}

// The next step of the script, once the menu's loop has nothing to do. A
// menu still open when its script has run out is closed, and said so.
void on_idle(WPARAM source, LPARAM window) {
  if (!Placed) {
    Placed = true;
    RECT r = {0, 0, 0, 0};
    GetWindowRect(reinterpret_cast<HWND>(window), &r);
    say("  WM_ENTERIDLE %s, from the menu's window: %s", source == MSGF_MENU ? "MSGF_MENU" : "?",
        r.right > r.left ? "yes" : "no");
    say("  menu across: %s; down: %s; wholly on the screen: %s",
        probe::across(r.left, r.right, At.x, probe::kScreenWidth),
        probe::across(r.top, r.bottom, At.y, probe::kScreenHeight),
        r.left >= 0 && r.top >= 0 && r.right <= probe::kScreenWidth &&
                r.bottom <= probe::kScreenHeight
            ? "yes"
            : "no");
  }
  const UINT next = Script[Step];
  if (next == kWait) {
    if (!Waiting) SetTimer(Owner, kTickTimer, 30, nullptr);
    Waiting = true;
    return;
  }
  if (next == kEnd) {
    if (!ClosedByProbe) say("  still open when its keys ran out: Escape");
    ClosedByProbe = true;
    probe::key(VK_ESCAPE);
    return;
  }
  ++Step;
  probe::key(next);
}

LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ENTERMENULOOP:
      say("  WM_ENTERMENULOOP wParam=%d", int(wParam));
      return 0;
    case WM_EXITMENULOOP:
      say("  WM_EXITMENULOOP wParam=%d", int(wParam));
      return 0;
    case WM_INITMENU:
      say("  WM_INITMENU %s", menu_name(wParam));
      return 0;
    case WM_INITMENUPOPUP:
      say("  WM_INITMENUPOPUP %s position=%d system=%d", menu_name(wParam), LOWORD(lParam),
          HIWORD(lParam));
      return 0;
    case WM_UNINITMENUPOPUP:
      say("  WM_UNINITMENUPOPUP %s", menu_name(wParam));
      return 0;
    case WM_MENUSELECT:
      say("  WM_MENUSELECT item=%u flags=0x%04X %s", LOWORD(wParam), HIWORD(wParam),
          menu_name(static_cast<uintptr_t>(lParam)));
      return 0;
    case WM_ENTERIDLE:
      if (InMenu) on_idle(wParam, lParam);
      return 0;
    case WM_TIMER:
      if (wParam == kTickTimer) {
        KillTimer(window, kTickTimer);
        say("  WM_TIMER id=%u lParam=%d %s", unsigned(wParam), int(lParam),
            InMenu ? "while the menu is up" : "after the menu");
        // The next key goes now: a timer's message is not the menu's, and
        // the menu's loop need not call itself idle again after it.
        Waiting = false;
        if (InMenu && Script[Step] == kWait && Script[Step + 1] != kEnd) probe::key(Script[++Step]);
        if (Script[Step] != kEnd) ++Step;
      }
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      say("  WM_MEASUREITEM wParam=%d CtlType=%u CtlID=%u itemID=%u itemData=%u", int(wParam),
          m->CtlType, m->CtlID, m->itemID, unsigned(m->itemData));
      m->itemWidth = 96;
      m->itemHeight = 32;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      say("  WM_DRAWITEM wParam=%d CtlType=%u CtlID=%u itemID=%u itemData=%u action=0x%X "
          "state=0x%X height=%d from the menu: %s",
          int(wParam), d->CtlType, d->CtlID, d->itemID, unsigned(d->itemData), d->itemAction,
          d->itemState, int(d->rcItem.bottom - d->rcItem.top),
          reinterpret_cast<uintptr_t>(d->hwndItem) == reinterpret_cast<uintptr_t>(Menu) ? "yes"
                                                                                        : "no");
      return TRUE;
    }
    case WM_COMMAND:
      say("  WM_COMMAND wParam=%u lParam=%d %s", unsigned(wParam), int(lParam),
          InMenu ? "inside the call" : "after the call");
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

HMENU make_menu() {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, kClose, "Close\tAlt+F4");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, kChooseEyes, "Choose eyes...");
  AppendMenu(menu, MF_OWNERDRAW, kAbout, nullptr);
  AppendMenu(menu, MF_STRING, kHelp, "Help...");
  return menu;
}

// Every message waiting, handled as the program's loop would.
using probe::drain;

void track(const char* what, int x, int y, UINT flags, const UINT* script) {
  say("%s: at (%d, %d) flags 0x%X", what, x, y, flags);
  Menu = make_menu();
  Script = script;
  Step = 0;
  Waiting = false;
  ClosedByProbe = false;
  At = {x, y};
  Placed = false;
  InMenu = true;
  const BOOL result = TrackPopupMenu(Menu, flags, x, y, 0, Owner, nullptr);
  InMenu = false;
  say("  TrackPopupMenu -> %d", int(result));
  drain();
  DestroyMenu(Menu);
  Menu = nullptr;
}

}  // namespace

int ProbeMain(HINSTANCE instance) {
  Owner = probe::show_popup(instance, "MenuProbe", "Menu probe", owner_proc, 100, 100, 32, 32);

  const UINT down_down_enter[] = {VK_DOWN, VK_DOWN, VK_RETURN, 0};
  const UINT escape[] = {VK_ESCAPE, 0};
  const UINT up_enter[] = {VK_UP, VK_RETURN, 0};
  const UINT to_about[] = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, 0};
  const UINT down_up_enter[] = {VK_DOWN, VK_UP, VK_RETURN, 0};
  const UINT about_and_back[] = {VK_UP, VK_UP, VK_DOWN, VK_ESCAPE, 0};
  const UINT around[] = {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, 0};
  const UINT end_home[] = {VK_END, VK_HOME, VK_RETURN, 0};
  const UINT enter_alone[] = {VK_RETURN, 0};
  const UINT wait_tick[] = {kWait, VK_ESCAPE, 0};

  track("Down Down Enter", 100, 100, TPM_LEFTALIGN | TPM_RIGHTBUTTON, down_down_enter);
  track("Escape", 100, 100, TPM_LEFTALIGN | TPM_LEFTBUTTON, escape);
  track("Up Enter", 100, 100, TPM_LEFTALIGN | TPM_RIGHTBUTTON, up_enter);
  track("Down to About, Enter", 100, 100, TPM_LEFTALIGN | TPM_RIGHTBUTTON, to_about);
  track("Down Up Enter", 100, 100, TPM_LEFTALIGN | TPM_RIGHTBUTTON, down_up_enter);
  track("Up Up Down Escape", 100, 100, TPM_LEFTALIGN | TPM_RIGHTBUTTON, about_and_back);
  track("Down five times, Enter", 100, 100, TPM_LEFTALIGN | TPM_RIGHTBUTTON, around);
  track("End Home Enter", 100, 100, TPM_LEFTALIGN | TPM_RIGHTBUTTON, end_home);
  track("Enter with nothing highlighted", 100, 100, TPM_LEFTALIGN | TPM_RIGHTBUTTON, enter_alone);
  track("A tick of the owner's timer", 100, 100, TPM_LEFTALIGN | TPM_RIGHTBUTTON, wait_tick);

  // Where the menu lands, next to every edge and corner.
  struct Place {
    const char* what;
    int x, y;
    UINT flags;
  };
  const int w = probe::kScreenWidth, h = probe::kScreenHeight;
  const Place places[] = {
      {"left, top", 0, 0, TPM_LEFTALIGN},
      {"top edge", 400, 0, TPM_LEFTALIGN},
      {"right, top", w - 1, 0, TPM_LEFTALIGN},
      {"right edge", w - 10, 300, TPM_LEFTALIGN},
      {"right, bottom", w - 1, h - 1, TPM_LEFTALIGN},
      {"bottom edge", 400, h - 10, TPM_LEFTALIGN},
      {"left, bottom", 0, h - 1, TPM_LEFTALIGN},
      {"left edge", 0, 300, TPM_LEFTALIGN},
      {"middle, right-aligned", 400, 300, TPM_RIGHTALIGN},
      {"left edge, right-aligned", 10, 300, TPM_RIGHTALIGN},
      {"right, bottom, right-aligned", w - 1, h - 1, TPM_RIGHTALIGN},
      {"left, bottom, right-aligned", 10, h - 10, TPM_RIGHTALIGN},
  };
  for (const Place& p : places) track(p.what, p.x, p.y, p.flags | TPM_RIGHTBUTTON, escape);

  DestroyWindow(Owner);
  drain();
  say("done");
  return 0;
}
