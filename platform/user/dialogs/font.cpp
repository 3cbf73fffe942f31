// font.cpp: the font a template names with DS_SETFONT.
#include <cstring>

#include "platform/user/dialogs/dialogs.h"

namespace user::dialogs {

// The point size at 96 dots per inch, as a character height. The standard
// form carries no weight: its fonts are bold, as the 16-bit dialog manager
// made them. The extended form says which, 0 meaning normal.
HFONT make_template_font(const DialogTemplate& t) {
  LOGFONT lf{};
  lf.lfHeight = -MulDiv(t.point_size, 96, 72);
  lf.lfWeight = t.extended ? (t.weight ? t.weight : FW_NORMAL) : FW_BOLD;
  lf.lfItalic = t.italic ? 1 : 0;
  lf.lfCharSet = t.charset;
  std::strncpy(lf.lfFaceName, t.face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

}  // namespace user::dialogs
