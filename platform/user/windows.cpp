// windows.cpp: creating and destroying windows, showing and enabling them,
// their text and their ids (window_longs.cpp holds their long values).
//
// Top-level windows (WS_POPUP or WS_OVERLAPPED) are native windows of the
// display, each with a surface that it and its child windows draw into.
// Child windows (WS_CHILD) are the layer's own: a rectangle in their parent,
// painted into the top-level window's surface.
#include <algorithm>
#include <cstring>

#include "platform/core/out_of_memory.h"
#include "platform/core/text.h"
#include "platform/display/scale.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/modules.h"
#include "platform/user/user_internal.h"

namespace user {

// A top-level window has a surface of its own, so its size is bounded: no
// larger than the screen or 4096 pixels a side, whichever is more. Child
// windows are only rectangles and take the classic 16-bit bound.
void clamp_size(int& width, int& height, bool child) {
  int limit = 32767;
  if (!child) {
    display::Size screen = display::backend().screen_size();
    limit = std::max({4096, screen.width, screen.height});
  }
  width = std::clamp(width, 0, limit);
  height = std::clamp(height, 0, limit);
}

namespace {

// What the desktop shows a top-level window by: its class's icon, else the
// first icon of its module (or of the program), as the desktop shows the
// program itself, at every size that icon has.
std::vector<display::WindowSpec::Icon> window_icons(HICON class_icon, HINSTANCE instance) {
  std::vector<gdi::IconImage> images;
  if (const gdi::IconImage* image = class_icon ? gdi::icon_image(class_icon) : nullptr)
    images.push_back(*image);
  if (images.empty() && instance) images = kernel::module_first_icon_images(instance);
  if (images.empty()) images = kernel::module_first_icon_images(kernel::program_instance());
  std::vector<display::WindowSpec::Icon> icons;
  for (const gdi::IconImage& image : images) {
    display::WindowSpec::Icon icon{image.width, image.height, {}};
    icon.argb.resize(size_t(image.width) * size_t(image.height));
    for (size_t i = 0; i < icon.argb.size(); ++i)
      icon.argb[i] = image.and_mask[i] ? 0 : (0xFF000000u | image.xor_rgb[i]);
    icons.push_back(std::move(icon));
  }
  return icons;
}

bool is_default(int value) { return value == CW_USEDEFAULT || value == -32768; }

// CW_USEDEFAULT places top-level windows in a cascade from the top left
// corner of the screen, 24 pixels apart, starting over once a window would
// leave the screen.
int& cascade_step() {
  static int step = 0;
  return step;
}

POINT default_position(int width, int height) {
  display::Size screen = display::backend().screen_size();
  for (int attempt = 0; attempt < 2; ++attempt) {
    int offset = 24 * cascade_step();
    if (offset + width <= screen.width && offset + height <= screen.height) {
      ++cascade_step();
      return {offset, offset};
    }
    cascade_step() = 0;
  }
  ++cascade_step();
  return {0, 0};
}

void destroy_tree(HWND hwnd);

void collect_subtree(HWND hwnd, std::vector<HWND>& out) {
  Window* w = find(hwnd);
  if (!w) return;
  out.push_back(hwnd);
  for (HWND child : std::vector<HWND>(w->children)) collect_subtree(child, out);
}

// WM_DESTROY goes to the window before its children, WM_NCDESTROY after
// theirs: while a window handles either, its children still exist, and its
// parent does.
void destroy_tree(HWND hwnd) {
  if (!find(hwnd)) return;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  Window* w = find(hwnd);
  if (!w) return;
  // Walked in place, with no copy to make: a destruction never fails for
  // want of memory half-way. A child that goes takes itself off the list.
  for (size_t i = 0;;) {
    Window* p = find(hwnd);
    if (!p || i >= p->children.size()) break;
    HWND child = p->children[i];
    Window* c = find(child);
    if (!c || c->destroying) {
      ++i;
      continue;
    }
    c->destroying = true;
    destroy_tree(child);
    p = find(hwnd);
    if (p && i < p->children.size() && p->children[i] == child) ++i;
  }
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  w = find(hwnd);
  if (!w) return;
  kill_timers_of(hwnd);
  remove_messages_for(hwnd);
  release_dcs_of(hwnd);
  if (is_child(*w)) {
    if (Window* parent = find(w->parent)) {
      std::erase(parent->children, hwnd);
      if (!parent->destroying && (w->style & WS_VISIBLE)) {
        RECT r = w->rect;
        InvalidateRect(parent->handle, &r, TRUE);
      }
    }
  } else {
    if (w->native) display::backend().destroy_window(w->native);
    std::erase(stacking(), hwnd);
  }
  windows().remove(reinterpret_cast<uintptr_t>(hwnd));
}

}  // namespace

void destroy_all_windows() {
  // Owners take their owned windows with them, so start from windows that
  // have neither parent nor owner, then sweep whatever is left.
  for (HWND h : all_windows()) {
    Window* w = find(h);
    if (w && !is_child(*w) && !w->owner) DestroyWindow(h);
  }
  for (HWND h : all_windows()) {
    Window* w = find(h);
    if (w && !is_child(*w)) DestroyWindow(h);
  }
  for (HWND h : all_windows()) DestroyWindow(h);
  clear_proc_tokens();
  cascade_step() = 0;
}

namespace {

// The class that groups a program's top-level windows for the window
// manager: the window's own when the program registered it; for a window of
// one of the layer's kinds (a dialog, a menu, a message box), its owner's,
// so it goes with the window it belongs to; without one, the program's name
// with a capital, as X11 programs name their class.
std::string group_class(const WindowClass& c, HWND owner) {
  if (!c.system) return c.name;
  for (Window* o = find(owner); o; o = find(o->owner)) {
    const WindowClass* oc = find_class(o->class_name);
    if (oc && !oc->system) return oc->name;
  }
  std::string name = kernel::program_name();
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
  return name;
}

}  // namespace

namespace {

// The window is made in made as soon as it has a handle, so that a creation
// that runs out of memory after that point can take it away again.
HWND create_window_or_throw(const Creation& how, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param, HWND& made) {
  if (!className || IS_INTRESOURCE(className)) return nullptr;
  const WindowClass* c = find_class(className);
  if (!c) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  HWND owner = nullptr;
  if (child) {
    if (!find(parent)) return nullptr;
  } else if (parent) {
    Window* p = find(parent);
    if (!p) return nullptr;
    owner = top_level(p)->handle;
  }
  if (is_default(width) || is_default(height)) {
    width = child ? 0 : 320;
    height = child ? 0 : 200;
  }
  clamp_size(width, height, child);
  if (is_default(x) || is_default(y)) {
    if (child) {
      x = y = 0;
    } else {
      POINT p = default_position(width, height);
      x = p.x;
      y = p.y;
    }
  }

  auto record = std::make_unique<Window>();
  record->class_name = c->name;
  record->class_style = c->style;
  record->background = c->background;
  record->proc = c->proc;
  record->instance = instance;
  record->style = style & ~WS_VISIBLE;
  record->text = windowName ? windowName : "";
  record->parent = child ? parent : nullptr;
  record->owner = owner;
  record->id = child ? LONG(reinterpret_cast<uintptr_t>(menu)) : 0;
  record->extra.assign(size_t(std::max(c->wnd_extra, 0)), 0);
  record->rect = {x, y, x + width, y + height};
  record->popup_menu = how.popup_menu && !child;
  if (how.state)
    record->state = how.state;
  else if (c->make_state)
    record->state = c->make_state();
  // Owned windows share their owner's band, so they are never hidden
  // behind it.
  if (Window* o = find(owner)) record->topmost = o->topmost;
  uintptr_t value = windows().add(std::move(record));
  if (!value) return nullptr;
  HWND hwnd = to_hwnd(value);
  made = hwnd;
  Window* w = find(hwnd);
  w->handle = hwnd;

  if (child) {
    find(parent)->children.push_back(hwnd);
  } else {
    w->surface = std::make_unique<gdi::Surface>();
    w->surface->scale = display::scale();
    w->surface->resize(width, height);
    display::WindowSpec spec;
    spec.frame = {x, y, width, height};
    spec.title = core::valid_utf8(w->text);
    spec.popup_menu = w->popup_menu;
    spec.decorated = !(style & WS_POPUP) && (style & WS_CAPTION) == WS_CAPTION && !w->popup_menu;
    spec.resizable = spec.decorated && (style & WS_THICKFRAME);
    if (spec.resizable) {
      // The procedure hears of its window first, to say how small it may go.
      MINMAXINFO limits{};
      limits.ptMinTrackSize = {112, 27};
      limits.ptMaxTrackSize = {4096, 4096};
      SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
      w = find(hwnd);
      if (!w) return nullptr;
      spec.min_size = {int(std::clamp<LONG>(limits.ptMinTrackSize.x, 1, 4096)),
                       int(std::clamp<LONG>(limits.ptMinTrackSize.y, 1, 4096))};
      w->min_size = spec.min_size;
    }
    spec.skip_taskbar = !(style & WS_CAPTION) || owner != nullptr;
    spec.topmost = w->topmost;
    if (Window* o = find(owner)) spec.owner = o->native;
    spec.dialog = how.dialog;
    spec.modal = how.modal;
    spec.close_button = how.close_box;
    if (spec.dialog) {
      spec.minimize_box = (style & WS_MINIMIZEBOX) != 0;
      spec.maximize_box = (style & WS_MAXIMIZEBOX) != 0;
    }
    spec.program_name = kernel::program_name();
    spec.window_class = group_class(*c, owner);
    if (!spec.popup_menu) spec.icons = window_icons(c->icon, instance);
    w->native = display::backend().create_window(spec);
    // A window with a caption of its own: with no window manager to frame
    // it, the layer does, around the client area it asked for.
    if (spec.decorated && !spec.dialog) use_own_frame(*w, true);
    stack_on_top(hwnd);
  }

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = LONG(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  LRESULT result = SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (!IsWindow(hwnd)) return nullptr;
  if (!result) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  result = SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (!IsWindow(hwnd)) return nullptr;
  if (result == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(hwnd, child ? SW_SHOWNOACTIVATE : SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace

void destroy_windows_since(const std::vector<HWND>& before) {
  core::unless_out_of_memory([&] {
    for (HWND h : all_windows())
      if (std::find(before.begin(), before.end(), h) == before.end()) DestroyWindow(h);
  });
}

HWND create_window(const Creation& how, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                   int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                   LPVOID param) {
  HWND made = nullptr;
  try {
    return create_window_or_throw(how, className, windowName, style, x, y, width, height, parent,
                                  menu, instance, param, made);
  } catch (const std::bad_alloc&) {
    // Nothing half-made stays: the window, its native window and its
    // children go, and the call fails as when the procedure refuses.
    if (made) core::unless_out_of_memory([&] { DestroyWindow(made); });
    return nullptr;
  }
}

}  // namespace user

using namespace user;

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return create_window(Creation{}, className, windowName, style, x, y, width, height, parent, menu,
                       instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = find(hwnd);
  if (!w || w->destroying) return FALSE;
  // What the destruction walks is listed before anything changes, so memory
  // that runs out here leaves the window whole; it is tried again a few
  // times, as memory short for a moment comes back, and then the call fails.
  std::vector<HWND> others, subtree;
  for (int attempt = 0;; ++attempt) {
    try {
      others = all_windows();
      collect_subtree(hwnd, subtree);
      break;
    } catch (const std::bad_alloc&) {
      subtree.clear();
      if (attempt >= 3) return FALSE;
    }
  }
  w->destroying = true;
  // Owned windows go first, whole, while their owner still stands.
  for (HWND h : others) {
    Window* o = find(h);
    if (o && o->owner == hwnd && !is_child(*o)) DestroyWindow(h);
  }
  w = find(hwnd);
  if (!w) return TRUE;
  if (!is_child(*w) && (w->style & WS_VISIBLE)) {
    w->style &= ~WS_VISIBLE;
    display::backend().show_window(w->native, false, false);
  }
  for (HWND h : subtree) core::unless_out_of_memory([&] { forget_window(h); });
  destroy_tree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND window) { return find(window) != nullptr; }

BOOL IsWindowVisible(HWND window) {
  Window* w = find(window);
  return w && really_visible(*w);
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = find(window);
  return w && really_enabled(*w);
}

BOOL EnableWindow(HWND window, BOOL enable) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Window* w = find(window);
    if (!w) return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (bool(enable) == !was_disabled) return was_disabled;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
      // A disabled window takes no input: the capture and the focus leave it.
      if (GetCapture() == window) ReleaseCapture();
      if (GetFocus() == window) SetFocus(nullptr);
    }
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
  });
}

HWND GetParent(HWND window) {
  Window* w = find(window);
  if (!w) return nullptr;
  return is_child(*w) ? w->parent : w->owner;
}

BOOL IsChild(HWND parent, HWND window) {
  Window* w = find(window);
  while (w && is_child(*w)) {
    if (w->parent == parent) return find(parent) ? TRUE : FALSE;
    w = find(w->parent);
  }
  return FALSE;
}

// Control ids are 16 bits in templates of the standard form, so -1 and
// 0xFFFF name the same control.
HWND GetDlgItem(HWND dialog, int id) {
  Window* d = find(dialog);
  if (!d) return nullptr;
  for (HWND h : d->children)
    if (Window* c = find(h); c && c->id == LONG(id)) return h;
  for (HWND h : d->children)
    if (Window* c = find(h); c && uint16_t(c->id) == uint16_t(id) && (c->id >> 16) == 0) return h;
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  Window* w = find(window);
  return w && is_child(*w) ? int(w->id) : 0;
}

BOOL ShowWindow(HWND hwnd, int command) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    bool show = command != SW_HIDE;
    bool activate_it = show && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA &&
                       command != 7 /* SW_SHOWMINNOACTIVE */ && !is_child(*w);
    if (show != bool(was_visible)) {
      SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
      w = find(hwnd);
      if (!w) return was_visible;
      if (show) {
        w->style |= WS_VISIBLE;
        w->shown_once = true;
        invalidate_all(*w, true);
      } else {
        w->style &= ~WS_VISIBLE;
        std::vector<HWND> subtree;
        collect_subtree(hwnd, subtree);
        for (HWND h : subtree) core::unless_out_of_memory([&] { forget_window(h); });
        w = find(hwnd);
        if (!w) return was_visible;
      }
      if (is_child(*w)) {
        if (Window* parent = find(w->parent); parent && !show) {
          RECT r = w->rect;
          InvalidateRect(parent->handle, &r, TRUE);
        }
      } else {
        // A window shown with activation comes to the top of its band.
        if (show && activate_it && stack_on_top(hwnd)) {
          display::backend().raise_window(w->native);
          restack_owned(hwnd, false);
        }
        display::backend().show_window(w->native, show, activate_it && really_enabled(*w));
      }
    }
    if (activate_it && really_enabled(*w)) activate(hwnd, false);
    return was_visible;
  });
}

void SetWindowText(HWND window, LPCSTR text) {
  core::unless_out_of_memory(
      [&] { SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")); });
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!find(window)) return 0;
  return int(SendMessage(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}
