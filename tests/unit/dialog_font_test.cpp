// NormaliseDialogFont: the listed controls get the normal-weight variant of
// the dialog's font, the others and the dialog keep theirs; without a font
// nothing is made.
#include "tests/unit/dialog_fixture.h"
#include "tests/unit/user_fixture.h"
#include "ui/dialogs.h"

using namespace usertest;
using namespace dialogtest;

namespace {

HFONT made = nullptr;
LONG weights[3] = {};  // the dialog's, control 1's, control 2's

LONG weight_of(HFONT font) {
  LOGFONT lf{};
  return GetObject(font, sizeof lf, &lf) ? lf.lfWeight : -1;
}

INT_PTR CALLBACK normalising_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  static const int ids[] = {1};
  made = NormaliseDialogFont(dialog, ids, 1);
  weights[0] = weight_of(reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
  weights[1] = weight_of(reinterpret_cast<HFONT>(SendDlgItemMessage(dialog, 1, WM_GETFONT, 0, 0)));
  weights[2] = weight_of(reinterpret_cast<HFONT>(SendDlgItemMessage(dialog, 2, WM_GETFONT, 0, 0)));
  EndDialog(dialog, 0);
  return TRUE;
}

using DialogFont = UserTest;

TEST_F(DialogFont, ListedControlsGetTheNormalWeightAndOthersKeepTheTemplates) {
  Template t;
  t.caption = "Fonts";
  t.items = {{"BUTTON", "One", WS_CHILD | WS_VISIBLE, 4, 4, 40, 14, 1},
             {"BUTTON", "Two", WS_CHILD | WS_VISIBLE, 4, 20, 40, 14, 2}};
  register_template(940, build(t));
  size_t fonts = diag::live_objects(core::Kind::font);
  DialogBox(kernel::program_instance(), MAKEINTRESOURCE(940), nullptr, normalising_proc);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(weights[0], FW_BOLD);
  EXPECT_EQ(weights[1], FW_NORMAL);
  EXPECT_EQ(weights[2], FW_BOLD);
  EXPECT_EQ(diag::live_objects(core::Kind::font), fonts + 1) << "the made font is the caller's";
  EXPECT_TRUE(DeleteObject(made));

  // Without DS_SETFONT the dialog has no font of its own: nothing is made.
  made = reinterpret_cast<HFONT>(1);
  t.style &= ~DS_SETFONT;
  register_template(941, build(t));
  DialogBox(kernel::program_instance(), MAKEINTRESOURCE(941), nullptr, normalising_proc);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(diag::live_objects(core::Kind::font), fonts);
}

}  // namespace
