// controls.h: the layer's control classes, one a file in this folder, and
// their registration.
#pragma once

#include "platform/user/user_internal.h"

namespace user::controls {

void register_button_class();
void register_static_class();
void register_list_box_class();

}  // namespace user::controls
