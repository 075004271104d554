// The numeric line: number formatting, the line table with its cuts, and the
// threshold colours at their edges, read from what is drawn.
#include <cmath>
#include <cstring>
#include <memory>

#include "resources/vndrl_11.h"
#include "state/state.h"
#include "stats/stats.h"
#include "tests/stats/stats_fixture.h"

namespace {

using statstest::FixtureSystem;

// Fills the buffer with 'X' before the call, so that a byte written past the terminator shows up.
// For 1000 the text "1,000" takes bytes 0 to 4 and the terminator byte 5, so bytes 6 to 39 must
// still hold 'X'. The checks are EXPECTs, so the text is still returned and compared when one
// fails.
std::string Format(float v) {
    char buf[40];
    std::memset(buf, 'X', sizeof buf);
    NumFormatting2(buf, v);
    // The result and its terminator fit the bytes the routine is promised.
    EXPECT_NE(std::memchr(buf, '\0', kNumFormattingBytes), nullptr) << v;
    for (std::size_t i = std::strlen(buf) + 1; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 'X') << v;
    return buf;
}

TEST(NumFormatting2, ThousandsSeparatorsAndTruncation) {
    // The fraction is dropped, not rounded: 4194.9 gives 4,194. A float also holds only about
    // seven digits, so the long cases expect the nearest value it can store: near 1,234,567,890
    // floats lie 128 apart.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {7.0f, "7"},
        {999.0f, "999"},
        {1000.0f, "1,000"},
        {4194.9f, "4,194"},
        {1234567.0f, "1,234,567"},
        {1000000000.0f, "1,000,000,000"},
        {0.99f, "0"},
        {16777.2f, "16,777"},
        {999999.9f, "999,999"},
        {123456.0f, "123,456"},
        {1234567890.0f, "1,234,567,936"},  // as the float holds it
        {9999999000.0f, "9,999,998,976"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.value), c.text) << c.value;
}

TEST(NumFormatting2, TodaysFiguresShowInFull) {
    // Ten terabytes free is not 9,999,999,999 Kb.
    EXPECT_EQ(Format(1e10f), "10,000,000,000");
    EXPECT_EQ(Format(12345678901234.0f), "12,345,679,020,032");
    // This is 2^64 - 2^40, the largest float below 2^64, so it must still convert exactly and not
    // fall into the saturated case below.
    EXPECT_EQ(Format(1.8446743e19f), "18,446,742,974,197,923,840");
    // Beyond 64 bits saturates; below 0 and NaN give 0.
    EXPECT_EQ(Format(3.4e38f), "18,446,744,073,709,551,615");
    EXPECT_EQ(Format(INFINITY), "18,446,744,073,709,551,615");
    EXPECT_EQ(Format(-5.0f), "0");
    // NaN fails every ordered comparison, so a bare "below 0" test would let it through to the
    // integer conversion, where the result is undefined.
    EXPECT_EQ(Format(std::nanf("")), "0");
}

// For the resident and swap figures a large share is bad, for the other three a small one. Each
// row writes the global that its mode reads, which is why the table holds pointers; the level
// argument matters to the drive lines and stays 0 here.
TEST(ThresholdColor, EdgesAndComparisonOrder) {
    ResetState();
    struct Case {
        const char* what;
        float* fraction;
        SHORT mode;
        float value;
        LONG color;
    } cases[] = {
        {"resident", &AmountResGraphSize, 0, 0.51f, CLR_RED},
        {"resident", &AmountResGraphSize, 0, 0.5f, CLR_YELLOW},
        {"resident", &AmountResGraphSize, 0, 0.35f, CLR_YELLOW},
        {"resident", &AmountResGraphSize, 0, 0.29f, CLR_DARKGREEN},
        // 0.3f is a little above 0.3 once widened to double
        {"resident", &AmountResGraphSize, 0, 0.3f, CLR_YELLOW},
        {"resident", &AmountResGraphSize, 0, 0.29999998f, CLR_DARKGREEN},
        {"free", &AmountFreeGraphSize, 1, 0.2499f, CLR_RED},
        {"free", &AmountFreeGraphSize, 1, 0.25f, CLR_YELLOW},
        {"free", &AmountFreeGraphSize, 1, 0.4999f, CLR_YELLOW},
        {"free", &AmountFreeGraphSize, 1, 0.5f, CLR_DARKGREEN},
        {"avail", &AmountAvailGraphSize, 2, 0.1f, CLR_RED},
        {"avail", &AmountAvailGraphSize, 2, 0.25f, CLR_YELLOW},
        {"avail", &AmountAvailGraphSize, 2, 1.0f, CLR_DARKGREEN},
        {"alloc", &AmountAllocGraphSize, 3, 0.0f, CLR_RED},
        {"alloc", &AmountAllocGraphSize, 3, 0.3f, CLR_YELLOW},
        {"alloc", &AmountAllocGraphSize, 3, 0.5f, CLR_DARKGREEN},
        {"swap", &SwapGraphSize, 4, 0.51f, CLR_RED},
        {"swap", &SwapGraphSize, 4, 0.5f, CLR_YELLOW},
        // float against float: 0.33f is not above the level 0.33f
        {"swap", &SwapGraphSize, 4, 0.33f, CLR_DARKGREEN},
        {"swap", &SwapGraphSize, 4, 0.34f, CLR_YELLOW},
        {"swap", &SwapGraphSize, 4, -1.0f, CLR_DARKGREEN},
    };
    for (const Case& c : cases) {
        *c.fraction = c.value;
        EXPECT_EQ(ThresholdColor(c.mode, 0), c.color) << c.what << " " << c.value;
    }
    // An undefined share fails every comparison.
    AmountFreeGraphSize = std::nanf("");
    // Green is thus what falls out when no level matches, not a sign of health. Drawn lines must
    // test for an unavailable figure before they ask for this colour.
    EXPECT_EQ(ThresholdColor(1, 0), CLR_DARKGREEN);
}

// Under this method the share is the growth divided by the present size: 10240 grown to 20480
// gives 0.5, and growth from nothing gives 1. It cannot pass 1, so levels of 3 and 6 stay out of
// reach.
TEST(ThresholdColor, SwapLevelsOfTheStartingSizeMethodAreNeverReached) {
    ResetState();
    SwapRedLevel = 6.0f;
    SwapYellowLevel = 3.0f;
    for (float f : {0.01f, 0.5f, 0.99f, 1.0f, -1.0f}) {
        SwapGraphSize = f;
        EXPECT_EQ(ThresholdColor(4, 0), CLR_DARKGREEN) << f;
    }
}

// Modes 5 to 14 are drives C to L and take their colour from the level argument, a whole
// percentage: up to 10 is red, up to 25 yellow. The level is already truncated, so 10.9 % free
// arrives as 10 and is still red.
TEST(ThresholdColor, DriveLevels) {
    struct Case {
        SHORT level;
        LONG color;
    } cases[] = {{0, CLR_RED},
                 {10, CLR_RED},
                 {11, CLR_YELLOW},
                 {25, CLR_YELLOW},
                 {26, CLR_DARKGREEN},
                 {100, CLR_DARKGREEN},
                 {kNoDriveLevel, CLR_DARKGREEN}};
    for (SHORT mode = 5; mode <= 14; ++mode)
        for (const Case& c : cases) EXPECT_EQ(ThresholdColor(mode, c.level), c.color) << mode << " " << c.level;
}

// ---- drawn lines ----------------------------------------------------------------------

class NumericLine : public statstest::StatsTest {
protected:
    void SetUp() override {
        StatsTest::SetUp();
        sys = std::make_unique<FixtureSystem>();
    }
    void TearDown() override {
        sys.reset();
        StatsTest::TearDown();
    }
    // The frame at a width, as "~Both" (309) or the narrow display sets it.
    void Width(LONG cx) {
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with
        // the old clientRight. SWP_SIZE makes the call ignore the position and the window order.
        ASSERT_TRUE(WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, cx, 111, SWP_SIZE));
        SWP swp{};
        WinQueryWindowPos(hwndClient, &swp);
        clientRight = swp.x + swp.cx;
    }
    // Draws line `mode` and returns what was drawn at (74, 5).
    pmtest::TextRecord Draw(SHORT mode, BOOL graphFollows = FALSE) {
        // The old records go first, so that the text found at (74, 5) belongs to this call. The
        // black ground must come before the drawing, because InkRight takes whatever is not black
        // for ink. The colour is read before the presentation space is released, since it is part
        // of that space.
        pmtest::ClearTexts();
        Paint(CLR_BLACK);
        HPS hps = WinGetPS(hwndFrame);
        CHAR szBuffer[128];
        DrawNumericLine(hps, mode, szBuffer, graphFollows);
        lastColor = GpiQueryColor(hps);
        WinReleasePS(hps);
        auto t = TextsAt(74, 5);
        EXPECT_EQ(t.size(), 1u) << mode;
        return t.empty() ? pmtest::TextRecord{} : t[0];
    }
    LONG Measure(const std::string& text) {
        HPS hps = WinGetPS(hwndFrame);
        POINTL box[TXTBOX_COUNT];
        // The concatenation point is where a following string would start, so the width includes
        // trailing blanks, which leave no ink.
        EXPECT_TRUE(GpiQueryTextBox(hps, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box));
        WinReleasePS(hps);
        return box[TXTBOX_CONCAT].x;
    }
    // The rightmost column with anything drawn in the line's rows.
    int InkRight() {
        // Searches from beyond the widest frame used here (309) towards the left, so the first hit
        // is the rightmost ink; an empty line gives -1.
        for (int x = 400; x >= 0; --x)
            for (int y = 0; y < 24; ++y)
                if (statstest::ColorAt(hwndFrame, x, y) != CLR_BLACK) return x;
        return -1;
    }
    std::unique_ptr<FixtureSystem> sys;
    LONG lastColor = 0;
    // Stays 0 until Width() has run, so a test that compares against it must set a width first.
    LONG clientRight = 0;
};

// Indexed by mode. The trailing blanks are part of the drawn text and differ from line to line, so
// tests of an uncut line compare them exactly.
const char* const kLabels[15] = {
    " Kb resident   ",   " Kb free       ",   " Kb avail.         ", " Kb to alloc.    ", " Kb swap file  ",
    " Kb Avail on C  ",  " Kb Avail on D  ",  " Kb Avail on E   ",   " Kb Avail on F  ",  " Kb Avail on G   ",
    " Kb Avail on H   ", " Kb Avail on I   ", " Kb Avail on J   ",   " Kb Avail on K   ", " Kb Avail on L   ",
};

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST_F(NumericLine, EveryLineFitsItsRoomAndKeepsItsWholeLabelOnTodaysFigures) {
    // The count leaves out drive C: 9 means C to L, ten drives for modes 5 to 14.
    sys->SetDriveCount(9);
    float* const memory[5] = {&AmountRes, &AmountFree, &AmountAvail, &AmountAlloc, &ulSwapSize};
    struct Case {
        int digits;
        unsigned long long kb;
        bool wholeLabel;  // the figure leaves room for the whole label everywhere
    } cases[] = {
        {7, 3754623ull, true}, {8, 80207856ull, true}, {10, 1234567890ull, true}, {14, 12345678901234ull, false}};
    for (LONG width : {260, 309})
        for (BOOL font : {IDM_FONT_DEFAULT, IDM_FONT_VANDREL})
            for (const Case& c : cases)
                for (SHORT mode = 0; mode <= 14; ++mode) {
                    SCOPED_TRACE(::testing::Message()
                                 << width << " px, font set " << font << ", " << c.digits << " digits, line " << mode);
                    Width(width);
                    FontType = font;
                    StatsBoth = width == 309;
                    // Memory figures can be put straight into their globals, but a drive line
                    // queries its drive while it draws, so its figure has to come from the
                    // fixture. Twice the free count as total makes the drive half free.
                    if (mode < 5) *memory[mode] = float(c.kb);
                    else sys->SetDrive(char('C' + mode - 5), 1000, c.kb * 2, c.kb);  // Kb of 1000 bytes
                    const BOOL graph = StatsBoth && mode <= 5;
                    const auto t = Draw(mode, graph);
                    const LONG right = graph ? kHistoryGraphLeft - 1 : clientRight;

                    // Passes through float as the program's figure does: 12345678901234 is
                    // expected as "12,345,679,020,032", not digit for digit.
                    const std::string number = Format(float(c.kb));
                    const std::string whole = number + kLabels[mode];
                    EXPECT_EQ(t.text.rfind(number, 0), 0u) << t.text << ": the number shows in full";
                    EXPECT_LE(74 + Measure(t.text), right) << t.text;
                    // The measured width is only what the text claims to take up; this looks at
                    // the pixels themselves, which catches smoothed edges that spill over.
                    EXPECT_LT(InkRight(), right) << t.text << ": ink reaches the next thing";
                    if (c.wholeLabel) {
                        EXPECT_EQ(t.text.rfind(Trimmed(whole), 0), 0u) << t.text;
                    }
                    // Cut only where the rest would not fit.
                    if (t.text != whole) {
                        // The converse of the fit check: without it, a routine that shortened each
                        // label needlessly would pass for long figures.
                        EXPECT_GT(74 + Measure(whole), right) << t.text;
                    }
                    if (mode >= 5) {
                        EXPECT_EQ(Trimmed(t.text).back(), char('C' + mode - 5)) << t.text;
                        EXPECT_FLOAT_EQ(DriveAvail[mode - 5], float(c.kb));
                    }
                }
}

TEST_F(NumericLine, TheLabelShortensBeforeTheNumberAndADriveKeepsItsLetter) {
    // A frame far narrower than any the program sets shows the order of the cuts.
    sys->SetDriveCount(9);
    sys->SetDrive('L', 1000, 200000000000000ull, 98765432109876ull);
    AmountAlloc = 98765432109876.0f;
    const std::string number = "98,765,432,160,256";
    struct Case {
        LONG width;
        SHORT mode;
        const char* text;  // nullptr: the number itself is cut
    } cases[] = {
        {240, 14, "98,765,432,160,256 Kb Avail on L"},
        {200, 14, nullptr},
        {170, 14, nullptr},
        {110, 14, nullptr},
        {90, 14, nullptr},
        {200, 3, nullptr},
        {170, 3, nullptr},
        {90, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " px, line " << c.mode);
        // Width comes before Draw, since the cut depends on the client's right edge and the checks
        // below use the edge stored here.
        Width(c.width);
        const auto t = Draw(c.mode);
        EXPECT_LE(74 + Measure(t.text), clientRight) << t.text;
        const std::string whole = number + kLabels[c.mode];
        EXPECT_GT(74 + Measure(whole), clientRight) << "the case must force a cut";
        if (c.mode == 14) {
            EXPECT_EQ(t.text.substr(t.text.size() - 2), " L") << t.text;
            // Each shorter form is taken only when the longer ones do not fit.
            const std::string forms[] = {number + " Kb Avail on L", number + " Kb on L", number + " Kb L",
                                         number + " L"};
            // Walks from the longest form to the shortest. Each form passed over must be too wide,
            // and the walk stops at the one that was drawn. If none matches, even the number with
            // its letter was too wide and the number itself must have been cut.
            bool shorterThanAll = true;
            for (const std::string& f : forms) {
                if (t.text == f) {
                    shorterThanAll = false;
                    break;
                }
                EXPECT_GT(74 + Measure(f), clientRight) << f << " would have fitted";
            }
            if (shorterThanAll) {
                // Without its last two characters, the blank and the letter, the text must be a
                // beginning of the number: "98,765 L" would leave "98,765".
                EXPECT_EQ(number.rfind(t.text.substr(0, t.text.size() - 2), 0), 0u) << t.text << ": a cut number";
            }
        } else {
            // A memory line has no letter to keep, so it is cut purely from the right: first the
            // label, then the digits, but never down to nothing.
            if (74 + Measure(number) <= clientRight) {
                EXPECT_EQ(t.text.rfind(number, 0), 0u) << t.text << ": the label goes first";
                EXPECT_EQ(whole.rfind(t.text, 0), 0u) << t.text;
            } else {
                EXPECT_EQ(number.rfind(t.text, 0), 0u) << t.text << ": only the number is left";
                EXPECT_FALSE(t.text.empty());
            }
        }
    }
}

TEST_F(NumericLine, DriveLinesQueryTheirDrive) {
    sys->SetDriveCount(9);
    // 123,456 Kb free on C: 241,125 sectors of 512 bytes.
    sys->SetDrive('C', 512, 1000000, 241125);
    auto t = Draw(5);
    EXPECT_EQ(t.text, "123,456 Kb Avail on C  ");
    EXPECT_FLOAT_EQ(DriveAvail[0], 123456.0f);
    EXPECT_EQ(t.color, CLR_YELLOW) << "24.1 % free is level 24";

    for (SHORT mode = 5; mode <= 14; ++mode) {
        // 0.7 % truncates to level 0, which must be red and not be mistaken for a drive without a
        // figure.
        sys->SetDrive(char('C' + mode - 5), 1000, 1000, 7);  // 7,000 bytes, 0.7 %
        t = Draw(mode);
        EXPECT_EQ(t.text, std::string("7") + kLabels[mode]);
        EXPECT_EQ(t.color, CLR_RED);
        EXPECT_FLOAT_EQ(DriveAvail[mode - 5], 7.0f);
    }
}

TEST_F(NumericLine, ColoursOfTheDrawnLine) {
    AmountRes = 4194.3f;
    // The amount stays the same while the share changes, which shows that the colour follows the
    // share and not the number in the text.
    for (auto [f, color] : {std::pair{0.35f, CLR_YELLOW}, {0.51f, CLR_RED}, {0.29f, CLR_DARKGREEN}}) {
        AmountResGraphSize = f;
        const auto t = Draw(0);
        EXPECT_EQ(t.text, "4,194 Kb resident   ");
        EXPECT_EQ(t.color, color) << f;
        EXPECT_EQ(lastColor, color) << "the graph that follows takes the line's colour";
    }
    for (auto [f, color] : {std::pair{0.25f, CLR_YELLOW}, {0.5f, CLR_DARKGREEN}, {0.2f, CLR_RED}}) {
        AmountFreeGraphSize = f;
        EXPECT_EQ(Draw(1).color, color) << f;
    }
    sys->SetDriveCount(1);
    // Of 1000 units, 109 free is 10.9 % and level 10, 259 is level 25, and 260 is the first to
    // reach level 26.
    for (auto [avail, color] : {std::pair{109ull, CLR_RED}, {259ull, CLR_YELLOW}, {260ull, CLR_DARKGREEN}}) {
        sys->SetDrive('D', 4096, 1000, avail);
        EXPECT_EQ(Draw(6).color, color) << avail;
    }
}

TEST_F(NumericLine, AFigureThatCannotBeReadShowsADashInGrey) {
    // Grey never reads as healthy, whatever the share says.
    sys->SetDriveCount(1);
    sys->SetDrive('D', 0, 0, 0);
    // A leftover figure: if the failed query did not replace it, the line would read "5,555"
    // instead of the dash.
    DriveAvail[1] = 5555.0f;
    auto t = Draw(6);
    EXPECT_EQ(t.text, "- Kb Avail on D  ");
    EXPECT_EQ(t.color, kUnavailableColor);
    EXPECT_EQ(lastColor, kUnavailableColor);
    // A letter without any drive behind it.
    t = Draw(7);
    EXPECT_EQ(t.text, "- Kb Avail on E   ");
    EXPECT_EQ(t.color, kUnavailableColor);
    // A memory figure that could not be read.
    AmountAvail = std::nanf("");
    // A full share would normally be green, so grey here proves that the missing amount outweighs
    // it.
    AmountAvailGraphSize = 1.0f;
    t = Draw(2);
    EXPECT_EQ(t.text, "- Kb avail.         ");
    EXPECT_EQ(t.color, kUnavailableColor);
    EXPECT_NE(kUnavailableColor, CLR_DARKGREEN);
}

TEST_F(NumericLine, TheLineIsDrawnInItsColourAtItsPlace) {
    Paint(CLR_BLACK);
    AmountRes = 4194.3f;
    AmountResGraphSize = 0.51f;
    Draw(0);
    // The glyphs are smoothed: count the pixels that are mostly red.  All of
    // them lie right of x 74 and within a line's height of y 5.
    int red = 0;
    // Starts left of column 74 and goes below row 20 in count, so that misplaced red pixels are
    // found and fail the checks inside.
    for (int x = 60; x < 258; ++x)
        for (int y = 0; y < 40; ++y) {
            const std::uint32_t c = pmtest::Pixel(hwndFrame, x, y);
            if ((c >> 16) > 0x80 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40) {
                ++red;
                EXPECT_GE(x, 74);
                EXPECT_LT(y, 20);
            }
        }
    // Without a minimum, a line that drew nothing would pass, because the position checks run only
    // on red pixels.
    EXPECT_GT(red, 40);
}

}  // namespace
