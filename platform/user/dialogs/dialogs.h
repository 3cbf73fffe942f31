// dialogs.h: the dialog manager, as the rest of the layer uses it.
//
// A dialog is a top-level window of the layer's dialog class whose state
// is a record here: its procedure, its font, its default button and whether
// it has ended. Start reading at dialog_box.cpp: DialogBox parses the template
// (template.cpp), builds the window and its controls (create.cpp) and runs
// the modal loop (modal.cpp), in which keys.cpp gives the dialog keys their
// meaning; dialog_proc.cpp is the dialog class's own procedure.
#pragma once

#include <memory>
#include <string>

#include "platform/user/dialogs/template.h"
#include "platform/user/user_internal.h"

namespace user::dialogs {

// The dialog class's name, as the classic platform spells it.
constexpr const char* kDialogClass = "#32770";

// A dialog window's state (user::state_of<DialogState>). A kind of dialog
// of the layer's own (a message box) derives its record from this one.
struct DialogState : WindowState {
  DLGPROC proc = nullptr;
  HFONT font = nullptr;        // WM_GETFONT's answer; none: the system font
  HFONT owned_font = nullptr;  // made for the template, deleted with the record
  int base_x = 0, base_y = 0;  // the font's base units
  int default_id = IDOK;
  // No window manager frames it: the dialog draws an edge of its own, so it
  // stands out from what lies behind it.
  bool own_edge = false;
  bool ended = false;
  int result = 0;
  ~DialogState() override;
};

// Makes a hidden dialog window of the dialog class (or class_name, a class
// of the program's whose procedure hands on to DefDlgProc) whose frame's top
// left corner is at frame_x, frame_y and whose client area is client_width
// by client_height, owned by owner, with record as its state from its first
// message on (the base units are worked out here, from record's font). Null
// when the window cannot be made.
HWND create_dialog_window(const std::string& class_name, const std::string& caption, DWORD style,
                          int frame_x, int frame_y, int client_width, int client_height, HWND owner,
                          HINSTANCE instance, std::shared_ptr<DialogState> record);

// Dialog units to pixels along one axis: MulDiv(units, base, per) (4 across,
// 8 down), rounded to the nearest pixel as MapDialogRect is documented to
// round (193 units at a base of 13 are 314 pixels down). Templates and
// MapDialogRect both map through it, so the same numbers always land on the
// same pixels.
int units_to_pixels(int units, int base, int per);

// Builds the dialog a template describes, with every control, hidden. Null,
// with nothing left behind, when it cannot be built whole.
HWND create_from_template(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc);

// Sends WM_INITDIALOG, shows the dialog, disables the owner and runs the
// modal loop until the dialog ends; destroys it and returns its result. A
// quit message ends it as Escape would; when even that leaves it running it
// ends with quit_result.
int run_modal(HWND dialog, HWND owner, LPARAM init_param, int quit_result);

// The dialog keys; true when the message was one and has been acted on.
bool handle_dialog_key(HWND dialog, const MSG& msg);

// The first visible, enabled control with WS_TABSTOP, or null.
HWND first_tab_stop(HWND dialog);
// Where the default push button look belongs: the focused push button, else
// the dialog's default one.
bool shows_as_default(HWND button);

// Moves the frame of a dialog just far enough to lie wholly on the screen.
void keep_on_screen(HWND dialog);

// The template's font, or null when no font can be made.
HFONT make_template_font(const DialogTemplate& t);

void register_dialog_class();

}  // namespace user::dialogs
