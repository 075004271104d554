// The dialogs' and message boxes' functions of the API: argument checks and
// the API's types around the engine (dialog.h).
#include <algorithm>
#include <cstring>

#include "platform/pm/dialog.h"

ULONG WinDlgBox(HWND, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg, PVOID pCreateParams) {
    // Without a procedure there is nothing to run the dialog with, so the caller gets DID_ERROR
    // and the engine is not entered.
    if (!pfnDlgProc) return DID_ERROR;
    return pm::RunDialog(hwndOwner, pfnDlgProc, idDlg, pCreateParams);
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) { return pm::DismissDialog(hwndDlg, usResult); }

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return pm::DefaultDialogProc(hwndDlg, msg, mp1, mp2);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    // A null text is set as an empty one, so the engine gets a real string either way.
    return pm::SetControlText(hwndDlg, idItem, pszText ? pszText : "");
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText) {
    if (!pszText || lMaxText <= 0) return 0;
    // Emptied before the lookup, so a missing control leaves an empty string and not the caller's
    // old bytes.
    pszText[0] = '\0';
    const auto text = pm::ControlText(hwndDlg, idItem);
    if (!text) return 0;
    // One byte stays free for the NUL: with lMaxText 5, "Settings" is cut to "Sett" and 4 is
    // returned, the NUL not counted.
    const std::size_t n = std::min<std::size_t>(text->size(), std::size_t(lMaxText - 1));
    std::memcpy(pszText, text->data(), n);
    pszText[n] = '\0';
    return ULONG(n);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return pm::SendToControl(hwndDlg, idItem, msg, mp1, mp2);
}

ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle) {
    return pm::MessageBox(hwndOwner, pszText ? pszText : "", pszCaption ? pszCaption : "", idWindow, flStyle);
}
