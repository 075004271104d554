// The program's side of the help manager: one instance for the life of the
// process, associated with the frame; the "~Help" menu's four requests and
// single panels.  Without an instance every request does nothing.
#include "help/help.h"

#include "resources/vndrl_11.h"
#include "state/state.h"

void InitHelp() {
    HELPINIT hini{};
    fHelpEnabled = 0;
    hini.cb = sizeof hini;
    hini.ulReturnCode = 0;
    hini.pszTutorialName = nullptr;
    hini.phtHelpTable = PHELPTABLE_FROM_RESOURCE(ID_HELP_TABLE);
    hini.hmodHelpTableModule = 0;
    hini.hmodAccelActionBarModule = 0;
    hini.idAccelTable = 0;
    hini.idActionBar = 0;
    hini.fShowPanelId = 0;

    if (!WinLoadString(hab, 0, IDS_HELP_TITLE, sizeof szWindowTitle, szWindowTitle)) {
        DisplayMessage(hab, IDS_STRING_LOAD_FAILED);
        return;
    }
    hini.pszHelpWindowTitle = szWindowTitle;
    if (!WinLoadString(hab, 0, IDS_HELP_LIBRARY, sizeof szLibName, szLibName)) {
        DisplayMessage(hab, IDS_STRING_LOAD_FAILED);
        return;
    }
    hini.pszHelpLibraryName = szLibName;
    hwndHelpInstance = WinCreateHelpInstance(hab, &hini);
    // A handle that came back with an error stays, to be destroyed at the end.
    if (!hwndHelpInstance || hini.ulReturnCode) {
        DisplayMessage(hab, IDS_HELP_LOAD_FAILED);
        return;
    }
    if (!WinAssociateHelpInstance(hwndHelpInstance, hwndFrame)) {
        DisplayMessage(hab, IDS_HELP_LOAD_FAILED);
        return;
    }
    fHelpEnabled = 1;
}

namespace {

// One request to the help manager; a refusal is reported.
void Request(ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!fHelpEnabled) return;
    if (WinSendMsg(hwndHelpInstance, msg, mp1, mp2)) DisplayMessage(hab, IDS_HELP_DISPLAY_FAILED);
}

}  // namespace

void HelpHelpForHelp(MPARAM) { Request(HM_DISPLAY_HELP, 0, 0); }
void HelpExtended(MPARAM) { Request(HM_EXT_HELP, 0, 0); }
void HelpKeys(MPARAM) { Request(HM_KEYS_HELP, 0, 0); }
void HelpIndex(MPARAM) { Request(HM_HELP_INDEX, 0, 0); }

void DisplayHelpPanel(LONG idPanel) {
    Request(HM_DISPLAY_HELP, MPFROMSHORT(USHORT(idPanel)), MPFROMSHORT(HM_RESOURCEID));
}

void DestroyHelpInstance() {
    if (hwndHelpInstance) WinDestroyHelpInstance(hwndHelpInstance);
}
