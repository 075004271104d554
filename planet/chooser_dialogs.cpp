// The planet chooser: dialog IDD_CHOOSER with entries 201 to 227 and, behind
// its "~More Vandrel" button, dialog IDD_CHOOSER_MORE with entries 228 to 252.
// A selection makes its entry current at once, so the turning planet previews
// it.
#include "planet/planet.h"
#include "resources/vndrl_11.h"
#include "state/state.h"

namespace {

// A radio button's id is its entry number; any other control changes nothing.
void TakeSelection(MPARAM mp1) {
    const LONG id = SHORT1FROMMP(mp1);
    if (id >= MinPlanetNum && id <= MaxPlanetNum) CurPlanet = id;
}

// The chooser previews each pick in the planet square, so it must not cover
// it.  Where the window layer had to move a dialog onto the screen and it
// came to lie over the square, it goes beside the square instead (left,
// right, above or below, whichever is the shortest move that stays on the
// screen); when no such place exists it stays where it is.
void KeepSquareInView(HWND hwndDlg) {
    SWP frame, client, dlg;
    if (!WinQueryWindowPos(hwndFrame, &frame) || !WinQueryWindowPos(hwndClient, &client) ||
        !WinQueryWindowPos(hwndDlg, &dlg))
        return;
    const LONG left = frame.x + client.x, bottom = frame.y + client.y, right = left + 64, top = bottom + 64;
    if (dlg.x >= right || dlg.x + dlg.cx <= left || dlg.y >= top || dlg.y + dlg.cy <= bottom) return;
    const LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    struct Place {
        LONG x, y;
    } places[] = {{left - dlg.cx, dlg.y}, {right, dlg.y}, {dlg.x, top}, {dlg.x, bottom - dlg.cy}};
    const Place* best = nullptr;
    LONG bestMove = 0;
    for (const Place& p : places) {
        if (p.x < 0 || p.y < 0 || p.x + dlg.cx > cxScreen || p.y + dlg.cy > cyScreen) continue;
        const LONG move = (p.x > dlg.x ? p.x - dlg.x : dlg.x - p.x) + (p.y > dlg.y ? p.y - dlg.y : dlg.y - p.y);
        if (!best || move < bestMove) {
            best = &p;
            bestMove = move;
        }
    }
    if (best) WinSetWindowPos(hwndDlg, 0, best->x, best->y, 0, 0, SWP_MOVE);
}

// Checks the current planet's button.  The keyboard focus goes with it, so
// the focus mark does not sit on another entry than the one selected; with
// no such button the dialog gives the focus to its first tab stop (FALSE).
MRESULT SelectCurrent(HWND hwndDlg) {
    const LONG planet = CurPlanet;
    const ULONG id = ULONG(planet);
    WinSendDlgItemMsg(hwndDlg, id, BM_SETCHECK, MPFROMSHORT(TRUE), MPVOID);
    if (planet < MinPlanetNum || planet > MaxPlanetNum) return FALSE;
    HWND button = WinWindowFromID(hwndDlg, id);
    if (!button) return FALSE;
    WinSetFocus(HWND_DESKTOP, button);
    return TRUE;
}

}  // namespace

MRESULT SettingsDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The planet current when this message came: for "~More Vandrel" that is
    // the one its "Cancel" returns to.
    const SHORT OldPlanet2 = SHORT(LONG(CurPlanet));

    switch (msg) {
        case WM_INITDLG:
            KeepSquareInView(hwndDlg);
            // No button starts selected when the planet belongs to IDD_CHOOSER_MORE.
            return SelectCurrent(hwndDlg);

        case WM_CONTROL: TakeSelection(mp1); return WinDefDlgProc(hwndDlg, msg, mp1, mp2);

        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK: WinDismissDlg(hwndDlg, 1); break;
                case DID_CANCEL: WinDismissDlg(hwndDlg, 0); break;
                case IDC_MORE_VANDREL:
                    if (WinDlgBox(HWND_DESKTOP, hwndDlg, SettingsDlgProc2, NULLHANDLE, IDD_CHOOSER_MORE, nullptr) ==
                        0) {
                        CurPlanet = OldPlanet2;
                        WinSendDlgItemMsg(hwndDlg, ULONG(OldPlanet2), BM_SETCHECK, MPFROMSHORT(TRUE), MPVOID);
                    } else {
                        // "Set" in the second dialog closes both.
                        WinDismissDlg(hwndDlg, 1);
                    }
                    break;
                default: break;
            }
            return 0;

        default: return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
    }
}

MRESULT SettingsDlgProc2(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: KeepSquareInView(hwndDlg); return SelectCurrent(hwndDlg);

        case WM_CONTROL: TakeSelection(mp1); return WinDefDlgProc(hwndDlg, msg, mp1, mp2);

        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK: WinDismissDlg(hwndDlg, 1); break;
                case DID_CANCEL: WinDismissDlg(hwndDlg, 0); break;
                default: break;
            }
            return 0;

        default: return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
    }
}
