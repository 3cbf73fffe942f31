// metrics.cpp: system metrics, the stock cursors, procedure instances and
// the help call.
#include "platform/user/user_internal.h"

namespace user {
namespace {

// The stock cursors by number; a handle is the kind's tag and the index.
constexpr unsigned kStockCursors[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                      32643, 32644, 32645, 32646, 32648, 32649, 32650};

HCURSOR cursor_handle(size_t index) {
  uintptr_t value = (uintptr_t(core::Kind::cursor) << 27) | (uintptr_t(1) << 16) | (33 + index);
  return reinterpret_cast<HCURSOR>(value);
}

HCURSOR& current_cursor() {
  static HCURSOR cursor = cursor_handle(0);
  return cursor;
}

// The top-level window the pointer was last over.
HWND& cursor_window() {
  static HWND window = nullptr;
  return window;
}

}  // namespace

unsigned stock_cursor_id(HCURSOR cursor) {
  for (size_t i = 0; i < std::size(kStockCursors); ++i)
    if (cursor && cursor == cursor_handle(i)) return kStockCursors[i];
  return 0;
}

void pointer_over(HWND window, UINT message) {
  Window* w = find(window);
  Window* top = w ? top_level(w) : nullptr;
  if (!top || !top->native) return;
  cursor_window() = top->handle;
  SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
              MAKELPARAM(HTCLIENT, message));
}

}  // namespace user

using namespace user;

// Sizes in pixels, those of a plain desktop at the classic resolution; the
// screen's size is read from the display at each call, so a change of it is
// seen at once.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return display::backend().screen_size().width;
    case SM_CYSCREEN:
      return display::backend().screen_size().height;
    case SM_CXFULLSCREEN:
      return display::backend().screen_size().width;
    case SM_CYFULLSCREEN:
      return display::backend().screen_size().height - 20;
    case SM_CXVSCROLL:
      return 17;
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 20;
    case SM_CXBORDER:
      return 1;
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
      return 4;
    case SM_CYDLGFRAME:
      return 4;
    case SM_CXICON:
      return 32;
    case SM_CYICON:
      return 32;
    case SM_CXCURSOR:
      return 32;
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 19;
    case SM_CXDOUBLECLK:
      return 4;
    case SM_CYDOUBLECLK:
      return 4;
  }
  return 0;
}

// Only the stock cursors exist (instance 0 and a stock number); the display
// shows its own arrow for every one of them.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  unsigned id = LOWORD(reinterpret_cast<uintptr_t>(name));
  for (size_t i = 0; i < std::size(kStockCursors); ++i)
    if (kStockCursors[i] == id) return cursor_handle(i);
  return nullptr;
}

// The shape shows over the top-level window the pointer was last over; the
// display shows its arrow for a stock cursor it has no shape for.
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = current_cursor();
  current_cursor() = cursor;
  if (Window* top = find(cursor_window()); top && top->native)
    display::backend().set_cursor(top->native, stock_cursor_id(cursor));
  return previous;
}

// One address space per copy: a procedure is its own instance.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}
