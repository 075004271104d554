// The clock: the time and date line, the alarm settings and the alarm.
#pragma once

#include "platform/cp.h"
#include "platform/pm.h"

// time_line.cpp
void TimeDateUpdate(HWND hwnd, HPS hps);

// The two lines as TimeDateUpdate draws them, for a time and the country's
// conventions: the date (at most 14 characters) and the time (at most 12),
// each ending in a blank.  Both buffers hold at least 32 bytes.
void FormatDateLine(const DATETIME& dt, const COUNTRYINFO& ci, PCHAR pszDate);
void FormatTimeLine(const DATETIME& dt, const COUNTRYINFO& ci, PCHAR pszTime);

// Makes the next TimeDateUpdate ask for the country's conventions again
// (tests change the locale between cases; the program never calls it).
void ForgetCountryInfo();

// alarm_dialog.cpp: dialog IDD_ALARM; 1 after an accepted "~Set", 0 after "~Cancel".
MRESULT AlarmDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

// alarm_check.cpp: the last step of a statistics run.  Rings when the clock
// read by that run's TimeDateUpdate is in the alarm's minute and the alarm
// has not rung in that minute of that day yet.
void AlarmCheck();
// The two ways of ringing: the nine-note tune (about 1.35 s), or the message
// box, shown by the window thread while the caller waits for it.
void PlayAlarmTune();
void ShowAlarmMessage();
