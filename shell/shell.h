// The application shell: start-up, the main window procedure, the command
// table, menu marks and the frame controls.
#pragma once

#include "platform/pm.h"

// main.cpp
void InitTitle(HAB hab, HWND hwnd, PSZ szTitle);

// client_window.cpp: the procedure of the class "FF_Window".
MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The planet chooser run of a right double click and of "~Menu" (Alt+P).
void PlanetChooserSequence(HWND hwnd);

// commands.cpp: WM_COMMAND of the client window, and the one routine that sets
// and clears check marks.
void ClientCommand(HWND hwnd, MPARAM mp1, MPARAM mp2);
void CheckMenuItem(HWND hwnd, SHORT sMenuItem, BOOL fEnable);

// status_dialog.cpp: dialog IDD_STATUS, run during the client's creation.
MRESULT StatusDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

// menu_state.cpp
void InitMenu(HWND hwnd);
void ToggleFrameControls(HWND hwndFrame);
// The frame as wide as the statistics layout: wider with "~Both".
void BothStatsMode(BOOL CurStatsStatus);
void ApplyFontSet(BOOL fontSet);  // IDM_FONT_DEFAULT or IDM_FONT_VANDREL, on the title bar, system menu and menu bar
