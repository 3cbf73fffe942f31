// track.cpp: TrackPopupMenu: the menu window, its modal loop, and the rules
// by which the pointer and the keys move the highlight, choose an entry or
// close the menu.
//
// The loop is the program's own message loop in small: it takes every
// message, reads the mouse and key messages itself (they are the menu's,
// whichever window they were made for) and dispatches everything else, so
// timers tick and windows paint while the menu is up. Nothing is held
// across a dispatch but the menu's handle and window, looked up again after
// each one: a procedure may destroy the owner, and the menu window with it.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/core/out_of_memory.h"
#include "platform/user/menus/menus.h"
#include "platform/user/user_internal.h"

namespace menus {
namespace {

constexpr unsigned kLeft = 1, kRight = 2;

std::optional<Tracking>& current() {
  static std::optional<Tracking> t;
  return t;
}

struct Session {
  UINT flags = 0;
  POINT origin{};
  unsigned opening_buttons = 0;  // held when the menu opened
  bool done = false;
  int chosen = -1;
};

Menu& menu_of(const Tracking& t) { return *find(t.menu); }

// Asks the owner the size of each owner-drawn entry it was not asked yet.
void measure_owner_drawn(Tracking& t) {
  for (size_t i = 0; i < menu_of(t).items.size(); ++i) {
    Item& item = menu_of(t).items[i];
    if (!(item.flags & MF_OWNERDRAW) || is_separator(item) || item.measured) continue;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = item.id;
    mis.itemData = item.data;
    SendMessage(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    // The menu is locked, so the entry is still there. A size no screen
    // could show is held to one that a surface can.
    Item& again = menu_of(t).items[i];
    again.measured = true;
    again.width = int(std::min<UINT>(mis.itemWidth, 4096));
    again.height = int(std::min<UINT>(mis.itemHeight, 4096));
  }
}

Layout lay_out(const Menu& m) {
  HDC dc = GetDC(nullptr);
  Layout layout;
  // The screen DC goes back whatever happens; running out of memory then
  // fails the menu.
  bool made = core::unless_out_of_memory(false, [&] {
    std::vector<EntryMeasure> entries;
    for (const Item& item : m.items) {
      EntryMeasure e;
      if (is_separator(item)) {
        e.kind = EntryKind::separator;
      } else if (item.flags & MF_OWNERDRAW) {
        e.kind = EntryKind::owner_drawn;
        e.width = item.width;
        e.height = item.height;
      } else {
        EntryText text = split_text(item.text);
        e.left_width = text_width(dc, text.left);
        e.right_width = text.right.empty() ? 0 : text_width(dc, text.right);
      }
      entries.push_back(e);
    }
    layout = layout_entries(entries, text_height(dc));
    return true;
  });
  ReleaseDC(nullptr, dc);
  if (!made) throw std::bad_alloc();
  return layout;
}

void set_highlight(Tracking& t, int index) {
  if (index == t.highlighted) return;
  int old = t.highlighted;
  t.highlighted = index;
  HWND window = t.window;
  HDC dc = GetDC(window);
  core::unless_out_of_memory([&] {
    if (old >= 0) paint_entry(dc, t, old, true);
    if (index >= 0 && IsWindow(window)) paint_entry(dc, t, index, true);
  });
  ReleaseDC(window, dc);
  // The owner hears of each entry the highlight comes to.
  if (index >= 0 && find(t.menu)) {
    const Item& item = menu_of(t).items[size_t(index)];
    const UINT flags =
        (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_OWNERDRAW)) | MF_HILITE;
    SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(item.id, flags),
                reinterpret_cast<LPARAM>(t.menu));
  }
}

// The next entry the keys may highlight, stepping from index (-1: from
// before the first entry going down, or after the last going up), with
// wrapping; -1 when there is none.
int step_highlight(const Menu& m, int index, int step) {
  int n = int(m.items.size());
  if (n == 0) return -1;
  int i = index >= 0 ? index : (step > 0 ? -1 : n);
  for (int k = 0; k < n; ++k) {
    i = ((i + step) % n + n) % n;
    if (can_highlight(m.items[size_t(i)])) return i;
  }
  return -1;
}

void choose(Tracking& t, Session& s, int index) {
  if (index < 0 || !can_choose(menu_of(t).items[size_t(index)])) return;
  s.chosen = index;
  s.done = true;
}

// Within the double-click distance, each way. The first entry starts a
// frame's width from the menu's corner, where the menu opens, so a hand that
// slips a pixel or three as it lets go of the button must not choose it.
bool near(POINT a, POINT b) {
  return std::abs(a.x - b.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(a.y - b.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

void on_mouse(Tracking& t, Session& s, const MSG& msg) {
  RECT frame{};
  GetWindowRect(t.window, &frame);
  POINT p = msg.pt;
  bool inside = core::contains(frame, p);
  int hit = inside ? entry_at(t.layout, POINT{p.x - frame.left, p.y - frame.top}) : -1;
  if (hit >= 0 && !can_highlight(menu_of(t).items[size_t(hit)])) hit = -1;
  switch (msg.message) {
    case WM_MOUSEMOVE:
      set_highlight(t, hit);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // A press outside closes the menu and goes no further: the window
      // under it never hears of it.
      if (!inside) {
        s.done = true;
        return;
      }
      set_highlight(t, hit);
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      unsigned button = msg.message == WM_LBUTTONUP ? kLeft : kRight;
      bool opening = (s.opening_buttons & button) != 0;
      s.opening_buttons &= ~button;
      // The end of the click that opened the menu chooses nothing.
      if (opening && near(p, s.origin)) return;
      bool may_choose = button == kLeft || (s.flags & TPM_RIGHTBUTTON);
      if (!may_choose || hit < 0) return;
      set_highlight(t, hit);
      choose(t, s, hit);
      return;
    }
  }
}

void on_key(Tracking& t, Session& s, const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  const Menu& m = menu_of(t);
  switch (msg.wParam) {
    case VK_DOWN:
      set_highlight(t, step_highlight(m, t.highlighted, 1));
      return;
    case VK_UP:
      set_highlight(t, step_highlight(m, t.highlighted, -1));
      return;
    case VK_HOME:
      set_highlight(t, step_highlight(m, -1, 1));
      return;
    case VK_END:
      set_highlight(t, step_highlight(m, -1, -1));
      return;
    case VK_RETURN:
      // With nothing highlighted the menu closes, choosing nothing.
      if (t.highlighted < 0) s.done = true;
      choose(t, s, t.highlighted);
      return;
    case VK_ESCAPE:
    case VK_MENU:
      s.done = true;
      return;
  }
}

// The wheel is the menu's too while it is up: nothing under it scrolls.
bool is_mouse(UINT message) {
  return (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) || message == WM_MOUSEWHEEL;
}
bool is_key(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSKEYUP; }

// Runs the loop until the menu closes. False when the loop ended for a quit
// message, whose code is then in quit_code.
bool run_loop(Tracking& t, Session& s, int& quit_code) {
  user::ModalLoop loop;
  // Once the loop has handled what was waiting, the owner hears that it is
  // idle, before the loop waits.
  bool idle_told = false;
  while (!s.done) {
    // The program is asked to end: the menu closes as Escape closes it.
    if (user::end_requested()) break;
    MSG msg;
    if (!idle_told && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      idle_told = true;
      SendMessage(t.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(t.window));
      if (!IsWindow(t.window) || GetCapture() != t.window) s.done = true;
      continue;
    }
    idle_told = false;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      quit_code = int(msg.wParam);
      return false;
    }
    if (is_mouse(msg.message)) {
      on_mouse(t, s, msg);
    } else if (is_key(msg.message)) {
      on_key(t, s, msg);
    } else {
      DispatchMessage(&msg);
    }
    // Gone with its owner, or its capture taken away: the menu is over.
    if (!IsWindow(t.window) || GetCapture() != t.window) s.done = true;
  }
  return true;
}

// Another client's grab (a window manager busy with a key binding or a menu
// of its own) mostly ends within a few milliseconds. The pointer and the
// keys are therefore taken before the menu shows, tried every few
// milliseconds for a tenth of a second while timers and paints go on (the
// eyes keep moving); a menu whose pointer cannot be had is never shown,
// since a click elsewhere could not close it. Keys that cannot be had leave
// a menu worked by the mouse.
constexpr DWORD kHoldWaitMs = 100;
constexpr DWORD kHoldRetryMs = 5;

bool hold_input(HWND owner) {
  const DWORD start = GetTickCount();
  user::ModalLoop loop;
  bool pointer = false, keys = false;
  for (;;) {
    if (!pointer) pointer = user::hold_pointer_once();
    if (!keys) keys = user::hold_keyboard_once(owner);
    if (pointer && keys) return true;
    if (GetTickCount() - start >= kHoldWaitMs || user::end_requested() || !IsWindow(owner))
      return pointer && IsWindow(owner);
    user::pump_timers_and_paints(kHoldRetryMs);
  }
}

unsigned buttons_down() {
  // The state as of the message being handled, which is what opened the
  // menu, not as of events still queued behind it.
  return ((GetKeyState(VK_LBUTTON) & 0x8000) ? kLeft : 0) |
         ((GetKeyState(VK_RBUTTON) & 0x8000) ? kRight : 0);
}

}  // namespace

Tracking* tracking() { return current() ? &*current() : nullptr; }

}  // namespace menus

using namespace menus;

namespace {

BOOL track_popup_menu(HMENU menu, UINT flags, int x, int y, HWND owner) {
  current().emplace();
  Tracking& t = *current();
  t.menu = menu;
  t.owner = owner;
  auto give_up = [&] {
    if (Menu* m = find(menu)) m->locked = false;
    current().reset();
    SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    return FALSE;
  };

  // The owner may still fill or change the menu here.
  SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
  SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 0));
  if (!find(menu) || find(menu)->items.empty() || !IsWindow(owner)) return give_up();
  find(menu)->locked = true;
  measure_owner_drawn(t);
  if (!IsWindow(owner)) return give_up();
  t.layout = lay_out(*find(menu));

  POINT at = place_menu(x, y, flags, t.layout.width, t.layout.height, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN));
  if (!hold_input(owner)) {
    user::set_keyboard_owner(nullptr);
    user::apply_pointer_grab();
    return give_up();
  }
  user::Creation how;
  how.popup_menu = true;
  t.window = user::create_window(how, window_class(), "", WS_POPUP, at.x, at.y, t.layout.width,
                                 t.layout.height, owner, nullptr, nullptr, nullptr);
  if (!t.window) {
    user::set_keyboard_owner(nullptr);
    user::apply_pointer_grab();
    return give_up();
  }
  ShowWindow(t.window, SW_SHOWNOACTIVATE);
  // The menu takes the pointer (inside a clip already set) and the keys as
  // soon as it is on the screen, before any waiting event is read: keys
  // typed straight after the click that opened it are its own. A display
  // that will not let it have the pointer would leave a menu that a click
  // elsewhere cannot close, so then there is no menu.
  bool grabbed = false;
  if (IsWindow(t.window)) {
    SetCapture(t.window);
    grabbed = user::pointer_grabbed() && GetCapture() == t.window;
    if (grabbed) user::set_keyboard_owner(t.window);
  }
  // What the display says about the mapping joins the paint asked for
  // already, so the first showing is painted once, at once.
  user::pump_events();
  if (IsWindow(t.window)) UpdateWindow(t.window);

  Session s;
  s.flags = flags;
  s.origin = {x, y};
  s.opening_buttons = buttons_down();
  int quit_code = 0;
  bool quit = false, shown = false;
  if (grabbed && IsWindow(t.window) && GetCapture() == t.window) {
    shown = true;
    quit = !run_loop(t, s, quit_code);
  }

  user::set_keyboard_owner(nullptr);
  if (GetCapture() == t.window) ReleaseCapture();
  if (IsWindow(t.window)) DestroyWindow(t.window);
  if (shown) {
    SendMessage(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  }
  SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  UINT command = 0;
  bool chosen = s.chosen >= 0;
  if (chosen) command = find(menu)->items[size_t(s.chosen)].id;
  find(menu)->locked = false;
  current().reset();
  // Posted after the menu has gone, so it is handled once this call and its
  // caller have returned.
  if (chosen && IsWindow(owner)) PostMessage(owner, WM_COMMAND, command, 0);
  if (quit) PostQuitMessage(quit_code);
  return shown ? TRUE : FALSE;
}

}  // namespace

// Out of memory while the menu is made or runs: the menu goes with its
// grabs, nothing is chosen, and FALSE.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
  if (current() || !find(menu) || !IsWindow(owner)) return FALSE;
  try {
    return track_popup_menu(menu, flags, x, y, owner);
  } catch (const std::bad_alloc&) {
    core::unless_out_of_memory([&] {
      HWND window = current() ? current()->window : nullptr;
      user::set_keyboard_owner(nullptr);
      if (window && GetCapture() == window) ReleaseCapture();
      if (IsWindow(window)) DestroyWindow(window);
      user::apply_pointer_grab();
    });
    if (Menu* m = find(menu)) m->locked = false;
    current().reset();
    return FALSE;
  }
}
