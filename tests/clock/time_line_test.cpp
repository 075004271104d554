// The time and date line: formats for both clocks and the three date
// orders, and what TimeDateUpdate draws with the locale's conventions.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <thread>

#include "clock/clock.h"
#include "platform/driver/headless/headless.h"
#include "resources/registry.h"
#include "state/state.h"

namespace {

// Checks the time and date texts twice: first from the two format functions with fixed times and
// conventions, then as TimeDateUpdate draws them in a window. At and Country build the input,
// zeroed apart from the given fields, and Date and Time call the formatters on a prepared buffer.
// The drawn tests set a locale, draw, and read the recorded texts back, telling the two lines
// apart by their height. The country information is kept after its first use, so ForgetCountryInfo
// has to run between a change of locale and a draw that should follow it.
DATETIME At(int year, int month, int day, int weekday, int h, int m, int s) {
    DATETIME dt{};
    dt.year = USHORT(year);
    dt.month = UCHAR(month);
    dt.day = UCHAR(day);
    dt.weekday = UCHAR(weekday);
    dt.hours = UCHAR(h);
    dt.minutes = UCHAR(m);
    dt.seconds = UCHAR(s);
    return dt;
}

// Takes the first character of each separator; the rest of the field stays zero and ends the
// string. An empty separator leaves the field empty.
COUNTRYINFO Country(ULONG order, const char* dateSep, const char* timeSep, bool clock24) {
    COUNTRYINFO ci{};
    ci.fsDateFmt = order;
    ci.szDateSeparator[0] = dateSep[0];
    ci.szTimeSeparator[0] = timeSep[0];
    ci.fsTimeFmt = clock24 ? 1 : 0;
    return ci;
}

// The buffer is filled with X first, so a formatter that forgets the terminator gives a text that
// is too long or has X's at its end, instead of ending by luck on a zero. The limit of 14 is the
// longest date, as in "Sat  10/31/09 ".
std::string Date(const DATETIME& dt, const COUNTRYINFO& ci) {
    char buf[32];
    std::memset(buf, 'X', sizeof buf);
    FormatDateLine(dt, ci, buf);
    EXPECT_LE(std::strlen(buf), 14u);
    return buf;
}

// Works like Date, with a limit of 12: eight characters for "12:30:15", then a space, "am" and the
// closing space.
std::string Time(const DATETIME& dt, const COUNTRYINFO& ci) {
    char buf[32];
    std::memset(buf, 'X', sizeof buf);
    FormatTimeLine(dt, ci, buf);
    EXPECT_LE(std::strlen(buf), 12u);
    return buf;
}

TEST(TimeLine, TwelveAndTwentyFourHourClocks) {
    const COUNTRYINFO us = Country(0, "/", ":", false), eu = Country(1, ".", ":", true);
    struct Case {
        int h, m, s;
        const char* twelve;
        const char* twentyFour;
    } cases[] = {
        {0, 30, 15, "12:30:15 am ", "00:30:15 "},  {12, 0, 0, "12:00:00 pm ", "12:00:00 "},
        {13, 5, 9, "1:05:09 pm ", "13:05:09 "},    {9, 5, 3, "9:05:03 am ", "09:05:03 "},
        {11, 59, 59, "11:59:59 am ", "11:59:59 "}, {23, 59, 59, "11:59:59 pm ", "23:59:59 "},
    };
    // Each time goes through both clocks. Hour 0 becomes 12 am and hour 12 stays 12 pm, while 13
    // becomes 1. The twelve-hour clock writes its hour without a leading zero, the other one with
    // two digits.
    for (const Case& c : cases) {
        const DATETIME dt = At(1994, 12, 5, 1, c.h, c.m, c.s);
        EXPECT_EQ(Time(dt, us), c.twelve);
        EXPECT_EQ(Time(dt, eu), c.twentyFour);
    }
}

TEST(TimeLine, DateOrdersAndTheTwoDigitYear) {
    // The number in first place has no leading zero and the other two have two digits. The year
    // 2000 is thus "0" when it leads and "00" when it comes last.
    struct Case {
        DATETIME dt;
        ULONG order;
        const char* sep;
        const char* text;
    } cases[] = {
        {At(1994, 12, 5, 1, 0, 0, 0), 0, "/", "Mon  12/05/94 "},
        {At(1994, 12, 5, 1, 0, 0, 0), 1, "/", "Mon  5/12/94 "},
        {At(1994, 12, 5, 1, 0, 0, 0), 2, "/", "Mon  94/12/05 "},
        {At(1994, 12, 5, 1, 0, 0, 0), 7, "/", "Mon  94/12/05 "},  // any other order: year first
        {At(2000, 1, 1, 6, 0, 0, 0), 2, "/", "Sat  0/01/01 "},
        {At(2000, 1, 1, 6, 0, 0, 0), 0, "/", "Sat  1/01/00 "},
        {At(2000, 1, 1, 6, 0, 0, 0), 1, "/", "Sat  1/01/00 "},
        {At(1994, 12, 5, 1, 0, 0, 0), 1, ".", "Mon  5.12.94 "},
        {At(2024, 3, 17, 0, 0, 0, 0), 2, "-", "Sun  24-03-17 "},
        {At(2009, 10, 31, 6, 0, 0, 0), 0, "/", "Sat  10/31/09 "},  // the longest: 14 characters
    };
    for (const Case& c : cases) EXPECT_EQ(Date(c.dt, Country(c.order, c.sep, ":", true)), c.text);
    // 2 June 2024 was a Sunday, so day 2 + w falls on weekday w. The first five characters are the
    // name and the two spaces after it.
    const char* days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int w = 0; w < 7; ++w)
        EXPECT_EQ(Date(At(2024, 6, 2 + w, w, 0, 0, 0), Country(1, ".", ":", true)).substr(0, 5),
                  std::string(days[w]) + "  ");
}

TEST(TimeLine, WithoutCountryInformationMonthFirstNoSeparatorsTwelveHours) {
    // Zeroed information means order 0, empty separators and the twelve-hour clock. The numbers
    // then run together: 13:05:09 becomes "1", "05" and "09", so "10509 pm ".
    const COUNTRYINFO none{};
    EXPECT_EQ(Date(At(1994, 12, 5, 1, 13, 5, 9), none), "Mon  120594 ");
    EXPECT_EQ(Time(At(1994, 12, 5, 1, 13, 5, 9), none), "10509 pm ");
}

TEST(TimeLine, ASeparatorFieldWithoutTerminatorTakesOneCharacter) {
    COUNTRYINFO ci = Country(1, ".", ":", true);
    // Puts a second character where the terminator was. A formatter that copied the field as a
    // string would bring the '#' into the line, or read on past the field.
    ci.szDateSeparator[1] = '#';
    ci.szTimeSeparator[1] = '#';
    EXPECT_EQ(Date(At(1994, 12, 5, 1, 0, 0, 0), ci), "Mon  5.12.94 ");
    EXPECT_EQ(Time(At(1994, 12, 5, 1, 9, 5, 3), ci), "09:05:03 ");
}

// ---- drawn --------------------------------------------------------------------------------

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

// Gives each test a real frame window to draw in, with a known client height and no country
// information left from an earlier test.
class TimeDate : public ::testing::Test {
protected:
    void SetUp() override {
        ResetState();
        pmtest::Reset();
        PmRegisterResources(vres::Module());
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "TimeDateClient", ClientProc, 0, 0));
        ULONG flags = FCF_TITLEBAR | FCF_BORDER;
        HWND client = 0;
        hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TimeDateClient", "", 0, 0, 0, &client);
        ASSERT_NE(hwndFrame, 0u);
        ASSERT_TRUE(WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, 260, 111, SWP_SIZE | SWP_SHOW));
        // The heights of both lines are worked out from this value. With 64 the date is at 2 * (64
        // / 5) = 24 and the time at 3 * (64 / 4) = 48.
        cyClient = 64;
        ForgetCountryInfo();
    }
    void TearDown() override {
        WinDestroyWindow(hwndFrame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        hwndFrame = 0;
        // The locale belongs to the whole process, so it is put back, and the conventions read
        // under it are dropped, before another test runs.
        std::setlocale(LC_ALL, "C");
        ForgetCountryInfo();
    }
    // Draws the line and returns the date and time texts; the time is read
    // around the call so that a second changing in between is noticed.
    bool Draw(std::string& date, std::string& time, DATETIME& before, DATETIME& after) {
        pmtest::ClearTexts();
        DosGetDateTime(&before);
        HPS hps = WinGetPS(hwndFrame);
        // Red is set on purpose: the texts are expected in white, which shows that TimeDateUpdate
        // chooses its own colour and does not rely on the caller's.
        GpiSetColor(hps, CLR_RED);
        TimeDateUpdate(hwndFrame, hps);
        WinReleasePS(hps);
        DosGetDateTime(&after);
        int found = 0;
        for (const auto& t : pmtest::Texts()) {
            EXPECT_EQ(t.color, CLR_WHITE);
            EXPECT_EQ(t.x, 75);
            // The divisions are whole-number ones and come before the multiplication, as in the
            // positions expected of the drawing. Height 7 gives 2 * 1 = 2 and 3 * 1 = 3, so the
            // two lines can still be told apart.
            if (t.y == 2 * (cyClient / 5)) date = t.text, ++found;
            if (t.y == 3 * (cyClient / 4)) time = t.text, ++found;
        }
        EXPECT_EQ(found, 2);
        return before.seconds == after.seconds && before.minutes == after.minutes;
    }
    // The lines with the locale's conventions, for the time of the call.
    void Expect(const char* locale, ULONG order, const char* dateSep, const char* timeSep, bool clock24) {
        // The skip returns from this function alone, so a missing locale does not keep the calls
        // after it from being tried.
        if (!std::setlocale(LC_ALL, locale)) GTEST_SKIP() << locale << " is not installed";
        ForgetCountryInfo();
        std::string date, time;
        DATETIME before{}, after{};
        // Draws again, up to three times in all, while the second changed during the call.
        // Otherwise the text drawn could belong to a later second than the one the expected lines
        // are built from.
        for (int attempt = 0; attempt < 3 && !Draw(date, time, before, after); ++attempt) {
        }
        const COUNTRYINFO ci = Country(order, dateSep, timeSep, clock24);
        char d[32], t[32];
        FormatDateLine(before, ci, d);
        FormatTimeLine(before, ci, t);
        EXPECT_EQ(date, d) << locale;
        EXPECT_EQ(time, t) << locale;
    }
    HAB hab = 0;
    HMQ hmq = 0;
};

TEST_F(TimeDate, DrawnWithTheConventionsOfTheLocale) {
    Expect("en_US.UTF-8", 0, "/", ":", false);
    Expect("de_DE.UTF-8", 1, ".", ":", true);
    Expect("en_GB.UTF-8", 1, "/", ":", true);
    Expect("sv_SE.UTF-8", 2, "-", ":", true);
    Expect("C", 0, "/", ":", true);
}

TEST_F(TimeDate, PositionsFollowTheClientHeight) {
    for (LONG cy : {64, 100, 7}) {
        cyClient = cy;
        std::string date, time;
        DATETIME a{}, b{};
        Draw(date, time, a, b);
        EXPECT_FALSE(date.empty()) << cy;
        EXPECT_FALSE(time.empty()) << cy;
    }
}

TEST_F(TimeDate, TheCountryIsAskedForOnceAndTheTimeIsShared) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    std::string date, time;
    DATETIME before{}, after{};
    Draw(date, time, before, after);
    EXPECT_NE(date.find('.'), std::string::npos) << date;
    // A change of the locale while running is not picked up.
    std::setlocale(LC_ALL, "en_US.UTF-8");
    Draw(date, time, before, after);
    EXPECT_NE(date.find('.'), std::string::npos) << date;
    EXPECT_EQ(time.find('m'), std::string::npos) << "still 24 hours: " << time;
    // The alarm reads the time of the last line.
    const DATETIME dt = datetime;
    EXPECT_EQ(dt.day, before.day);
    // The hour may change between the two readings, so either one is accepted.
    EXPECT_TRUE(dt.hours == before.hours || dt.hours == after.hours);
}

TEST_F(TimeDate, TwoThreadsMayDrawAtOnce) {
    // The window thread and a last statistics run can overlap when the
    // statistics are switched off; both ask for the country the first time.
    auto draw = [] {
        for (int i = 0; i < 50; ++i) {
            HPS hps = WinGetPS(hwndFrame);
            TimeDateUpdate(hwndFrame, hps);
            WinReleasePS(hps);
        }
    };
    // The locale is set before the threads start, and no draw has happened since SetUp dropped the
    // country information, so both threads can meet the first request.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    pmtest::ClearTexts();
    std::thread a(draw), b(draw);
    a.join();
    b.join();
    // Neither saw the conventions as asked for before they had arrived.
    int dates = 0;
    for (const auto& t : pmtest::Texts()) {
        // 24 is the height of the date line for the client height of 64 set in SetUp; the time
        // lines are passed over.
        if (t.y != 24) continue;
        ++dates;
        EXPECT_NE(t.text.find('.'), std::string::npos) << t.text;
    }
    // Two threads with 50 draws each; a lost or doubled line would change the count.
    EXPECT_EQ(dates, 100);
}

}  // namespace
