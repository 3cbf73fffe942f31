// dialog_probe.cpp: the program's two dialogs (Choose Eyes and About, from
// its own resources) opened by DialogBox over a face-sized owner and worked
// by keys, printing where each lands against its template, how dialog
// units map to pixels, which control has the focus after WM_INITDIALOG and
// after each key, the commands the keys make, what the owner is told while
// the dialog's loop runs, and what DialogBox returns. Built against the
// layer and against the real interface (tests/platform/probe.h); the Wine
// tests compare the two.
//
// Keys go in one at a time, each at a tick of the owner's timer, and the
// focus is printed just before the next key goes.
#include <cstdint>
#include <string>

#include "tests/platform/probe.h"

using probe::say;

namespace {

// The program's templates and their controls.
constexpr int kChooseEyes = 102, kAbout = 119;
constexpr int kList = 400, kOnTop = 401;
constexpr UINT kDriveTimer = 9;
// Script steps that are not keys.
constexpr UINT kEnd = 0, kWait = 0xFFFF, kShiftTab = 0xFFFE;

HWND Owner = nullptr;
HWND Dialog = nullptr;
bool InDialog = false;
bool FocusOnList = false;  // WM_INITDIALOG puts the focus on the list and answers FALSE
bool AnswerFalse = false;  // WM_INITDIALOG answers FALSE and leaves the focus alone
bool EndAtInit = false;    // WM_INITDIALOG ends the dialog at once
const UINT* Script = nullptr;
int Step = 0;
bool Placed = false;
bool IdleSeen = false;
bool ClosedByProbe = false;
const char* LastKey = "WM_INITDIALOG";

const char* key_name(UINT key) {
  switch (key) {
    case VK_TAB:
      return "Tab";
    case kShiftTab:
      return "Shift+Tab";
    case VK_RETURN:
      return "Enter";
    case VK_ESCAPE:
      return "Escape";
    case VK_SPACE:
      return "Space";
    case VK_DOWN:
      return "Down";
    case VK_UP:
      return "Up";
    case VK_LEFT:
      return "Left";
    case VK_RIGHT:
      return "Right";
    case VK_HOME:
      return "Home";
    case VK_END:
      return "End";
    default:
      return "?";
  }
}

std::string window_name(HWND window) {
  if (window == nullptr) return "none";
  if (window == Dialog) return "the dialog";
  if (window == Owner) return "the owner";
  if (Dialog != nullptr && IsChild(Dialog, window))
    return "control " + std::to_string(GetDlgCtrlID(window));
  return "another window";
}

// The low four bits of a button's style: 0 push button, 1 default.
int button_kind(int id) {
  HWND button = GetDlgItem(Dialog, id);
  return button ? int(GetWindowLong(button, GWL_STYLE) & 0x0F) : -1;
}

void say_focus() {
  say("  after %s: focus %s; Ok's kind %d, Cancel's %d; DM_GETDEFID %d", LastKey,
      window_name(GetFocus()).c_str(), button_kind(IDOK), button_kind(IDCANCEL),
      int(LOWORD(SendMessage(Dialog, DM_GETDEFID, 0, 0))));
}

void send(UINT key) {
  LastKey = key_name(key);
  if (key == kShiftTab)
    probe::key(VK_TAB, true);
  else
    probe::key(key);
}

RECT dialog_units(int left, int top, int right, int bottom) {
  RECT r = {left, top, right, bottom};
  MapDialogRect(Dialog, &r);
  return r;
}

// The dialog's place against its template and its owner, and how its
// dialog units turn into pixels, at its first idle moment.
void say_place() {
  RECT frame = {0, 0, 0, 0}, client = {0, 0, 0, 0};
  GetWindowRect(Dialog, &frame);
  GetClientRect(Dialog, &client);
  POINT corner = {0, 0};
  ClientToScreen(Dialog, &corner);
  POINT owner_corner = {0, 0};
  ClientToScreen(Owner, &owner_corner);
  // The template's x, y and size, as the two templates give them.
  const bool choose = GetDlgItem(Dialog, kList) != nullptr;
  const RECT place =
      choose ? dialog_units(18, 17, 18 + 86, 17 + 88) : dialog_units(18, 18, 18 + 203, 18 + 193);
  const POINT want = {owner_corner.x + place.left, owner_corner.y + place.top};
  say("  client corner at the template's x, y from the owner's client corner: %s; frame corner "
      "there: %s",
      corner.x == want.x && corner.y == want.y ? "yes" : "no",
      frame.left == want.x && frame.top == want.y ? "yes" : "no");
  // Dialog units: the base units from a 4 by 8 rectangle, then MulDiv's
  // rounding for every other rectangle. A template's sizes are mapped as
  // sizes, not as the difference of two mapped edges.
  const RECT unit = dialog_units(0, 0, 4, 8);
  const int bx = unit.right, by = unit.bottom;
  const int cx = choose ? 86 : 203, cy = choose ? 88 : 193;
  say("  client size is the template's: %s",
      client.right == MulDiv(cx, bx, 4) && client.bottom == MulDiv(cy, by, 8) ? "yes" : "no");
  say("  moved from there onto the screen: %s; wholly on the screen: %s",
      corner.x != want.x || corner.y != want.y ? "yes" : "no",
      frame.left >= 0 && frame.top >= 0 && frame.right <= probe::kScreenWidth &&
              frame.bottom <= probe::kScreenHeight
          ? "yes"
          : "no");

  const RECT tests[] = {{7, 68, 39, 82},     {49, 68, 79, 82}, {1, 1, 3, 5},
                        {193, 13, 203, 193}, {-5, -3, 0, 0},   {0, 0, 1, 1}};
  int agree = 0;
  for (const RECT& t : tests) {
    const RECT got = dialog_units(t.left, t.top, t.right, t.bottom);
    if (got.left == MulDiv(t.left, bx, 4) && got.right == MulDiv(t.right, bx, 4) &&
        got.top == MulDiv(t.top, by, 8) && got.bottom == MulDiv(t.bottom, by, 8))
      ++agree;
  }
  say("  MapDialogRect of %d rectangles follows MulDiv of the base units: %d",
      int(sizeof tests / sizeof tests[0]), agree);

  // Each control where its template puts it.
  struct Control {
    int id;
    RECT units;
  };
  const Control choose_controls[] = {
      {IDOK, {7, 68, 39, 82}}, {IDCANCEL, {49, 68, 79, 82}}, {kOnTop, {7, 52, 75, 64}}};
  const Control about_controls[] = {{IDCANCEL, {76, 172, 124, 184}}, {800, {7, 36, 195, 44}}};
  const Control* controls = choose ? choose_controls : about_controls;
  const int count = choose ? 3 : 2;
  for (int i = 0; i < count; ++i) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(GetDlgItem(Dialog, controls[i].id), &r);
    POINT at = {r.left, r.top};
    ScreenToClient(Dialog, &at);
    const RECT& u = controls[i].units;
    say("  control %d at its template's place and size: %s", controls[i].id,
        at.x == MulDiv(u.left, bx, 4) && at.y == MulDiv(u.top, by, 8) &&
                r.right - r.left == MulDiv(u.right - u.left, bx, 4) &&
                r.bottom - r.top == MulDiv(u.bottom - u.top, by, 8)
            ? "yes"
            : "no");
  }
  if (choose) {
    RECT r = {0, 0, 0, 0};
    GetClientRect(GetDlgItem(Dialog, kList), &r);
    say("  the list's client area is no higher than its template's: %s",
        r.bottom <= dialog_units(7, 8, 79, 48).bottom - dialog_units(7, 8, 79, 48).top ? "yes"
                                                                                       : "no");
  }
}

// One step of the script, at a tick of the owner's timer. WM_TIMER comes
// only when nothing else is waiting, so the key before has been handled
// whole by then, on both sides.
void on_tick() {
  if (!Placed) {
    Placed = true;
    say_place();
  }
  const UINT next = Script[Step];
  if (next == kWait) {
    say("  owner: WM_TIMER id=%u while the dialog is up", kDriveTimer);
    ++Step;
    return;
  }
  say_focus();
  if (next == kEnd) {
    if (!ClosedByProbe) say("  still open when its keys ran out: EndDialog");
    ClosedByProbe = true;
    EndDialog(Dialog, -5);
    return;
  }
  ++Step;
  send(next);
}

INT_PTR CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      Dialog = dialog;
      say("  WM_INITDIALOG wParam %s lParam=%d; owner enabled: %s; dialog visible: %s; focus %s",
          window_name(reinterpret_cast<HWND>(wParam)).c_str(), int(lParam),
          IsWindowEnabled(Owner) ? "yes" : "no", IsWindowVisible(dialog) ? "yes" : "no",
          window_name(GetFocus()).c_str());
      if (HWND list = GetDlgItem(dialog, kList)) {
        const char* names[] = {"Classic", "Owl", "Cat"};
        for (const char* n : names) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
        SendMessage(list, LB_SETCURSEL, 0, 0);
      }
      if (EndAtInit) {
        EndDialog(dialog, 77);
        return TRUE;
      }
      if (FocusOnList) {
        SetFocus(GetDlgItem(dialog, kList));
        return FALSE;
      }
      return AnswerFalse ? FALSE : TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      say("  WM_COMMAND id=%d code=%d from the control: %s", id, HIWORD(wParam),
          reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, id) ? "yes" : "no");
      if (id == kList && HIWORD(wParam) == LBN_SELCHANGE)
        say("    the list's selection: %d",
            int(SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0)));
      if (id == IDOK || id == IDCANCEL) {
        if (GetDlgItem(dialog, kOnTop))
          say("    Always on top checked: %u", IsDlgButtonChecked(dialog, kOnTop));
        EndDialog(dialog, 1000 + id);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ENABLE:
      say("  owner: WM_ENABLE %d", int(wParam));
      return 0;
    case WM_ENTERIDLE:
      if (InDialog && Dialog != nullptr && wParam == MSGF_DIALOGBOX &&
          reinterpret_cast<HWND>(lParam) == Dialog)
        IdleSeen = true;
      return 0;
    case WM_TIMER:
      if (wParam == kDriveTimer && InDialog && Dialog != nullptr && IsWindowVisible(Dialog))
        on_tick();
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

using probe::drain;

struct Run {
  const char* what;
  int dialog;
  const UINT* script;
  bool focus_on_list = false;
  bool answer_false = false;
  bool end_at_init = false;
};

void run(HINSTANCE instance, const Run& r) {
  say("%s", r.what);
  Script = r.script;
  Step = 0;
  Placed = false;
  IdleSeen = false;
  ClosedByProbe = false;
  LastKey = "WM_INITDIALOG";
  FocusOnList = r.focus_on_list;
  AnswerFalse = r.answer_false;
  EndAtInit = r.end_at_init;
  Dialog = nullptr;
  InDialog = true;
  SetTimer(Owner, kDriveTimer, 20, nullptr);
  const INT_PTR result = DialogBoxParam(instance, MAKEINTRESOURCE(r.dialog), Owner, dialog_proc, 5);
  KillTimer(Owner, kDriveTimer);
  InDialog = false;
  say("  DialogBox -> %d; owner enabled: %s; dialog gone: %s; the owner heard WM_ENTERIDLE "
      "MSGF_DIALOGBOX from the dialog: %s",
      int(result), IsWindowEnabled(Owner) ? "yes" : "no",
      Dialog && !IsWindow(Dialog) ? "yes" : "no", IdleSeen ? "yes" : "no");
  drain();
  Dialog = nullptr;
}

}  // namespace

int ProbeMain(HINSTANCE instance) {
  Owner = probe::show_popup(instance, "DialogProbe", "Dialog probe", owner_proc, 100, 100, 32, 32);

  const UINT tabs[] = {VK_TAB, VK_TAB, VK_TAB, kShiftTab, kShiftTab, VK_RETURN, kEnd};
  const UINT enter[] = {VK_RETURN, kEnd};
  const UINT escape[] = {VK_ESCAPE, kEnd};
  const UINT check_box[] = {VK_TAB, VK_TAB, VK_SPACE, VK_RETURN, kEnd};
  const UINT arrows[] = {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP, VK_ESCAPE, kEnd};
  const UINT list[] = {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_HOME, VK_END, VK_RETURN, kEnd};
  const UINT wait[] = {kWait, VK_ESCAPE, kEnd};
  const UINT none[] = {kEnd};

  Run runs[] = {
      {"Choose Eyes: Tab, Tab, Tab, Shift+Tab, Shift+Tab, Enter", kChooseEyes, tabs},
      {"Choose Eyes: Enter", kChooseEyes, enter},
      {"Choose Eyes: Escape", kChooseEyes, escape},
      {"Choose Eyes: Tab, Tab, Space, Enter", kChooseEyes, check_box},
      {"Choose Eyes: arrows from Ok", kChooseEyes, arrows},
      {"Choose Eyes: the list has the focus, arrows, Enter", kChooseEyes, list, true},
      {"Choose Eyes: WM_INITDIALOG answers FALSE, Escape", kChooseEyes, escape, false, true},
      {"Choose Eyes: a tick of the owner's timer, Escape", kChooseEyes, wait},
      {"Choose Eyes: EndDialog in WM_INITDIALOG", kChooseEyes, none, false, false, true},
      {"About: Enter", kAbout, enter},
      {"About: Escape", kAbout, escape},
  };
  for (const Run& r : runs) run(instance, r);

  // Near the screen's far corner, the dialog would stand partly off it.
  SetWindowPos(Owner, nullptr, probe::kScreenWidth - 40, probe::kScreenHeight - 40, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  run(instance, {"About, its owner at the screen's far corner: Escape", kAbout, escape});
  run(instance, {"Choose Eyes, its owner at the screen's far corner: Escape", kChooseEyes, escape});

  DestroyWindow(Owner);
  drain();
  say("done");
  return 0;
}
