// The application state: its initial values, and text fields that never
// take more than they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resources/vndrl_11.h"
#include "state/state.h"

namespace {

// Shared globals are moved off their starting values, ResetState is called, and each expectation
// then compares one of them with its start value. Settings such as InitialYPos and NumOfPointers
// are checked without being disturbed first. The later tests work on the text fields and on
// OldPlanet. These globals outlive a single test, so a test that changes one can influence the
// next unless it resets.
TEST(State, ResetPutsBackTheInitialValuesOfEverySetting) {
    // Disturb a setting of each kind, then start over.
    InitialXPos = -40;
    UnHideOnExit = 0;
    FontType = IDM_FONT_DEFAULT;
    AboutOn = 0;
    GameRunning = 1;
    VandrelThreadCompleted = 0;
    StatsThreadCompleted = 0;
    CurPlanet = 260;
    PlanetTimer = 259;
    StarType = IDM_STARS_TYPE3;
    StatsType = IDM_MOUNTAINOUS;
    InfoLoop = 0;
    BothStatsLoop = 0;
    HighDriveLetter = 12;
    SwapRedLevel = 6.0f;
    // SWAPFILE is a fixed array, so the text goes in through CopyField with the array's own size
    // as the limit.
    CopyField(SWAPFILE, sizeof SWAPFILE, "D:\\x\\SWAPPER.DAT");
    PageSize = 1000.0f;
    StartingSwapSize = 77.0f;
    AmtAvailGraphArray[49] = 0.5f;
    DriveCColorArray[0] = CLR_RED;
    Alarm1.hours = 7;
    AlarmMessage.Set("Wake up");
    AlarmType = 0;
    OffsetType = 0;

    ResetState();

    EXPECT_EQ(InitialXPos, 5);
    EXPECT_EQ(InitialYPos, 5);
    EXPECT_EQ(UnHideOnExit, 1);
    EXPECT_EQ(FontType, IDM_FONT_VANDREL);
    EXPECT_EQ(NumOfPointers, 6);
    EXPECT_EQ(AboutOn, 1);
    EXPECT_EQ(GameRunning, 0);
    EXPECT_EQ(VandrelThreadCompleted.Acquire(), 1);
    EXPECT_EQ(StatsThreadCompleted.Acquire(), 1);
    EXPECT_EQ(VandrelOn, 1);
    EXPECT_EQ(CurPlanet, 207);
    EXPECT_EQ(RandomPlanet, 1);
    EXPECT_EQ(RandomBorders, 1);
    EXPECT_EQ(Direction, 1);
    EXPECT_EQ(CurRotState, 1);
    EXPECT_EQ(PlanetTimer, 500);
    EXPECT_EQ(StarsActive, 0);
    EXPECT_EQ(StarType, IDM_STARS_TYPE1);
    EXPECT_EQ(StatsOn, 1);
    EXPECT_EQ(StatsType, IDM_NUMERICAL);
    EXPECT_EQ(StatsRandom, 0);
    EXPECT_EQ(StatsBoth, 0);
    EXPECT_EQ(InfoLoop, 3) << "the first run samples";
    EXPECT_EQ(BothStatsLoop, 60) << "the first run steps the histories";
    EXPECT_EQ(HighDriveLetter, 3);
    EXPECT_EQ(SwapFileCalcType, 1);
    EXPECT_EQ(SwapRedLevel.Get(), 0.5f);
    EXPECT_EQ(SwapYellowLevel.Get(), 0.33f);
    EXPECT_STREQ(SWAPFILE, "C");
    EXPECT_EQ(PageSize.Get(), 1.0f);
    EXPECT_EQ(StartingAmountAvail.Get(), 1.0f);
    EXPECT_EQ(StartingAmountAlloc.Get(), 1.0f);
    EXPECT_EQ(StartingSwapSize.Get(), 1.0f);
    EXPECT_EQ(AmtAvailGraphArray[49], 0.0f) << "the histories are 0 until the window is created";
    EXPECT_EQ(DriveCColorArray[0], 0);
    EXPECT_EQ(Alarm1.hours, 0);
    EXPECT_EQ(Alarm1.minutes, 0);
    EXPECT_EQ(std::string(AlarmMessage.Get().text), "Your Alarm has gone off!!!");
    EXPECT_EQ(AlarmType, 1);
    EXPECT_EQ(AmPm, 1);
    EXPECT_EQ(Offset, 0);
    EXPECT_EQ(OffsetType, 1);
    EXPECT_EQ(MinPlanetNum, 201);
    // Both ends of the range count: 252 - 201 + 1 = 52, the NumberofVandrel expected below. The
    // starting planet 207 lies inside it, and the 260 set above lies outside.
    EXPECT_EQ(MaxPlanetNum, 252);
    EXPECT_EQ(NumberofVandrel, 52);
    EXPECT_EQ(szAppName[0], '\0');
}

// These numbers do not fit a signed byte, and 260 would not fit an unsigned one either, where it
// would wrap to 4. The round trip fails if OldPlanet is ever narrowed to a byte.
TEST(State, OldPlanetHoldsEveryPlanetNumberTheAlarmBoxIncluded) {
    for (LONG n : {201L, 252L, 260L}) {
        OldPlanet = SHORT(n);
        EXPECT_EQ(LONG(SHORT(OldPlanet)), n);
    }
}

// The size counts the terminator: 29 leaves 28 characters, 10 leaves 9 and 1 leaves an empty
// string. A null source gives an empty string as well.
TEST(State, CopyFieldCutsToTheFieldAndAlwaysTerminates) {
    struct Case {
        const char* src;
        std::size_t size;
        const char* expect;
    } cases[] = {
        {"C:\\os2\\system", 29, "C:\\os2\\system"},
        {"0123456789012345678901234567890123456789", 29, "0123456789012345678901234567"},
        {"Mercury-and-Venus", 10, "Mercury-a"},
        {"", 10, ""},
        {nullptr, 10, ""},
        {"x", 1, ""},
    };
    for (const Case& c : cases) {
        char field[64];
        // The filler makes a missing terminator show up in the comparison and gives the bytes
        // beyond c.size a known value to check.
        std::memset(field, '#', sizeof field);
        CopyField(field, c.size, c.src);
        EXPECT_STREQ(field, c.expect) << (c.src ? c.src : "(null)");
        // Nothing past the field was touched.
        for (std::size_t i = c.size; i < sizeof field; ++i) ASSERT_EQ(field[i], '#') << i;
    }
}

TEST(State, TheAlarmMessageKeepsAtMost39Characters) {
    const std::string longer(60, 'a');
    AlarmMessage.Set(longer.c_str());
    EXPECT_EQ(std::string(AlarmMessage.Get().text), longer.substr(0, 39));
    // Null clears the message instead of keeping the previous one.
    AlarmMessage.Set(nullptr);
    EXPECT_EQ(std::string(AlarmMessage.Get().text), "");
    // The message is shared state, so the starting text is put back for whatever runs next.
    ResetState();
}

// The limit lies between 16 and 17 characters. An empty directory fits but a null one does not,
// although CopyField treats both alike.
TEST(State, ASwapDirectoryFitsWhenTheFileNameStillHasRoomAfterIt) {
    struct Case {
        const char* dir;
        bool fits;
    } cases[] = {
        {"C:\\os2\\system", true},
        {"", true},
        {"0123456789abcdef", true},    // 16 characters
        {"0123456789abcdefg", false},  // 17
        {"0123456789012345678901234567", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SwapDirectoryFits(c.dir), c.fits) << (c.dir ? c.dir : "(null)");
        if (c.fits) {
            char path[sizeof SWAPFILE];
            CopyField(path, sizeof path, c.dir);
            // Strictly less, because the joined path also needs one byte for its terminator.
            EXPECT_LT(std::strlen(path) + std::strlen(szSwapFileName), sizeof SWAPFILE);
        }
    }
}

}  // namespace
