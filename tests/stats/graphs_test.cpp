// The history graph, the bar and the mountains, read from the frame's pixels.
#include <cmath>
#include <memory>

#include "state/state.h"
#include "stats/stats.h"
#include "tests/stats/stats_fixture.h"

namespace {

using statstest::ColorAt;
using statstest::ColumnTop;
using statstest::FixtureSystem;

// The tests set shares, histories or fixture drives, draw into the frame through a helper, and
// read single pixels and recorded texts back. Drawing and checking both depend on shared state:
// the share variables feed the bar, while the history arrays feed the graph and the mountains. Bar
// and DrawMountains paint the frame black first, but Graph draws over what is there, so a test
// that draws a graph after something else has to repaint.
class Graphs : public statstest::StatsTest {
protected:
    void SetUp() override {
        StatsTest::SetUp();
        sys = std::make_unique<FixtureSystem>();
        Paint(CLR_BLACK);
    }
    void TearDown() override {
        // The fixture system goes before the base class tears down, the reverse of SetUp.
        sys.reset();
        StatsTest::TearDown();
    }
    // The colour has to be set before the call, because HistoryGraph takes the current colour of
    // the presentation space as the colour of the newest bar and stores it in entry 49.
    void Graph(int quantity, LONG lineColor) {
        HPS hps = WinGetPS(hwndFrame);
        GpiSetColor(hps, lineColor);
        HistoryGraph(hps, quantity);
        WinReleasePS(hps);
    }
    // Old texts are cleared first, so the one text expected at 164,5 comes from this run. If none
    // was drawn, the expectation fails and an empty record is returned, which keeps the caller
    // from indexing an empty list.
    pmtest::TextRecord Bar(SHORT mode) {
        pmtest::ClearTexts();
        Paint(CLR_BLACK);
        HPS hps = WinGetPS(hwndFrame);
        CHAR szBuffer[128];
        StatsBar(hps, mode, szBuffer);
        WinReleasePS(hps);
        const auto t = TextsAt(164, 5);
        EXPECT_EQ(t.size(), 1u);
        return t.empty() ? pmtest::TextRecord{} : t[0];
    }
    // Last x of the bar's fill on its middle row, from 75 on; 74 when empty.
    int BarEnd(LONG color) {
        int x = 75;
        while (x < 166 && ColorAt(hwndFrame, x, 11) == color) ++x;
        return x - 1;
    }
    // No colour is set here, since the columns take theirs from the colour histories.
    void DrawMountains() {
        Paint(CLR_BLACK);
        HPS hps = WinGetPS(hwndFrame);
        Mountains(hps);
        WinReleasePS(hps);
    }
    std::unique_ptr<FixtureSystem> sys;
};

// ---- history graph ------------------------------------------------------------------

TEST_F(Graphs, HistoryBarsRiseFromSixByFortyNinePixelsPerUnit) {
    // The top is 6 + 49 * sample, truncated: 0.25 gives 18.25 and so 18, 0.999 gives 54.95 and so
    // 54. A sample of 0 still fills row 6.
    struct Case {
        float sample;
        int top;  // last pixel of the bar; 5 would mean none
    } cases[] = {{1.0f, 55}, {0.0f, 6}, {0.01f, 6}, {0.5f, 30}, {0.25f, 18}, {0.999f, 54}};
    for (int i = 0; i < 50; ++i) AmtResGraphArray[i] = 0.0f;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        AmtResGraphArray[i] = cases[i].sample;
        // Yellow keeps these old bars apart from the newest one, which is drawn in red.
        AmtResColorArray[i] = CLR_YELLOW;
    }
    Graph(0, CLR_RED);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int x = 250 + int(i);
        EXPECT_EQ(ColumnTop(hwndFrame, x, 6, CLR_YELLOW), cases[i].top) << cases[i].sample;
        EXPECT_EQ(ColorAt(hwndFrame, x, cases[i].top + 1), CLR_BLACK) << cases[i].sample;
        EXPECT_EQ(ColorAt(hwndFrame, x, 5), CLR_WHITE) << "the outline's bottom";
    }
    // The newest bar at x 299 takes the colour the line was drawn in.
    EXPECT_EQ(AmtResColorArray[49], CLR_RED);
    EXPECT_EQ(ColorAt(hwndFrame, 299, 6), CLR_RED);
    // The newest sample is 0, so its bar is the single pixel on row 6.
    EXPECT_EQ(ColorAt(hwndFrame, 249 + 50, 7), CLR_BLACK);
}

// The outline encloses columns 250 to 299, one for each of the 50 samples, and rows 6 to 56. A
// full bar ends at 55, which leaves row 56 free.
TEST_F(Graphs, HistoryOutlineFrom249By5To300By57) {
    Graph(2, CLR_DARKGREEN);
    for (int y = 5; y <= 57; ++y) {
        EXPECT_EQ(ColorAt(hwndFrame, 249, y), CLR_WHITE) << y;
        EXPECT_EQ(ColorAt(hwndFrame, 300, y), CLR_WHITE) << y;
        EXPECT_EQ(ColorAt(hwndFrame, 248, y), CLR_BLACK) << y;
        EXPECT_EQ(ColorAt(hwndFrame, 301, y), CLR_BLACK) << y;
    }
    for (int x = 249; x <= 300; ++x) {
        EXPECT_EQ(ColorAt(hwndFrame, x, 5), CLR_WHITE) << x;
        EXPECT_EQ(ColorAt(hwndFrame, x, 57), CLR_WHITE) << x;
        EXPECT_EQ(ColorAt(hwndFrame, x, 58), CLR_BLACK) << x;
    }
    // Available starts at 0.01: one pixel each, oldest at the left.
    for (int x = 250; x <= 299; ++x) {
        EXPECT_EQ(ColorAt(hwndFrame, x, 6), CLR_DARKGREEN) << x;
        EXPECT_EQ(ColorAt(hwndFrame, x, 7), CLR_BLACK) << x;
    }
}

// Graph stores red in entry 49. Each step shifts the colours left but leaves entry 49 as it was,
// so two steps spread red over 47 to 49. The other quantities keep their own colours.
TEST_F(Graphs, ACapturedColourMovesLeftWithEachStep) {
    Graph(1, CLR_RED);
    HistoryStep();
    HistoryStep();
    for (int i = 47; i <= 49; ++i) EXPECT_EQ(AmtFreeColorArray[i], CLR_RED) << i;
    EXPECT_EQ(AmtFreeColorArray[46], CLR_DARKGREEN);
    for (SHORT* other : {AmtResColorArray, AmtAvailColorArray, AmtAllocColorArray, SwapColorArray, DriveCColorArray})
        EXPECT_EQ(other[49], CLR_DARKGREEN);
}

TEST_F(Graphs, TheFirstStepPutsTheCurrentSharesNewest) {
    AmountResGraphSize = 0.4f;
    AmountFreeGraphSize = 0.3f;
    AmountAvailGraphSize = 0.9f;
    AmountAllocGraphSize = 0.8f;
    SwapGraphSize = -0.5f;
    sys->SetDrive('C', 4096, 1000, 250);  // 25 % free: 0.75 used
    HistoryStep();
    // The older entries still hold their starting values, which differ by quantity: 0.01 for
    // available and allocated, 0 for resident and drive C.
    for (int i = 0; i < 49; ++i) {
        EXPECT_EQ(AmtAvailGraphArray[i], 0.01f) << i;
        EXPECT_EQ(AmtAllocGraphArray[i], 0.01f) << i;
        EXPECT_EQ(AmtResGraphArray[i], 0.0f) << i;
        EXPECT_EQ(DriveCGraphArray[i], 0.0f) << i;
    }
    EXPECT_EQ(AmtResGraphArray[49], 0.4f);
    EXPECT_EQ(AmtFreeGraphArray[49], 0.3f);
    EXPECT_EQ(AmtAvailGraphArray[49], 0.9f);
    EXPECT_EQ(AmtAllocGraphArray[49], 0.8f);
    // The history stores a negative share unchanged; limiting it is left to the drawing.
    EXPECT_EQ(SwapGraphArray[49], -0.5f);
    EXPECT_FLOAT_EQ(DriveCGraphArray[49], 0.75f);
    // 4096 * 250 is 1,024,000 bytes, so the figure counts thousands of bytes, not units of 1024.
    EXPECT_FLOAT_EQ(DriveAvail[0], 1024.0f) << "the step queried drive C";
    HistoryStep();
    EXPECT_EQ(AmtResGraphArray[48], 0.4f);
}

TEST_F(Graphs, DriveCThatCannotBeQueriedLeavesAGapInItsHistory) {
    sys->SetDrive('C', 4096, 1000, 500);
    HistoryStep();
    sys->SetDrive('C', 0, 0, 0);
    HistoryStep();
    sys->SetDrive('C', 4096, 1000, 900);
    HistoryStep();
    EXPECT_FLOAT_EQ(DriveCGraphArray[47], 0.5f);
    // A failed query is stored as NaN, which compares unequal even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(DriveCGraphArray[48]));
    EXPECT_FLOAT_EQ(DriveCGraphArray[49], 0.1f);
    Graph(5, CLR_DARKGREEN);
    // Entry 47 is drawn at x 250 + 47. Its used share 0.5 gives 6 + 24.5, so 30; the 0.1 in entry
    // 49 gives 10.9, so 10.
    EXPECT_EQ(ColumnTop(hwndFrame, 297, 6, CLR_DARKGREEN), 30);
    EXPECT_EQ(ColorAt(hwndFrame, 298, 6), CLR_BLACK) << "a gap, not a zero";
    EXPECT_EQ(ColumnTop(hwndFrame, 299, 6, CLR_DARKGREEN), 10);
}

// ---- bar ----------------------------------------------------------------------------

TEST_F(Graphs, BarEndsAndPercentTexts) {
    // The fill ends at 75 + 90 * f, truncated: 0.456 gives 116.04 and so 116, while the text
    // rounds 45.6 up to 46. A share of 0 still fills column 75.
    struct Case {
        float f;
        int end;
        const char* text;
    } cases[] = {
        {1.0f, 165, " 100% res. "},                             // eleven characters, inside the outline
        {0.5f, 120, " 50% res. "},   {0.0f, 75, "  0% res. "},  // one pixel wide
        {0.456f, 116, " 46% res. "},                            // the text rounds, the bar truncates
        {0.05f, 79, "  5% res. "},                              // ten characters
    };
    for (const Case& c : cases) {
        AmountResGraphSize = c.f;
        // Asked after the share is set, so the expected colour and the drawn one come from the
        // same value.
        const LONG color = ThresholdColor(0, 0);
        const auto t = Bar(0);
        EXPECT_EQ(t.text, c.text) << c.f;
        EXPECT_EQ(t.color, CLR_WHITE);
        EXPECT_EQ(BarEnd(color), c.end) << c.f;
        EXPECT_EQ(ColorAt(hwndFrame, c.end + 1, 11), c.end == 165 ? CLR_WHITE : CLR_BLACK) << c.f;
        // Rows 6 to 17, inside the outline rows 5 and 18.
        EXPECT_EQ(ColorAt(hwndFrame, 75, 6), color);
        EXPECT_EQ(ColorAt(hwndFrame, 75, 17), color);
        EXPECT_EQ(ColorAt(hwndFrame, 75, 5), CLR_WHITE);
        EXPECT_EQ(ColorAt(hwndFrame, 75, 18), CLR_WHITE);
        EXPECT_EQ(ColorAt(hwndFrame, 74, 11), CLR_WHITE);
        EXPECT_EQ(ColorAt(hwndFrame, 166, 11), CLR_WHITE);
        EXPECT_EQ(ColorAt(hwndFrame, 167, 11), CLR_BLACK);
    }
}

// Modes 0 to 4 are the memory and swap shares, 5 to 14 the drives C to L. With a count of 9 all
// ten drives have a figure, so the count does not include C.
TEST_F(Graphs, BarLabelsOfEveryLine) {
    sys->SetDriveCount(9);
    AmountResGraphSize = AmountFreeGraphSize = AmountAvailGraphSize = AmountAllocGraphSize = SwapGraphSize = 0.5f;
    const char* expected[15] = {" 50% res. ",  " 50% free ",  " 50% avail.", " 50% alloc.", " 50% swap ",
                                " 50% Drv. C", " 50% Drv. D", " 50% Drv. E", " 50% Drv. F", " 50% Drv. G",
                                " 50% Drv. H", " 50% Drv. I", " 50% Drv. J", " 50% Drv. K", " 50% Drv. L"};
    for (SHORT m = 0; m < 15; ++m) EXPECT_EQ(Bar(m).text, expected[m]) << m;
}

// The bar shows the free share, whereas the history of drive C holds the used one. The percentage
// is cut, not rounded: 37.6 reads 37, and the fill ends at 75 + 33 = 108.
TEST_F(Graphs, DriveBarShowsItsFreeShareInWholePercent) {
    sys->SetDrive('C', 4096, 1000, 376);  // 37.6 % free
    const auto t = Bar(5);
    EXPECT_EQ(t.text, " 37% Drv. C");  // cut at the letter
    EXPECT_EQ(BarEnd(CLR_DARKGREEN), 108);
    sys->SetDrive('C', 4096, 1000, 109);  // 10.9 %: red
    Bar(5);
    EXPECT_EQ(BarEnd(CLR_RED), 84);
}

// A drive without a figure gets dashes and no fill at all. That differs from a share of 0, which
// would still fill column 75.
TEST_F(Graphs, DriveBarWithoutAFigureIsEmpty) {
    sys->SetDriveCount(1);
    sys->SetDrive('D', 0, 0, 0);
    const auto t = Bar(6);
    EXPECT_EQ(t.text, " --% Drv. D");
    for (int x = 75; x <= 165; ++x) EXPECT_EQ(ColorAt(hwndFrame, x, 11), CLR_BLACK) << x;
    EXPECT_EQ(ColorAt(hwndFrame, 74, 11), CLR_WHITE) << "the outline is there";
    EXPECT_EQ(Bar(7).text, " --% Drv. E") << "no drive at all";
}

TEST_F(Graphs, SharesBelowNothingOrAboveTheWholeStayInsideTheirOutlines) {
    // The starting-size method gives a negative share once the swap file
    // shrank; the text may say so, the bar, graph and mountain may not leave
    // their outlines.
    const float petabyteGone = 1.0f - 1099511627776.0f;
    // Shares below 0 draw like 0 and shares above 1 like 1, so -1 and -10239 share one set of
    // pixels. Only the text keeps the real number, cut to eleven characters. A null text means the
    // wording is not checked.
    struct Case {
        float share;
        const char* text;
        int barEnd;    // last x of the fill on the middle row
        int graphTop;  // top of the newest history bar
        int peak;      // top of a mountain's columns 15 and 16
    } cases[] = {
        {-1.0f, " -100% swap", 75, 6, 1},   {-10239.0f, " -1023900% ", 75, 6, 1}, {petabyteGone, nullptr, 75, 6, 1},
        {1.5f, " 150% swap ", 165, 55, 21}, {1e30f, nullptr, 165, 55, 21},        {0.5f, " 50% swap ", 120, 30, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        SwapGraphSize = c.share;
        const auto t = Bar(4);
        if (c.text) {
            EXPECT_EQ(t.text, c.text);
        }
        EXPECT_EQ(BarEnd(ThresholdColor(4, 0)), c.barEnd);
        for (int x = 0; x < 74; ++x) EXPECT_EQ(ColorAt(hwndFrame, x, 11), CLR_BLACK) << x << ": left of the outline";
        EXPECT_EQ(ColorAt(hwndFrame, 166, 11), CLR_WHITE);

        // Bar left its own drawing in the frame, and Graph does not clear it.
        Paint(CLR_BLACK);
        // The graph reads the history and not SwapGraphSize, so the share has to be placed in the
        // newest entry by hand.
        SwapGraphArray[49] = c.share;
        SwapColorArray[49] = CLR_DARKGREEN;
        Graph(4, CLR_DARKGREEN);
        EXPECT_EQ(ColumnTop(hwndFrame, 299, 6, CLR_DARKGREEN), c.graphTop);
        for (int y = 0; y < 5; ++y) EXPECT_EQ(ColorAt(hwndFrame, 299, y), CLR_BLACK) << y << ": below the outline";
        EXPECT_EQ(ColorAt(hwndFrame, 299, 56), CLR_BLACK);

        for (int k = 0; k < 6; ++k) HistorySamples(k)[49] = 0.0f;
        HistorySamples(4)[49] = c.share;
        DrawMountains();
        // Mountain 4 starts at x 191, so this is its column 16, one of the two peak columns. The
        // peak is 1 + 20 * share: 11 for 0.5 and 21 for a full share.
        EXPECT_EQ(ColumnTop(hwndFrame, 191 + 15, 1, CLR_DARKGREEN), c.peak);
        EXPECT_EQ(ColorAt(hwndFrame, 191 + 15, 0), CLR_BLACK);
    }
}

TEST_F(Graphs, AnUnavailableDriveDrawsNoBarInAnyColour) {
    sys->SetDriveCount(1);
    sys->SetDrive('D', 0, 0, 0);
    Bar(6);
    for (int x = 75; x <= 165; ++x)
        for (int y = 6; y <= 17; ++y) ASSERT_EQ(ColorAt(hwndFrame, x, y), CLR_BLACK) << x << "," << y;
    // StatsBar is called directly here, because Bar releases its presentation space before the
    // colour could be queried.
    HPS hps = WinGetPS(hwndFrame);
    CHAR szBuffer[128];
    StatsBar(hps, 6, szBuffer);
    // What the run leaves set is white (the text), not a state colour.
    EXPECT_EQ(GpiQueryColor(hps), CLR_WHITE);
    WinReleasePS(hps);
}

// ---- mountains ----------------------------------------------------------------------

TEST_F(Graphs, MountainColumnsOfFullHeight) {
    // Column g rises to 1 + 20 * g / 15, truncated: column 2 gives 3.67 and so 3, column 15 gives
    // 21. Column 16 repeats the peak, and from 17 on 30 - g takes the place of g, so column 17
    // gives 18. That is why 19 appears on the rising side only.
    const int tops[29] = {2,  3,  5,  6,  7,  9,  10, 11, 13, 14, 15, 17, 18, 19, 21,
                          21, 18, 17, 15, 14, 13, 11, 10, 9,  7,  6,  5,  3,  2};
    for (int k = 0; k < 6; ++k) {
        HistorySamples(k)[49] = 1.0f;
        // Alternating colours reveal a column that reads the entry next to its own.
        for (int e = 0; e < 50; ++e) HistoryColors(k)[e] = (e % 2) ? CLR_RED : CLR_YELLOW;
    }
    DrawMountains();
    for (int k = 0; k < 6; ++k) {
        for (int g = 1; g <= 29; ++g) {
            // Six mountains of 29 columns stand side by side without a gap, from x 75 to 248. The
            // two checks after the loops confirm that the neighbouring columns stay black.
            const int x = 74 + 29 * k + g;
            const LONG color = (g + 18) % 2 ? CLR_RED : CLR_YELLOW;  // colour entry g + 18
            EXPECT_EQ(ColumnTop(hwndFrame, x, 1, color), tops[g - 1]) << "mountain " << k << " column " << g;
            EXPECT_EQ(ColorAt(hwndFrame, x, tops[g - 1] + 1), CLR_BLACK);
        }
    }
    EXPECT_EQ(ColorAt(hwndFrame, 74, 1), CLR_BLACK);
    EXPECT_EQ(ColorAt(hwndFrame, 249, 1), CLR_BLACK);
}

// A share of 0 still draws row 1, so a flat mountain can be told from a missing one.
TEST_F(Graphs, FlatMountainsAreOnePixelHigh) {
    for (int k = 0; k < 6; ++k) HistorySamples(k)[49] = 0.0f;
    DrawMountains();
    for (int x = 75; x <= 248; ++x) {
        EXPECT_EQ(ColorAt(hwndFrame, x, 1), CLR_DARKGREEN) << x;
        EXPECT_EQ(ColorAt(hwndFrame, x, 2), CLR_BLACK) << x;
    }
}

TEST_F(Graphs, MountainsOfHalfHeightAndAGapForDriveC) {
    AmtResGraphArray[49] = 0.5f;
    // NaN marks drive C as having no figure. Its mountain, the sixth, would cover x 220 to 248,
    // and nothing may be drawn there.
    DriveCGraphArray[49] = std::nanf("");
    DrawMountains();
    EXPECT_EQ(ColumnTop(hwndFrame, 75 + 14, 1, CLR_DARKGREEN), 11);  // column 15: 1 + 10
    EXPECT_EQ(ColumnTop(hwndFrame, 75, 1, CLR_DARKGREEN), 1);        // column 1: 1.67
    for (int x = 220; x <= 248; ++x) EXPECT_EQ(ColorAt(hwndFrame, x, 1), CLR_BLACK) << x;
}

// Truncation goes toward zero, so -14.9 becomes -14 and not -15. NaN gives 0, and huge or infinite
// values stop at 1048576 either way. The limit matters because converting a double that does not
// fit an int is undefined in C++.
TEST(CoordOf, TruncatesAndStaysInRange) {
    EXPECT_EQ(CoordOf(116.04), 116);
    EXPECT_EQ(CoordOf(-14.9), -14);
    EXPECT_EQ(CoordOf(std::nan("")), 0);
    EXPECT_EQ(CoordOf(1e300), 1 << 20);
    EXPECT_EQ(CoordOf(-INFINITY), -(1 << 20));
}

}  // namespace
