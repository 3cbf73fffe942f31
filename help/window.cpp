// window.cpp: the viewer's window: its class and procedure, the buttons it
// holds, opening it for a file, and its message loop.
//
// Start at open_viewer. Everything the window shows follows from
// ViewerState: the topic, the scroll, the chosen link and the history; each
// change lays the topic out again if the width changed and repaints.
#include <algorithm>

#include "help/viewer_parts.h"
#include "platform/oglet_ext.h"

namespace help {
namespace {

constexpr int kButtonWidth = 76, kButtonHeight = 26;
constexpr int kButtonGap = 6, kBarPadding = 8;
// The smallest window in which a topic still reads.
constexpr int kMinWidth = 300, kMinHeight = 220;

LRESULT CALLBACK viewer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ViewerState& v = viewer();
  switch (message) {
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {kMinWidth, kMinHeight};
      return 0;
    }
    case WM_CREATE:
      v.window = hwnd;
      make_fonts();
      return 0;
    case WM_SIZE:
      if (v.failed) place_close_button();
      place_scroll_bar();
      place_search_line();
      relayout(false);
      v.scroll = std::clamp(v.scroll, 0, max_scroll());
      update_scroll_bar();
      repaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything

    case WM_PAINT:
      paint();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
      SetFocus(hwnd);
      if (v.failed) return 0;
      // A link is pressed as a button is, whether or not the press is a
      // double click's second.
      res().pressed_link = link_at(p);
      // Over the page a press also starts a selection (selection.cpp).
      RECT c = content_rect();
      if (p.y >= c.top && p.x < c.right)
        selection_press(p, message == WM_LBUTTONDBLCLK && res().pressed_link < 0,
                        (wParam & MK_SHIFT) != 0);
      else if (res().pressed_link >= 0)
        SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
      update_status(p);
      if (GetCapture() == hwnd) selection_drag(p);
      return 0;
    }
    case WM_TIMER:
      selection_autoscroll();
      return 0;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == hwnd && LOWORD(lParam) == HTCLIENT) {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        SetCursor(cursor_at(p));
        return TRUE;
      }
      break;
    case WM_VSCROLL:
      // The position is 16 bits in wParam; the bar's own is whole.
      if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(reinterpret_cast<HWND>(lParam), SB_CTL, &info);
        on_scroll_bar(LOWORD(wParam), info.nTrackPos);
      } else {
        on_scroll_bar(LOWORD(wParam), 0);
      }
      return 0;
    case WM_LBUTTONUP: {
      POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
      bool had_capture = GetCapture() == hwnd;
      int pressed = res().pressed_link;
      res().pressed_link = -1;
      if (had_capture) ReleaseCapture();
      selection_release();
      // A link is followed when the button goes up over the link it went
      // down on, as a button is pressed, unless the press became a drag.
      if (pressed >= 0 && link_at(p) == pressed) follow(pressed);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      int notches = int16_t(HIWORD(wParam)) / WHEEL_DELTA;
      scroll_to(v.scroll - notches * 3 * res().metrics[kBodyFace].height);
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kBackButton:
          go_back();
          break;
        case kIndexButton:
          show_index();
          break;
        case kCloseButton:
          DestroyWindow(hwnd);
          return 0;
        case kSearchButton:
          open_search();
          return 0;
        case kSearchLine:
          on_search_line(HIWORD(wParam));
          return 0;
      }
      // The keys are the page's, not a button's.
      if (IsWindow(hwnd)) SetFocus(hwnd);
      return 0;
    case OGLET_WM_PEER_COMMAND:
      on_peer_command(wParam);
      return 0;
    case WM_DESTROY:
      delete_fonts();
      v.window = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void register_viewer_class() {
  WNDCLASS existing{};
  if (GetClassInfo(nullptr, kViewerClass, &existing)) return;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = viewer_proc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = kViewerClass;
  RegisterClass(&wc);
}

}  // namespace

Resources& res() {
  static Resources r;
  return r;
}

ViewerState& viewer() {
  static ViewerState v;
  return v;
}

RECT client() {
  RECT r{};
  GetClientRect(viewer().window, &r);
  return r;
}

void place_close_button() {
  ViewerState& v = viewer();
  RECT c = client();
  HWND close = GetDlgItem(v.window, kCloseButton);
  if (!close) return;
  // Below the sentence, which is centred a little above the middle.
  MoveWindow(close, (int(c.right) - kButtonWidth) / 2, int(c.bottom) / 2 + 30, kButtonWidth,
             kButtonHeight, TRUE);
}

// Down the whole right edge, beside the bar and the topic, as a window's
// own bar would be.
void place_scroll_bar() {
  RECT c = client();
  if (HWND bar = GetDlgItem(viewer().window, kScrollBar))
    MoveWindow(bar, int(c.right) - kScrollBarWidth, 0, kScrollBarWidth, int(c.bottom), TRUE);
}

// In the bar after the buttons, up to the scroll bar; in the narrowest
// window it is short, and scrolls what is typed.
void place_search_line() {
  HWND line = GetDlgItem(viewer().window, kSearchLine);
  if (!line) return;
  const int height = 24;
  const int left = kBarPadding + 3 * (kButtonWidth + kButtonGap);
  const int right = int(client().right) - kScrollBarWidth - kBarPadding;
  MoveWindow(line, left, (kBarHeight - height) / 2, std::max(right - left, 16), height, TRUE);
}

void make_controls() {
  ViewerState& v = viewer();
  for (int id : {kBackButton, kIndexButton, kSearchButton, kSearchLine, kCloseButton, kScrollBar})
    if (HWND h = GetDlgItem(v.window, id)) DestroyWindow(h);
  auto button = [&](const char* text, int id, int x, int y) {
    CreateWindow("Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, kButtonWidth,
                 kButtonHeight, v.window, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  };
  const int y = (kBarHeight - kButtonHeight) / 2;
  if (v.failed) {
    button("Close", kCloseButton, 0, 0);
    place_close_button();
  } else {
    button("Back", kBackButton, kBarPadding, y);
    button("Index", kIndexButton, kBarPadding + kButtonWidth + kButtonGap, y);
    button("Search", kSearchButton, kBarPadding + 2 * (kButtonWidth + kButtonGap), y);
    CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, kScrollBarWidth, 1,
                 v.window, reinterpret_cast<HMENU>(uintptr_t(kScrollBar)), nullptr, nullptr);
    place_scroll_bar();
    update_scroll_bar();
    update_buttons();
  }
}

bool open_viewer(const std::string& path, bool& forwarded) {
  forwarded = false;
  ViewerState& v = viewer();
  v = ViewerState{};
  res() = Resources{};
  v.path = path;
  if (forward_to_running_viewer(path)) {
    forwarded = true;
    return false;
  }
  register_viewer_class();
  load(path);
  // A page to read fills much of the screen; a sentence that says why there
  // is none needs a small window.
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  int width = std::clamp(screen_width - 80, kMinWidth, v.failed ? 520 : 640);
  int height = std::clamp(screen_height - 120, kMinHeight, v.failed ? 220 : 540);
  HWND window = CreateWindow(
      kViewerClass, kViewerTitle, WS_OVERLAPPEDWINDOW, std::max(0, (screen_width - width) / 2),
      std::max(0, (screen_height - height) / 3), width, height, nullptr, nullptr, nullptr, nullptr);
  if (!window) return false;
  // Another viewer of the file may have started at the same moment: the one
  // that holds the name stays.
  if (!claim_file_name(window, path)) {
    DestroyWindow(window);
    forwarded = forward_to_running_viewer(path);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return false;
  }
  make_controls();
  relayout(true);
  ShowWindow(window, SW_SHOWNORMAL);
  SetFocus(window);
  UpdateWindow(window);
  return true;
}

int run_viewer() {
  MSG msg{};
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && handle_key(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

}  // namespace help
