// input.cpp: the display's pointer and key events made into messages.
//
// Pointer events become mouse messages for the capture window, or else for
// the deepest child under the pointer; key events go to the focus window.
// They wait in the input queue, behind posted messages, until GetMessage
// takes them; the key state GetKeyState reports follows the messages as
// they are taken, GetAsyncKeyState the events as they arrive. The display's
// other events act at once (events.cpp).
#include <cstdlib>
#include <deque>

#include "platform/core/hot.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Input waiting beyond this is dropped oldest first: a program that stopped
// taking messages must not grow without bound.
constexpr size_t kMaxInput = 1000;
constexpr DWORD kDoubleClickMs = 500;

struct InputMessage {
  MSG msg{};
  unsigned modifiers = 0;
  std::string text;
};

struct InputState {
  std::deque<InputMessage> queue;
  POINT pointer{};
  unsigned buttons = 0;  // bit 0 left, bit 1 middle, bit 2 right
  uint8_t sync_keys[256] = {};
  uint8_t async_keys[256] = {};
  KeyText key_text;
  HWND click_window = nullptr;
  UINT click_message = 0;
  DWORD click_time = 0;
  POINT click_point{};
};

InputState& input() {
  static InputState s;
  return s;
}

// The enabled top-level window that owner's press should bring forward: the
// topmost one it owns, as a modal box is; none when it owns none.
void bring_forward_box_of(Window* owner) {
  if (!owner) return;
  const std::vector<HWND>& order = stacking();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* o = find(*it);
    if (o && o->owner == owner->handle && !o->popup_menu && (o->style & WS_VISIBLE) &&
        really_enabled(*o)) {
      bring_forward(o->handle);
      return;
    }
  }
}

// The window under the pointer for an event without a capture: the deepest
// child of the window the display reported, when the point is inside it,
// else whatever lies at the point.
HWND window_under(const display::Event& e, POINT p) {
  Window* top = find_native(e.window);
  if (top && (top->style & WS_VISIBLE) && contains(top->rect, p))
    return deepest_child_at(top->handle, p);
  return window_at(p);
}

void push(InputMessage m) {
  std::deque<InputMessage>& q = input().queue;
  // Moves coalesce: only the latest position of a run of moves matters.
  if (m.msg.message == WM_MOUSEMOVE && !q.empty() && q.back().msg.message == WM_MOUSEMOVE &&
      q.back().msg.hwnd == m.msg.hwnd && q.back().msg.wParam == m.msg.wParam) {
    q.back() = std::move(m);
    return;
  }
  if (q.size() >= kMaxInput) q.pop_front();
  q.push_back(std::move(m));
}

// The window of the latest button press still waiting in the queue; none
// when every press has been taken.
HWND waiting_press_window() {
  const std::deque<InputMessage>& q = input().queue;
  for (auto it = q.rbegin(); it != q.rend(); ++it) {
    switch (it->msg.message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
        return find(it->msg.hwnd) ? it->msg.hwnd : nullptr;
      default:
        break;
    }
  }
  return nullptr;
}

WPARAM mouse_keys(unsigned buttons, unsigned modifiers) {
  WPARAM k = 0;
  if (buttons & 1) k |= MK_LBUTTON;
  if (buttons & 2) k |= MK_MBUTTON;
  if (buttons & 4) k |= MK_RBUTTON;
  if (modifiers & display::shift) k |= MK_SHIFT;
  if (modifiers & display::control) k |= MK_CONTROL;
  return k;
}

void set_key(uint8_t* keys, unsigned vk, bool down) {
  if (vk > 255) return;
  if (down && !(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // a press toggles
  keys[vk] = uint8_t(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
}

void apply_modifiers(uint8_t* keys, unsigned modifiers) {
  keys[VK_SHIFT] = uint8_t((keys[VK_SHIFT] & 0x01) | ((modifiers & display::shift) ? 0x80 : 0));
  keys[VK_CONTROL] =
      uint8_t((keys[VK_CONTROL] & 0x01) | ((modifiers & display::control) ? 0x80 : 0));
  keys[VK_MENU] = uint8_t((keys[VK_MENU] & 0x01) | ((modifiers & display::alt) ? 0x80 : 0));
}

void mouse_event(const display::Event& e) {
  InputState& s = input();
  POINT p{e.root_x, e.root_y};
  s.pointer = p;
  unsigned bit = e.button == 1 ? 1 : e.button == 2 ? 2 : e.button == 3 ? 4 : 0;
  bool press = e.kind == display::EventKind::button_press;
  bool release = e.kind == display::EventKind::button_release;
  if (press) s.buttons |= bit;
  if (release) s.buttons &= ~bit;
  if (press)
    set_key(s.async_keys, e.button == 1 ? VK_LBUTTON : e.button == 3 ? VK_RBUTTON : 4, true);
  if (release)
    set_key(s.async_keys, e.button == 1 ? VK_LBUTTON : e.button == 3 ? VK_RBUTTON : 4, false);
  // The classic interface has no middle-button messages.
  if ((press || release) && e.button != 1 && e.button != 3) return;
  if (frame_pointer_event(e)) return;

  HWND target = GetCapture();
  bool captured = target != nullptr;
  // A press that waits to be handled has had no chance yet to take the
  // capture that most windows take on it: the moves and the release that
  // came in with it follow it, as the display itself holds them for it. A
  // quick drag would otherwise lose its release and go on with the button up.
  if (!captured && !press && (s.buttons || release)) target = waiting_press_window();
  if (!target) target = window_under(e, p);
  Window* w = find(target);
  if (!w) return;
  // A disabled window (the owner of a modal box, say) takes no input. A
  // press on it brings that box forward instead, so a box that the window
  // manager hid (iconified) or let another window cover is found again.
  if (!captured && !really_enabled(*w)) {
    if (press) bring_forward_box_of(top_level(w));
    return;
  }

  UINT message = WM_MOUSEMOVE;
  if (press) message = e.button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
  if (release) message = e.button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP;
  DWORD time = current_time();

  if (press) {
    Window* top = top_level(w);
    if (top && !top->popup_menu && GetActiveWindow() != top->handle) {
      LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                                   MAKELPARAM(HTCLIENT, message));
      if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindow(top->handle))
        activate(top->handle, true);
      if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
      w = find(target);
      if (!w) return;
    }
    int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool double_click = (w->class_style & CS_DBLCLKS) && s.click_window == target &&
                        s.click_message == message && time - s.click_time <= kDoubleClickMs &&
                        std::abs(p.x - s.click_point.x) <= dx &&
                        std::abs(p.y - s.click_point.y) <= dy;
    if (double_click) {
      message = message == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
      s.click_window = nullptr;  // a third press starts over
    } else {
      s.click_window = target;
      s.click_message = message;
      s.click_time = time;
      s.click_point = p;
    }
  }

  // The point is kept in screen coordinates; the window's own are worked
  // out when the message is taken (client_point below).
  InputMessage m;
  m.msg = MSG{target, message, mouse_keys(s.buttons, e.modifiers), 0, time, p};
  m.modifiers = e.modifiers;
  push(std::move(m));
}

// The wheel goes where a click would: the capture, else the window under the
// pointer, so the window one looks at scrolls.
void wheel_event(const display::Event& e) {
  InputState& s = input();
  POINT p{e.root_x, e.root_y};
  s.pointer = p;
  HWND target = GetCapture();
  if (!target) target = window_under(e, p);
  Window* w = find(target);
  if (!w || !really_enabled(*w)) return;
  InputMessage m;
  WPARAM keys = mouse_keys(s.buttons, e.modifiers);
  m.msg = MSG{target,
              WM_MOUSEWHEEL,
              WPARAM(MAKELONG(WORD(keys), WORD(int16_t(e.wheel * WHEEL_DELTA)))),
              MAKELPARAM(int16_t(p.x), int16_t(p.y)),
              current_time(),
              p};
  m.modifiers = e.modifiers;
  push(std::move(m));
}

// The window the keys go to now: the one that took the keyboard, else the
// focus, else the active window; none when none of them may take input.
HWND key_window() {
  HWND target = keyboard_owner();
  if (!target) target = GetFocus();
  if (!target) target = GetActiveWindow();
  Window* w = find(target);
  return w && really_enabled(*w) ? target : nullptr;
}

// A key's window is settled when the key is taken, not when it arrives:
// keys typed straight after the click that opens a menu come in before the
// menu has taken the keyboard, and are the menu's all the same. Until then
// the key waits with no window.
void key_event(const display::Event& e) {
  InputState& s = input();
  bool press = e.kind == display::EventKind::key_press;
  set_key(s.async_keys, e.virtual_key, press);
  apply_modifiers(s.async_keys, e.modifiers);
  HWND target = key_window();
  bool alt = (e.modifiers & display::alt) != 0;
  bool system = alt || e.virtual_key == VK_MENU;
  UINT message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  uint32_t flags = 1;  // repeat count
  if (alt) flags |= 1u << 29;
  if (!press) flags |= (1u << 30) | (1u << 31);
  InputMessage m;
  m.msg = MSG{target, message, e.virtual_key, LPARAM(int32_t(flags)), current_time(), s.pointer};
  m.modifiers = e.modifiers;
  if (press) m.text = e.text;
  push(std::move(m));
}

// A mouse message's point, in the coordinates of its window where that
// window is now. A move or a release queued behind a move that has yet to
// be handled would otherwise be measured from where the window was before
// the program moved it on that move, and a window dragged by the mouse would
// jump by its last step at the drop.
LPARAM client_point(const MSG& m) {
  Window* w = find(m.hwnd);
  if (!w) return 0;
  POINT origin = screen_origin(*w);
  return MAKELPARAM(int16_t(m.pt.x - origin.x), int16_t(m.pt.y - origin.y));
}

bool client_mouse_message(UINT message) {
  return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONDBLCLK);
}

bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
  if ((first || last) && (m.message < first || m.message > last)) return false;
  if (filter == to_hwnd(uintptr_t(-1))) return false;
  return !filter || m.hwnd == filter;
}

}  // namespace

OGLET_HOT POINT last_pointer_position() { return input().pointer; }

KeyText& last_key_text() { return input().key_text; }

void input_event(const display::Event& e) {
  using display::EventKind;
  switch (e.kind) {
    case EventKind::button_press:
    case EventKind::button_release:
    case EventKind::motion:
      mouse_event(e);
      break;
    case EventKind::key_press:
    case EventKind::key_release:
      key_event(e);
      break;
    case EventKind::wheel:
      wheel_event(e);
      break;
    default:
      break;
  }
}

namespace {

bool is_key_message(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSKEYUP; }

// Gives each waiting key the window it goes to now. One that no window can
// take even now is dropped.
OGLET_HOT void settle_waiting_keys() {
  std::deque<InputMessage>& q = input().queue;
  for (auto it = q.begin(); it != q.end();) {
    if (it->msg.hwnd || !is_key_message(it->msg.message)) {
      ++it;
      continue;
    }
    HWND target = key_window();
    if (!target) {
      it = q.erase(it);
      continue;
    }
    it->msg.hwnd = target;
    ++it;
  }
}

}  // namespace

OGLET_HOT bool take_input(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
  InputState& s = input();
  settle_waiting_keys();
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!matches(it->msg, filter, first, last)) continue;
    msg = it->msg;
    if (client_mouse_message(msg.message)) {
      // The cursor never leaves the clip, so no position outside it is
      // told: a move that came in before the clip was taken (a quick drag
      // whose moves reached the display before the press was handled) is
      // where the clip holds the pointer now, as the display put it there.
      if (const std::optional<RECT>& clip = cursor_clip()) {
        msg.pt.x = std::clamp<LONG>(msg.pt.x, clip->left, clip->right - 1);
        msg.pt.y = std::clamp<LONG>(msg.pt.y, clip->top, clip->bottom - 1);
      }
      msg.lParam = client_point(msg);
    }
    if (!remove) return true;
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        set_key(s.sync_keys, unsigned(msg.wParam), true);
        s.key_text = KeyText{msg.hwnd, msg.wParam, msg.time, it->text};
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        set_key(s.sync_keys, unsigned(msg.wParam), false);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        set_key(s.sync_keys, VK_LBUTTON, true);
        break;
      case WM_LBUTTONUP:
        set_key(s.sync_keys, VK_LBUTTON, false);
        break;
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
        set_key(s.sync_keys, VK_RBUTTON, true);
        break;
      case WM_RBUTTONUP:
        set_key(s.sync_keys, VK_RBUTTON, false);
        break;
    }
    apply_modifiers(s.sync_keys, it->modifiers);
    s.queue.erase(it);
    // The window under the pointer sets its shape first, unless a window
    // has the capture (it set the shape it wants when it took it).
    if ((msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN ||
         msg.message == WM_RBUTTONDOWN) &&
        !GetCapture())
      pointer_over(msg.hwnd, msg.message);
    return true;
  }
  return false;
}

void remove_input_for(HWND window) {
  std::erase_if(input().queue, [&](const InputMessage& m) { return m.msg.hwnd == window; });
  if (input().click_window == window) input().click_window = nullptr;
  if (input().key_text.window == window) input().key_text = KeyText{};
}

void clear_input() { input().queue.clear(); }

void reset_input_state() { input() = InputState{}; }

}  // namespace user

using namespace user;

short GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  uint8_t k = input().sync_keys[virtualKey];
  return short(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

short GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  return short((input().async_keys[virtualKey] & 0x80) ? 0x8000 : 0);
}

// The desktop's usual half second; the layer's double clicks use it.
UINT GetDoubleClickTime() { return UINT(user::kDoubleClickMs); }
