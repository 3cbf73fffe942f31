// template.h: dialog templates, the binary form in which a resource file
// keeps a dialog, read into plain records.
//
// Both forms that resource compilers write are read: the standard one (a
// header of style, extended style, item count and rectangle) and the
// extended one (version 1, signature 0xFFFF, with help ids, a font weight
// and 32-bit control ids). Names and texts are UTF-16 in the file and UTF-8
// here. Reading is bounded by the bytes given: a template that is cut short,
// names a string that does not end, or holds more items than the limit is
// refused as a whole, never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace user::dialogs {

// A name or a number, as the menu, class and title fields hold them.
struct NameOrOrdinal {
  bool present = false;  // false: the field was empty (0x0000)
  bool ordinal = false;
  uint16_t number = 0;  // when ordinal
  std::string text;     // UTF-8, when not ordinal
};

struct ItemTemplate {
  uint32_t style = 0;
  uint32_t ex_style = 0;
  uint32_t help_id = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t id = 0;                       // 16 bits in the standard form, 32 in the extended one
  NameOrOrdinal window_class;            // ordinal: 0x80 button ... 0x85 combo box
  NameOrOrdinal title;                   // ordinal: a resource number (an icon's)
  std::vector<uint8_t> creation_data;
};

struct DialogTemplate {
  bool extended = false;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  uint32_t help_id = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  NameOrOrdinal menu;
  NameOrOrdinal window_class;
  std::string caption;  // UTF-8
  // Only with DS_SETFONT.
  bool has_font = false;
  uint16_t point_size = 0;
  uint16_t weight = 0;  // extended form only; 0 elsewhere
  bool italic = false;
  uint8_t charset = 0;
  std::string face;  // UTF-8
  std::vector<ItemTemplate> items;
};

// The style bit that says a font follows the caption.
constexpr uint32_t kDsSetFont = 0x40;

// More controls than a dialog could show on any screen; a template that
// claims more is taken as damaged.
constexpr size_t kMaxDialogItems = 1024;

// Reads a template of either form from size bytes. False, with out left in
// an unspecified state, when the bytes are not a whole, well-formed
// template.
bool parse_dialog_template(const uint8_t* data, size_t size, DialogTemplate& out);

}  // namespace user::dialogs
