// win.h: the one header the program includes.
//
// Oglet is written against the classic 16-bit desktop interface: handles,
// messages, a window procedure, profile files. This header declares the part
// of that interface the program calls, with the classic names, shapes and
// numbers; platform/ implements it on top of a display back end (X11 for the
// desktop, headless for tests). Where the 32-bit form of a declaration is the
// same as the 16-bit one it is kept so, so the program could be built against
// the original interface unchanged.
//
// Where the original documentation leaves a behaviour open, the choice made
// here is written beside the declaration.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef DWORD COLORREF;
typedef WORD ATOM;

#define FALSE 0
#define TRUE 1
#ifndef NULL
#define NULL nullptr
#endif

#define CALLBACK
#define WINAPI
#define FAR
#define NEAR
#define PASCAL

// Handles are small opaque values. A handle that was destroyed, or never
// existed, is refused quietly by every call (FALSE or 0), never a crash.
#define OGLET_DECLARE_HANDLE(name) \
  struct name##__ {                \
    int unused;                    \
  };                               \
  typedef struct name##__* name
OGLET_DECLARE_HANDLE(HWND);
OGLET_DECLARE_HANDLE(HINSTANCE);
OGLET_DECLARE_HANDLE(HICON);
OGLET_DECLARE_HANDLE(HCURSOR);
OGLET_DECLARE_HANDLE(HDC);
OGLET_DECLARE_HANDLE(HGDIOBJ);
OGLET_DECLARE_HANDLE(HBRUSH);
OGLET_DECLARE_HANDLE(HBITMAP);
OGLET_DECLARE_HANDLE(HPEN);
OGLET_DECLARE_HANDLE(HFONT);
OGLET_DECLARE_HANDLE(HMENU);
#undef OGLET_DECLARE_HANDLE
typedef HINSTANCE HMODULE;

typedef LRESULT(CALLBACK* WNDPROC_T)(HWND, UINT, WPARAM, LPARAM);
// A dialog procedure answers TRUE or FALSE for most messages, and a value
// as wide as a pointer for the few answered directly (a brush for
// WM_CTLCOLOR, an icon for WM_QUERYDRAGICON), as on the 32- and 64-bit
// interfaces.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
// The timer's id is as wide as a pointer, as on the 64-bit interface.
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef void (*FARPROC)();

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASS {
  UINT style;
  WNDPROC_T lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  DWORD itemData;
};

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  DWORD itemData;
};

#define LF_FACESIZE 32
// The 16-bit form, 50 bytes: GetObject(font, sizeof(LOGFONT), &lf) and
// callers that pass 50 get the same record.
struct LOGFONT {
  int16_t lfHeight;
  int16_t lfWidth;
  int16_t lfEscapement;
  int16_t lfOrientation;
  int16_t lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONT) == 50, "LOGFONT is the 16-bit record of 50 bytes");
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC {
  int tmHeight;
  int tmAscent;
  int tmDescent;
  int tmInternalLeading;
  int tmExternalLeading;
  int tmAveCharWidth;
  int tmMaxCharWidth;
  int tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  int tmOverhang;
  int tmDigitizedAspectX;
  int tmDigitizedAspectY;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;

// ---------------------------------------------------------------------------
// Helpers from the classic headers

// One macro a line, spaced as arithmetic reads (the formatter takes `(l) &`
// for a cast of a reference).
// clang-format off
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)
#define LOWORD(l) ((WORD)((uintptr_t)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
// clang-format on

// ---------------------------------------------------------------------------
// Messages

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_ICONERASEBKGND 0x0027
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define SC_CLOSE 0xF060  // WM_SYSCOMMAND's wParam, its low four bits aside
#define WM_TIMER 0x0113
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
// WM_MENUSELECT: LOWORD(wParam) the highlighted entry's id, HIWORD its
// MF_ flags with MF_HILITE, lParam the menu; 0xFFFF and lParam 0 when the
// menu closes.
#define WM_MENUSELECT 0x011F
#define WM_UNINITMENUPOPUP 0x0125
// wParam TRUE for a menu of TrackPopupMenu.
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
// Sent to the owner of a menu being tracked or of a modal dialog (or
// message box) each time its loop has handled what was waiting and finds the
// queue empty: wParam says which (MSGF_MENU, MSGF_DIALOGBOX), lParam is the
// menu's or the dialog's window. A dialog of DS_NOIDLEMSG sends none.
#define WM_ENTERIDLE 0x0121
#define MSGF_DIALOGBOX 0
#define MSGF_MENU 2
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_USER 0x0400
#define WM_GETMINMAXINFO 0x0024
// The wheel: HIWORD(wParam) is the signed turn, WHEEL_DELTA a notch
// (positive away from the user), LOWORD(wParam) the MK_ keys, lParam the
// pointer in screen coordinates. It goes to the window under the pointer
// (or the capture); DefWindowProc hands it on to a child's parent.
#define WM_MOUSEWHEEL 0x020A
#define WHEEL_DELTA 120
// WM_SIZE: wParam, as the window's state.
#define SIZE_RESTORED 0

#define WM_SYSCHAR 0x0106

// Mouse key state in wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// WM_ACTIVATE: LOWORD(wParam) is the state, lParam the other window.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_MOUSEACTIVATE: wParam the top-level window, LOWORD(lParam) the hit
// code, HIWORD(lParam) the mouse message. DefWindowProc answers MA_ACTIVATE.
#define HTCLIENT 1
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// ---------------------------------------------------------------------------
// Window classes and windows

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_SAVEBITS 0x0800

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L

#define CW_USEDEFAULT ((int)0x8000)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWNOACTIVATE 4
#define SW_SHOWNA 8

#define HWND_TOP ((HWND)(intptr_t)0)
#define HWND_BOTTOM ((HWND)(intptr_t)1)
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);

// Sent first to a window with WS_THICKFRAME, before WM_NCCREATE: the
// procedure may raise ptMinTrackSize, the smallest size a user can drag the
// window to. The other fields are not used.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// Top-level windows (WS_POPUP or WS_OVERLAPPED) given a parent are owned by
// it: they stay above their owner and are destroyed with it. WS_CHILD windows
// live inside their parent's client area and are clipped to it.
// CW_USEDEFAULT places a top-level window in a cascade from the screen's top
// left corner, 24 pixels a step, always on the screen; a default size is 320
// by 200. A top-level window is at most 4096 pixels (or the screen's size) a
// side. The size given is the client area's: a window without a caption
// has no frame. An overlapped window with a caption (not WS_POPUP) is an
// application's main window: the desktop's window manager frames it (when
// none runs, the layer draws the frame itself: caption, close box and
// border, with x and y its corner), and with WS_THICKFRAME the user may
// resize it, which the window learns by WM_SIZE (and a move by WM_MOVE).
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
HWND GetParent(HWND window);
// TRUE when window is a child of parent, or a child of one of its children.
BOOL IsChild(HWND parent, HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
void SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int size);
BOOL ScreenToClient(HWND window, LPPOINT point);
BOOL ClientToScreen(HWND window, LPPOINT point);
HWND WindowFromPoint(POINT point);
// GWL_WNDPROC gives a number that stands for the procedure (a LONG cannot
// hold a code address here); CallWindowProc and SetWindowLong(GWL_WNDPROC)
// take such numbers back and refuse any other value.
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
#define GWL_WNDPROC (-4)
#define GWL_STYLE (-16)
#define GWL_ID (-12)
#define GWL_USERDATA (-21)

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC_T proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Messages and the queue

BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
DWORD GetTickCount();
DWORD GetMessageTime();
// The longest time between the clicks of a double click, in milliseconds.
UINT GetDoubleClickTime();

// Timers. WM_TIMER is made on demand when the queue is otherwise empty: a
// timer has at most one tick pending, and ticks that fall due while the
// program is busy are dropped, not queued up. The layer refuses a timer (0)
// when its timer table is full: it holds 32 timers for the whole program.
// Intervals below 10 ms are taken as 10 ms. A timer of no window gets a new
// id of its own (the one passed is ignored). DispatchMessage calls a timer's
// procedure only for a WM_TIMER made for that very timer.
UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT id);

// ---------------------------------------------------------------------------
// Painting

BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND window, LPCRECT rect);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A DC on the window's client area. GetDC(NULL) gives a DC for measuring
// text and making compatible objects; what is drawn through it reaches no
// screen, since the layer never draws on the desktop.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// ---------------------------------------------------------------------------
// Input

// While a window has the capture, every mouse message goes to it, wherever
// the pointer is, and the display's pointer is grabbed for its top-level
// window so that presses outside the program's windows come to it too. A
// display that refuses the grab (a hidden window cannot grab) still leaves
// the layer's own routing to the capture window in force. A handle that is
// no window leaves the capture as it was; the previous capture is returned
// either way. Destroying the capture window releases the capture.
HWND SetCapture(HWND window);
void ReleaseCapture();
HWND GetCapture();
// The cursor is confined to the rectangle (right and bottom exclusive), cut
// to the screen; a rectangle with nothing inside holds the pointer on its
// top-left corner. NULL frees it. The clip is kept with or without a
// capture, until ClipCursor(NULL) or the end of the program.
void ClipCursor(LPCRECT rect);
// The clip, or the whole screen when there is none.
BOOL GetClipCursor(LPRECT rect);
BOOL GetCursorPos(LPPOINT point);
// Moves the pointer, held inside the clip when there is one.
void SetCursorPos(int x, int y);
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_INSERT 0x2D
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F3 0x72
#define VK_F4 0x73

// ---------------------------------------------------------------------------
// System metrics

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
int GetSystemMetrics(int index);

// ---------------------------------------------------------------------------
// Cursors and icons

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);

// LoadIcon takes a group icon by number (MAKEINTRESOURCE) from the program
// (its own instance) or from a loaded module. Each call makes a new handle,
// which DestroyIcon releases; 0 when there is no such icon.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// ---------------------------------------------------------------------------
// Pop-up menus

#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
#define MF_UNCHECKED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_HILITE 0x0080
#define MF_OWNERDRAW 0x0100
#define MF_SEPARATOR 0x0800

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008

// Owner drawing: WM_MEASUREITEM and WM_DRAWITEM.
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// Menu handles are counted like every other object; DestroyMenu releases
// one and a menu still being tracked is refused.
HMENU CreatePopupMenu();
// Appends an entry: text (MF_STRING, at most 255 bytes, the rest cut; a tab
// puts what follows it into a right-aligned column of its own), a separator
// (MF_SEPARATOR; id and item are ignored) or an owner-drawn entry
// (MF_OWNERDRAW; item is not text but the entry's 32-bit item data, handed
// back in WM_MEASUREITEM and WM_DRAWITEM). MF_GRAYED entries show in COLOR_GRAYTEXT and, like
// MF_DISABLED ones, cannot be chosen; MF_CHECKED shows a check mark. This
// layer has no cascading menus: MF_POPUP is refused (FALSE), as is a menu
// of more than 256 entries.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR item);
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// -1 for a handle that is no menu.
int GetMenuItemCount(HMENU menu);
// The check-mark column's width in the low word, its height in the high.
DWORD GetMenuCheckMarkDimensions();
// Shows the menu with its top-left corner at (x, y) in screen coordinates
// (TPM_LEFTALIGN; TPM_CENTERALIGN and TPM_RIGHTALIGN put its centre or its
// right edge there), moved left and up only as far as needed to lie wholly
// on the screen, and tracks it in a modal loop that goes on dispatching
// every window's messages (timers and paints included) until the menu
// closes. Before the first showing the owner gets WM_ENTERMENULOOP,
// WM_INITMENU and WM_INITMENUPOPUP, then WM_MEASUREITEM for each owner-drawn
// entry; WM_DRAWITEM comes with ODA_DRAWENTIRE when the menu is drawn, with
// ODA_SELECT (ODS_SELECTED or not) as the highlight moves onto or off an
// entry, and each entry that takes the highlight is told by WM_MENUSELECT.
// When the menu closes, the owner gets WM_UNINITMENUPOPUP, WM_MENUSELECT
// (0xFFFF, no menu) and WM_EXITMENULOOP, in that order.
//
// The mouse: the entry under the pointer is highlighted; releasing a button
// that may choose (TPM_LEFTBUTTON: the left; TPM_RIGHTBUTTON: left or right)
// over an entry chooses it, except that the release of a button held when
// the menu opened, within the double-click distance of (x, y), chooses
// nothing (a right press and its release leave the menu open); a press
// outside the menu closes it and goes no further. Keys: Down and Up move the
// highlight, skipping separators and wrapping (the first Down highlights
// the first entry), Home and End go to the ends, Enter chooses (and closes
// the menu choosing nothing when no entry is highlighted), Escape and Alt
// close. The menu takes the capture and the keyboard while it is up and
// keeps a cursor clip already set; an earlier capture is not given back, so
// when it returns no window has the capture.
//
// A chosen command is posted to the owner as WM_COMMAND (wParam the id,
// lParam 0) after the menu has gone, so it is handled after this call and
// its caller have returned. TRUE once the menu was shown, chosen or not;
// FALSE for an empty or unknown menu, an unknown owner, or while another
// menu is being tracked. A quit message ends the menu and is posted again
// for the loop outside; so does the owner's destruction. The reserved
// argument and rect are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, LPCRECT rect);

// ---------------------------------------------------------------------------
// System colours, the platform's default scheme: white windows and menus,
// black text, navy highlights, gray 3-D faces.

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
// 0 (black) for a number outside the table.
COLORREF GetSysColor(int index);

// ---------------------------------------------------------------------------
// Message boxes

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7
// A modal box centred on the screen, owned by owner (disabled meanwhile),
// with the caption as its title, a child "Static" holding the text and one
// "Button" per answer, its id the answer's. Enter presses the focused
// button; Escape and a close request answer IDCANCEL, or IDOK in a box that
// has only OK, and do nothing in a Yes/No box. A quit message ends the box
// the same way and is posted again for the loop outside.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---------------------------------------------------------------------------
// Dialogs and controls

#define WM_CANCELMODE 0x001F
#define WM_GETDLGCODE 0x0087

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_CENTER 0x0800L

// Dialog messages: the default push button's id.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_LEFTTEXT 0x00000020L
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0

#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_NOPREFIX 0x00000080L

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_SETTOPINDEX (WM_USER + 24)
// The height of a row, in pixels.
#define LB_GETITEMHEIGHT (WM_USER + 34)
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// The "Edit" control, one line of text: typed characters go in at the
// caret, Backspace and Delete take out, Left, Right, Home and End move (with
// Control, by words), with Shift they select, and Control+A selects all.
// The text is the window's text, UTF-8 as the layer keeps all text;
// positions are byte offsets, never inside a character. The parent hears of
// what the user does through WM_COMMAND (the id in the low word of wParam,
// the EN_ code in the high word, the control in lParam).
// EM_SETSEL and EM_GETSEL take the 32-bit form (start in wParam, end in
// lParam), not the 16-bit one that packs both into lParam, so a program
// written for both interfaces passes them the same way.
// Choices made here: the caret does not blink (nothing wakes the program
// while it waits); the default limit is 65535 bytes, and EM_LIMITTEXT with
// 0 sets it back; without ES_AUTOHSCROLL, text that would not fit the
// control's width is refused, as is text past the limit, with EN_MAXTEXT.
#define ES_LEFT 0x0000L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_MAXTEXT 0x0501

#define RT_DIALOG MAKEINTRESOURCE(5)

// A modal dialog made from the dialog template resource `name` (standard or
// extended binary form) of the program's instance or of a loaded module,
// owned by the top-level window of owner, which is disabled from before
// WM_INITDIALOG until the dialog ends. The dialog is shown after
// WM_INITDIALOG; a nested loop runs meanwhile, so every window goes on
// receiving its timers and paints. The result is what the procedure passed
// to EndDialog, or -1 when the template is missing or damaged, names a class
// that does not exist, or a control cannot be made: then no dialog appears
// and the procedure is never called.
// Choices made here where the original leaves them open:
// - Dialog units are the dialog font's base units: the average width of
//   "A".."Z" and "a".."z", and the font's height; MulDiv(x, base_x, 4) and
//   MulDiv(y, base_y, 8), to the nearest pixel, for each of a template's
//   x, y, cx and cy. Without DS_SETFONT the system font's.
// - A DS_SETFONT font is made at its point size at 96 dots per inch, in bold
//   for the standard form (as the 16-bit dialog manager made it) and in the
//   weight given by the extended form (0: normal). The dialog deletes it
//   when it is destroyed; every control receives it with WM_SETFONT.
// - The template's x and y place the dialog's client area (its caption and
//   border lie outside it, above and to the left) relative to the owner's
//   client area, or to the screen with DS_ABSALIGN; cx and cy size its
//   client area. A dialog that would stand partly off the screen is moved
//   just far enough to be wholly on it (the top left corner wins when it is
//   larger than the screen), before WM_INITDIALOG, so a procedure that
//   places its dialog itself keeps its own place.
// - GetWindowRect and SetWindowPos of a dialog count its frame: the one the
//   window manager reports where it reports one, else a caption of
//   SM_CYCAPTION and borders of SM_CXDLGFRAME/SM_CYDLGFRAME pixels.
// - Keys: Tab and Shift+Tab step through the visible, enabled WS_TABSTOP
//   controls; the arrow keys step through the controls of a WS_GROUP
//   unless the control takes them itself; Enter presses the focused push
//   button, else the default one (DM_GETDEFID); Escape, Alt+F4 and the
//   window manager's close arrive as WM_COMMAND IDCANCEL.
// - A quit message ends the dialog as Escape would (IDCANCEL reaches the
//   procedure first), and is posted again for the loop outside.
int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
// Ends the dialog once its procedure returns; FALSE when dialog is not a
// running dialog.
BOOL EndDialog(HWND dialog, int result);
// The dialog class's default handling, for a class of the program's own
// that a template names; the dialog class calls the dialog's procedure
// first and this after it, when the procedure returned FALSE.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
// The system font's base units: LOWORD the width, HIWORD the height.
LONG GetDialogBaseUnits();
// Dialog units of the dialog's font to pixels, in place.
BOOL MapDialogRect(HWND dialog, LPRECT rect);

// ---------------------------------------------------------------------------
// Scroll bars: the "ScrollBar" control (SBS_VERT). It tells its parent what
// the user does with WM_VSCROLL (the SB_ code in the low word of wParam,
// the thumb's position in the high word for SB_THUMBTRACK and
// SB_THUMBPOSITION, the control in lParam); the parent moves what it shows
// and sets the position back with SetScrollInfo. Only SB_CTL, a control's
// own bar, is kept by this layer: SB_HORZ and SB_VERT give 0.

#define WM_VSCROLL 0x0115
#define SBS_VERT 0x0001L

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2

#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

typedef struct tagSCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
} SCROLLINFO;

// The page is brought inside the range and the position inside
// min..max - page + 1; returns the position as kept.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);

// ---------------------------------------------------------------------------
// GDI

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
HGDIOBJ GetStockObject(int object);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted; DeleteObject answers TRUE for them and
// leaves them in place. An object still selected into a DC is refused.
BOOL DeleteObject(HGDIOBJ object);
// Every drawing object converts to HGDIOBJ where these two take one, as on
// the original platform; the result of SelectObject is cast back by the
// caller.
inline HGDIOBJ SelectObject(HDC dc, HBRUSH object) { return SelectObject(dc, (HGDIOBJ)object); }
inline HGDIOBJ SelectObject(HDC dc, HPEN object) { return SelectObject(dc, (HGDIOBJ)object); }
inline HGDIOBJ SelectObject(HDC dc, HFONT object) { return SelectObject(dc, (HGDIOBJ)object); }
inline HGDIOBJ SelectObject(HDC dc, HBITMAP object) { return SelectObject(dc, (HGDIOBJ)object); }
inline BOOL DeleteObject(HBRUSH object) { return DeleteObject((HGDIOBJ)object); }
inline BOOL DeleteObject(HPEN object) { return DeleteObject((HGDIOBJ)object); }
inline BOOL DeleteObject(HFONT object) { return DeleteObject((HGDIOBJ)object); }
inline BOOL DeleteObject(HBITMAP object) { return DeleteObject((HGDIOBJ)object); }
inline HGDIOBJ SelectObject(HDC dc, decltype(nullptr)) { return SelectObject(dc, (HGDIOBJ)0); }
inline BOOL DeleteObject(decltype(nullptr)) { return DeleteObject((HGDIOBJ)0); }

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap resource of the program or of a loaded module, by number or name:
// a packed bitmap as resource files store it, or the bytes of a whole .bmp
// file. Up to 8 bits per pixel the bitmap keeps its colour table (a 1-bit
// one in black and white becomes a monochrome bitmap); deeper ones become
// colour bitmaps. Each call makes a new bitmap, which DeleteObject releases;
// 0 when there is no such resource or it does not decode.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

// Raster operations (ternary, as the classic GDI numbers them).
#define SRCCOPY 0x00CC0020UL
#define SRCPAINT 0x00EE0086UL
#define SRCAND 0x008800C6UL
#define SRCINVERT 0x00660046UL
#define SRCERASE 0x00440328UL
#define NOTSRCCOPY 0x00330008UL
#define NOTSRCERASE 0x001100A6UL
#define MERGEPAINT 0x00BB0226UL
#define PATCOPY 0x00F00021UL
#define PATPAINT 0x00FB0A09UL
#define PATINVERT 0x005A0049UL
#define DSTINVERT 0x00550009UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
int FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
#define TRANSPARENT 1
#define OPAQUE 2
int SetBkMode(HDC dc, int mode);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF GetBkColor(HDC dc);
int GetBkMode(HDC dc);

// ---------------------------------------------------------------------------
// Fonts and text

// Weights.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900
// Character sets, precisions, qualities, pitches and families, as a LOGFONT
// carries them. Every character set draws the same Unicode text here.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
// tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable pitch, as
// documented).
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

// Fonts are the desktop's own, matched by face name, weight, slant and size;
// nothing is opened before the first text is drawn or measured. "MS Sans
// Serif", "MS Shell Dlg", "System", "Helv" and an empty name are the
// desktop's sans-serif face; a fixed pitch or the modern family with an
// empty or unknown name prefers its monospace face. The height is in pixels
// (96 dots per inch): negative gives the character height, positive the
// cell height, 0 the size of the system font. lfWidth, lfEscapement and
// lfOrientation are kept but do not change the drawing. When no font can be
// found at all, a small built-in bitmap font draws instead.
// The stock fonts: SYSTEM_FONT and DEVICE_DEFAULT_FONT are "System", 16
// pixels a cell, bold; ANSI_VAR_FONT "MS Sans Serif", 12 pixels a cell;
// DEFAULT_GUI_FONT "MS Shell Dlg" 8 points (-11); the three fixed fonts a
// monospace face.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outputPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* logfont);
// Copies at most size bytes of the object's record (a font's LOGFONT) and
// returns the number copied; with a null buffer, the size of the whole
// record; 0 for a handle that is not live or a size below 1.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
inline int GetObject(HFONT object, int size, LPVOID buffer) {
  return GetObject((HGDIOBJ)object, size, buffer);
}
inline int GetObject(HBITMAP object, int size, LPVOID buffer) {
  return GetObject((HGDIOBJ)object, size, buffer);
}
inline int GetObject(HBRUSH object, int size, LPVOID buffer) {
  return GetObject((HGDIOBJ)object, size, buffer);
}

// Text is UTF-8; a byte that does not start a well-formed sequence is read
// as Windows-1252, so every string draws. A count of -1 means up to the
// terminating NUL (DrawText, GetTextExtent, GetTextExtentPoint); TextOut
// draws count bytes and refuses a negative count. TextOut's point is the top
// left of the text's cell; the background is filled with the background
// colour under the whole cell when the mode is OPAQUE.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
// Width in the low word, height in the high word.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
// Formats text in the rectangle, as documented: lines end at line breaks
// (CR LF, LF or CR) unless DT_SINGLELINE; DT_WORDBREAK also breaks between
// words that would pass the right edge (blanks at a break are dropped; a
// word wider than the line stays whole); DT_VCENTER and DT_BOTTOM place a
// single line; DT_EXPANDTABS sets tab stops every 8 average character
// widths, or every (format >> 8) & 0xFF with DT_TABSTOP; without it a tab
// is a blank. '&' underlines the character after it and "&&" shows one '&',
// unless DT_NOPREFIX. Drawing is clipped to the rectangle unless DT_NOCLIP.
// DT_CALCRECT draws nothing, sets the rectangle's right and bottom to bound
// the text (its left and top stay) and returns the text's height. Drawing
// returns the text's height, or with DT_VCENTER or DT_BOTTOM the offset from
// the rectangle's top to the bottom of the text; 0 on failure.
int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);

// number * numerator / denominator, rounded half away from zero; -1 when
// the denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);

// ---------------------------------------------------------------------------
// Profile files

// The file is named by its path (relative to the working directory when not
// absolute). Section and key names match with only A to Z folded and blanks
// around them dropped; the first of duplicate sections and keys counts. Only
// the first 16 MiB of a file are read; a directory, FIFO or device named as
// the file reads as a missing file, without blocking.
//
// The value of key in section, or the default when the file, the section or
// the key is missing (its trailing blanks dropped; null reads as ""), cut to
// size - 1 characters and terminated. The result is the number of characters
// copied; size <= 0 copies nothing. A value wrapped in one pair of matching
// quotes (" or ') loses them; a value ends at a NUL byte.
// A null section lists the section names, a null key the key names of the
// section (first spelling of each), each followed by a NUL, with one more NUL
// after the last; the result counts all but that last NUL. When the list does
// not fit, the last name is cut, two NULs end the buffer and the result is
// size - 2. A missing section lists nothing.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR deflt, LPSTR buffer, int size,
                            LPCSTR file);
// Blanks, an optional sign and decimal digits (32-bit, wrapping); a present
// key without digits gives 0, a missing one or one with an empty value the
// default. Only decimal: "0x10" is 0 (the real interface, under Wine, reads
// it as hexadecimal).
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int deflt, LPCSTR file);
// Sets the key, creating the file, section and key as needed; every other
// byte of the file stays as it was. A null value deletes the key, a null key
// the section. FALSE, with nothing written, for a section holding ']', a key
// that is empty, holds '=' or starts with '[' or ';', a line break in any of
// them, a file that is not a regular file or is larger than 16 MiB. The file
// is replaced atomically (a symbolic link is written through to its target,
// permission bits kept), under an advisory lock on "<file>.lock" shared by
// all running copies; FALSE when it could not be.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// ---------------------------------------------------------------------------
// Files and folders (the 32-bit interface's forms)

#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_ATTRIBUTE_READONLY 0x0001u
#define FILE_ATTRIBUTE_DIRECTORY 0x0010u
#define FILE_ATTRIBUTE_NORMAL 0x0080u
// INVALID_FILE_ATTRIBUTES when nothing is there. FILE_ATTRIBUTE_READONLY is
// set when the running user may not change the file or, for a directory,
// may not create or replace files in it; the superuser, whom the system lets
// write anywhere, is held to the write bits of the mode and to read-only
// mounts, so a copy installed read-only reads as read-only to every user.
DWORD GetFileAttributes(LPCSTR path);
// Makes one directory, readable and writable by its owner only (the way this
// platform keeps a user's own folders); the security argument is ignored.
// FALSE when it exists already or cannot be made.
BOOL CreateDirectory(LPCSTR path, LPVOID security);
// Copies a regular file of at most 16 MiB. The copy appears whole or not at
// all (written beside the target, flushed, then linked or renamed into
// place); with failIfExists an existing target is never replaced, even by a
// copy racing this one. The copy takes the source's permission bits less the
// umask.
BOOL CopyFile(LPCSTR existing, LPCSTR newFile, BOOL failIfExists);

typedef LONG HRESULT;
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005)
#define CSIDL_APPDATA 0x001a
// The folder where programs keep this user's settings, without a trailing
// '/': $XDG_CONFIG_HOME when it is an absolute path, else ~/.config, with the
// home directory from $HOME when that is absolute, else from the password
// database. path must hold PATH_MAX bytes; E_FAIL when there is no such
// folder, or for any folder but CSIDL_APPDATA. Nothing is created.
HRESULT SHGetFolderPath(HWND owner, int folder, LPVOID token, DWORD flags, LPSTR path);

// ---------------------------------------------------------------------------
// Modules

// The absolute path of the running executable (the program instance, or a
// null handle) or of a loaded module, cut to size - 1 characters and
// terminated; the number of characters copied, 0 on failure.
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);
// Loads a resource-only module (a PE image) to take resources from it; no
// code in it is ever run. A relative name is looked up beside the program.
// When no file has the exact name (absolute or relative), one whose parts
// differ only in letter case is taken. Failure gives a value below 32: 2 no such file, 3 no such
// directory, 5 not a regular file (a directory, a device, a FIFO), 8 larger
// than 64 MiB, 11 not a PE image or one that is damaged. Each call reads the
// file afresh and gives a handle of its own, which FreeLibrary releases;
// icons taken from a module stay drawable after it is freed.
HINSTANCE LoadLibrary(LPCSTR fileName);
void FreeLibrary(HINSTANCE module);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);

// %d %i %u %x %X %c %s %% with '-' and '0' flags, width, precision and an
// 'l' size (LONG, 32 bits); at most 1023 characters and the terminator.
int wsprintf(LPSTR buffer, LPCSTR format, ...);

// ---------------------------------------------------------------------------
// Global memory (the 32-bit interface's forms)

typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef size_t SIZE_T;
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// A block of bytes behind a handle, as the clipboard wants its data. The
// handle is never the memory itself, not even for GMEM_FIXED: GlobalLock
// gives the address, which stays the same for the block's life. A block of
// 0 bytes, or of more than 256 MiB, is refused (NULL), as is one there is no
// memory for. GlobalLock counts its locks and GlobalUnlock takes one off:
// TRUE while the block is still locked, FALSE once it is not (or for a
// handle that is no block). GlobalFree gives NULL when it freed the block,
// the handle itself when it could not (no block, or one the clipboard
// holds). GlobalSize is the size asked for, 0 for a handle that is no block.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);

// ---------------------------------------------------------------------------
// The clipboard

typedef char16_t WCHAR;
#define CF_TEXT 1
#define CF_UNICODETEXT 13
// The clipboard carries text. CF_TEXT is the layer's text, bytes up to a
// NUL (UTF-8, other bytes read as Windows-1252, as text is drawn);
// CF_UNICODETEXT is UTF-16 up to a NUL. Either is made from the other when
// it is asked for. On the desktop, the text the program puts there at
// CloseClipboard is offered to every program as the display's clipboard
// (on X11 the CLIPBOARD selection) for as long as this program runs and no
// other program puts something there. GetClipboardData and
// IsClipboardFormatAvailable see only what this program put there and
// still offers: what another program offers is not read.
//
// OpenClipboard fails while another window has it open; a window that is no
// window fails too. EmptyClipboard frees what the clipboard held and makes
// the opening window its owner (when it was opened with NULL, SetClipboardData
// then fails, as the platform does). SetClipboardData takes a block made by
// GlobalAlloc, holding the text in that format, which then belongs to the
// clipboard (the caller may lock and read it until CloseClipboard, and
// never frees it); it gives the handle, or NULL for another format, no
// block (rendering on request is not offered) or a clipboard not open.
// GetClipboardData gives a handle the clipboard keeps, or NULL.
BOOL OpenClipboard(HWND window);
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE memory);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
BOOL CloseClipboard();

// ---------------------------------------------------------------------------
// Help

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
// Opens the help file in the help viewer, oglet-help, found beside the
// running program (never on PATH), started without a shell with the file's
// full path as its one argument, and left running when the program ends. A
// relative file name is looked up beside the program, in any letter case.
// HELP_INDEX (HELP_CONTENTS) shows the index: a viewer that already shows
// the same file comes forward at its index instead of a second one
// starting. HELP_QUIT closes that viewer, if there is one, and is TRUE
// either way. Any other command, and a null or empty name, answers FALSE.
// FALSE too when the viewer could not be started; a missing or damaged
// file is the viewer's to report. The window and data are not used: the
// viewer is a program of its own, not owned by the caller's windows.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);

// The program's entry point, which the program defines.
int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
