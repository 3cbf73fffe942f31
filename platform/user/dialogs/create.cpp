// create.cpp: a dialog and its controls built from a parsed template.
#include <algorithm>
#include <cstdio>

#include "platform/user/controls/look.h"
#include "platform/user/dialogs/dialogs.h"

namespace user::dialogs {

int units_to_pixels(int units, int base, int per) { return MulDiv(units, base, per); }

namespace {

// The predefined classes, by the numbers templates use for them.
const char* class_for_atom(uint16_t atom) {
  switch (atom) {
    case 0x80:
      return "Button";
    case 0x81:
      return "Edit";
    case 0x82:
      return "Static";
    case 0x83:
      return "ListBox";
    case 0x84:
      return "ScrollBar";
    case 0x85:
      return "ComboBox";
  }
  return nullptr;
}

// The class an item names, or null when it names none.
const char* item_class(const ItemTemplate& item) {
  if (!item.window_class.present) return nullptr;
  return item.window_class.ordinal ? class_for_atom(item.window_class.number)
                                   : item.window_class.text.c_str();
}

}  // namespace

HWND create_from_template(const DialogTemplate& t, HINSTANCE instance, HWND owner_in,
                          DLGPROC proc) {
  std::string class_name = kDialogClass;
  if (t.window_class.present) {
    if (t.window_class.ordinal || !find_class(t.window_class.text)) return nullptr;
    class_name = t.window_class.text;
  }
  // Menus on dialogs are not offered: a template that asks for one is
  // built without it.
  HWND owner = nullptr;
  if (Window* o = find(owner_in)) owner = top_level(o)->handle;

  // Every control's class must exist before anything is made.
  for (const ItemTemplate& item : t.items) {
    const char* name = item_class(item);
    if (!name || !find_class(name)) return nullptr;
  }

  // The record is kept here too while the controls are made: a control's
  // procedure may destroy the dialog. It is made before the font it owns,
  // so that the font never outlives a record that could not be made.
  auto s = std::make_shared<DialogState>();
  HFONT font = t.has_font ? make_template_font(t) : nullptr;
  s->font = font;
  s->owned_font = font;
  look::BaseUnits units = look::base_units(font);
  int width = std::max(0, units_to_pixels(t.cx, units.x, 4));
  int height = std::max(0, units_to_pixels(t.cy, units.y, 8));
  POINT origin{0, 0};
  if (!(t.style & DS_ABSALIGN) && owner) {
    origin = screen_origin(*find(owner));
  }
  int x = int(origin.x) + units_to_pixels(t.x, units.x, 4);
  int y = int(origin.y) + units_to_pixels(t.y, units.y, 8);

  HWND dialog =
      create_dialog_window(class_name, t.caption, t.style, x, y, width, height, owner, instance, s);
  if (!dialog) return nullptr;

  if (t.style & DS_CENTER) {
    RECT r;
    GetWindowRect(dialog, &r);
    display::Size screen = display::backend().screen_size();
    SetWindowPos(dialog, nullptr, (screen.width - int(r.right - r.left)) / 2,
                 (screen.height - int(r.bottom - r.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The template's x, y place the client area's corner, not the frame's:
  // the frame, whatever its size (the window manager's or the layer's), lies
  // above and to the left of it.
  if (!(t.style & DS_CENTER)) {
    RECT frame;
    POINT corner{0, 0};
    GetWindowRect(dialog, &frame);
    ClientToScreen(dialog, &corner);
    SetWindowPos(dialog, nullptr, x - int(corner.x - frame.left), y - int(corner.y - frame.top), 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  keep_on_screen(dialog);

  bool have_default = false;
  for (const ItemTemplate& item : t.items) {
    std::string control_class = item_class(item);
    std::string text = item.title.text;
    if (item.title.ordinal) {
      char number[8];
      std::snprintf(number, sizeof number, "#%u", unsigned(item.title.number));
      text = number;
    }
    DWORD style = (item.style | WS_CHILD) & ~WS_POPUP;
    const void* data = item.creation_data.empty() ? nullptr : item.creation_data.data();
    // A class unregistered meanwhile, by a procedure that ran while the
    // dialog was made, makes no control, and so no dialog.
    HWND control = CreateWindow(
        control_class.c_str(), text.c_str(), style, units_to_pixels(item.x, units.x, 4),
        units_to_pixels(item.y, units.y, 8), std::max(0, units_to_pixels(item.cx, units.x, 4)),
        std::max(0, units_to_pixels(item.cy, units.y, 8)), dialog,
        reinterpret_cast<HMENU>(uintptr_t(t.extended ? item.id : uint16_t(item.id))), instance,
        const_cast<void*>(data));
    if (!control || !IsWindow(dialog)) {
      if (IsWindow(dialog)) DestroyWindow(dialog);
      return nullptr;
    }
    if (font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    bool is_button = find_class(control_class) == find_class("Button");
    if (!have_default && is_button && (item.style & 0x0F) == BS_DEFPUSHBUTTON) {
      s->default_id = int(uint16_t(item.id));
      have_default = true;
    }
  }
  // The procedure hears of its dialog only once the dialog stands whole.
  s->proc = proc;
  return dialog;
}

}  // namespace user::dialogs
