// The one-line edit control: its keys in a table of steps (typing,
// Backspace and Delete, the caret's moves, selecting with Shift, Control+A,
// characters of more than one byte), the limit, the messages a program
// sends it, what its parent hears, the mouse, and what it draws.
#include "tests/unit/user_fixture.h"

using namespace usertest;

namespace {

class EditTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    parent = popup(40, 40, 240, 60, WS_POPUP | WS_VISIBLE);
    edit = CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200,
                        24, parent, reinterpret_cast<HMENU>(uintptr_t(9)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    drain();
    log.clear();
  }
  std::string text() const {
    char buffer[256] = "";
    GetWindowText(edit, buffer, sizeof buffer);
    return buffer;
  }
  std::pair<DWORD, DWORD> selection() const {
    DWORD from = 99, to = 99;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
  }
  // The notifications the parent heard, in order.
  std::vector<int> notes() const {
    std::vector<int> out;
    for (const Logged& l : log)
      if (l.hwnd == parent && l.message == WM_COMMAND && LOWORD(l.wParam) == 9 &&
          reinterpret_cast<HWND>(l.lParam) == edit)
        out.push_back(HIWORD(l.wParam));
    return out;
  }
  HWND parent = nullptr, edit = nullptr;
};

// A key as typed: its virtual key, the text it types, its modifiers.
struct Key {
  unsigned vk;
  const char* text;
  unsigned modifiers;
};
Key type(const char* c) { return {unsigned(c[0] >= 'a' && c[0] <= 'z' ? c[0] - 32 : 0xDE), c, 0}; }
Key press(unsigned vk, unsigned modifiers = 0) { return {vk, "", modifiers}; }

TEST_F(EditTest, KeysTypeDeleteMoveAndSelect) {
  const unsigned shift = display::shift, control = display::control;
  struct Step {
    const char* what;
    std::vector<Key> keys;
    std::string text;
    DWORD from, to;
  };
  const std::vector<Step> steps = {
      {"typing",
       {type("o"), type("n"), type("e"), type(" "), type("t"), type("w"), type("o")},
       "one two",
       7,
       7},
      {"Left twice, then a letter", {press(VK_LEFT), press(VK_LEFT), type("x")}, "one txwo", 6, 6},
      {"Backspace takes the letter before", {press(VK_BACK)}, "one two", 5, 5},
      {"Delete the letter after", {press(VK_DELETE)}, "one to", 5, 5},
      {"Home, Delete", {press(VK_HOME), press(VK_DELETE)}, "ne to", 0, 0},
      {"Backspace at the start does nothing", {press(VK_BACK)}, "ne to", 0, 0},
      {"End, then Delete at the end does nothing",
       {press(VK_END), press(VK_DELETE)},
       "ne to",
       5,
       5},
      {"Shift+Left selects", {press(VK_LEFT, shift), press(VK_LEFT, shift)}, "ne to", 3, 5},
      {"Left takes the selection away at its start", {press(VK_LEFT)}, "ne to", 3, 3},
      {"Shift+End, then typing replaces it", {press(VK_END, shift), type("a")}, "ne a", 4, 4},
      {"Control+Left: the word's start", {press(VK_LEFT, control)}, "ne a", 3, 3},
      {"Control+Left again: the word before", {press(VK_LEFT, control)}, "ne a", 0, 0},
      {"Control+Right: the next word", {press(VK_RIGHT, control)}, "ne a", 3, 3},
      {"Shift+Home selects back to the start", {press(VK_HOME, shift)}, "ne a", 0, 3},
      {"Right takes the selection away at its end", {press(VK_RIGHT)}, "ne a", 3, 3},
      {"Control+A selects everything", {press('A', control)}, "ne a", 0, 4},
      {"Backspace takes the selection", {press(VK_BACK)}, "", 0, 0},
      {"a letter of two bytes",
       {type("\xC3\xA9"), type("t"), type("\xC3\xA9")},
       "\xC3\xA9t\xC3\xA9",
       5,
       5},
      {"Left steps over the whole letter", {press(VK_LEFT)}, "\xC3\xA9t\xC3\xA9", 3, 3},
      {"Shift+Home, Shift+Right: one letter",
       {press(VK_HOME), press(VK_RIGHT, shift)},
       "\xC3\xA9t\xC3\xA9",
       0,
       2},
      {"Delete it", {press(VK_DELETE)}, "t\xC3\xA9", 0, 0},
      {"End, Backspace takes both bytes", {press(VK_END), press(VK_BACK)}, "t", 1, 1},
      {"Enter, Tab and Escape type nothing",
       {{VK_RETURN, "\r", 0}, {VK_TAB, "\t", 0}, {VK_ESCAPE, "\x1B", 0}},
       "t",
       1,
       1},
      {"Control with a letter types nothing", {{'B', "\x02", control}}, "t", 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    for (const Key& k : s.keys) {
      headless::key(k.vk, k.text, k.modifiers);
      drain();
    }
    EXPECT_EQ(text(), s.text);
    EXPECT_EQ(selection(), std::make_pair(s.from, s.to));
    EXPECT_EQ(GetFocus(), edit);
  }
  // One EN_CHANGE for each change of the text, none for a move.
  int changes = 0;
  for (int code : notes()) changes += code == EN_CHANGE;
  EXPECT_EQ(changes, 7 + 1 + 1 + 1 + 1 + 1 + 1 + 3 + 1 + 1);
}

TEST_F(EditTest, MessagesSetAndReadTheTextAndSelectionAndTheParentHearsOfIt) {
  EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_HASSETSEL),
            LRESULT(DLGC_WANTCHARS | DLGC_HASSETSEL));
  SetWindowText(edit, "search words");
  EXPECT_EQ(text(), "search words");
  EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 12);
  EXPECT_EQ(selection(), std::make_pair(DWORD(0), DWORD(0)));
  EXPECT_EQ(notes(), std::vector<int>{EN_CHANGE});
  SendMessage(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(selection(), std::make_pair(DWORD(0), DWORD(12)));
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 12));
  SendMessage(edit, EM_SETSEL, 9, 3);  // either way round
  EXPECT_EQ(selection(), std::make_pair(DWORD(3), DWORD(9)));
  SendMessage(edit, EM_SETSEL, WPARAM(-1), 0);  // no selection, the caret stays
  EXPECT_EQ(selection(), std::make_pair(DWORD(3), DWORD(3)));
  SendMessage(edit, EM_SETSEL, 7, 500);  // past the end: the end
  EXPECT_EQ(selection(), std::make_pair(DWORD(7), DWORD(12)));
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("things"));
  EXPECT_EQ(text(), "search things");

  // The limit: what would go past it is refused whole, with EN_MAXTEXT.
  log.clear();
  SendMessage(edit, EM_LIMITTEXT, 14, 0);
  for (const char* c : {"s", "!"}) {
    headless::key(0xDE, c);
    drain();
  }
  EXPECT_EQ(text(), "search thingss");
  EXPECT_EQ(notes(), (std::vector<int>{EN_CHANGE, EN_MAXTEXT}));

  // The focus, both ways.
  log.clear();
  SetFocus(parent);
  SetFocus(edit);
  EXPECT_EQ(notes(), (std::vector<int>{EN_KILLFOCUS, EN_SETFOCUS}));
}

// The colours of the control's pixels on the screen.
size_t pixels_of(COLORREF colour, const RECT& r) {
  size_t n = 0;
  const uint32_t want =
      uint32_t(GetRValue(colour)) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
  for (int y = int(r.top); y < int(r.bottom); ++y)
    for (int x = int(r.left); x < int(r.right); ++x) n += headless::screen_pixel(x, y) == want;
  return n;
}

TEST_F(EditTest, TheMouseSetsTheCaretAndSelectsAndTheFocusShows) {
  SetWindowText(edit, "alpha beta gamma");
  drain();
  RECT r{};
  GetWindowRect(edit, &r);
  // A press near the left edge puts the caret before the first letter; a
  // drag to the right edge selects everything.
  headless::move_pointer(int(r.left) + 4, int(r.top) + 12);
  headless::press(1);
  drain();
  EXPECT_EQ(selection(), std::make_pair(DWORD(0), DWORD(0)));
  headless::move_pointer(int(r.right) - 3, int(r.top) + 12);
  drain();
  headless::release(1);
  drain();
  EXPECT_EQ(selection(), std::make_pair(DWORD(0), DWORD(16)));
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_GT(pixels_of(highlight, r), 100u) << "the selection shows";
  // Focus elsewhere: the selection is hidden, and the caret with it.
  SetFocus(parent);
  drain();
  EXPECT_EQ(pixels_of(highlight, r), 0u);
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  RECT caret_column{r.left + 4, r.top + 4, r.left + 5, r.bottom - 4};
  EXPECT_EQ(pixels_of(ink, caret_column), 0u);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, 0);
  drain();
  EXPECT_GT(pixels_of(ink, caret_column), 8u) << "the caret shows at the start";
}

}  // namespace
