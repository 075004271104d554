// System statistics: sampling, numeric lines, histories and graphs, the
// statistics worker, the swap-path and drive-limit dialogs.
#pragma once

#include "platform/pm.h"

// sampling.cpp
void CreationBaseline();   // page size, available and allocatable memory at window creation
void ShowBaseline();       // the swap file's size whenever the window is shown or hidden
void MemoryAndSwapSample();
float ComputeFree(SHORT DriveNum, SHORT Index);

// numeric_lines.cpp
void NumFormatting2(PCHAR pchResult, float ulTempValue);

// statistics_thread.cpp
void StatsDisplay(ULONG);
void BothStatsMode(BOOL CurStatsStatus);

// swap_drive_dialogs.cpp
MRESULT DriveSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT SwapSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
