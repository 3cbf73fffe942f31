// register.cpp: the layer's own window classes, registered when the layer
// starts: the controls and the dialog class.
#include "platform/user/controls/controls.h"
#include "platform/user/dialogs/dialogs.h"

namespace user {

// Each class is registered once; a second call finds them there.
void register_system_classes() {
  controls::register_button_class();
  controls::register_static_class();
  controls::register_list_box_class();
  dialogs::register_dialog_class();
}

}  // namespace user
