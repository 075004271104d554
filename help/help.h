// Help and the about box: the help instance, the four help commands, single
// panels on request, and the about box's dialog procedure.
#pragma once

#include "platform/pm.h"

// help_manager.cpp
void InitHelp();
void HelpHelpForHelp(MPARAM mp2);
void HelpExtended(MPARAM mp2);
void HelpKeys(MPARAM mp2);
void HelpIndex(MPARAM mp2);
void DisplayHelpPanel(LONG idPanel);
void DestroyHelpInstance();

// about_box.cpp: dialog IDD_ABOUT.
MRESULT AboutDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
