// register.cpp: the layer's own window classes, registered when the layer
// starts: the controls and the dialog class; and what every control
// answers alike.
#include "platform/user/controls/controls.h"
#include "platform/user/dialogs/dialogs.h"

namespace user {

bool controls::font_message(HWND control, ControlState& s, UINT message, WPARAM wParam,
                            LPARAM lParam, LRESULT& result) {
  if (message == WM_GETFONT) {
    result = reinterpret_cast<LRESULT>(s.font);
    return true;
  }
  if (message != WM_SETFONT) return false;
  s.font = reinterpret_cast<HFONT>(wParam);
  if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
  result = 0;
  return true;
}

// Each class is registered once; a second call finds them there.
void register_system_classes() {
  controls::register_button_class();
  controls::register_static_class();
  controls::register_list_box_class();
  controls::register_scroll_bar_class();
  controls::register_edit_class();
  dialogs::register_dialog_class();
}

}  // namespace user
