// keys.h: keyboard symbols to the layer's virtual-key codes and typed text.
#pragma once

#include <string>

namespace x11 {

// The VK_ code for a keysym, or 0 for a key the program has no code for.
// Letters give their upper-case code whatever the shift state, as the
// classic interface does.
unsigned virtual_key_for(unsigned long keysym);

// The UTF-8 text a key press types: the bytes the keyboard mapping gave
// (ISO 8859-1), or else the character of a Unicode keysym.
std::string typed_text(unsigned long keysym, const char* bytes, int count);

}  // namespace x11
