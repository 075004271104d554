// The time above the date, in white, in the country's format.  Drawn once a
// second by the statistics run, or by the window procedure while the
// statistics are off, so both threads come through here.
#include <cstdio>
#include <cstring>

#include "clock/clock.h"
#include "state/state.h"

namespace {

// The country's conventions, asked for once per run of the program.
Shared<BOOL> fHaveCtryInfo(FALSE);
const COUNTRYCODE ctrycode = {0, 0};  // the current country and code page
Shared<COUNTRYINFO> ctryinfo(COUNTRYINFO{});

const char* const szNamesOfDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char szDateFormat[20] = "%s  %d%s%02d%s%02d ";

// A one-character separator field, terminated whatever the field held.
struct Separator {
    char text[2];
};
Separator SeparatorOf(const CHAR (&field)[2]) { return Separator{{field[0], '\0'}}; }

}  // namespace

void FormatDateLine(const DATETIME& dt, const COUNTRYINFO& ci, PCHAR pszDate) {
    const Separator sep = SeparatorOf(ci.szDateSeparator);
    const int yy = dt.year % 100;
    int first = dt.month, second = dt.day, third = yy;
    if (ci.fsDateFmt == DATEFMT_DD_MM_YY) {
        first = dt.day;
        second = dt.month;
    } else if (ci.fsDateFmt != DATEFMT_MM_DD_YY) {
        first = yy;
        second = dt.month;
        third = dt.day;
    }
    std::snprintf(pszDate, 32, szDateFormat, szNamesOfDays[dt.weekday % 7], first, sep.text, second, sep.text, third);
}

void FormatTimeLine(const DATETIME& dt, const COUNTRYINFO& ci, PCHAR pszTime) {
    const Separator sep = SeparatorOf(ci.szTimeSeparator);
    if (ci.fsTimeFmt & 1)
        std::snprintf(pszTime, 32, "%02d%s%02d%s%02d ", dt.hours, sep.text, dt.minutes, sep.text, dt.seconds);
    else
        std::snprintf(pszTime, 32, "%d%s%02d%s%02d %cm ", (dt.hours + 11) % 12 + 1, sep.text, dt.minutes, sep.text,
                      dt.seconds, dt.hours >= 12 ? 'p' : 'a');
}

void ForgetCountryInfo() {
    fHaveCtryInfo.Release(FALSE);
    ctryinfo = COUNTRYINFO{};
}

void TimeDateUpdate(HWND, HPS hps) {
    if (!fHaveCtryInfo.Acquire()) {
        // Asked for once; a failed answer stays all zero: month first, no
        // separators, the 12-hour clock.
        COUNTRYCODE code = ctrycode;
        COUNTRYINFO info{};
        ULONG cbActual = 0;
        DosQueryCtryInfo(sizeof info, &code, &info, &cbActual);
        ctryinfo = info;
        fHaveCtryInfo.Release(TRUE);  // the conventions are in place before the flag says so
    }
    const COUNTRYINFO ci = ctryinfo;

    DATETIME dt{};
    DosGetDateTime(&dt);
    datetime = dt;

    CHAR szText[32];
    const LONG cy = cyClient;
    GpiSetColor(hps, CLR_WHITE);

    FormatDateLine(dt, ci, szText);
    POINTL ptlDate = {75, 2 * (cy / 5)};
    GpiCharStringAt(hps, &ptlDate, static_cast<LONG>(std::strlen(szText)), szText);

    FormatTimeLine(dt, ci, szText);
    POINTL ptlTime = {75, 3 * (cy / 4)};
    GpiCharStringAt(hps, &ptlTime, static_cast<LONG>(std::strlen(szText)), szText);
}
