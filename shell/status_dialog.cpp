// The start-up status dialog, IDD_STATUS: a bar that fills in 26 steps with eight
// status texts along the way, then closes itself.  It does no work of its
// own; it runs inside the client's creation.
#include <cstdlib>
#include <cstring>

#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

struct StatusStep {
    int step;
    const char* text;
};
const StatusStep kStatusTexts[] = {
    {2, "Initializing Options..."},    {4, "Initializing Fonts..."},    {6, "Initializing Colors..."},
    {8, "Initializing Statistics..."}, {11, "Initializing Alarms..."},  {13, "Initializing Speed..."},
    {16, "Initializing Rotation..."},  {20, "Constructing Vandrel..."},
};

// The pause of one step.  The count of passes follows the old rule (each
// pass draws rand() % 10 and ends the pause once (r + 1) * 300 passes have
// gone), but a pass is now a tenth of a millisecond of sleep rather than an
// empty loop, which today would last well under a millisecond in all and
// burn a core doing it: 30 to about 35 ms a step, some 0.8 s for the run.
void StepPause() {
    ULONG counter = 0;
    for (;;) {
        ULONG r = ULONG(std::rand() % 10);
        if ((r + 1) * 300 <= counter) break;
        ++counter;
    }
    WinPause(counter / 10);
}

void ProgressRun(HWND hwndDlg, CHAR* GraphStatus) {
    for (int step = 0; step <= 25; ++step) {
        WinSetDlgItemText(hwndDlg, IDC_STATUS_BAR, GraphStatus);
        std::strcat(GraphStatus, "\xDB");
        for (const StatusStep& s : kStatusTexts)
            if (s.step == step) WinSetDlgItemText(hwndDlg, IDC_STATUS_TEXT, s.text);
        StepPause();
    }
}

}  // namespace

MRESULT StatusDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CHAR GraphStatus[50] = "";
    switch (msg) {
        case WM_INITDLG:
            std::srand(WinGetCurrentTime(hab));
            WinPostMsg(hwndDlg, WM_MOUSEMOVE, 0, 0);
            break;
        case WM_ACTIVATE: WinPostMsg(hwndDlg, WM_MOUSEMOVE, 0, 0); break;
        case WM_MOUSEMOVE:
        case WM_CHAR:
            // The whole run inside this one message, so it runs once.
            ProgressRun(hwndDlg, GraphStatus);
            WinDismissDlg(hwndDlg, TRUE);
            break;
        default: break;
    }
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
