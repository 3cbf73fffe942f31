// keys.cpp: keysyms to VK_ codes and typed text.
#include "platform/display/x11/keys.h"

#include <X11/keysym.h>

#include "platform/display/x11/text.h"
#include "platform/win.h"

namespace x11 {
namespace {

// The codes win.h has no name for are the classic interface's own numbers.
enum : unsigned {
  vk_pause = 0x13,
  vk_capital = 0x14,
  vk_prior = 0x21,
  vk_next = 0x22,
  vk_end = 0x23,
  vk_home = 0x24,
  vk_insert = 0x2D,
  vk_delete = 0x2E,
  // Base for the keypad digits, which are computed from it and so need no names of their own.
  vk_numpad0 = 0x60,
  vk_multiply = 0x6A,
  vk_add = 0x6B,
  vk_subtract = 0x6D,
  vk_decimal = 0x6E,
  vk_divide = 0x6F,
};

struct KeyCode {
  unsigned long keysym;
  unsigned vk;
};

// Keys outside the ranges that virtual_key_for computes. Left and right modifiers share one code,
// as do keypad keys and their main-block twins, so the code alone can't tell them apart.
constexpr KeyCode named_keys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_Pause, vk_pause},
    {XK_Caps_Lock, vk_capital},
    {XK_Prior, vk_prior},
    {XK_Next, vk_next},
    {XK_End, vk_end},
    {XK_Home, vk_home},
    {XK_KP_Prior, vk_prior},
    {XK_KP_Next, vk_next},
    {XK_KP_End, vk_end},
    {XK_KP_Home, vk_home},
    {XK_Insert, vk_insert},
    {XK_Delete, vk_delete},
    {XK_KP_Insert, vk_insert},
    {XK_KP_Delete, vk_delete},
    {XK_KP_Multiply, vk_multiply},
    {XK_KP_Add, vk_add},
    {XK_KP_Subtract, vk_subtract},
    {XK_KP_Decimal, vk_decimal},
    {XK_KP_Divide, vk_divide},
};

}  // namespace

// Tries the contiguous ranges by arithmetic first, then scans the table. XK_c and XK_C both lie 2
// past their range's start, so both give 'A' + 2, 'C'.
unsigned virtual_key_for(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<unsigned>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<unsigned>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<unsigned>('0' + (keysym - XK_0));
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return vk_numpad0 + static_cast<unsigned>(keysym - XK_KP_0);
  // Relies on the VK_F codes being consecutive: XK_F5 gives VK_F1 + 4.
  if (keysym >= XK_F1 && keysym <= XK_F24) return VK_F1 + static_cast<unsigned>(keysym - XK_F1);
  for (const KeyCode& key : named_keys) {
    if (key.keysym == keysym) return key.vk;
  }
  // Punctuation such as XK_comma ends here; its character can still come from typed_text.
  return 0;
}

std::string typed_text(unsigned long keysym, const char* bytes, int count) {
  std::string text;
  if (count > 0) {
    // An ISO 8859-1 byte equals its Unicode code point, so 0xE9 becomes the two bytes C3 A9. The
    // unsigned cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (int i = 0; i < count; ++i) append_utf8(text, static_cast<unsigned char>(bytes[i]));
    return text;
  }
  // Keysyms 0x01000000 + U stand for the Unicode character U.
  if ((keysym & 0xFF000000ul) == 0x01000000ul) {
    uint32_t code = static_cast<uint32_t>(keysym & 0x00FFFFFFul);
    // Control codes below 0x20, surrogates and values past Unicode's end leave the text empty.
    // Keysym 0x010020AC passes as U+20AC.
    if (code >= 0x20 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
      append_utf8(text, code);
    }
  }
  return text;
}

}  // namespace x11
