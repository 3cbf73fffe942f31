// classes.cpp: window classes. A class is known by its name, compared with
// the letters A to Z folded; the program's classes and the layer's own
// control classes live in separate lists, so a program may reuse a control's
// name for a class of its own.
#include <cstring>

#include "platform/user/user_internal.h"

namespace user {
namespace {

std::vector<WindowClass>& program_classes() {
  static std::vector<WindowClass> list;
  return list;
}

std::vector<WindowClass>& system_classes() {
  static std::vector<WindowClass> list;
  return list;
}

char fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool same_name(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

WindowClass* lookup(std::vector<WindowClass>& list, const char* name) {
  for (WindowClass& c : list)
    if (same_name(c.name, name)) return &c;
  return nullptr;
}

// Class names longer than this are refused; the classic platform's atoms
// held at most 255 characters.
constexpr size_t kMaxClassName = 255;

// The class record of a registration, as the caller filled it.
WindowClass class_from(const WNDCLASS& wc) {
  WindowClass c;
  c.name = wc.lpszClassName;
  c.style = wc.style;
  c.proc = wc.lpfnWndProc;
  // A class that takes one of the layer's control procedures (found through
  // GetClassInfo) takes the state that procedure works on.
  for (const WindowClass& system : system_classes())
    if (system.proc == c.proc) c.make_state = system.make_state;
  c.cls_extra = wc.cbClsExtra;
  c.wnd_extra = wc.cbWndExtra;
  c.instance = wc.hInstance;
  c.icon = wc.hIcon;
  c.cursor = wc.hCursor;
  c.background = wc.hbrBackground;
  if (wc.lpszMenuName) {
    if (IS_INTRESOURCE(wc.lpszMenuName)) {
      c.menu_is_id = true;
      c.menu_name = std::to_string(LOWORD(reinterpret_cast<uintptr_t>(wc.lpszMenuName)));
    } else {
      c.menu_name = wc.lpszMenuName;
    }
  }
  return c;
}

}  // namespace

const std::vector<WindowClass>& registered_classes() { return program_classes(); }

const WindowClass* find_class(const std::string& name) {
  if (const WindowClass* c = lookup(program_classes(), name.c_str())) return c;
  return lookup(system_classes(), name.c_str());
}

// Controls register themselves through this, before the program runs.
ATOM register_system_class(const WNDCLASS* wc, StateMaker make_state) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  if (lookup(system_classes(), wc->lpszClassName)) return 0;
  WindowClass c = class_from(*wc);
  c.system = true;
  c.make_state = make_state;
  system_classes().push_back(std::move(c));
  return ATOM(0xC100 + system_classes().size());
}

ATOM register_system_class(const char* name, WNDPROC_T proc, UINT style, StateMaker make_state) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return register_system_class(&wc, make_state);
}

void clear_classes() {
  for (WindowClass& c : program_classes())
    if (c.owns_background && c.background) DeleteObject(c.background);
  program_classes().clear();
}

}  // namespace user

using namespace user;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc) return 0;
  size_t length = std::strlen(wc->lpszClassName);
  if (length == 0 || length > kMaxClassName) return 0;
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 4096 || wc->cbWndExtra > 4096)
    return 0;
  if (lookup(program_classes(), wc->lpszClassName)) return 0;
  WindowClass c = class_from(*wc);
  c.extra.assign(size_t(wc->cbClsExtra), 0);
  program_classes().push_back(std::move(c));
  publish_classes();
  return ATOM(0xC000 + program_classes().size());
}

namespace user {
ATOM register_published_class(WindowClass c) {
  if (c.name.empty() || lookup(program_classes(), c.name.c_str())) return 0;
  program_classes().push_back(std::move(c));
  return ATOM(0xC000 + program_classes().size());
}
}  // namespace user

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  if (!className || IS_INTRESOURCE(className)) return FALSE;
  std::vector<WindowClass>& list = program_classes();
  for (size_t i = 0; i < list.size(); ++i) {
    if (!same_name(list[i].name, className)) continue;
    // A class with windows still alive stays, as on the classic platform.
    bool in_use = false;
    windows().for_each([&](uintptr_t, const Window& w) {
      if (same_name(w.class_name, className)) in_use = true;
    });
    if (in_use) return FALSE;
    if (list[i].owns_background && list[i].background) DeleteObject(list[i].background);
    list.erase(list.begin() + long(i));
    publish_classes();
    return TRUE;
  }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
  if (!className || IS_INTRESOURCE(className) || !wc) return FALSE;
  const WindowClass* c = find_class(className);
  if (!c) return FALSE;
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->cls_extra;
  wc->cbWndExtra = c->wnd_extra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  if (c->menu_name.empty())
    wc->lpszMenuName = nullptr;
  else if (c->menu_is_id)
    wc->lpszMenuName = MAKEINTRESOURCE(std::stoi(c->menu_name));
  else
    wc->lpszMenuName = c->menu_name.c_str();
  wc->lpszClassName = c->name.c_str();
  return TRUE;
}
