// The clipboard and the global memory it takes its text in: what the
// display is offered, formats made from one another, the rules of opening
// and owning, blocks that belong to the clipboard, and nothing leaked.
#include <cstring>
#include <string>

#include "platform/oglet_ext.h"
#include "tests/unit/user_fixture.h"

using namespace usertest;

namespace {

using ClipboardTest = UserTest;
using display::Selection;

HGLOBAL block_of(const void* bytes, size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  std::memcpy(GlobalLock(memory), bytes, size);
  GlobalUnlock(memory);
  return memory;
}

HGLOBAL text_block(const std::string& text) { return block_of(text.c_str(), text.size() + 1); }

HGLOBAL utf16_block(const std::u16string& text) {
  return block_of(text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

bool copy_text(HWND w, UINT format, HGLOBAL memory) {
  if (!OpenClipboard(w)) return false;
  EmptyClipboard();
  bool set = SetClipboardData(format, memory) == memory;
  CloseClipboard();
  return set;
}

std::string read_text(UINT format) {
  if (!OpenClipboard(nullptr)) return "<not open>";
  std::string out;
  HANDLE h = GetClipboardData(format);
  if (h && format == CF_TEXT) {
    out = static_cast<const char*>(GlobalLock(h));
  } else if (h) {
    const auto* units = static_cast<const char16_t*>(GlobalLock(h));
    for (; *units; ++units) out += std::to_string(unsigned(*units)) + " ";
  }
  if (h) GlobalUnlock(h);
  CloseClipboard();
  return h ? out : "<none>";
}

TEST_F(ClipboardTest, GlobalBlocksLockCountAndFree) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 10);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GlobalSize(memory), SIZE_T(10));
  char* first = static_cast<char*>(GlobalLock(memory));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first, 10), std::string(10, '\0')) << "a new block is zeroed";
  EXPECT_EQ(GlobalLock(memory), first) << "the block never moves";
  EXPECT_TRUE(GlobalUnlock(memory)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(memory));
  EXPECT_FALSE(GlobalUnlock(memory)) << "not locked at all";
  EXPECT_EQ(diag::live_objects(core::Kind::global_memory), 1u);
  EXPECT_EQ(GlobalFree(memory), nullptr);
  EXPECT_EQ(GlobalFree(memory), memory) << "a freed handle is refused";
  EXPECT_EQ(GlobalLock(memory), nullptr);
  EXPECT_EQ(GlobalSize(memory), SIZE_T(0));
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, SIZE_T(1) << 40), nullptr);
  EXPECT_EQ(diag::live_objects(core::Kind::global_memory), 0u);
}

// The display is offered the text at CloseClipboard; either format is made
// from the other, in UTF-8 or UTF-16 (a character beyond the BMP as a
// surrogate pair).
TEST_F(ClipboardTest, TextGoesToTheDisplayAndEitherFormatIsMadeFromTheOther) {
  HWND w = popup(0, 0, 10, 10);
  const std::string text = "\u201cquotes\u201d \u00d7 \U0001F600\nline two";
  ASSERT_TRUE(copy_text(w, CF_TEXT, text_block(text)));
  EXPECT_EQ(headless::selection_text(Selection::clipboard), text);
  EXPECT_FALSE(headless::selection_text(Selection::primary));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(read_text(CF_TEXT), text);
  EXPECT_EQ(read_text(CF_UNICODETEXT).substr(0, 41), "8220 113 117 111 116 101 115 8221 32 215 ");
  EXPECT_NE(read_text(CF_UNICODETEXT).find("55357 56832 10 108"), std::string::npos);

  ASSERT_TRUE(copy_text(w, CF_UNICODETEXT, utf16_block(u"caf\u00e9 \U0001F600")));
  EXPECT_EQ(headless::selection_text(Selection::clipboard), "caf\u00e9 \U0001F600");
  EXPECT_EQ(read_text(CF_TEXT), "caf\u00e9 \U0001F600");

  // Bytes that are no UTF-8 are read as the layer draws them; a lone
  // surrogate becomes U+FFFD.
  ASSERT_TRUE(copy_text(w, CF_TEXT, text_block("\x93hi\x94")));
  EXPECT_EQ(headless::selection_text(Selection::clipboard), "\u201chi\u201d");
  ASSERT_TRUE(copy_text(w, CF_UNICODETEXT, utf16_block(std::u16string(u"a") + char16_t(0xD800))));
  EXPECT_EQ(headless::selection_text(Selection::clipboard), "a\uFFFD");

  DestroyWindow(w);
  // The last copy's block, and the one made from it when it was read, live
  // until the clipboard is emptied or the program ends.
  EXPECT_EQ(read_text(CF_TEXT), "a\uFFFD");
  EXPECT_EQ(diag::live_objects(core::Kind::global_memory), 2u);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(diag::live_objects(core::Kind::global_memory), 0u);
  EXPECT_FALSE(headless::selection_text(Selection::clipboard))
      << "an empty clipboard offers nothing";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardTest, OpeningOwningAndTheBlocksItHolds) {
  HWND a = popup(0, 0, 10, 10), b = popup(20, 0, 10, 10);
  HGLOBAL memory = text_block("x");
  EXPECT_FALSE(SetClipboardData(CF_TEXT, memory)) << "not open";
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(uintptr_t(0x12345))));

  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b)) << "another window has it open";
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(2, memory), nullptr) << "only text is carried";
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr) << "no rendering on request";
  EXPECT_EQ(SetClipboardData(CF_TEXT, memory), memory);
  EXPECT_EQ(SetClipboardData(CF_TEXT, memory), nullptr) << "a block it holds already";
  EXPECT_EQ(GlobalFree(memory), memory) << "the clipboard's block is not the program's to free";
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(memory)), "x") << "but it may read it";
  GlobalUnlock(memory);
  EXPECT_FALSE(headless::selection_text(Selection::clipboard)) << "offered only at close";
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(headless::selection_text(Selection::clipboard), "x");

  // Opened with no window, EmptyClipboard leaves no owner to set data.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  HGLOBAL other = text_block("y");
  EXPECT_EQ(SetClipboardData(CF_TEXT, other), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GlobalFree(other), nullptr);

  // Another program taking the clipboard takes what this one put there.
  ASSERT_TRUE(copy_text(b, CF_TEXT, text_block("z")));
  headless::take_selection(Selection::clipboard);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(read_text(CF_TEXT), "<none>");
  EXPECT_EQ(diag::live_objects(core::Kind::global_memory), 0u);

  // What the clipboard holds when the program ends is freed with it.
  ASSERT_TRUE(copy_text(b, CF_TEXT, text_block("end")));
  kernel::end_program();
  EXPECT_EQ(diag::live_objects(core::Kind::global_memory), 0u);
  kernel::Startup startup;
  std::string error;
  ASSERT_TRUE(kernel::start_program(startup, error));
}

TEST_F(ClipboardTest, PrimaryTextIsOfferedAndGivenUp) {
  HWND w = popup(0, 0, 10, 10);
  EXPECT_TRUE(OgletSetPrimaryText(w, "sel\u00e9cted"));
  EXPECT_EQ(headless::selection_text(Selection::primary), "sel\u00e9cted");
  EXPECT_FALSE(headless::selection_text(Selection::clipboard));
  EXPECT_FALSE(OgletSetPrimaryText(nullptr, "x")) << "no window of this program";
  EXPECT_TRUE(OgletSetPrimaryText(w, ""));
  EXPECT_FALSE(headless::selection_text(Selection::primary));
}

}  // namespace

namespace {

// The pointer's shape: the window under it is asked (WM_SETCURSOR), its
// parent first; the class's cursor is the default; the display is told.
TEST_F(ClipboardTest, ThePointerTakesTheShapeTheWindowUnderItSets) {
  WNDCLASS wc{};
  wc.lpfnWndProc = recording_proc;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "Beam";
  ASSERT_NE(RegisterClass(&wc), 0);
  // Painted white, so every pixel of them takes the pointer.
  HWND top = CreateWindow("White", "Top", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                          nullptr, nullptr, nullptr);
  HWND child = CreateWindow("Beam", "", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, top, nullptr,
                            nullptr, nullptr);
  ASSERT_TRUE(top && child);
  const display::NativeId native = native_of("Top");
  drain();
  auto move_and_pump = [&](int x, int y) {
    headless::move_pointer(x, y);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  };
  move_and_pump(150, 150);
  EXPECT_EQ(headless::cursor_of(native), 32512u) << "the top window's class: the arrow";
  move_and_pump(250, 150);
  EXPECT_EQ(headless::cursor_of(native), 32513u) << "the child's class: the I-beam";
  // A parent that answers TRUE decides for its children.
  hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h != top || m != WM_SETCURSOR) return std::nullopt;
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  };
  move_and_pump(260, 150);
  EXPECT_EQ(headless::cursor_of(native), 32649u);
  bool asked = false;
  for (const Logged& l : log)
    asked =
        asked || (l.hwnd == top && l.message == WM_SETCURSOR && LOWORD(l.lParam) == HTCLIENT &&
                  HIWORD(l.lParam) == WM_MOUSEMOVE && reinterpret_cast<HWND>(l.wParam) == child);
  EXPECT_TRUE(asked) << "the parent is asked about its child, over the client area";
}

}  // namespace
