// The window layer: windows, messages, timers, frames, menus, dialogs, message
// boxes, drawing, images, pointers, strings and the profile.
//
// The program talks only to this API.  Behind it, platform/pm keeps the
// semantics (which message goes where, what a frame's children are, what a
// check mark is) and a display driver shows them: real X11 windows through
// FLTK, or no display at all for the tests.
//
// Coordinates are pixels with the origin at the lower-left corner (of the
// screen, of a window), y growing upwards.  Texts are code page 437.
#pragma once

#include "platform/pm/profile_api.h"
#include "platform/pmres.h"
#include "platform/pmtypes.h"

// ---------------------------------------------------------------- records
struct POINTL {
    LONG x;
    LONG y;
};
typedef POINTL* PPOINTL;

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};
typedef RECTL* PRECTL;

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
};
typedef QMSG* PQMSG;

// A window's position and size; x and y are its lower-left corner in its
// parent's coordinates (the screen's for a frame).
struct SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
};
typedef SWP* PSWP;

#define MAXNAMEL 60
struct SWCNTRL {
    HWND hwnd;
    HWND hwndIcon;
    HPROGRAM hprog;
    PID idProcess;
    ULONG idSession;
    ULONG uchVisibility;
    ULONG fbJump;
    CHAR szSwtitle[MAXNAMEL + 4];
    ULONG bProgType;
};
typedef SWCNTRL* PSWCNTRL;
#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02
#define PROG_PM 3

typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);

// ---------------------------------------------------------------- special windows
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// ---------------------------------------------------------------- messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_INITDLG 0x003B
#define WM_UPDATEFRAME 0x0042
#define WM_PRESPARAMCHANGED 0x0046
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_CHAR 0x007A
#define WM_USER 0x1000

// Help manager messages (numbers the program relies on).
#define HM_DISPLAY_HELP 546
#define HM_EXT_HELP 547
#define HM_HELP_INDEX 554
#define HM_KEYS_HELP 556
#define HM_ERROR 558
#define HM_QUERY_KEYS_HELP 560
#define HM_RESOURCEID 0

// WM_COMMAND sources (low word of mp2).
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// WM_SYSCOMMAND commands.
#define SC_CLOSE 0x8004
#define SC_MINIMIZE 0x8002
#define SC_RESTORE 0x8008
#define SC_MOVE 0x8001

// Notification codes carried in the high word of WM_CONTROL's mp1.
#define BN_CLICKED 1
#define EN_CHANGE 4
#define CBN_EFCHANGE 1
#define CBN_LBSELECT 2

// WM_CHAR flags (low word of mp1).
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SHIFT 0x0008
#define KC_ALT 0x0010
#define KC_CTRL 0x0020
#define KC_KEYUP 0x0040

// ---------------------------------------------------------------- frames
// Frame creation flags.
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
#define FCF_MINMAX (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_NOMOVEWITHOWNER 0x00002000u
#define FCF_ICON 0x00004000u
#define FCF_ACCELTABLE 0x00008000u

// Frame control ids.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_CLIENT 0x8008

// Class styles.
#define CS_MOVENOTIFY 0x00000001u
#define CS_SIZEREDRAW 0x00000004u
#define CS_HITTEST 0x00000008u

// WinQueryWindow relations.
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_FRAMEOWNER 7

// WinSetWindowPos flags.
#define SWP_SIZE 0x0001u
#define SWP_MOVE 0x0002u
#define SWP_ZORDER 0x0004u
#define SWP_SHOW 0x0008u
#define SWP_HIDE 0x0010u
#define SWP_ACTIVATE 0x0080u
#define SWP_DEACTIVATE 0x0100u
#define SWP_MINIMIZE 0x0400u
#define SWP_MAXIMIZE 0x0800u
#define SWP_RESTORE 0x1000u

// Presentation parameters.
#define PP_FOREGROUNDCOLOR 1
#define PP_BACKGROUNDCOLOR 3
#define PP_FONTNAMESIZE 15

// ---------------------------------------------------------------- menus
#define MM_INSERTITEM 0x0180
#define MM_SETITEMATTR 0x0192
#define MM_QUERYITEMATTR 0x0193
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMCOUNT 0x0184

// ---------------------------------------------------------------- controls
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126
#define EM_QUERYCHANGED 0x0140
#define EM_SETTEXTLIMIT 0x0143
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_DELETEALL 0x016E
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)

// Dialog result ids of the standard buttons.
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

// ---------------------------------------------------------------- message boxes
#define MB_OK 0x0000u
#define MB_OKCANCEL 0x0001u
#define MB_RETRYCANCEL 0x0002u
#define MB_ABORTRETRYIGNORE 0x0003u
#define MB_YESNO 0x0004u
#define MB_YESNOCANCEL 0x0005u
#define MB_CANCEL 0x0006u
#define MB_ENTER 0x0007u
#define MB_NOICON 0x0000u
#define MB_ICONQUESTION 0x0010u
#define MB_WARNING 0x0020u
#define MB_INFORMATION 0x0030u
#define MB_ICONHAND 0x0040u
#define MB_ERROR MB_ICONHAND
#define MB_ICONMASK 0x00F0u
#define MB_DEFBUTTON1 0x0000u
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_HELP 0x2000u
#define MB_MOVEABLE 0x4000u
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

// ---------------------------------------------------------------- drawing
#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

#define DRO_FILL 1
#define DRO_OUTLINE 2
#define DRO_OUTLINEFILL 3

#define GPI_ERROR 0
#define GPI_OK 1

#define DBM_NORMAL 0x0000u
#define DBM_INVERT 0x0001u
#define DBM_HALFTONE 0x0002u
#define DBM_STRETCH 0x0004u
#define DBM_IMAGEATTRS 0x0008u
// The bitmap's background (palette entry 0 of its image) is not drawn: what
// lies beneath shows through.
#define DBM_TRANSPARENT 0x0100u

// System pointers.
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_MOVE 5
#define SPTR_ICONINFORMATION 10
#define SPTR_ICONWARNING 9
#define SPTR_ICONERROR 8
#define SPTR_ICONQUESTION 11

// ---------------------------------------------------------------- the display
// The layer shows its windows through one display driver.  Each driver
// library defines pmdrv::CreateDriver; the program hands what it returns to
// the layer before WinInitialize, which fails without one.
namespace pmdrv {
class Driver;
Driver* CreateDriver();
}  // namespace pmdrv
BOOL PmUseDriver(pmdrv::Driver* driver);

// ---------------------------------------------------------------- connection and loop
HAB WinInitialize(ULONG flOptions);
// Why the last WinInitialize failed (no display, one that does not answer, no
// usable font): one line naming what was tried; "" when it did not fail.
LONG WinQueryInitFailure(LONG cchMax, PSZ pszBuffer);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // from any thread
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------- windows
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flStyleClient, HMODULE hmod, ULONG idResources, PHWND phwndClient);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);  // QWS_ID gives the window id
#define QWS_ID (-1)
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs);
HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren);
BOOL WinInvalidateRect(HWND hwnd, PRECTL pwrc, BOOL fIncludeChildren);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21

// ---------------------------------------------------------------- timers
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
ULONG WinGetCurrentTime(HAB hab);

// ---------------------------------------------------------------- painting and drawing
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
HPS WinGetPS(HWND hwnd);  // from any thread
BOOL WinReleasePS(HPS hps);
BOOL GpiMove(HPS hps, PPOINTL pptl);
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString);
// Where a string of lCount1 characters would lie if drawn at (0, 0): lCount2
// (TXTBOX_COUNT) corners and the point where a following string would start.
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints);

// ---------------------------------------------------------------- images and pointers
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG id, LONG lWidth, LONG lHeight);
BOOL GpiDeleteBitmap(HBITMAP hbm);
// With DBM_STRETCH pptlDst points to a RECTL and the whole source (or
// pwrcSrc) is stretched into it; otherwise it is the lower-left point.
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore, LONG clrBack, ULONG fl);
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL WinDestroyPointer(HPOINTER hptr);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fCopy);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQueryPointer(HWND hwndDesktop);

// ---------------------------------------------------------------- dialogs and messages
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);  // from any thread
LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);

// ---------------------------------------------------------------- help manager
// The help table is named like a resource: its id in the low 16 bits and
// 0xFFFF in the high 16 bits of the pointer.
typedef PVOID PHELPTABLE;
#define PHELPTABLE_FROM_RESOURCE(id) ((PHELPTABLE)(std::uintptr_t)(0xFFFF0000u | (USHORT)(id)))

struct HELPINIT {
    ULONG cb;            // sizeof(HELPINIT)
    ULONG ulReturnCode;  // 0 on success, else HMERR_*
    PSZ pszTutorialName;
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PSZ pszHelpLibraryName;  // a bare name is looked for beside the program, then in its data folder
};
typedef HELPINIT* PHELPINIT;

// Return codes in ulReturnCode, and the error codes HM_ERROR carries in mp1.
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x00001001u
#define HMERR_INVALID_ASSOC_APP_WND 0x00001002u
#define HMERR_LOAD_LIBRARY 0x00001003u    // the help library is missing or unreadable
#define HMERR_LIBRARY_FORMAT 0x00001004u  // the help library does not parse
#define HMERR_NO_HELP_TABLE 0x00001005u
#define HMERR_PANEL_NOT_FOUND 0x00001006u
#define HMERR_NO_EXT_HELP 0x00001007u
#define HMERR_NO_KEYS_HELP 0x00001008u
#define HMERR_INVALID_INIT 0x00001009u

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);

// Lets `ulMilliseconds` pass on the main thread with everything drawn so far
// on the screen, processing no message (a dialog procedure pausing inside
// the handling of one message, so that each step it draws is seen).
BOOL WinPause(ULONG ulMilliseconds);
