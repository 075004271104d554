// The command table: what each command changes, the marks of its group, the
// frame width of the statistics layouts, timer 666, the star refusal, fonts.
#include <functional>

#include "planet/planet.h"
#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/state.h"
#include "tests/commands/shell_fixture.h"

using namespace shelltest;

namespace {

// Drives the shell window through its menu commands and compares what they leave behind: the state
// globals, the menu marks, the frame position, the recorded ticks and message boxes, and the
// control fonts. Each test brings the window up with Show() before it sends commands; settings
// meant to look as if they came from the profile go into the globals before that call. The arrays
// list items that exclude one another, so comparing MarkedOf(group) with a one-element set proves
// both that the chosen item is marked and that its neighbours are not. Longer command sequences
// are kept in parameter tables, one row per case.
const USHORT kStatsGroup[] = {IDM_STATS_OFF, IDM_NUMERICAL, IDM_GRAPHICAL, IDM_ROTATE, IDM_BOTH, IDM_MOUNTAINOUS};
const USHORT kSpeedGroup[] = {IDM_FAST, IDM_MEDIUM, IDM_SLOW};
const USHORT kStarsGroup[] = {IDM_STARS_NONE, IDM_STARS_TYPE1, IDM_STARS_TYPE2, IDM_STARS_TYPE3};

class Commands : public Shell {
protected:
    // The marked items of a group.
    template <std::size_t N>
    std::set<USHORT> MarkedOf(const USHORT (&group)[N]) const {
        // A set makes the comparison independent of the order in the array, and a failed
        // comparison prints the ids that were marked.
        std::set<USHORT> out;
        for (USHORT id : group)
            if (Marked(id)) out.insert(id);
        return out;
    }
};

// ---------------------------------------------------------------- statistics modes

TEST_F(Commands, RotateTwiceSwapsTheFormAndKeepsOnlyRotateMarked) {
    Show();
    // Rotate flips from whichever form is current, so the start has to be known before the
    // expectations below mean anything.
    ASSERT_EQ(StatsType, IDM_NUMERICAL);
    Command(IDM_ROTATE);
    EXPECT_EQ(StatsType, IDM_GRAPHICAL);
    EXPECT_EQ(StatsRandom, 1);
    EXPECT_EQ(MarkedOf(kStatsGroup), std::set<USHORT>{IDM_ROTATE});
    Command(IDM_ROTATE);
    // The second choice flips the form back but leaves StatsRandom at 1: choosing Rotate again
    // does not switch the rotation off.
    EXPECT_EQ(StatsType, IDM_NUMERICAL);
    EXPECT_EQ(StatsRandom, 1);
    EXPECT_EQ(MarkedOf(kStatsGroup), std::set<USHORT>{IDM_ROTATE});
    // Rotation shows one form at a time and so keeps the single-layout width of 260; the Both
    // layout takes 309.
    EXPECT_EQ(FramePos().cx, 260);
}

// One command sequence and the state it must end in. The sequence starts from the defaults, with
// the numerical form on.
struct ModeCase {
    const char* name;
    // Sent in this order after Show(); only the state after the last one is compared.
    std::vector<USHORT> commands;
    BOOL statsOn;
    SHORT statsType;
    BOOL statsRandom;
    BOOL statsBoth;
    // 260 for the layouts with one form, 309 while StatsBoth is set, even if the statistics are
    // off.
    LONG width;
    USHORT marked;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages;
// without it the struct would appear as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class StatisticsModes : public Commands, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(StatisticsModes, SetTheStateOneMarkAndTheFrameWidth) {
    const ModeCase& c = GetParam();
    Show();
    // The commands run one after another in the same window, so each starts from the state the
    // previous one left.
    for (USHORT id : c.commands) Command(id);
    EXPECT_EQ(StatsOn, c.statsOn);
    EXPECT_EQ(StatsType, c.statsType);
    EXPECT_EQ(StatsRandom, c.statsRandom);
    EXPECT_EQ(StatsBoth, c.statsBoth);
    SWP swp = FramePos();
    EXPECT_EQ(swp.cx, c.width);
    EXPECT_EQ(swp.cy, 111);  // the height stays
    EXPECT_EQ(swp.x, 40);    // and so does the place
    EXPECT_EQ(swp.y, 300);
    // Compares the whole group, so a mark left over from an earlier command in the sequence fails
    // here too.
    EXPECT_EQ(MarkedOf(kStatsGroup), std::set<USHORT>{c.marked});
}

// The rows differ in what a command resets. In OffWhileRotating, Rotate flips numerical to
// graphical and sets StatsRandom to 1, then Off clears StatsOn alone, which gives 0, graphical, 1,
// 0 at width 260. Both puts the form back to numerical, also from graphical. RotateAfterBoth
// clears StatsBoth and so narrows the frame from 309 to 260. Rotate from the mountains, which are
// neither of its two forms, lands on numerical.
INSTANTIATE_TEST_SUITE_P(
    Table, StatisticsModes,
    ::testing::Values(
        ModeCase{"Numerical", {IDM_GRAPHICAL, IDM_NUMERICAL}, 1, IDM_NUMERICAL, 0, 0, 260, IDM_NUMERICAL},
        ModeCase{"Graphical", {IDM_GRAPHICAL}, 1, IDM_GRAPHICAL, 0, 0, 260, IDM_GRAPHICAL},
        ModeCase{"Mountainous", {IDM_MOUNTAINOUS}, 1, IDM_MOUNTAINOUS, 0, 0, 260, IDM_MOUNTAINOUS},
        ModeCase{"Both", {IDM_BOTH}, 1, IDM_NUMERICAL, 0, 1, 309, IDM_BOTH},
        ModeCase{"BothFromBar", {IDM_GRAPHICAL, IDM_BOTH}, 1, IDM_NUMERICAL, 0, 1, 309, IDM_BOTH},
        // "~Off" keeps the layout settings and the width.
        ModeCase{"OffWhileBoth", {IDM_BOTH, IDM_STATS_OFF}, 0, IDM_NUMERICAL, 0, 1, 309, IDM_STATS_OFF},
        ModeCase{"OffWhileRotating", {IDM_ROTATE, IDM_STATS_OFF}, 0, IDM_GRAPHICAL, 1, 0, 260, IDM_STATS_OFF},
        ModeCase{"GraphicalAfterBothOff",
                 {IDM_BOTH, IDM_STATS_OFF, IDM_GRAPHICAL},
                 1,
                 IDM_GRAPHICAL,
                 0,
                 0,
                 260,
                 IDM_GRAPHICAL},
        ModeCase{"BothAfterOff", {IDM_BOTH, IDM_STATS_OFF, IDM_BOTH}, 1, IDM_NUMERICAL, 0, 1, 309, IDM_BOTH},
        ModeCase{"RotateAfterBoth", {IDM_BOTH, IDM_ROTATE}, 1, IDM_GRAPHICAL, 1, 0, 260, IDM_ROTATE},
        ModeCase{"NumericalEndsRotation", {IDM_ROTATE, IDM_NUMERICAL}, 1, IDM_NUMERICAL, 0, 0, 260, IDM_NUMERICAL},
        ModeCase{"RotateFromMountains", {IDM_MOUNTAINOUS, IDM_ROTATE}, 1, IDM_NUMERICAL, 1, 0, 260, IDM_ROTATE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, AFailedResizeOfTheBothLayoutIsReportedAndTheWidthStays) {
    Show();
    // The answer is registered first because the message box waits inside Command() until
    // something closes it.
    pmtest::OnNextModal([](HWND box) { pmtest::PressEnter(box); });
    // Armed after Show(), so that the failure hits the resize done by the command and not a call
    // made while the window comes up.
    pmtest::InjectFault(pmtest::Fault::SetWindowPos, 1);
    Command(IDM_BOTH);
    auto modals = pmtest::Modals();
    // An assertion rather than an expectation, since modals[0] is read next.
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_TRUE(modals[0].messageBox);
    EXPECT_EQ(modals[0].text, "The standard windows could not be created.");
    EXPECT_EQ(FramePos().cx, 260);
    // The chosen setting stays although the frame could not take its width; the failure does not
    // roll it back.
    EXPECT_EQ(StatsBoth, 1);
}

// ---------------------------------------------------------------- speed

struct SpeedCase {
    const char* name;
    SHORT before;  // PlanetTimer when the window is first shown (from the profile)
    USHORT chosen;
    // The period in milliseconds that the chosen item stands for, which is also the distance
    // expected between ticks.
    SHORT after;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class Speeds : public Commands, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Speeds, OneMarkAndTimer666RestartedAtTheNewPeriod) {
    const SpeedCase& c = GetParam();
    // Has to be set before Show(), because the timer is started there with this period.
    PlanetTimer = c.before;
    Show();
    Run(130);  // somewhere between two ticks of the old period
    // 130 is shorter than the shortest period in the table, 259, so the first planet tick is still
    // to come. A timer that was not restarted would give itself away: for MediumAgain it would
    // tick about 370 after the choice instead of 500.
    Ticks().clear();
    const std::uint64_t chosenAt = pmtest::Now();
    Command(c.chosen);
    EXPECT_EQ(PlanetTimer, c.after);
    EXPECT_EQ(MarkedOf(kSpeedGroup), std::set<USHORT>{c.chosen});
    // Three periods and a little more, so the third tick falls inside and the fourth does not. At
    // 259 the run lasts 787, with ticks at 259, 518 and 777 and the next one due at 1036.
    Run(3 * std::uint64_t(c.after) + 10);
    std::vector<std::uint64_t> planetTicks;
    // Entries with another timer id are left out, and the times are made relative to the choice.
    for (const Tick& t : Ticks())
        if (t.id == ID_PLANET_TIMER) planetTicks.push_back(t.at - chosenAt);
    // Restarted from the moment of the choice, also at the period it already had.
    const std::uint64_t p = std::uint64_t(c.after);
    // Comparing the whole vector checks the number of ticks as well as their times.
    EXPECT_EQ(planetTicks, (std::vector<std::uint64_t>{p, 2 * p, 3 * p}));
}

// The "Again" rows choose the item that is already marked, which must still restart the timer. The
// rows that start at 700 use a period no item stands for, so the choice has to replace both the
// period and the mark shown in its place.
INSTANTIATE_TEST_SUITE_P(
    Table, Speeds,
    ::testing::Values(SpeedCase{"MediumToFast", 500, IDM_FAST, 259}, SpeedCase{"MediumToSlow", 500, IDM_SLOW, 1000},
                      SpeedCase{"FastToMedium", 259, IDM_MEDIUM, 500}, SpeedCase{"SlowToFast", 1000, IDM_FAST, 259},
                      SpeedCase{"MediumAgain", 500, IDM_MEDIUM, 500}, SpeedCase{"FastAgain", 259, IDM_FAST, 259},
                      // 700 shows as "~Medium"; "~Fast" clears both others.
                      SpeedCase{"UnknownToFast", 700, IDM_FAST, 259}, SpeedCase{"UnknownToSlow", 700, IDM_SLOW, 1000},
                      SpeedCase{"UnknownToMedium", 700, IDM_MEDIUM, 500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, AnUnknownPeriodFromTheProfileShowsAsMediumAndKeepsRunning) {
    PlanetTimer = 700;
    Show();
    EXPECT_EQ(MarkedOf(kSpeedGroup), std::set<USHORT>{IDM_MEDIUM});
    EXPECT_EQ(PlanetTimer, 700);
    Ticks().clear();
    const std::uint64_t start = pmtest::Now();
    Run(1500);
    // Calling front() on an empty vector is undefined, so the test stops here if nothing ticked.
    ASSERT_FALSE(Ticks().empty());
    // The id is not looked at, so the first tick of whatever timer must be this one, a full 700
    // after Show() returned.
    EXPECT_EQ(Ticks().front().at - start, 700u);
}

// ---------------------------------------------------------------- stars

TEST_F(Commands, AStarTypeIsRefusedOnThePlanetsWithoutStars) {
    Show();
    // Seven planets and three types make 21 refusals, all in one window, so an effect left by one
    // round would show in the next.
    for (LONG planet : {213, 218, 222, 223, 227, 228, 229}) {
        for (USHORT type : {IDM_STARS_TYPE1, IDM_STARS_TYPE2, IDM_STARS_TYPE3}) {
            SCOPED_TRACE(testing::Message() << "planet " << planet << " item " << type);
            // Exactly one message box is expected per round, so the record is emptied before each
            // command.
            pmtest::Reset();
            CurPlanet = planet;
            pmtest::OnNextModal([](HWND box) { pmtest::PressEnter(box); });
            Command(type);
            auto modals = pmtest::Modals();
            ASSERT_EQ(modals.size(), 1u);
            EXPECT_TRUE(modals[0].messageBox);
            EXPECT_EQ(modals[0].text,
                      "I regret to inform you of the following:\n\nThe current planet running does not support Stars.");
            // A hex escape takes in every hex digit that follows it. The spaces beside the name
            // end the run; a digit or a letter from A to F placed directly after it would become
            // part of the last escape.
            EXPECT_EQ(modals[0].title, "\xCD\xCD\xCD\xCD\xCD\xCD\xCD Vandrel v1.1 Info \xCD\xCD\xCD\xCD\xCD\xCD\xCD");
            EXPECT_EQ(modals[0].style, ULONG(MB_OK | MB_WARNING | MB_SYSTEMMODAL));
            EXPECT_EQ(StarsActive, 0);
            // For types 2 and 3 this shows that the refused type was not stored; the type held
            // before the command stays.
            EXPECT_EQ(StarType, IDM_STARS_TYPE1);
            EXPECT_EQ(CurPlanet, planet);
            EXPECT_EQ(MarkedOf(kStarsGroup), std::set<USHORT>{IDM_STARS_NONE});
        }
    }
}

TEST_F(Commands, RefusalLeavesStarsThatAreAlreadyOnAsTheyAre) {
    CurPlanet = 230;
    Show();
    Command(IDM_STARS_TYPE3);
    // The refusal below only tests something if stars are on beforehand.
    ASSERT_EQ(StarsActive, 1);
    Key(VK_UP);  // 230 -> 231, still with stars
    CurPlanet = 228;
    pmtest::OnNextModal([](HWND box) { pmtest::PressEnter(box); });
    // Asks for another type than the current one, so that overwriting StarType before the refusal
    // would be noticed.
    Command(IDM_STARS_TYPE1);
    EXPECT_EQ(pmtest::Modals().size(), 1u);
    EXPECT_EQ(StarsActive, 1);
    EXPECT_EQ(StarType, IDM_STARS_TYPE3);
    EXPECT_EQ(MarkedOf(kStarsGroup), std::set<USHORT>{IDM_STARS_TYPE3});
}

TEST_F(Commands, StarTypesAreAcceptedElsewhereAndNoneKeepsTheType) {
    Show();
    // 201 and 252 are the ends of the catalogue that Next and Previous wrap around; 260 lies
    // beyond it and is accepted as well.
    for (LONG planet : {230, 201, 212, 252, 260}) {
        for (USHORT type : {IDM_STARS_TYPE1, IDM_STARS_TYPE2, IDM_STARS_TYPE3}) {
            SCOPED_TRACE(testing::Message() << "planet " << planet << " item " << type);
            CurPlanet = planet;
            Command(type);
            EXPECT_EQ(StarsActive, 1);
            EXPECT_EQ(StarType, SHORT(type));
            EXPECT_EQ(MarkedOf(kStarsGroup), std::set<USHORT>{type});
            Command(IDM_STARS_NONE);
            EXPECT_EQ(StarsActive, 0);
            // None clears only StarsActive, so the last type chosen is still there afterwards.
            EXPECT_EQ(StarType, SHORT(type));
            EXPECT_EQ(MarkedOf(kStarsGroup), std::set<USHORT>{IDM_STARS_NONE});
        }
    }
    // The record is not emptied inside the loops, so this covers all 30 commands sent above.
    EXPECT_TRUE(pmtest::Modals().empty());
}

// ---------------------------------------------------------------- flips and pairs

struct FlagCase {
    // `values` and `marks` run in parallel: entry i of each describes the state after choice i +
    // 1. The loop counts by `values` and indexes `marks` unchecked, so a row needs at least as
    // many marks as values.
    const char* name;
    USHORT command;
    // A function and not a value, because the global is read again after each choice; it also
    // brings the differing types to LONG.
    std::function<LONG()> value;
    std::vector<LONG> values;             // after each choice
    std::vector<std::set<USHORT>> marks;  // the marked items of `group` after each choice
    // Only these items are looked at. A flip lists itself, while a pair lists both members so that
    // the cleared one is checked too.
    std::vector<USHORT> group;
    // Empty when the defaults will do. Otherwise it runs before Show(), since the marks are first
    // derived from the settings there.
    std::function<void()> setUp;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class Flags : public Commands, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(Flags, EachChoiceSetsTheValueAndTheMarksToMatch) {
    const FlagCase& c = GetParam();
    if (c.setUp) c.setUp();
    Show();
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "choice " << i + 1);
        // The same command is sent each time. A flip therefore alternates, as in 1, 0, 1 for the
        // alarms, while a member of a pair stays put, as in 0, 0 for counterclockwise.
        Command(c.command);
        EXPECT_EQ(c.value(), c.values[i]);
        std::set<USHORT> marked;
        // MarkedOf() takes an array whose size is known at compile time, so the vector needs its
        // own loop.
        for (USHORT id : c.group)
            if (Marked(id)) marked.insert(id);
        EXPECT_EQ(marked, c.marks[i]);
    }
}

// A table: one row per case (name, command, value, values, marks, group, set-up).
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Flags,
    ::testing::Values(
        FlagCase{"AlarmsActive", IDM_ALARMS_ACTIVE, [] { return LONG(AlarmActivated); },
                 {1, 0, 1}, {{IDM_ALARMS_ACTIVE}, {}, {IDM_ALARMS_ACTIVE}}, {IDM_ALARMS_ACTIVE}, nullptr},
        // Any non-zero value counts as on and becomes 0.
        FlagCase{"AlarmsActiveFromOddValue", IDM_ALARMS_ACTIVE, [] { return LONG(AlarmActivated); },
                 {0, 1}, {{}, {IDM_ALARMS_ACTIVE}}, {IDM_ALARMS_ACTIVE}, [] { AlarmActivated = 5; }},
        FlagCase{"VandrelActive", IDM_VANDREL_ACTIVE, [] { return LONG(VandrelOn); },
                 {0, 1}, {{}, {IDM_VANDREL_ACTIVE}}, {IDM_VANDREL_ACTIVE}, nullptr},
        FlagCase{"Random", IDM_RANDOM, [] { return LONG(RandomPlanet); },
                 {0, 1}, {{}, {IDM_RANDOM}}, {IDM_RANDOM}, nullptr},
        FlagCase{"UnhideOnExit", IDM_UNHIDE_ON_EXIT, [] { return LONG(UnHideOnExit); },
                 {0, 1}, {{}, {IDM_UNHIDE_ON_EXIT}}, {IDM_UNHIDE_ON_EXIT}, nullptr},
        FlagCase{"StartupDialog", IDM_STARTUP_DIALOG, [] { return LONG(AboutOn); },
                 {0, 1}, {{}, {IDM_STARTUP_DIALOG}}, {IDM_STARTUP_DIALOG}, nullptr},
        FlagCase{"Counterclockwise", IDM_COUNTERCLOCKWISE, [] { return LONG(Direction); },
                 {0, 0}, {{IDM_COUNTERCLOCKWISE}, {IDM_COUNTERCLOCKWISE}}, {IDM_CLOCKWISE, IDM_COUNTERCLOCKWISE}, nullptr},
        FlagCase{"Clockwise", IDM_CLOCKWISE, [] { return LONG(Direction); },
                 {1}, {{IDM_CLOCKWISE}}, {IDM_CLOCKWISE, IDM_COUNTERCLOCKWISE}, [] { Direction = 0; }},
        FlagCase{"StartingSwapSizeMethod", IDM_STARTING_SWAP_METHOD, [] { return LONG(SwapFileCalcType); },
                 {0}, {{IDM_STARTING_SWAP_METHOD}}, {IDM_TOTAL_MEMORY_METHOD, IDM_STARTING_SWAP_METHOD}, nullptr},
        FlagCase{"TotalMemoryMethod", IDM_TOTAL_MEMORY_METHOD, [] { return LONG(SwapFileCalcType); },
                 {1}, {{IDM_TOTAL_MEMORY_METHOD}}, {IDM_TOTAL_MEMORY_METHOD, IDM_STARTING_SWAP_METHOD},
                 [] { SwapFileCalcType = 0; }}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Commands, TheSwapMethodsSetTheirFixedLevels) {
    Show();
    Command(IDM_STARTING_SWAP_METHOD);
    EXPECT_FLOAT_EQ(SwapRedLevel, 6.0f);
    EXPECT_FLOAT_EQ(SwapYellowLevel, 3.0f);
    // The second method must replace both levels; going there from the other method shows that
    // neither is left behind.
    Command(IDM_TOTAL_MEMORY_METHOD);
    EXPECT_FLOAT_EQ(SwapRedLevel, 0.5f);
    EXPECT_FLOAT_EQ(SwapYellowLevel, 0.33f);
}

TEST_F(Commands, NextAndPreviousWrapAroundTheCatalogue) {
    Show();
    // 252 is the last number and 201 the first, so Next goes from 252 to 201 and Previous leads
    // straight back.
    CurPlanet = 252;
    Command(IDM_NEXT);
    EXPECT_EQ(CurPlanet, 201);
    Command(IDM_PREVIOUS);
    EXPECT_EQ(CurPlanet, 252);
}

// ---------------------------------------------------------------- fonts

TEST_F(Commands, TheFontSetsReachTitleBarSystemMenuAndMenuBar) {
    Show();  // FontType IDM_FONT_VANDREL from the start
    EXPECT_EQ(FontOf(title0), "12.Tms Rmn");
    EXPECT_EQ(FontOf(sys0), "10.Tms Rmn");
    EXPECT_EQ(FontOf(menu0), "8.Tms Rmn");
    EXPECT_EQ(FontOf(min0), "");
    Command(IDM_FONT_DEFAULT);
    EXPECT_EQ(FontType, IDM_FONT_DEFAULT);
    // The default set gives the same font to all three controls, while the other set has the sizes
    // 12, 10 and 8.
    for (HWND h : {title0, sys0, menu0}) EXPECT_EQ(FontOf(h), "10.System Proportional");
    EXPECT_TRUE(Marked(IDM_FONT_DEFAULT));
    EXPECT_FALSE(Marked(IDM_FONT_VANDREL));
    Command(IDM_FONT_VANDREL);
    EXPECT_EQ(FontType, IDM_FONT_VANDREL);
    EXPECT_EQ(FontOf(title0), "12.Tms Rmn");
    EXPECT_EQ(FontOf(sys0), "10.Tms Rmn");
    EXPECT_EQ(FontOf(menu0), "8.Tms Rmn");
    EXPECT_FALSE(Marked(IDM_FONT_DEFAULT));
    EXPECT_TRUE(Marked(IDM_FONT_VANDREL));
}

TEST_F(Commands, AFontChosenWhileTheControlsAreHiddenKeepsTheirHandles) {
    Show();
    Command(IDM_HIDE_CONTROLS);
    // The font has to be changed while the controls are detached, so a failed hide would make the
    // rest pointless.
    ASSERT_TRUE(ControlsDetached());
    Command(IDM_FONT_DEFAULT);
    EXPECT_EQ(FontType, IDM_FONT_DEFAULT);
    // The same command brings the controls back, which works only if the font change left the
    // stored handles alone.
    Command(IDM_HIDE_CONTROLS);
    EXPECT_TRUE(ControlsAttached());
    EXPECT_EQ(FramePos().cy, 111);
}

// ---------------------------------------------------------------- the rest

TEST_F(Commands, ExitEndsTheLoopThroughTheClientsClose) {
    Show();
    const std::uint64_t start = pmtest::Now();
    // The message loop is run by the test itself here, because what is being checked is that the
    // loop ends.
    pmtest::Choose(hwndFrame, IDM_EXIT);
    // A limit that keeps a failed exit from running on without end; the elapsed time checked below
    // tells the two endings apart.
    pmtest::SetTimeLimit(start + 60000);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    // Ended by the close, before the first planet tick, not by the time limit.
    EXPECT_LT(pmtest::Now() - start, 500u);
    EXPECT_TRUE(Ticks().empty());
}

TEST_F(Commands, IdsOfNoCommandChangeNothing) {
    Show();
    const std::set<USHORT> before = MarkedItems();
    // 6139 and 6175 are gaps in the numbering next to real items, IDM_SET and IDM_STATISTICS head
    // submenus, and 0 and 0xFFFF are the ends of the USHORT range.
    for (USHORT id : {USHORT(0), USHORT(IDM_SET), USHORT(IDM_STATISTICS), USHORT(IDM_HIDE_ALL), USHORT(6139),
                      USHORT(6175), USHORT(9999), USHORT(0xFFFF)})
        Command(id);
    EXPECT_EQ(MarkedItems(), before);
    EXPECT_EQ(StatsOn, 1);
    EXPECT_EQ(TitleBarHidden, 0);
    EXPECT_TRUE(ControlsAttached());
    EXPECT_TRUE(pmtest::Modals().empty());
    // Choosing the item must not flip the mark it carries from the template.
    EXPECT_TRUE(Marked(IDM_HIDE_ALL));
}

TEST_F(Commands, CheckMenuItemTouchesOnlyTheMarkAndNothingWhileTheMenuIsDetached) {
    Show();
    // The item is disabled first so that a second attribute bit is set; if CheckMenuItem wrote
    // more than MIA_CHECKED, that bit would be lost. In the second parameter the first half is the
    // mask and the second the new bits, and TRUE extends the search to submenus, where this item
    // is.
    WinSendMsg(menu0, MM_SETITEMATTR, MPFROM2SHORT(IDM_NEXT, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    CheckMenuItem(hwndClient, IDM_NEXT, TRUE);
    EXPECT_EQ(pmtest::MenuItemAttr(hwndFrame, IDM_NEXT, MIA_CHECKED | MIA_DISABLED), MIA_CHECKED | MIA_DISABLED);
    CheckMenuItem(hwndClient, IDM_NEXT, 7);  // any non-zero value marks
    EXPECT_TRUE(Marked(IDM_NEXT));
    CheckMenuItem(hwndClient, IDM_NEXT, FALSE);
    EXPECT_EQ(pmtest::MenuItemAttr(hwndFrame, IDM_NEXT, MIA_CHECKED | MIA_DISABLED), MIA_DISABLED);

    Command(IDM_HIDE_CONTROLS);
    // The menu is detached from the frame now, so the call finds nothing to mark and the item
    // stays unmarked as the previous call left it.
    CheckMenuItem(hwndClient, IDM_NEXT, TRUE);
    EXPECT_FALSE(Marked(IDM_NEXT));
}

}  // namespace
