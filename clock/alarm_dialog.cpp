// The alarm settings dialog IDD_ALARM: fills itself from the alarm state and, on
// "~Set", checks the entries and works out the time at which the alarm rings.
//
// The entered hour is kept on the dialog's own scale: a.m. 1 to 12 stay,
// p.m. 1 to 12 become 13 to 24, so "12" a.m. is noon and "12" p.m. (24) the
// midnight hour.  Only the ringing time in Alarm1 is a clock hour, 0 to 23.
#include <cstdio>

#include "clock/clock.h"
#include "resources/vndrl_11.h"
#include "state/state.h"

namespace {

bool Checked(HWND hwndDlg, ULONG id) { return WinSendDlgItemMsg(hwndDlg, id, BM_QUERYCHECK, 0, 0) != 0; }

void Check(HWND hwndDlg, ULONG id) { WinSendDlgItemMsg(hwndDlg, id, BM_SETCHECK, MPFROMSHORT(TRUE), 0); }

// "%2.2u": at least two digits, zero-padded.  A value out of range from a
// hand-edited profile shows as the number it is and is refused on "~Set".
void SetNumberField(HWND hwndDlg, ULONG id, LONG value) {
    WinSendDlgItemMsg(hwndDlg, id, EM_SETTEXTLIMIT, MPFROMSHORT(2), 0);
    CHAR szText[16];
    std::snprintf(szText, sizeof szText, "%2.2u", unsigned(value));
    WinSetDlgItemText(hwndDlg, id, szText);
}

void FillList(HWND hwndDlg, ULONG id, int first, int last) {
    for (int n = first; n <= last; ++n) {
        CHAR szItem[4];
        std::snprintf(szItem, sizeof szItem, "%2.2u", unsigned(n));
        WinSendDlgItemMsg(hwndDlg, id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(szItem));
    }
}

// The field's first two characters scanned as an unsigned number; a field
// that holds none leaves `value` as it was.
void ReadNumberField(HWND hwndDlg, ULONG id, LONG& value) {
    CHAR szText[3] = "";
    WinQueryDlgItemText(hwndDlg, id, sizeof szText, szText);
    unsigned number = 0;
    if (std::sscanf(szText, "%u", &number) == 1) value = LONG(number);
}

void InitAlarmDialog(HWND hwndDlg) {
    Check(hwndDlg, AmPm == 1 ? IDC_ALARM_AM : IDC_ALARM_PM);
    Check(hwndDlg, AlarmType == 1 ? IDC_ALARM_MUSIC : IDC_ALARM_MESSAGEBOX);
    Check(hwndDlg, OffsetType == 0 ? IDC_ALARM_AFTER : IDC_ALARM_BEFORE);

    WinSendDlgItemMsg(hwndDlg, IDC_ALARM_HOUR, LM_DELETEALL, 0, 0);
    WinSendDlgItemMsg(hwndDlg, IDC_ALARM_MINUTE, LM_DELETEALL, 0, 0);
    FillList(hwndDlg, IDC_ALARM_HOUR, 1, 12);
    FillList(hwndDlg, IDC_ALARM_MINUTE, 0, 59);
    FillList(hwndDlg, IDC_ALARM_OFFSET, 0, 59);

    // An hour that is not an item (00 before any profile was read) is shown
    // as typed text and judged on "~Set" like anything typed.
    SetNumberField(hwndDlg, IDC_ALARM_HOUR, AmPm == 1 ? LONG(Alarm1Saved.hours) : LONG(Alarm1Saved.hours) - 12);
    SetNumberField(hwndDlg, IDC_ALARM_MINUTE, Alarm1Saved.minutes);
    SetNumberField(hwndDlg, IDC_ALARM_OFFSET, Offset);

    WinSendDlgItemMsg(hwndDlg, IDC_ALARM_ACTIVE, BM_SETCHECK, MPFROMSHORT(AlarmActivated != 0), 0);

    WinSendDlgItemMsg(hwndDlg, IDC_ALARM_TEXT, EM_SETTEXTLIMIT, MPFROMSHORT(35), 0);
    WinSetDlgItemText(hwndDlg, IDC_ALARM_TEXT, AlarmMessage.Get().text);
}

// "~Set": false keeps the dialog open.  The check box and the offset are
// taken before the range test and stay taken even when it fails.
bool SetAlarm(HWND hwndDlg) {
    AlarmActivated = Checked(hwndDlg, IDC_ALARM_ACTIVE) ? TRUE : FALSE;
    ReadNumberField(hwndDlg, IDC_ALARM_OFFSET, Offset);  // no number: the offset stays
    LONG hour = -1, minute = -1;                         // a field without a number is out of range
    ReadNumberField(hwndDlg, IDC_ALARM_HOUR, hour);
    ReadNumberField(hwndDlg, IDC_ALARM_MINUTE, minute);
    if (Offset < 0 || Offset > 59 || hour < 0 || hour > 12 || minute < 0 || minute > 59) return false;

    AmPm = Checked(hwndDlg, IDC_ALARM_AM) ? TRUE : FALSE;
    if (Checked(hwndDlg, IDC_ALARM_MESSAGEBOX)) {
        AlarmType = 0;
        CHAR szMessage[40] = "";
        WinQueryDlgItemText(hwndDlg, IDC_ALARM_TEXT, sizeof szMessage, szMessage);
        AlarmMessage.Set(szMessage);
    } else {
        AlarmType = 1;
    }
    OffsetType = Checked(hwndDlg, IDC_ALARM_BEFORE) ? TRUE : FALSE;

    if (!AmPm) hour += 12;
    Alarm1Saved.hours = UCHAR(hour);
    Alarm1Saved.minutes = UCHAR(minute);

    // 24 is the hour after 23 and before 1.
    if (Offset != 0) {
        if (OffsetType && Offset > minute) {
            hour = hour == 1 ? 24 : hour - 1;
            minute = minute + 60 - Offset;
        } else if (!OffsetType && Offset >= 60 - minute) {
            hour = hour == 24 ? 1 : hour + 1;
            minute = minute + Offset - 60;
        } else {
            minute = OffsetType ? minute - Offset : minute + Offset;
        }
    }
    // The check reads the two fields apart: hour first, as they are written.
    // An hour of 0 that borrowed (-1) is 23.
    Alarm1.hours = UCHAR(hour == 24 ? 0 : hour < 0 ? 23 : hour);
    Alarm1.minutes = UCHAR(minute);
    return true;
}

}  // namespace

MRESULT AlarmDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: InitAlarmDialog(hwndDlg); return FALSE;

        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                    if (SetAlarm(hwndDlg)) WinDismissDlg(hwndDlg, 1);
                    return 0;
                case DID_CANCEL:
                    AlarmActivated = AlarmActivated ? TRUE : FALSE;
                    WinDismissDlg(hwndDlg, 0);
                    return 0;
                default: break;
            }
            break;

        default: break;
    }
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
