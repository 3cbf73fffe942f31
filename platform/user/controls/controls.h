// controls.h: the layer's control classes, one a file in this folder, and
// their registration. Start reading at register.cpp; button.cpp,
// edit.cpp, list_box.cpp and static.cpp are the classes, look.cpp the fills and
// bevels they share with the menus and frames.
#pragma once

#include "platform/user/user_internal.h"

namespace user::controls {

// What every control keeps: the font WM_SETFONT gave it (null: the
// system font). Each control's record derives from this one.
struct ControlState : WindowState {
  HFONT font = nullptr;
};

// WM_SETFONT and WM_GETFONT, answered alike by every control: true when the
// message was one of them, its answer in result.
bool font_message(HWND control, ControlState& s, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT& result);

void register_button_class();
void register_static_class();
void register_list_box_class();
void register_scroll_bar_class();
void register_edit_class();

}  // namespace user::controls
