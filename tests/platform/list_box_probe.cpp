// list_box_probe.cpp: the "ListBox" control as the program uses it
// (LBS_NOTIFY, a scroll bar and a border, no sorting): its answers to the LB_
// messages, its height against whole rows, and the notifications keys and
// clicks make, in order. Built against the layer and against the real
// interface (tests/platform/probe.h); the Wine tests compare the two.
//
// Keys and clicks go in one at a time, each at a tick of the parent's timer,
// which comes only once everything the one before made has been handled.
#include <initializer_list>

#include "tests/platform/probe.h"

using probe::say;

namespace {

constexpr int kListId = 400;
constexpr UINT kDriveTimer = 3;
constexpr int kParentX = 100, kParentY = 100;
constexpr int kListX = 10, kListY = 10;

HWND Parent = nullptr;
HWND List = nullptr;

enum class Do { key, click, double_click, end };
struct Step {
  Do what;
  UINT key;  // a key, or the row clicked
};
const Step* Script = nullptr;
int At = 0;
bool Running = false;

const char* code_name(int code) {
  switch (code) {
    case LBN_SELCHANGE:
      return "LBN_SELCHANGE";
    case LBN_DBLCLK:
      return "LBN_DBLCLK";
    case LBN_SELCANCEL:
      return "LBN_SELCANCEL";
    case LBN_SETFOCUS:
      return "LBN_SETFOCUS";
    case LBN_KILLFOCUS:
      return "LBN_KILLFOCUS";
    default:
      return "?";
  }
}

LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(List, message, wParam, lParam);
}

// A message's answer, then the selection after it: one after the other,
// whatever order a compiler gives a call's arguments.
void say_then_selection(const char* what, UINT message, WPARAM wParam, LPARAM lParam) {
  const int answer = int(send(message, wParam, lParam));
  const int selection = int(send(LB_GETCURSEL, 0, 0));
  say("%s -> %d; LB_GETCURSEL -> %d", what, answer, selection);
}

void say_text(int index) {
  char text[64] = "";
  const int n = int(send(LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text)));
  const int length = int(send(LB_GETTEXTLEN, WPARAM(index), 0));
  say("  LB_GETTEXT %d -> %d '%s'; LB_GETTEXTLEN -> %d", index, n, n >= 0 ? text : "", length);
}

// The point at the middle of a row, on the screen.
POINT row_point(int row) {
  const int height = int(send(LB_GETITEMHEIGHT, 0, 0));
  RECT client = {0, 0, 0, 0};
  GetClientRect(List, &client);
  POINT p = {client.right / 3, row * height + height / 2};
  ClientToScreen(List, &p);
  return p;
}

void on_tick() {
  const Step& step = Script[At];
  if (step.what == Do::end) {
    Running = false;
    return;
  }
  ++At;
  switch (step.what) {
    case Do::key:
      say("key %s", step.key == VK_DOWN   ? "Down"
                    : step.key == VK_UP   ? "Up"
                    : step.key == VK_HOME ? "Home"
                    : step.key == VK_END  ? "End"
                                          : "?");
      probe::key(step.key);
      break;
    case Do::click:
    case Do::double_click: {
      const POINT p = row_point(int(step.key));
      say("%s on row %u", step.what == Do::click ? "click" : "double click", step.key);
      probe::click(p.x, p.y, step.what == Do::click ? 1 : 2);
      break;
    }
    case Do::end:
      break;
  }
}

LRESULT CALLBACK parent_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kListId)
        say("  WM_COMMAND %s from the list: %s; selection %d", code_name(HIWORD(wParam)),
            reinterpret_cast<HWND>(lParam) == List ? "yes" : "no", int(send(LB_GETCURSEL, 0, 0)));
      return 0;
    case WM_TIMER:
      if (wParam == kDriveTimer && Running) on_tick();
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

HWND make_list(DWORD style, int height) {
  return CreateWindow(
      "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | style, kListX,
      kListY, 120, height, Parent, reinterpret_cast<HMENU>(kListId), nullptr, nullptr);
}

void say_height(const char* what, HWND list, int asked) {
  const int row = int(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client = {0, 0, 0, 0}, frame = {0, 0, 0, 0};
  GetClientRect(list, &client);
  GetWindowRect(list, &frame);
  say("%s: the row's height is positive: %s; the client area is whole rows: %s; the window "
      "as high as asked: %s, no higher: %s",
      what, row > 0 ? "yes" : "no", row > 0 && client.bottom % row == 0 ? "yes" : "no",
      frame.bottom - frame.top == asked ? "yes" : "no",
      frame.bottom - frame.top <= asked ? "yes" : "no");
}

using probe::drain;

// Runs the script in the program's own kind of loop until it is done.
void play(const Step* script) {
  Script = script;
  At = 0;
  Running = true;
  SetTimer(Parent, kDriveTimer, 20, nullptr);
  MSG msg;
  while (Running && GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  KillTimer(Parent, kDriveTimer);
  drain();
}

}  // namespace

int ProbeMain(HINSTANCE instance) {
  Parent = probe::show_popup(instance, "ListBoxProbe", "List box probe", parent_proc, kParentX,
                             kParentY, 200, 200, (HBRUSH)GetStockObject(WHITE_BRUSH));

  // Heights: brought to whole rows unless LBS_NOINTEGRALHEIGHT.
  for (int asked : {45, 61, 100}) {
    HWND whole = make_list(0, asked);
    HWND loose = make_list(LBS_NOINTEGRALHEIGHT, asked);
    char what[64];
    wsprintf(what, "asked %d, whole rows", asked);
    say_height(what, whole, asked);
    wsprintf(what, "asked %d, LBS_NOINTEGRALHEIGHT", asked);
    say_height(what, loose, asked);
    DestroyWindow(whole);
    DestroyWindow(loose);
  }

  List = make_list(0, 61);
  say("empty: LB_GETCOUNT -> %d", int(send(LB_GETCOUNT, 0, 0)));
  say("empty: LB_GETCURSEL -> %d", int(send(LB_GETCURSEL, 0, 0)));
  say_text(0);
  const char* names[] = {"Classic", "Owl", "Cat"};
  for (const char* n : names)
    say("LB_ADDSTRING '%s' -> %d", n, int(send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n))));
  say("LB_INSERTSTRING 0 'First' -> %d",
      int(send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("First"))));
  say("LB_INSERTSTRING -1 'Last' -> %d",
      int(send(LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("Last"))));
  say("LB_INSERTSTRING 2 'Middle' -> %d",
      int(send(LB_INSERTSTRING, 2, reinterpret_cast<LPARAM>("Middle"))));
  say("LB_GETCOUNT -> %d", int(send(LB_GETCOUNT, 0, 0)));
  for (int i = 0; i < 6; ++i) say_text(i);
  say_text(6);
  say_text(-1);
  say_then_selection("LB_SETCURSEL 1", LB_SETCURSEL, 1, 0);
  say_then_selection("LB_INSERTSTRING 0 'Zero'", LB_INSERTSTRING, 0,
                     reinterpret_cast<LPARAM>("Zero"));
  say_then_selection("LB_DELETESTRING 0", LB_DELETESTRING, 0, 0);
  say_then_selection("LB_DELETESTRING 1", LB_DELETESTRING, 1, 0);
  say_then_selection("LB_DELETESTRING 9", LB_DELETESTRING, 9, 0);
  say_then_selection("LB_SETCURSEL 2", LB_SETCURSEL, 2, 0);
  say_then_selection("LB_SETCURSEL 9", LB_SETCURSEL, 9, 0);
  say_then_selection("LB_SETCURSEL -1", LB_SETCURSEL, WPARAM(-1), 0);
  say_then_selection("LB_RESETCONTENT", LB_RESETCONTENT, 0, 0);
  say("LB_GETCOUNT -> %d", int(send(LB_GETCOUNT, 0, 0)));

  // The user: the keys with the focus in the list, then the mouse.
  for (const char* n : {"Classic", "Owl", "Cat", "Dog", "Fox", "Bat", "Elk"})
    send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
  say("SetFocus on the list");
  SetFocus(List);
  drain();
  const Step keys[] = {{Do::key, VK_DOWN}, {Do::key, VK_DOWN}, {Do::key, VK_UP}, {Do::key, VK_END},
                       {Do::key, VK_UP},   {Do::key, VK_HOME}, {Do::end, 0}};
  play(keys);
  say("LB_GETTOPINDEX -> %d", int(send(LB_GETTOPINDEX, 0, 0)));
  const Step mouse[] = {{Do::click, 1}, {Do::click, 0}, {Do::double_click, 1}, {Do::end, 0}};
  play(mouse);
  say("SetFocus on the parent");
  SetFocus(Parent);
  drain();

  DestroyWindow(Parent);
  drain();
  say("done");
  return 0;
}
