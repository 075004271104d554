// A machine without fonts: nothing is drawn, nothing crashes, and layouts
// still get metrics of a plausible size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/pm/text.h"

namespace {

using namespace pm;
using namespace pm::text;

// Before the first text call, which is when fontconfig reads its configuration.
const bool kConfigured = setenv("FONTCONFIG_FILE", TEXT_FONTCONFIG_FILE, 1) == 0;

// The odd background (1, 2, 3) gives away any pixel written, in the text colour or in black. Both
// drawing modes are tried, since they may take different paths.
TEST(NoFonts, NothingResolvesAndNothingIsDrawn) {
    ASSERT_TRUE(kConfigured);
    for (const char* face : {"System Proportional", "Tms Rmn"}) {
        const ResolvedFace r = ResolveFace({10, face});
        EXPECT_EQ(r.file, "") << face;
        EXPECT_EQ(r.family, "") << face;
    }
    // Whether a face is serif is known from its name, even with no file found.
    EXPECT_TRUE(ResolveFace({10, "Tms Rmn"}).serif);
    for (bool antialias : {true, false}) {
        SetAntialiasing(antialias);
        Surface s(100, 40, MakeRgb(1, 2, 3));
        std::lock_guard lock(s.Mutex());
        // Eight bytes: six of "Hello " and two line-drawing characters.
        DrawTextLocked(s, {0, 0, 100, 40}, 5, 10, {}, "Hello \xCD\xDB", 8, MakeRgb(200, 0, 0));
        for (Rgb p : s.PixelsLocked()) ASSERT_EQ(p, MakeRgb(1, 2, 3));
    }
    SetAntialiasing(true);
}

TEST(NoFonts, MetricsArePlausibleAndGrowWithSize) {
    // Zeros here make the first comparison ask for a height above 0.
    Metrics prev{};
    for (int points : {8, 10, 12, 24}) {
        const Metrics m = GetMetrics({points, "Helv"});
        // 10 points are 13 pixels, so the height must lie from 13 to 26.
        const int px = PointsToPixels(points);
        EXPECT_EQ(m.height, m.ascent + m.descent);
        EXPECT_GE(m.height, px);
        EXPECT_LE(m.height, 2 * px);
        EXPECT_GT(m.averageCharWidth, 0);
        EXPECT_GE(m.maxCharWidth, m.averageCharWidth);
        EXPECT_GT(m.height, prev.height);
        prev = m;
    }
    const FontSpec f{10, "Helv"};
    EXPECT_GT(MeasureText(f, "Hello", 5), MeasureText(f, "Hi", 2));
    // The line feed is among the six bytes but adds no width.
    EXPECT_EQ(MeasureText(f, "He\nllo", 6), MeasureText(f, "Hello", 5));
}

}  // namespace
