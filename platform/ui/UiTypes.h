#pragma once
// Values and records of the user-interface stand-in, numbered as the Win32 and MFC constants they
// stand in for, so that dialog descriptions, styles and results carry the numbers the converter's
// dialogs are written with. Coordinates are GdiPoint and GdiRect; colours are GdiColorRef.

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

namespace ui {

// Dialog and message box results (IDOK .. IDNO).
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
// The control number of controls that have none (IDC_STATIC).
constexpr int IDC_STATIC = -1;

// Message box buttons, icons and default button (MB_*).
constexpr std::uint32_t MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4,
                        MB_RETRYCANCEL = 5, MB_TYPEMASK = 0xF;
constexpr std::uint32_t MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONASTERISK = 0x40,
                        MB_ICONMASK = 0xF0;
constexpr std::uint32_t MB_ICONERROR = MB_ICONHAND, MB_ICONWARNING = MB_ICONEXCLAMATION,
                        MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr std::uint32_t MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00;

// Window styles (WS_*, WS_EX_*).
constexpr std::uint32_t WS_TABSTOP = 0x00010000, WS_GROUP = 0x00020000, WS_HSCROLL = 0x00100000,
                        WS_VSCROLL = 0x00200000, WS_BORDER = 0x00800000, WS_DISABLED = 0x08000000,
                        WS_VISIBLE = 0x10000000, WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_EX_TRANSPARENT = 0x20, WS_EX_CONTROLPARENT = 0x10000, WS_EX_STATICEDGE = 0x20000;

// Static control styles (SS_*).
constexpr std::uint32_t SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_BITMAP = 0xE, SS_LEFTNOWORDWRAP = 0xC,
                        SS_ETCHEDHORZ = 0x10, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80, SS_NOTIFY = 0x100,
                        SS_CENTERIMAGE = 0x200, SS_PATHELLIPSIS = 0x8000;
// Button styles (BS_*).
constexpr std::uint32_t BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_AUTOCHECKBOX = 3, BS_GROUPBOX = 7,
                        BS_AUTORADIOBUTTON = 9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF, BS_FLAT = 0x8000;
// Edit styles (ES_*).
constexpr std::uint32_t ES_MULTILINE = 0x4, ES_UPPERCASE = 0x8, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40,
                        ES_AUTOHSCROLL = 0x80, ES_READONLY = 0x800, ES_WANTRETURN = 0x1000;
// Combo box styles (CBS_*).
constexpr std::uint32_t CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_TYPEMASK = 0x3, CBS_OWNERDRAWFIXED = 0x10,
                        CBS_AUTOHSCROLL = 0x40, CBS_HASSTRINGS = 0x200;
// List view styles (LVS_*), extended style and column format.
constexpr std::uint32_t LVS_REPORT = 0x1, LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8;
constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x20;
constexpr int LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2;
// List view item states (LVIS_*).
constexpr std::uint32_t LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2;

// Notification codes of WM_COMMAND and WM_NOTIFY (BN_, STN_, EN_, CBN_, LVN_, NM_).
constexpr int BN_CLICKED = 0, STN_CLICKED = 0, EN_CHANGE = 0x300, CBN_SELCHANGE = 1, CBN_EDITCHANGE = 5,
              CBN_CLOSEUP = 8, CBN_SELENDOK = 9, LVN_ITEMCHANGED = -101, NM_CLICK = -2;

// System colour indices (COLOR_*).
constexpr int COLOR_WINDOW = 5, COLOR_WINDOWTEXT = 8, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14,
              COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18,
              COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22;

// DrawText formats (DT_*).
constexpr std::uint32_t DT_LEFT = 0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
                        DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
                        DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800;
// DrawFrameControl (DFC_BUTTON with DFCS_BUTTONPUSH) and DrawEdge (BDR_*, BF_*).
constexpr std::uint32_t DFC_BUTTON = 4, DFCS_BUTTONPUSH = 0x10, DFCS_PUSHED = 0x200;
constexpr std::uint32_t BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8;
constexpr std::uint32_t BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF;
// DrawState kinds and states (DST_BITMAP, DSS_NORMAL, DSS_DISABLED).
constexpr std::uint32_t DST_BITMAP = 0x4, DSS_NORMAL = 0, DSS_DISABLED = 0x20;
// Image list drawing styles (ILD_*).
constexpr std::uint32_t ILD_NORMAL = 0, ILD_TRANSPARENT = 1;

// Owner drawing: control types (ODT_*), actions (ODA_*) and item states (ODS_*).
constexpr int ODT_COMBOBOX = 3, ODT_BUTTON = 4;
constexpr std::uint32_t ODA_DRAWENTIRE = 0x1, ODA_SELECT = 0x2, ODA_FOCUS = 0x4;
constexpr std::uint32_t ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8, ODS_FOCUS = 0x10,
                        ODS_DEFAULT = 0x20, ODS_COMBOBOXEDIT = 0x1000;

// Menu item flags (MF_*) and pop-up tracking (TPM_*).
constexpr std::uint32_t MF_STRING = 0, MF_GRAYED = 0x1, MF_DISABLED = 0x2, MF_SEPARATOR = 0x800;
constexpr std::uint32_t TPM_LEFTBUTTON = 0;

// Check states of buttons (BST_*).
constexpr int BST_UNCHECKED = 0, BST_CHECKED = 1;

// Cursors shown over a window (IDC_ARROW, IDC_HAND, IDC_WAIT, IDC_IBEAM).
enum class CursorShape { kArrow, kHand, kWait, kIBeam };

// DRAWITEMSTRUCT without its window and context handles: the control, the item, what to draw
// and in which state. itemId is -1 for an empty combo box.
struct DrawItemInfo {
  int ctlType = 0;
  int ctlId = 0;
  int itemId = -1;
  std::uint32_t itemAction = ODA_DRAWENTIRE;
  std::uint32_t itemState = 0;
  GdiRect rcItem;
};

// NMHDR with the NMLISTVIEW fields a list view adds: item, old and new state (LVIS_*).
struct NotifyInfo {
  int idFrom = 0;
  int code = 0;
  int item = -1;
  std::uint32_t oldState = 0;
  std::uint32_t newState = 0;
};

}  // namespace ui
