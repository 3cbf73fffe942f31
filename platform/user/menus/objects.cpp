// objects.cpp: menu handles: CreatePopupMenu, AppendMenu, DestroyMenu,
// IsMenu, GetMenuItemCount, GetMenuCheckMarkDimensions.
#include <cstring>
#include <memory>

#include "platform/core/counters.h"
#include "platform/core/handles.h"
#include "platform/core/out_of_memory.h"
#include "platform/user/menus/menus.h"
#include "platform/user/user_internal.h"

namespace menus {
namespace {

// A menu longer than this could not be shown on any screen; refusing it
// keeps a runaway caller from growing the menu without bound.
constexpr size_t kMaxItems = 256;
// Text beyond this is of no use in a menu entry and is cut.
constexpr size_t kMaxText = 255;

core::HandleTable<Menu>& table() {
  static core::HandleTable<Menu>* t = [] {
    auto* made = new core::HandleTable<Menu>(core::Kind::menu);
    core::register_live_counter(core::Kind::menu, [] { return table().live(); });
    return made;
  }();
  return *t;
}

}  // namespace

Menu* find(HMENU menu) { return table().get(reinterpret_cast<uintptr_t>(menu)); }

bool is_separator(const Item& item) { return (item.flags & MF_SEPARATOR) != 0; }

bool can_highlight(const Item& item) { return !is_separator(item); }

bool can_choose(const Item& item) {
  return !is_separator(item) && !(item.flags & (MF_GRAYED | MF_DISABLED));
}

}  // namespace menus

namespace user {

void destroy_all_menus() {
  std::vector<uintptr_t> handles;
  menus::table().for_each([&](uintptr_t h, const menus::Menu&) { handles.push_back(h); });
  for (uintptr_t h : handles) menus::table().remove(h);
}

}  // namespace user

using namespace menus;

HMENU CreatePopupMenu() {
  return core::unless_out_of_memory<HMENU>(nullptr, [&]() -> HMENU {
    uintptr_t h = table().add(std::make_unique<Menu>());
    return reinterpret_cast<HMENU>(h);
  });
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR item) {
  return core::unless_out_of_memory<BOOL>(FALSE, [&]() -> BOOL {
    Menu* m = find(menu);
    if (!m || m->locked || m->items.size() >= kMaxItems) return FALSE;
    if (flags & MF_POPUP) return FALSE;
    Item entry;
    entry.flags = flags;
    if (flags & MF_SEPARATOR) {
      entry.flags = MF_SEPARATOR;
    } else if (flags & MF_OWNERDRAW) {
      entry.id = id;
      entry.data = DWORD(reinterpret_cast<uintptr_t>(item));
    } else {
      entry.id = id;
      if (item) entry.text.assign(item, strnlen(item, kMaxText));
    }
    m->items.push_back(std::move(entry));
    return TRUE;
  });
}

BOOL DestroyMenu(HMENU menu) {
  Menu* m = find(menu);
  if (!m || m->locked) return FALSE;
  return table().remove(reinterpret_cast<uintptr_t>(menu)) ? TRUE : FALSE;
}

BOOL IsMenu(HMENU menu) { return find(menu) ? TRUE : FALSE; }

int GetMenuItemCount(HMENU menu) {
  Menu* m = find(menu);
  return m ? int(m->items.size()) : -1;
}

DWORD GetMenuCheckMarkDimensions() { return DWORD(MAKELONG(kCheckWidth, kCheckHeight)); }
