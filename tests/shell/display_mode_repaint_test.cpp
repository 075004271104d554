// Leaving a display mode leaves nothing of it on the screen: the narrower
// frame of the other modes paints its client afresh, on a scaled display too.
#include <tuple>

#include "platform/driver/driver.h"
#include "platform/driver/headless/headless.h"
#include "resources/vndrl_11.h"
#include "state/state.h"
#include "tests/shell/program_fixture.h"

using namespace progtest;

namespace {

class DisplayModeRepaint : public ProgramTest, public ::testing::WithParamInterface<std::tuple<USHORT, int>> {};

// Surface pixels that are not black in the frame's columns [x0, x1) and rows
// [y0, y1) of program pixels: every one of their k x k display pixels.
int Lit(HWND frame, int x0, int x1, int y0, int y1) {
    pm::Surface* s = pm::model::SurfaceOf(frame);
    if (!s) return -1;
    std::lock_guard lock(s->Mutex());
    const int k = s->Scale();
    int lit = 0;
    for (int y = y0 * k; y < y1 * k; ++y)
        for (int x = x0 * k; x < x1 * k; ++x) lit += s->GetLocked(x, y) != pm::MakeRgb(0, 0, 0);
    return lit;
}

TEST_P(DisplayModeRepaint, NothingOfBothStaysAtTheRightEdge) {
    pmtest::SetScale(std::get<1>(GetParam()));
    WriteStrings(Profile(), {{"StatsBoth", "1"}, {"StatsType", "6131"}, {"StatsOn", "1"}});
    int lit = -1, litBefore = -1;
    LONG width = 0;
    // The graph of "~Both" has been drawn a few times by then.
    At(3500, [&] {
        ASSERT_TRUE(WorkersIdle());
        litBefore = 0;
        for (int x = 1; x <= 306; ++x)
            for (int y = 1; y <= 64; ++y) litBefore += pmtest::Pixel(hwndFrame, x, y) != pm::MakeRgb(0, 0, 0);
        pmtest::Choose(hwndFrame, std::get<0>(GetParam()));
    });
    // Halfway to the next statistics run: only what the paint left.
    At(4000, [&] {
        ASSERT_TRUE(WorkersIdle());
        width = pmtest::Info(hwndFrame).cx;
        // The client's last column, which no run of the narrow modes draws,
        // all of its display pixels.
        lit = Lit(hwndFrame, 258, 259, 1, 65);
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
                         ::testing::Combine(::testing::Values(IDM_NUMERICAL, IDM_GRAPHICAL, IDM_ROTATE,
                                                              IDM_MOUNTAINOUS),
                                            ::testing::Values(1, 2)));

}  // namespace
