// The statistics run on its own thread: its gates and counters, the cycle of
// the lines, the rotation of forms, the cleared panel and what it draws.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resources/vndrl_11.h"
#include "state/state.h"
#include "stats/stats.h"
#include "tests/stats/stats_fixture.h"

namespace {

using statstest::ColorAt;
using statstest::FixtureSystem;

// What one run showed: the form and the quantity, read from its texts.
struct Shown {
    char form = '?';   // 'n' numeric line, 'b' bar, 'm' mountains (no line, no bar)
    std::string what;  // the line's label or the bar's text without its number
};

// Gives each test a fresh FixtureSystem on top of the frame that StatsTest opens. The base SetUp
// comes first because it resets the program's state, and the values that follow must outlive that
// reset.
class StatsRun : public statstest::StatsTest {
protected:
    void SetUp() override {
        StatsTest::SetUp();
        sys = std::make_unique<FixtureSystem>();
        // Holds the planet still; the test of the random planet switches it on for itself.
        RandomPlanet = 0;
    }
    void TearDown() override {
        sys.reset();
        StatsTest::TearDown();
    }
    // Does one run and tells its form from where the text landed: a text at (74, 5) is the numeric
    // line, one at (164, 5) the bar's text. Old texts are cleared first, or an earlier run's line
    // would be taken for this one.
    Shown RunAndRead() {
        pmtest::ClearTexts();
        Run();
        Shown s;
        const auto line = TextsAt(74, 5);
        const auto bar = TextsAt(164, 5);
        if (!line.empty()) {
            s.form = 'n';
            // Skips the three characters of " Kb" and the blank after them, so what stays is the
            // label. Trailing padding is trimmed below so that labels compare as plain words.
            s.what = line[0].text.substr(line[0].text.find(" Kb") + 4);
            while (!s.what.empty() && s.what.back() == ' ') s.what.pop_back();
        } else if (!bar.empty()) {
            s.form = 'b';
            // Skips the percent sign and the one character after it.
            s.what = bar[0].text.substr(bar[0].text.find('%') + 2);
            while (!s.what.empty() && s.what.back() == ' ') s.what.pop_back();
        } else {
            s.form = 'm';
        }
        return s;
    }
    std::unique_ptr<FixtureSystem> sys;
};

// The order inside a run matters: sample, history step, drawing. With 16384 KiB in total and 4096
// available, the resident share is 12288 / 16384 = 0.75. If the step came before the sample, slot
// 49 would still hold the old zero.
TEST_F(StatsRun, TheFirstRunSamplesThenStepsWithTheFreshSampleThenShowsLineZero) {
    sys->SetMemInfo(16384, 4096);
    ASSERT_EQ(AmountTotal, 0.0f);
    const Shown s = RunAndRead();
    EXPECT_GT(AmountTotal, 0.0f);
    EXPECT_FLOAT_EQ(AmountResGraphSize, 0.75f);
    EXPECT_FLOAT_EQ(AmtResGraphArray[49], 0.75f) << "the history took the fresh sample";
    EXPECT_FLOAT_EQ(AmtResGraphArray[48], 0.0f);
    EXPECT_EQ(s.form, 'n');
    EXPECT_EQ(s.what, "resident");
    EXPECT_EQ(DisplayMode, 1);
    EXPECT_TRUE(StatsThreadCompleted.Acquire());
}

// The total is 1000 * run, so a sample is bound to change the figure. Run 5 reads 5000; the totals
// of runs 6 to 8 go unseen, and run 9 reads 9000.
TEST_F(StatsRun, ASampleEveryFourthRun) {
    // The memory changes before every run; the figure follows only when sampled.
    std::vector<int> sampledAt;
    float last = AmountTotal;
    for (int run = 1; run <= 13; ++run) {
        sys->SetMemInfo(1000 * run, 500);
        Run();
        if (AmountTotal != last) sampledAt.push_back(run);
        last = AmountTotal;
    }
    EXPECT_EQ(sampledAt, (std::vector<int>{1, 5, 9, 13}));
}

// The markers all differ, so slot 0 changes at a step: 100 becomes 101 on run 1, 102 on run 62 and
// 103 on run 123. The gap between steps is 61 runs.
TEST_F(StatsRun, AHistoryStepOnTheFirstRunAndEvery61stRun) {
    for (int i = 0; i < 50; ++i) AmtResGraphArray[i] = 100.0f + i;  // markers that move left at a step
    std::vector<int> steppedAt;
    float oldest = AmtResGraphArray[0];
    for (int run = 1; run <= 123; ++run) {
        Run();
        if (AmtResGraphArray[0] != oldest) steppedAt.push_back(run);
        oldest = AmtResGraphArray[0];
    }
    EXPECT_EQ(steppedAt, (std::vector<int>{1, 62, 123}));
}

// A cycle has five memory lines and one line for each drive from C on. Drives count from A = 1, so
// last drive 3 gives 5 + 1 = 6 lines and last drive 12 (L) gives 5 + 10 = 15.
TEST_F(StatsRun, DisplayModeCyclesThroughTheMemoryLinesAndTheDrives) {
    struct Case {
        SHORT highDrive;
        int further;
        std::vector<std::string> cycle;
    } cases[] = {
        {3, 0, {"resident", "free", "avail.", "to alloc.", "swap file", "Avail on C"}},
        {12,
         9,
         {"resident", "free", "avail.", "to alloc.", "swap file", "Avail on C", "Avail on D", "Avail on E",
          "Avail on F", "Avail on G", "Avail on H", "Avail on I", "Avail on J", "Avail on K", "Avail on L"}},
    };
    for (const Case& c : cases) {
        HighDriveLetter = c.highDrive;
        DisplayMode = 0;
        sys->SetDriveCount(c.further);
        std::vector<std::string> seen;
        // Two runs more than the cycle is long, to see it wrap round to its first two lines.
        for (std::size_t i = 0; i < c.cycle.size() + 2; ++i) seen.push_back(RunAndRead().what);
        std::vector<std::string> expected = c.cycle;
        expected.push_back(c.cycle[0]);
        expected.push_back(c.cycle[1]);
        EXPECT_EQ(seen, expected) << "last drive " << c.highDrive;
    }
}

// The form flips on each run and six is even, so a line meets the same form in every cycle: runs
// 0, 6, 12 and 18 all draw resident as a bar. 24 runs make four cycles, hence four letters per
// quantity.
TEST_F(StatsRun, RotationWithSixLinesKeepsEachQuantityInOneForm) {
    StatsRandom = 1;
    StatsType = IDM_NUMERICAL;
    std::map<std::string, std::string> forms;
    for (int run = 0; run < 24; ++run) {
        const Shown s = RunAndRead();
        forms[s.what] += s.form;
    }
    ASSERT_EQ(forms.size(), 6u);
    // The first run turns the numeric line into the bar.
    EXPECT_EQ(forms["res."], "bbbb");
    EXPECT_EQ(forms["free"], "nnnn");
    // The drive's line falls on odd runs, which are numeric, so its bar name must not turn up.
    EXPECT_EQ(forms.count("Drv. C"), 0u);
    EXPECT_EQ(forms["Avail on C"], "nnnn");
    EXPECT_EQ(forms["swap"], "bbbb");
}

// Last drive D makes seven lines. Seven is odd, so a line that was a bar in one cycle is numeric
// in the next: run 0 draws resident as a bar, run 7 as a number.
TEST_F(StatsRun, RotationWithSevenLinesAlternatesTheFormOfAQuantity) {
    StatsRandom = 1;
    StatsType = IDM_NUMERICAL;
    HighDriveLetter = 4;
    sys->SetDriveCount(1);
    std::vector<Shown> shown;
    for (int run = 0; run < 28; ++run) shown.push_back(RunAndRead());
    for (int q = 0; q < 7; ++q) {
        for (int cycle = 1; cycle < 4; ++cycle) {
            // The same line one cycle apart: for q = 2 and cycle = 1 these are runs 2 and 9.
            const Shown& a = shown[q + 7 * (cycle - 1)];
            const Shown& b = shown[q + 7 * cycle];
            EXPECT_NE(a.form, b.form) << "line " << q << " cycle " << cycle;
        }
    }
    // A quantity keeps its name across forms: resident is "res." as a bar.
    EXPECT_EQ(shown[0].what, "res.");
    EXPECT_EQ(shown[7].what, "resident");
}

TEST_F(StatsRun, RotationChosenOnTheNumericFormStartsNumeric) {
    // The command turned the line into the bar; the run's rotation turns it back.
    StatsRandom = 1;
    StatsType = IDM_GRAPHICAL;
    EXPECT_EQ(RunAndRead().form, 'n');
    // The rotation writes the new form back to StatsType before it draws, so the form last reached
    // stays once StatsRandom is off.
    EXPECT_EQ(StatsType, IDM_NUMERICAL);
    EXPECT_EQ(RunAndRead().form, 'b');
    StatsRandom = 0;
    EXPECT_EQ(RunAndRead().form, 'b');
    EXPECT_EQ(RunAndRead().form, 'b');
}

// 'm' from RunAndRead just means that neither text was found, so the pixels have to prove the
// mountains. The white paint shows an uncleared panel at x = 74, and black anywhere from 75 to 248
// would mean a gap in the mountains.
TEST_F(StatsRun, AnyOtherTypeDrawsTheMountains) {
    for (SHORT type : {IDM_MOUNTAINOUS, IDM_ROTATE, 0}) {  // the mountains' own item, any other
        StatsType = type;
        Paint(CLR_WHITE);
        const Shown s = RunAndRead();
        EXPECT_EQ(s.form, 'm') << type;
        for (int x = 75; x <= 248; ++x) EXPECT_NE(ColorAt(hwndFrame, x, 1), CLR_BLACK) << type << " " << x;
        EXPECT_EQ(ColorAt(hwndFrame, 74, 1), CLR_BLACK) << "cleared, and no mountain there";
    }
}

// Pink marks what the run left alone. Columns 74 to cx - 1 and rows 1 to 64 are cleared; column cx
// and row 65 are not.
TEST_F(StatsRun, ThePanelIsClearedFrom74By1ToTheClientsFarCorner) {
    StatsType = IDM_MOUNTAINOUS;
    for (LONG cx : {258, 307}) {
        cxClient = cx;
        Paint(CLR_PINK);
        Run();
        EXPECT_NE(ColorAt(hwndFrame, 74, 1), CLR_PINK);
        EXPECT_EQ(ColorAt(hwndFrame, 73, 1), CLR_PINK);
        EXPECT_EQ(ColorAt(hwndFrame, 100, 0), CLR_PINK);
        EXPECT_EQ(ColorAt(hwndFrame, cx - 1, 64), CLR_BLACK) << cx;
        EXPECT_EQ(ColorAt(hwndFrame, cx - 1, 1), CLR_BLACK) << cx;
        EXPECT_EQ(ColorAt(hwndFrame, cx, 30), CLR_PINK) << cx;
        EXPECT_EQ(ColorAt(hwndFrame, 200, 65), CLR_PINK) << cx;
    }
}

TEST_F(StatsRun, TheTimeAndDateAreDrawnInWhiteOnEveryRun) {
    for (SHORT type : {IDM_NUMERICAL, IDM_GRAPHICAL, IDM_MOUNTAINOUS}) {
        StatsType = type;
        pmtest::ClearTexts();
        Run();
        // The divisions are whole-number ones: 64 / 5 is 12, so the date stands at 24 and not at
        // 25.
        const auto date = TextsAt(75, 24), time = TextsAt(75, 48);  // 2 * (64 / 5), 3 * (64 / 4)
        ASSERT_EQ(date.size(), 1u) << type;
        ASSERT_EQ(time.size(), 1u) << type;
        EXPECT_EQ(date[0].color, CLR_WHITE);
        EXPECT_EQ(time[0].color, CLR_WHITE);
        EXPECT_EQ(date[0].window, hwndFrame);
    }
}

// DisplayMode starts at 0 and moves by one per run, so `mode` names the line being drawn; mode 6
// is drive D, which has no graph. At the two probed points the graph leaves white, while a panel
// without it stays black.
TEST_F(StatsRun, BothShowsTheHistoryGraphForTheFirstSixLinesOnly) {
    StatsBoth = 1;
    cxClient = 307;
    HighDriveLetter = 4;
    sys->SetDriveCount(1);
    for (SHORT mode = 0; mode <= 6; ++mode) {
        Paint(CLR_PINK);
        Run();
        EXPECT_EQ(ColorAt(hwndFrame, 249, 5), mode <= 5 ? CLR_WHITE : CLR_BLACK) << mode;
        EXPECT_EQ(ColorAt(hwndFrame, 300, 57), mode <= 5 ? CLR_WHITE : CLR_BLACK) << mode;
    }
    // The graph's newest bar is in the colour of its line.
    AmountFreeGraphSize = 0.1f;
    // A sample would overwrite the 0.1 just set by hand.
    InfoLoop = 0;  // no fresh sample this run
    DisplayMode = 1;
    Run();
    EXPECT_EQ(AmtFreeColorArray[49], CLR_RED);
    EXPECT_EQ(ColorAt(hwndFrame, 299, 6), CLR_RED);
}

// Counting from Planetloop = 0, 61 runs leave the planet alone and the next one changes it. This
// differs from the history, which steps on the first run already.
TEST_F(StatsRun, TheRandomPlanetIsAskedOnEveryRun) {
    RandomPlanet = 1;
    Planetloop = 0;
    CurPlanet = 207;
    RunTimes(61);
    EXPECT_EQ(CurPlanet, 207);
    Run();
    EXPECT_NE(CurPlanet, 207) << "the 62nd run changes the planet";
}

TEST_F(StatsRun, ModeCommandsLeaveTheCycleWhereItWas) {
    RunTimes(3);
    EXPECT_EQ(DisplayMode, 3);
    StatsType = IDM_GRAPHICAL;  // as a command would
    EXPECT_EQ(RunAndRead().what.substr(0, 5), "alloc") << "line 3 as a bar";
}

}  // namespace
