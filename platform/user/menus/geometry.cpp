// geometry.cpp: menu layout and placement; see geometry.h for the picture.
#include "platform/user/menus/geometry.h"

#include <algorithm>

#include "platform/core/rect.h"
#include "platform/user/menus/menus.h"

namespace menus {

// Only the first tab splits: "Open\tCtrl+O" gives "Open" and "Ctrl+O", and later tabs stay in the
// right part. A trailing tab leaves the right part empty, just as no tab does.
EntryText split_text(const std::string& text) {
  size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

int entry_height(EntryKind kind, int text_height, int measured_height) {
  switch (kind) {
    case EntryKind::separator:
      return kSeparatorHeight;
    case EntryKind::owner_drawn:
      // A negative height would pull the following entries up over this one.
      return std::max(measured_height, 0);
    case EntryKind::text:
      break;
  }
  // A text height of 16 gives max(16 + 8, 14 + 2) = 24; the check mark decides only for text under
  // 8 pixels high.
  return std::max(text_height + 2 * kTextPadding, kCheckHeight + 2);
}

Layout layout_entries(const std::vector<EntryMeasure>& entries, int text_height) {
  int left = 0, right = 0, owner = 0;
  for (const EntryMeasure& e : entries) {
    if (e.kind == EntryKind::text) {
      left = std::max(left, e.left_width);
      right = std::max(right, e.right_width);
    } else if (e.kind == EntryKind::owner_drawn) {
      owner = std::max(owner, e.width);
    }
  }
  // The gap counts only when some entry has right text. With left 60 and right 40, text is 116,
  // inner 144 and the menu 150 wide; text then runs from 17 to 133.
  int text = left + (right > 0 ? kColumnGap + right : 0);
  int inner = kCheckWidth + std::max(text, owner) + kCheckWidth;

  Layout layout;
  layout.width = inner + 2 * kFrame;
  layout.text_left = kFrame + kCheckWidth;
  layout.text_right = kFrame + inner - kCheckWidth;
  int y = kFrame;
  for (const EntryMeasure& e : entries) {
    int h = entry_height(e.kind, text_height, e.height);
    // One rectangle per entry, in order, separators included: painting and hit testing use the
    // same index for the menu's items.
    layout.entries.push_back(RECT{kFrame, y, kFrame + inner, y + h});
    y += h;
  }
  layout.height = y + kFrame;
  return layout;
}

int entry_at(const Layout& layout, POINT p) {
  for (size_t i = 0; i < layout.entries.size(); ++i) {
    const RECT& r = layout.entries[i];
    if (core::contains(r, p)) return int(i);
  }
  return -1;
}

POINT place_menu(int x, int y, UINT flags, int width, int height, int screen_width,
                 int screen_height) {
  int left = x;
  // Right alignment wins if both flags are set.
  if (flags & TPM_RIGHTALIGN)
    left = x - width;
  else if (flags & TPM_CENTERALIGN)
    left = x - width / 2;
  // The flags never move the menu vertically.
  int top = y;
  // Off the right or bottom edge: back just far enough; a menu larger than
  // the screen keeps its top-left corner on it.
  left = std::max(std::min(left, screen_width - width), 0);
  // Clamping to 0 comes last so that it wins: height 700 on a 600 screen gives at most -100, then
  // 0.
  top = std::max(std::min(top, screen_height - height), 0);
  return {left, top};
}

std::optional<OpenMenu> open_menu() {
  Tracking* t = tracking();
  // Tracking starts before the menu window exists, so a non-null record is not enough.
  if (!t || !IsWindow(t->window) || !IsWindowVisible(t->window)) return std::nullopt;
  OpenMenu m;
  m.window = t->window;
  GetWindowRect(t->window, &m.frame);
  // The reverse of the shift on_mouse makes before calling entry_at.
  for (const RECT& r : t->layout.entries)
    m.entries.push_back(RECT{r.left + m.frame.left, r.top + m.frame.top, r.right + m.frame.left,
                             r.bottom + m.frame.top});
  m.highlighted = t->highlighted;
  return m;
}

}  // namespace menus
