// The catalogue and the operations that change the current planet.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "planet/planet.h"
#include "state/state.h"
#include "tests/planet/planet_fixture.h"

namespace {

TEST(PlanetName, EveryEntryHasItsNameAndNothingOutsideHasOne) {
    ResetState();
    std::set<std::string> names;
    for (LONG n = 201; n <= 252; ++n) {
        ASSERT_NE(PlanetName(n), nullptr) << n;
        EXPECT_GT(std::strlen(PlanetName(n)), 0u) << n;
        names.insert(PlanetName(n));
    }
    EXPECT_EQ(names.size(), 52u) << "two entries share a name";
    for (LONG n : {-1L, 0L, 200L, 253L, 260L}) EXPECT_EQ(PlanetName(n), nullptr) << n;
}

TEST(PlanetName, CodePage437BytesAndTheTwoSpellings) {
    struct Case {
        LONG number;
        const char* name;
    } cases[] = {
        {201, "Lithium"},          {207, "DogBoy"},          {210, "BooRadley"},        {218, "PoolWorld"},
        {225, "Litt-7"},           {227, "B-Jif"},           {228, "Time Distort"},     {229, "Hypnotizion"},
        {231, "Color Shift \xE0"}, {232, "Osiris \xE1"},     {233, "Color Shift \xE1"}, {235, "Color Shift \xE2"},
        {236, "Sea of Death"},     {238, "Hynotizion \xE1"}, {244, "Plextry 135"},      {245, "Rau Beta Tai"},
        {251, "Statica"},          {252, "Knightmare"},
    };
    for (const Case& c : cases) EXPECT_STREQ(PlanetName(c.number), c.name) << c.number;
}

// The wrap tests are equality tests: a number from the profile outside the
// catalogue steps by one and wraps only at 201 or 252.
TEST(NextAndPreviousPlanet, StepAndWrapOnlyAtTheEnds) {
    struct Case {
        LONG from, next, previous;
    } cases[] = {
        {201, 202, 252},
        {207, 208, 206},
        {227, 228, 226},
        {251, 252, 250},
        {252, 201, 251},
        {260, 261, 259},
        {200, 201, 199},
        {253, 254, 252},
        {0, 1, -1},
        {-5, -4, -6},
        // The ends of a long's range wrap as the catalogue's do: no overflow.
        {INT32_MAX, 201, INT32_MAX - 1},
        {INT32_MIN, INT32_MIN + 1, 252},
    };
    for (const Case& c : cases) {
        ResetState();
        CurPlanet = c.from;
        NextPlanet();
        EXPECT_EQ(CurPlanet, c.next) << "next from " << c.from;
        CurPlanet = c.from;
        PreviousPlanet();
        EXPECT_EQ(CurPlanet, c.previous) << "previous from " << c.from;
    }
}

TEST(NextAndPreviousPlanet, LeaveTheStarsAsTheyAre) {
    ResetState();
    CurPlanet = 212;
    StarsActive = 1;
    StarType = 6173;
    NextPlanet();  // 213 takes no stars, but only the star choice checks that
    EXPECT_EQ(CurPlanet, 213);
    EXPECT_EQ(StarsActive, 1);
    EXPECT_EQ(StarType, 6173);
}

TEST(PlanetAcceptsStars, TheSevenThatRefuse) {
    const std::set<LONG> refuse{213, 218, 222, 223, 227, 228, 229};
    for (LONG n = 195; n <= 265; ++n) EXPECT_EQ(PlanetAcceptsStars(n), refuse.count(n) ? FALSE : TRUE) << n;
    EXPECT_TRUE(PlanetAcceptsStars(0));
    EXPECT_TRUE(PlanetAcceptsStars(-213));
}

class RandomPlanetChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetState();
        std::srand(12345);
    }
    // Statistics runs until the planet changes; -1 if it does not in `limit`.
    int RunsUntilChange(int limit) {
        LONG before = CurPlanet;
        for (int i = 1; i <= limit; ++i) {
            RandomPlanetChange();
            if (CurPlanet != before) return i;
        }
        return -1;
    }
};

TEST_F(RandomPlanetChangeTest, FirstOnThe62ndRunThenEvery61st) {
    EXPECT_EQ(RunsUntilChange(200), 62);
    EXPECT_EQ(Planetloop, 1);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(RunsUntilChange(200), 61) << "change " << k + 2;
}

TEST_F(RandomPlanetChangeTest, NeverTheCurrentNumberAndEveryOtherEntryComes) {
    // Rigged counts put each call on the change step; rand() is reseeded so
    // the runs differ.
    for (LONG start : {201L, 207L, 230L, 252L}) {
        std::set<LONG> seen;
        CurPlanet = start;
        for (int i = 0; i < 5000; ++i) {
            const LONG before = CurPlanet;
            Planetloop = 61;
            RandomPlanetChange();
            ASSERT_NE(CurPlanet, before) << "the random change kept " << before;
            ASSERT_GE(CurPlanet, 201);
            ASSERT_LE(CurPlanet, 252);
            seen.insert(CurPlanet);
            ASSERT_EQ(Planetloop, 1);
        }
        EXPECT_EQ(seen.size(), 52u) << "from " << start;
        // From one fixed number: all 51 others come, it never does.
        std::set<LONG> fromOne;
        for (int i = 0; i < 3000; ++i) {
            CurPlanet = start;
            Planetloop = 61;
            RandomPlanetChange();
            fromOne.insert(CurPlanet);
        }
        EXPECT_EQ(fromOne.size(), 51u) << "from " << start;
        EXPECT_EQ(fromOne.count(start), 0u);
    }
}

TEST_F(RandomPlanetChangeTest, ANumberOutsideTheCatalogueGoesBackIntoIt) {
    CurPlanet = 260;
    Planetloop = 61;
    RandomPlanetChange();
    EXPECT_GE(CurPlanet, 201);
    EXPECT_LE(CurPlanet, 252);
}

TEST_F(RandomPlanetChangeTest, OffKeepsTheCountAndOnAgainContinuesFromIt) {
    for (int i = 0; i < 61; ++i) RandomPlanetChange();
    EXPECT_EQ(Planetloop, 61);
    EXPECT_EQ(CurPlanet, 207);
    RandomPlanet = 0;
    for (int i = 0; i < 500; ++i) RandomPlanetChange();
    EXPECT_EQ(Planetloop, 61);
    EXPECT_EQ(CurPlanet, 207);
    RandomPlanet = 1;
    RandomPlanetChange();  // a count above 60 changes on the next run
    EXPECT_NE(CurPlanet, 207);
    EXPECT_EQ(Planetloop, 1);
}

// The chooser and the alarm box keep the planet to go back to in OldPlanet;
// a random change in between must not replace it.
TEST_F(RandomPlanetChangeTest, LeavesOldPlanetToTheChooser) {
    OldPlanet = 205;
    CurPlanet = 240;
    Planetloop = 61;
    RandomPlanetChange();
    EXPECT_NE(CurPlanet, 240);
    EXPECT_EQ(OldPlanet, 205);
}

class NoStarsMessageTest : public planettest::PlanetTest {};

TEST_F(NoStarsMessageTest, TheRefusalBox) {
    pmtest::OnNextModal([](HWND box) { pmtest::PressEnter(box); });
    ShowNoStarsMessage();
    auto modals = pmtest::Modals();
    ASSERT_EQ(modals.size(), 1u);
    const auto& m = modals[0];
    EXPECT_TRUE(m.messageBox);
    EXPECT_TRUE(m.answered);
    EXPECT_EQ(m.text, "I regret to inform you of the following:\n\nThe current planet running does not support Stars.");
    EXPECT_EQ(m.title, "\xCD\xCD\xCD\xCD\xCD\xCD\xCD Vandrel v1.1 Info \xCD\xCD\xCD\xCD\xCD\xCD\xCD");
    EXPECT_EQ(m.id, 0u);
    EXPECT_EQ(m.style, MB_OK | MB_WARNING | MB_SYSTEMMODAL);
    EXPECT_EQ(m.owner, HWND_DESKTOP);
    // Showing it is all it does.
    EXPECT_EQ(CurPlanet, 207);
    EXPECT_EQ(StarsActive, 0);
    EXPECT_EQ(StarType, 6172);
}

}  // namespace
