// The numeric line: number formatting, the line table with its cuts, and the
// threshold colours at their edges, read from what is drawn.
#include <cmath>
#include <cstring>
#include <memory>

#include "state/state.h"
#include "stats/stats.h"
#include "tests/stats/stats_fixture.h"

namespace {

using statstest::FixtureSystem;

std::string Format(float v) {
    char buf[32];
    std::memset(buf, 'X', sizeof buf);
    NumFormatting2(buf, v);
    // The result and its terminator fit the 14 bytes the routine is promised.
    EXPECT_NE(std::memchr(buf, '\0', 14), nullptr) << v;
    for (std::size_t i = std::strlen(buf) + 1; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 'X') << v;
    return buf;
}

TEST(NumFormatting2, ThousandsSeparatorsAndTruncation) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},          {7.0f, "7"},
        {999.0f, "999"},      {1000.0f, "1,000"},
        {4194.9f, "4,194"},   {1234567.0f, "1,234,567"},
        {1000000000.0f, "1,000,000,000"}, {0.99f, "0"},
        {16777.2f, "16,777"}, {999999.9f, "999,999"},
        {123456.0f, "123,456"}, {1234567890.0f, "1,234,567,936"},  // as the float holds it
        {9999999000.0f, "9,999,998,976"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.value), c.text) << c.value;
}

TEST(NumFormatting2, ValuesOutsideItsRangeStayDigits) {
    // Beyond 9,999,999,999 every digit saturates; below 0 and NaN give 0.
    EXPECT_EQ(Format(1e10f), "9,999,999,999");
    EXPECT_EQ(Format(3.4e38f), "9,999,999,999");
    EXPECT_EQ(Format(INFINITY), "9,999,999,999");
    EXPECT_EQ(Format(-5.0f), "0");
    EXPECT_EQ(Format(std::nanf("")), "0");
}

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
    EXPECT_EQ(ThresholdColor(1, 0), CLR_DARKGREEN);
}

TEST(ThresholdColor, SwapLevelsOfTheStartingSizeMethodAreNeverReached) {
    ResetState();
    SwapRedLevel = 6.0f;
    SwapYellowLevel = 3.0f;
    for (float f : {0.01f, 0.5f, 0.99f, 1.0f, -1.0f}) {
        SwapGraphSize = f;
        EXPECT_EQ(ThresholdColor(4, 0), CLR_DARKGREEN) << f;
    }
}

TEST(ThresholdColor, DriveLevels) {
    struct Case {
        SHORT level;
        LONG color;
    } cases[] = {{0, CLR_RED},     {10, CLR_RED},          {11, CLR_YELLOW},   {25, CLR_YELLOW},
                 {26, CLR_DARKGREEN}, {100, CLR_DARKGREEN}, {kNoDriveLevel, CLR_DARKGREEN}};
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
    // Draws line `mode` and returns what was drawn at (74, 5).
    pmtest::TextRecord Draw(SHORT mode) {
        pmtest::ClearTexts();
        HPS hps = WinGetPS(hwndFrame);
        CHAR szBuffer[128];
        DrawNumericLine(hps, mode, szBuffer);
        lastColor = GpiQueryColor(hps);
        WinReleasePS(hps);
        auto t = TextsAt(74, 5);
        EXPECT_EQ(t.size(), 1u) << mode;
        return t.empty() ? pmtest::TextRecord{} : t[0];
    }
    std::unique_ptr<FixtureSystem> sys;
    LONG lastColor = 0;
};

TEST_F(NumericLine, TextsAndCutsOfTheTable) {
    struct Case {
        SHORT mode;
        float* value;
        float v;
        const char* text;
    } cases[] = {
        {0, &AmountRes, 4194.3f, "4,194 Kb resident   "},   // exactly the field
        {0, &AmountRes, 16777.2f, "16,777 Kb resident  "},  // loses the last blank
        {0, &AmountRes, 7.0f, "7 Kb resident   "},
        {1, &AmountFree, 1234567.0f, "1,234,567 Kb free   "},
        {2, &AmountAvail, 512.0f, "512 Kb avail.       "},
        {3, &AmountAlloc, 99999.0f, "99,999 Kb to alloc. "},
        {4, &ulSwapSize, 0.0f, "0 Kb swap file  "},
        {4, &ulSwapSize, 1000000000.0f, "1,000,000,000 Kb swa"},  // a long number loses its label's end
    };
    for (const Case& c : cases) {
        *c.value = c.v;
        const auto t = Draw(c.mode);
        EXPECT_EQ(t.text, c.text) << c.mode << " " << c.v;
        EXPECT_LE(t.text.size(), 20u);
    }
}

TEST_F(NumericLine, DriveLinesQueryTheirDriveAndCutAtTheLetter) {
    sys->SetDriveCount(9);
    // 123,456 Kb free on C: 241,125 sectors of 512 bytes.
    sys->SetDrive('C', 512, 1000000, 241125);
    auto t = Draw(5);
    EXPECT_EQ(t.text, "123,456 Kb Avail on C");  // both trailing blanks cut
    EXPECT_FLOAT_EQ(DriveAvail[0], 123456.0f);
    EXPECT_EQ(t.color, CLR_YELLOW) << "24.1 % free is level 24";

    const char* letters = "CDEFGHIJKL";
    for (SHORT mode = 5; mode <= 14; ++mode) {
        sys->SetDrive(letters[mode - 5], 1000, 1000, 7);  // 7,000 bytes, 0.7 %
        t = Draw(mode);
        EXPECT_EQ(t.text, std::string("7 Kb Avail on ") + letters[mode - 5] + (mode == 5 || mode == 6 || mode == 8 ? "  " : "   "));
        EXPECT_FLOAT_EQ(DriveAvail[mode - 5], 7.0f);
    }
}

TEST_F(NumericLine, ColoursOfTheDrawnLine) {
    AmountRes = 4194.3f;
    for (auto [f, color] : {std::pair{0.35f, CLR_YELLOW}, {0.51f, CLR_RED}, {0.29f, CLR_DARKGREEN}}) {
        AmountResGraphSize = f;
        const auto t = Draw(0);
        EXPECT_EQ(t.color, color) << f;
        EXPECT_EQ(lastColor, color) << "the graph that follows takes the line's colour";
    }
    for (auto [f, color] : {std::pair{0.25f, CLR_YELLOW}, {0.5f, CLR_DARKGREEN}, {0.2f, CLR_RED}}) {
        AmountFreeGraphSize = f;
        EXPECT_EQ(Draw(1).color, color) << f;
    }
    sys->SetDriveCount(1);
    for (auto [avail, color] : {std::pair{109ull, CLR_RED}, {259ull, CLR_YELLOW}, {260ull, CLR_DARKGREEN}}) {
        sys->SetDrive('D', 4096, 1000, avail);
        EXPECT_EQ(Draw(6).color, color) << avail;
    }
}

TEST_F(NumericLine, ADriveThatCannotBeQueriedShowsADash) {
    sys->SetDriveCount(1);
    sys->SetDrive('D', 0, 0, 0);
    DriveAvail[1] = 5555.0f;
    auto t = Draw(6);
    EXPECT_EQ(t.text, "- Kb Avail on D  ");
    EXPECT_EQ(t.color, CLR_DARKGREEN);
    // A letter without any drive behind it.
    t = Draw(7);
    EXPECT_EQ(t.text, "- Kb Avail on E   ");
    EXPECT_EQ(t.color, CLR_DARKGREEN);
}

TEST_F(NumericLine, TheLineIsDrawnInItsColourAtItsPlace) {
    Paint(CLR_BLACK);
    AmountRes = 4194.3f;
    AmountResGraphSize = 0.51f;
    Draw(0);
    // The glyphs are smoothed: count the pixels that are mostly red.  All of
    // them lie right of x 74 and within a line's height of y 5.
    int red = 0;
    for (int x = 60; x < 258; ++x)
        for (int y = 0; y < 40; ++y) {
            const std::uint32_t c = pmtest::Pixel(hwndFrame, x, y);
            if ((c >> 16) > 0x80 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40) {
                ++red;
                EXPECT_GE(x, 74);
                EXPECT_LT(y, 20);
            }
        }
    EXPECT_GT(red, 40);
}

}  // namespace
