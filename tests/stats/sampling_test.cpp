// What is measured: memory figures and fractions from fixture /proc files,
// the two swap methods, the baselines, and the drive query.
#include <unistd.h>

#include <cmath>
#include <memory>

#include "state/state.h"
#include "stats/stats.h"
#include "tests/stats/stats_fixture.h"

namespace {

using statstest::FixtureSystem;

class Sampling : public ::testing::Test {
protected:
    // ResetState comes first so that no figure or baseline from an earlier test survives. The swap
    // path is one the fixture answers for; tests of a failed query put another path in its place.
    void SetUp() override {
        ResetState();
        sys = std::make_unique<FixtureSystem>();
        CopyField(SWAPFILE, sizeof SWAPFILE, "C:\\OS2\\SYSTEM\\SWAPPER.DAT");
    }
    void TearDown() override { sys.reset(); }
    // The divisor the machine's page gives: 1000 for 4096 bytes.
    static double Divisor() { return static_cast<double>(sysconf(_SC_PAGESIZE)) / 4.096; }
    std::unique_ptr<FixtureSystem> sys;
};

TEST_F(Sampling, PageSizeAndTotalMemoryInKb) {
    if (sysconf(_SC_PAGESIZE) != 4096) GTEST_SKIP() << "the examples are for 4096-byte pages";
    sys->SetMemInfo(16384, 8192);  // 16,777,216 bytes
    MemoryAndSwapSample();
    EXPECT_FLOAT_EQ(PageSize, 1000.0f);
    EXPECT_FLOAT_EQ(AmountTotal, 16777.216f);
    // Resident is the total less what is available: 8192 KiB are 8,388,608 bytes, or 8388.608 Kb
    // of 1000 bytes.
    EXPECT_FLOAT_EQ(AmountRes, 8388.608f);
}

TEST_F(Sampling, FreeIsTwoThirdsOfWhatIsNotResidentAndSharesAreOfTheTotal) {
    if (sysconf(_SC_PAGESIZE) != 4096) GTEST_SKIP() << "the examples are for 4096-byte pages";
    // /proc counts whole KiB, so total 16,000 Kb with 4,000 resident cannot be
    // given; four times as much can: 64,000 Kb total, 16,000 Kb resident.
    sys->SetMemInfo(62500, 46875);
    MemoryAndSwapSample();
    EXPECT_FLOAT_EQ(AmountTotal, 64000.0f);
    EXPECT_FLOAT_EQ(AmountRes, 16000.0f);
    // Available is 46875 KiB, or 48,000 Kb. The factor is 0.66 and not an exact two thirds: 0.66 *
    // 48,000 = 31,680, which is 0.495 of 64,000.
    EXPECT_FLOAT_EQ(AmountFree, 31680.0f);
    EXPECT_FLOAT_EQ(AmountResGraphSize, 0.25f);
    EXPECT_FLOAT_EQ(AmountFreeGraphSize, 0.495f);
}

TEST_F(Sampling, AvailableAndAllocatableAreSharesOfTheCreationBaselineCappedAtOne) {
    struct Case {
        unsigned long long availKb, swapFreeKb;
        float expected;
    } cases[] = {
        {4000, 0, 1.0f}, {4000, 4000, 1.0f},  // at and above the baseline
        {2000, 0, 0.5f}, {1000, 0, 0.25f},   {0, 0, 0.0f},
    };
    // These figures must be in place before CreationBaseline, which reads them as the 100 % mark
    // for the samples below.
    sys->SetMemInfo(16000, 4000);
    CreationBaseline();
    // The two baselines count in different units: 4000 KiB is 4096 Kb of 1000 bytes here, but
    // stays 4000 for the allocatable amount. Each share divides by its own baseline, so the units
    // cancel out.
    EXPECT_FLOAT_EQ(StartingAmountAvail, static_cast<float>(4000 * 1024 / Divisor()));
    // No shared memory directory: what can be allocated is what is available.
    EXPECT_FLOAT_EQ(StartingAmountAlloc, 4000.0f);
    for (const Case& c : cases) {
        // Free swap counts as available: 4000 + 4000 against a baseline of 4000 would be 2 and is
        // capped at 1.
        sys->SetMemInfo(16000, c.availKb, 8000, c.swapFreeKb);
        MemoryAndSwapSample();
        EXPECT_FLOAT_EQ(AmountAvailGraphSize, c.expected) << c.availKb << " + " << c.swapFreeKb;
        EXPECT_FLOAT_EQ(AmountAllocGraphSize, c.expected) << c.availKb << " + " << c.swapFreeKb;
        EXPECT_FLOAT_EQ(AmountAlloc, static_cast<float>(c.availKb + c.swapFreeKb));
    }
}

TEST_F(Sampling, ADivisionByZeroInACappedShareGivesOne) {
    // Zero divided by zero would be NaN, which elsewhere marks a figure that could not be read.
    // These zeros were read, so the shares must be real numbers.
    sys->SetMemInfo(0, 0);  // no total, no baseline
    CreationBaseline();
    MemoryAndSwapSample();
    EXPECT_EQ(AmountTotal, 0.0f);
    EXPECT_EQ(AmountResGraphSize, 1.0f);
    EXPECT_EQ(AmountFreeGraphSize, 1.0f);
    EXPECT_EQ(AmountAvailGraphSize, 1.0f);
    EXPECT_EQ(AmountAllocGraphSize, 1.0f);
    EXPECT_EQ(SwapGraphSize, 1.0f);  // total memory method, swap 0 of total 0
}

TEST_F(Sampling, TotalMemoryMethodIsTheSwapFileAsAShareOfMemoryCappedAtOne) {
    if (sysconf(_SC_PAGESIZE) != 4096) GTEST_SKIP() << "the examples are for 4096-byte pages";
    struct Case {
        unsigned long long swapKb;
        float expected;
    } cases[] = {{20480, 1.0f} /* 1.28 */, {8000, 0.5f}, {16000, 1.0f}, {0, 0.0f}};
    SwapFileCalcType = 1;
    for (const Case& c : cases) {
        // Swap in use is total less free, so the 100 added to both sides cancels and shows that
        // the free part is subtracted. The size in KiB is divided by the total in Kb as it stands:
        // 8000 / 16,000 = 0.5.
        sys->SetMemInfo(15625, 10000, c.swapKb + 100, 100);  // 16,000 Kb of memory
        MemoryAndSwapSample();
        EXPECT_FLOAT_EQ(ulSwapSize, static_cast<float>(c.swapKb));
        EXPECT_FLOAT_EQ(AmountTotal, 16000.0f);
        EXPECT_FLOAT_EQ(SwapGraphSize, c.expected) << c.swapKb;
    }
}

// The share is (now - start) / now: 10240 to 20480 gives 10240 / 20480 = 0.5, and 20480 to 10240
// gives -1. There is no lower cap. An unchanged size gives 0.01 instead of 0, and a present size
// of 0 counts as 1, so 10240 to 0 gives (1 - 10240) / 1.
TEST_F(Sampling, StartingSwapSizeMethodIsTheGrowthSinceTheWindowWasShown) {
    struct Case {
        unsigned long long startKb, nowKb;
        float expected;
    } cases[] = {
        {10240, 10240, 0.01f},  // unchanged
        {10240, 20480, 0.5f},   // doubled
        {20480, 10240, -1.0f},  // halved: the negative share stands
        {0, 10240, 1.0f},       // grown from nothing
        {0, 0, 0.01f},          // no swap at all: nothing changed
        {10240, 0, -10239.0f},  // gone: taken as 1 Kb, no infinite share
    };
    SwapFileCalcType = 0;
    for (const Case& c : cases) {
        sys->SetMemInfo(16000, 8000, c.startKb, 0);
        // The baseline has to be taken between the two sets of figures; after the second one there
        // would be no growth to measure.
        ShowBaseline();
        EXPECT_FLOAT_EQ(StartingSwapSize, static_cast<float>(c.startKb));
        sys->SetMemInfo(16000, 8000, c.nowKb, 0);
        MemoryAndSwapSample();
        EXPECT_FLOAT_EQ(SwapGraphSize, c.expected) << c.startKb << " -> " << c.nowKb;
        EXPECT_TRUE(std::isfinite(SwapGraphSize));
    }
}

// A figure that cannot be read is unavailable (NaN, which the lines, bars and
// histories show grey, empty and as a gap), never an old or made-up number.
TEST_F(Sampling, ASwapFileThatCannotBeQueriedIsUnavailableNotTheLastSizeRead) {
    sys->SetMemInfo(16000, 8000, 4096, 0);
    CopyField(SWAPFILE, sizeof SWAPFILE, "C:\\NO\\SUCH\\SWAPPER.DAT");
    MemoryAndSwapSample();
    EXPECT_TRUE(std::isnan(ulSwapSize));
    EXPECT_TRUE(std::isnan(SwapGraphSize));
    // Grey comes from the figure being unavailable; the share alone would fail each threshold and
    // end up green.
    EXPECT_EQ(FigureColor(4, FigureOf(4)), kUnavailableColor);

    CopyField(SWAPFILE, sizeof SWAPFILE, "C:\\OS2\\SYSTEM\\SWAPPER.DAT");
    MemoryAndSwapSample();
    EXPECT_EQ(ulSwapSize, 4096.0f);
    EXPECT_TRUE(FigureOf(4).available);
    CopyField(SWAPFILE, sizeof SWAPFILE, "C:\\NO\\SUCH\\SWAPPER.DAT");
    MemoryAndSwapSample();
    EXPECT_TRUE(std::isnan(ulSwapSize));
    // The path still cannot be queried, so the baseline falls back on the 4096 of the last good
    // sample. A NaN baseline would make later growth shares NaN too, even once the file can be
    // read again.
    ShowBaseline();
    EXPECT_EQ(StartingSwapSize, 4096.0f) << "the baseline keeps the last size read";
}

TEST_F(Sampling, AGarbledMeminfoMakesItsFiguresUnavailableNotZeroInGreen) {
    // Only the total is unreadable. Taken as 0 it would give a free share of 1 by the rule for
    // division by zero, and so a green line. The other fields must still count: swap in use is 10
    // - 4 = 6.
    sys->WriteMemInfo("MemTotal: lots kB\nMemAvailable: 12 kB\nSwapTotal: 10 kB\nSwapFree: 4 kB\n");
    CreationBaseline();
    MemoryAndSwapSample();
    for (SHORT mode : {0, 1}) {  // resident and free need the total
        SCOPED_TRACE(mode);
        const Figure f = FigureOf(mode);
        EXPECT_FALSE(f.available);
        EXPECT_EQ(FigureColor(mode, f), kUnavailableColor);
    }
    EXPECT_TRUE(std::isnan(AmountResGraphSize));
    EXPECT_TRUE(FigureOf(2).available) << "available memory is told";
    EXPECT_TRUE(FigureOf(4).available) << "so is the swap in use";
    EXPECT_EQ(ulSwapSize, 6.0f);
}

TEST_F(Sampling, ExtremeFiguresGiveFiniteValuesOnly) {
    const unsigned long long huge = 1ull << 50;  // KiB: 2^60 bytes
    struct Case {
        // The rows include swap that appears from nothing and more memory available than there is
        // in total, which makes the resident amount negative.
        unsigned long long total, avail, swapTotal, swapFree;
    } cases[] = {{0, 0, 0, 0}, {huge, huge, huge, huge}, {huge, 0, huge, 0}, {1, huge, 0, 0}, {huge, 1, 1, 0}};
    for (BOOL method : {0, 1}) {
        SwapFileCalcType = method;
        for (const Case& c : cases) {
            // The baselines are taken without swap and the sample with it, so the second row has
            // twice its baseline available and needs the cap.
            sys->SetMemInfo(c.total, c.avail, 0, 0);
            CreationBaseline();
            ShowBaseline();
            sys->SetMemInfo(c.total, c.avail, c.swapTotal, c.swapFree);
            MemoryAndSwapSample();
            for (float v :
                 {AmountTotal, AmountRes, AmountFree, AmountAvail, AmountAlloc, ulSwapSize, AmountResGraphSize,
                  AmountFreeGraphSize, AmountAvailGraphSize, AmountAllocGraphSize, SwapGraphSize})
                EXPECT_TRUE(std::isfinite(v))
                    << c.total << " " << c.avail << " " << c.swapTotal << " method " << method;
            // Only the upper end is checked, because a negative resident amount gives a negative
            // share.
            EXPECT_LE(AmountResGraphSize, 1.0f);
            EXPECT_LE(AmountAvailGraphSize, 1.0f);
        }
    }
}

// ---- drives ---------------------------------------------------------------------------

TEST_F(Sampling, ComputeFreeGivesFreeKbAndThePercentageOfFreeUnits) {
    // The free Kb are units times unit size over 1000: 109 * 4096 = 446,464 bytes, or 446.464 Kb.
    // In the last row the unit counts alone exceed 32 bits.
    struct Case {
        unsigned long frsize;
        unsigned long long blocks, bavail;
        float kb, percent;
    } cases[] = {
        {2048, 100000, 50000, 102400.0f, 50.0f},  // 512-byte sectors, 4 a unit
        {4096, 1000, 109, 446.464f, 10.9f},
        {4096, 1000, 0, 0.0f, 0.0f},
        {4096, 1ull << 40, 1ull << 39, 2251799813685.248f, 50.0f},  // 4 PiB, no overflow
    };
    for (const Case& c : cases) {
        sys->SetDrive('C', c.frsize, c.blocks, c.bavail);
        // The first argument is the drive number with A as 1, so C is 3; the second is the slot in
        // DriveAvail. The percentage is returned, while the Kb are left in the slot.
        EXPECT_FLOAT_EQ(ComputeFree(3, 0), c.percent) << c.blocks;
        EXPECT_FLOAT_EQ(DriveAvail[0], c.kb) << c.blocks;
    }
}

TEST_F(Sampling, ComputeFreeWritesOnlyItsOwnDrive) {
    sys->SetDriveCount(9);  // C to L
    sys->SetDrive('L', 512, 1000, 250);
    // A marker in each slot shows a write to a wrong one. Drive L has 250 * 512 = 128,000 bytes
    // free, so only slot 9 may change, to 128.
    for (float& d : DriveAvail) d = 7.0f;
    EXPECT_FLOAT_EQ(ComputeFree(12, 9), 25.0f);
    EXPECT_FLOAT_EQ(DriveAvail[9], 128.0f);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(DriveAvail[i], 7.0f) << i;
}

TEST_F(Sampling, ADriveThatCannotBeQueriedHasNoFigure) {
    sys->SetDriveCount(1);        // C and D; E has no filesystem
    sys->SetDrive('D', 0, 0, 0);  // D does not answer
    for (float& d : DriveAvail) d = 7.0f;
    // A failed query reports itself through the return value and clears its own slot, so the 0
    // there must not be read as a full drive.
    EXPECT_EQ(ComputeFree(4, 1), kNoDriveFigure);
    EXPECT_EQ(DriveAvail[1], 0.0f) << "no stale figure";
    EXPECT_EQ(ComputeFree(5, 2), kNoDriveFigure);
    EXPECT_EQ(DriveAvail[2], 0.0f);
    EXPECT_EQ(DriveAvail[0], 7.0f);
    EXPECT_EQ(DriveLevelOf(ComputeFree(4, 1)), kNoDriveLevel);
    // And it comes back when it answers again.
    sys->SetDrive('D', 4096, 1000, 500);
    EXPECT_FLOAT_EQ(ComputeFree(4, 1), 50.0f);
}

// Rounding would lift 10.9 to 11 and turn a red drive yellow. The missing figure and NaN have to
// be sorted out before the conversion, and 1e30 is held to 100, because converting a float that
// does not fit the integer type is undefined.
TEST(DriveLevel, TruncatesTowardZero) {
    struct Case {
        float percent;
        SHORT level;
    } cases[] = {{10.9f, 10},
                 {25.9f, 25},
                 {26.0f, 26},
                 {37.6f, 37},
                 {0.0f, 0},
                 {0.99f, 0},
                 {100.0f, 100},
                 {kNoDriveFigure, kNoDriveLevel},
                 {std::nanf(""), kNoDriveLevel},
                 {1e30f, 100}};
    for (const Case& c : cases) EXPECT_EQ(DriveLevelOf(c.percent), c.level) << c.percent;
}

}  // namespace
