// The about box, dialog IDD_ABOUT: "~Okay..." closes it, "~Internet Info"
// shows help panel PANEL_INTERNET_INFO and leaves it open.  The template makes up the rest.
#include "help/help.h"
#include "resources/vndrl_11.h"

MRESULT AboutDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) {
        switch (SHORT1FROMMP(mp1)) {
            case DID_OK: WinDismissDlg(hwndDlg, TRUE); return 0;
            case IDC_INTERNET_INFO: DisplayHelpPanel(PANEL_INTERNET_INFO); return 0;
            default: break;
        }
    }
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
