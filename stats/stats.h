// System statistics: sampling, numeric lines, histories and graphs, the
// statistics worker, the swap-path and drive-limit dialogs.
#pragma once

#include <cstddef>

#include "platform/pm.h"

// sampling.cpp
void CreationBaseline();  // page size, available and allocatable memory at window creation
void ShowBaseline();      // the swap file's size whenever the window is shown or hidden
void MemoryAndSwapSample();
// Percentage of the drive's units that are free; DriveAvail[Index] gets its
// free Kb.  A drive that cannot be queried gives kNoDriveFigure and 0 Kb.
float ComputeFree(SHORT DriveNum, SHORT Index);
inline constexpr float kNoDriveFigure = -1.0f;
// ComputeFree's result as the whole percentage the colours and bars use
// (truncated); kNoDriveLevel for a drive that could not be queried.
SHORT DriveLevelOf(float percentFree);
inline constexpr SHORT kNoDriveLevel = -1;

// figures.cpp
// The figure of line `mode` (0 to 14) as the line, the bar and the colours
// use it; a drive line queries its drive.  A figure that could not be read
// is unavailable: it shows no number, draws in kUnavailableColor, and leaves
// its bar empty and a gap in its history.  A drive is unavailable when it
// does not answer; a memory or swap figure when its Kb value is NaN.
struct Figure {
    bool available = true;
    double kb = 0.0;        // the value shown, in Kb
    double fraction = 0.0;  // the share behind bar and colour; a drive's free share
    SHORT DriveLevel = 0;   // drive lines: whole percentage free
};
Figure FigureOf(SHORT mode);
inline constexpr LONG kUnavailableColor = CLR_DARKGRAY;
// The threshold colour of an available figure, else kUnavailableColor.
LONG FigureColor(SHORT mode, const Figure& f);
// A share as the bars and graphs draw it: within 0 to 1, NaN as 0.
double ClampedShare(double f);

// numeric_lines.cpp
// The integer part of a value (0 up to 2^64 - 1, more saturates) with ","
// after every third digit from the right; pchResult holds 27 bytes.
void NumFormatting2(PCHAR pchResult, float ulTempValue);
inline constexpr std::size_t kNumFormattingBytes = 27;
// The threshold colour of line `mode` (0 to 14); a drive line is judged on
// DriveLevel, the others on their fractions.
LONG ThresholdColor(SHORT mode, SHORT DriveLevel);
// Formats line `mode` into szBuffer (128 bytes) and draws it at (74, 5) in
// its colour, leaving that colour set in hps.  The line ends before the
// next thing to its right (the history graph when graphFollows, else the
// client's right edge), measured in pixels: the label shortens first, a
// drive line keeps its letter, the number is cut only when nothing else is
// left to cut.
void DrawNumericLine(HPS hps, SHORT mode, PCHAR szBuffer, BOOL graphFollows);

// histories.cpp
void InitHistories();  // all 50 entries of the twelve arrays, at window creation
void HistoryStep();
float* HistorySamples(int quantity);  // 0 resident ... 5 drive C; nullptr outside
SHORT* HistoryColors(int quantity);

// graphs.cpp
inline constexpr LONG kHistoryGraphLeft = 249;  // the graph's outline, left side
void HistoryGraph(HPS hps, int quantity);       // after the numeric line, in its colour
void StatsBar(HPS hps, SHORT mode, PCHAR szBuffer);
void Mountains(HPS hps);
// A computed coordinate as the drawing calls take it: truncated toward zero,
// NaN as 0, and kept within reach of any window so the conversion is defined.
LONG CoordOf(double v);

// statistics_thread.cpp
void StatsDisplay(ULONG);

// swap_drive_dialogs.cpp
MRESULT DriveSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT SwapSetDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
