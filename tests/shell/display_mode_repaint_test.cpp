// Leaving a display mode leaves nothing of it on the screen: the narrower
// frame of the other modes paints its client afresh.
#include "resources/vndrl_11.h"
#include "state/state.h"
#include "tests/shell/program_fixture.h"

using namespace progtest;

namespace {

class DisplayModeRepaint : public ProgramTest, public ::testing::WithParamInterface<USHORT> {};

TEST_P(DisplayModeRepaint, NothingOfBothStaysAtTheRightEdge) {
    WriteStrings(Profile(), {{"StatsBoth", "1"}, {"StatsType", "6131"}, {"StatsOn", "1"}});
    int lit = -1, litBefore = -1;
    LONG width = 0;
    // The graph of "~Both" has been drawn a few times by then.
    At(3500, [&] {
        ASSERT_TRUE(WorkersIdle());
        litBefore = 0;
        for (int x = 1; x <= 306; ++x)
            for (int y = 1; y <= 64; ++y) litBefore += pmtest::Pixel(hwndFrame, x, y) != pm::MakeRgb(0, 0, 0);
        pmtest::Choose(hwndFrame, GetParam());
    });
    // Halfway to the next statistics run: only what the paint left.
    At(4000, [&] {
        ASSERT_TRUE(WorkersIdle());
        width = pmtest::Info(hwndFrame).cx;
        lit = 0;
        // The client's last column, which no run of the narrow modes draws.
        for (int y = 1; y <= 64; ++y) lit += pmtest::Pixel(hwndFrame, 258, y) != pm::MakeRgb(0, 0, 0);
    });
    // The times count from the main window, not from the start-up status
    // dialog before it, so that they fall between the same ticks.
    pmtest::OnPause([this](std::int64_t ms) {
        start_ += std::uint64_t(ms);
        pmtest::SetTimeLimit(start_ + 4200);
    });
    EXPECT_EQ(Run({}, 4200), 0);
    pmtest::OnPause(nullptr);
    EXPECT_GT(litBefore, 0) << "Both drew something";
    EXPECT_EQ(width, 260);
    EXPECT_EQ(lit, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayModeRepaint,
                         ::testing::Values(IDM_NUMERICAL, IDM_GRAPHICAL, IDM_ROTATE, IDM_MOUNTAINOUS));

}  // namespace
