// System statistics: sampling, numeric lines, histories and graphs, the
// statistics worker, the swap-path and drive-limit dialogs.
#pragma once

#include "platform/pm.h"

// sampling.cpp
void CreationBaseline();   // page size, available and allocatable memory at window creation
void ShowBaseline();       // the swap file's size whenever the window is shown or hidden
void MemoryAndSwapSample();
// Percentage of the drive's units that are free; DriveAvail[Index] gets its
// free Kb.  A drive that cannot be queried gives kNoDriveFigure and 0 Kb.
float ComputeFree(SHORT DriveNum, SHORT Index);
inline constexpr float kNoDriveFigure = -1.0f;
// ComputeFree's result as the whole percentage the colours and bars use
// (truncated); kNoDriveLevel for a drive that could not be queried.
SHORT DriveLevelOf(float percentFree);
inline constexpr SHORT kNoDriveLevel = -1;

// numeric_lines.cpp
void NumFormatting2(PCHAR pchResult, float ulTempValue);
// The threshold colour of line `mode` (0 to 14); a drive line is judged on
// DriveLevel, the others on their fractions.
LONG ThresholdColor(SHORT mode, SHORT DriveLevel);
// Formats line `mode` into szBuffer (128 bytes) and draws it at (74, 5) in
// the threshold colour, cut to its field; leaves that colour set in hps.
void DrawNumericLine(HPS hps, SHORT mode, PCHAR szBuffer);

// histories.cpp
void InitHistories();      // all 50 entries of the twelve arrays, at window creation
void HistoryStep();
float* HistorySamples(int quantity);  // 0 resident ... 5 drive C; nullptr outside
SHORT* HistoryColors(int quantity);

// graphs.cpp
void HistoryGraph(HPS hps, int quantity);   // after the numeric line, in its colour
void StatsBar(HPS hps, SHORT mode, PCHAR szBuffer);
void Mountains(HPS hps);
// A computed coordinate as the drawing calls take it: truncated toward zero,
// NaN as 0, and kept within reach of any window so the conversion is defined.
LONG CoordOf(double v);

// statistics_thread.cpp
void StatsDisplay(ULONG);
void BothStatsMode(BOOL CurStatsStatus);

// swap_drive_dialogs.cpp
MRESULT DriveSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT SwapSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
