// The menu template and accelerators, the marks InitMenu sets from the
// settings, and hiding and showing the frame controls through any sequence of
// shows, hides, minimising and restoring.
#include <functional>

#include "platform/driver/driver.h"
#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/state.h"
#include "tests/commands/shell_fixture.h"

using namespace shelltest;

namespace {

using Marks = std::set<USHORT>;

// ---------------------------------------------------------------- the template

struct Row {
    USHORT id;
    // 0 for the items of the menu bar itself.
    USHORT parent;
    const char* text;  // nullptr: the separator
};

// The menu as the user sees it, submenu by submenu.
const Row kExpectedMenu[] = {
    {6100, 0, "~Set"},
    {6110, 6100, "~Alarms"},
    {6111, 6110, "~Alarms Active"},
    {6112, 6110, "~Menu"},
    {6120, 6100, "~Vandrel"},
    {6501, 6120, "~Active"},
    {6121, 6120, "~Next"},
    {6122, 6120, "~Previous"},
    {6123, 6120, "~Random"},
    {6124, 6120, "~Menu"},
    {6130, 6100, "~Statistics"},
    {6142, 6130, "~Off"},
    {6131, 6130, "~Numerical Only"},
    {6132, 6130, "~Graphical Only"},
    {6133, 6130, "~Rotate Num/Graph"},
    {6134, 6130, "~Both"},
    {6135, 6130, "~Mountainous"},
    {6136, 6130, "Swap File Options"},
    {6137, 6136, "~Total Memory Method"},
    {6138, 6136, "~Starting Swap Size Method"},
    {6140, 6100, "~Defaults"},
    {6141, 6140, "Save ~Now"},
    {6150, 6100, "S~peed"},
    {6153, 6150, "~Fast"},
    {6152, 6150, "~Medium"},
    {6151, 6150, "~Slow"},
    {6154, 6100, "~Rotation"},
    {6155, 6154, "~Clockwise"},
    {6156, 6154, "Coun~terclockwise"},
    {6170, 6100, "S~tars"},
    {6171, 6170, "~None"},
    {6172, 6170, "Type~1"},
    {6173, 6170, "Type~2"},
    {6174, 6170, "Type~3"},
    {6185, 6100, "~Hide"},
    {6186, 6185, "~Unhide on Exit"},
    {6188, 6185, "~All"},
    {6502, 6100, "~Startup Dialog"},
    {6190, 6100, "~Fonts"},
    {6191, 6190, "~Default"},
    {6192, 6190, "~Vandrel v1.1"},
    {6300, 0, "Hi~de"},
    {6200, 0, "E~xit"},
    {6400, 0, "~Help"},
    {6404, 6400, "~Help index"},
    {6402, 6400, "~General help"},
    {6403, 6400, "~Keys help"},
    {6401, 6400, "~Using help"},
    {0, 6400, nullptr},
    {6405, 6400, "~Product information"},
};

// Walks the menu depth first and adds each item before its children, which gives the order of the
// table above. The parent id travels along as an argument: 6100 is added with parent 0, then 6110
// with 6100, then 6111 with 6110, and only after the rest of 6110 comes 6120. Results are
// appended, so the caller passes an empty vector.
void Flatten(const std::vector<pm::model::MenuItemInfo>& items, USHORT parent,
             std::vector<std::pair<pm::model::MenuItemInfo, USHORT>>& out) {
    for (const auto& it : items) {
        out.emplace_back(it, parent);
        // An item without a submenu has an empty list here, which ends the recursion.
        Flatten(it.submenu, it.id, out);
    }
}

class MenuTemplate : public Shell {};

TEST_F(MenuTemplate, EveryItemWithItsTextAndParentInTemplateOrder) {
    std::vector<std::pair<pm::model::MenuItemInfo, USHORT>> loaded;
    // Show() is not called, so these are the attributes from the template, before the settings add
    // their marks.
    Flatten(pm::model::MenuItems(menu0), 0, loaded);
    // The table is indexed by the position in the loaded list, so a difference in length has to
    // stop the test.
    ASSERT_EQ(loaded.size(), std::size(kExpectedMenu));
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const Row& want = kExpectedMenu[i];
        const auto& [item, parent] = loaded[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " id " << want.id);
        EXPECT_EQ(item.id, want.id);
        EXPECT_EQ(parent, want.parent);
        // The separator has no text to compare; its row is checked by style and by being disabled,
        // so that it cannot be chosen.
        if (want.text) {
            EXPECT_EQ(item.text, want.text);
            EXPECT_TRUE(item.style & MIS_TEXT);
            EXPECT_FALSE(item.style & MIS_SEPARATOR);
        } else {
            EXPECT_TRUE(item.style & MIS_SEPARATOR);
            EXPECT_TRUE(item.attr & MIA_DISABLED);
        }
        // Only "~All" comes marked.
        EXPECT_EQ(bool(item.attr & MIA_CHECKED), want.id == IDM_HIDE_ALL);
    }
}

TEST_F(MenuTemplate, TheSixteenAcceleratorsSendTheirCommands) {
    Show();
    // The commands are recorded without being carried out. Otherwise F3 or Alt+X would send 6200,
    // the exit, and leave no window for the keys that follow.
    ExecuteCommands(false);
    struct K {
        // A row uses either the virtual key or the character and leaves the other at 0.
        USHORT vk, ch;
        bool alt;
        USHORT cmd;
    };
    // Four function and arrow keys and six letters in both cases make sixteen. The cases are
    // listed separately because a character accelerator matches the exact character, so Shift or
    // Caps Lock would otherwise defeat it. Alt+D and Alt+M send the same command.
    const K keys[] = {
        {VK_F3, 0, false, 6200}, {VK_UP, 0, false, 6121}, {VK_DOWN, 0, false, 6122}, {VK_F12, 0, false, 6501},
        {0, 'A', true, 6112},    {0, 'a', true, 6112},    {0, 'p', true, 6124},      {0, 'P', true, 6124},
        {0, 'd', true, 6300},    {0, 'D', true, 6300},    {0, 'm', true, 6300},      {0, 'M', true, 6300},
        {0, 'x', true, 6200},    {0, 'X', true, 6200},    {0, 's', true, 6141},      {0, 'S', true, 6141},
    };
    for (const K& k : keys) {
        SCOPED_TRACE(testing::Message() << "vk " << k.vk << " ch " << char(k.ch));
        CommandsSeen().clear();
        Key(k.vk, k.ch, k.alt);
        // Requires exactly one command, so a key that matched two entries would fail as well.
        EXPECT_EQ(CommandsSeen(), std::vector<USHORT>{k.cmd});
    }
    // Without Alt the letters are no accelerators.
    for (USHORT ch : {'d', 'x', 's', 'a'}) {
        CommandsSeen().clear();
        Key(0, ch, false);
        EXPECT_TRUE(CommandsSeen().empty()) << char(ch);
    }
}

// ---------------------------------------------------------------- InitMenu

// A new user's settings (the profile's defaults).
const Marks kDefaultMarks = {IDM_VANDREL_ACTIVE, IDM_STARTUP_DIALOG,      IDM_RANDOM,     IDM_NUMERICAL,
                             IDM_MEDIUM,         IDM_CLOCKWISE,           IDM_STARS_NONE, IDM_FONT_VANDREL,
                             IDM_UNHIDE_ON_EXIT, IDM_TOTAL_MEMORY_METHOD, IDM_HIDE_ALL};

// Works on its own copy, so kDefaultMarks stays as it is. Removal comes before adding, which means
// an id in both lists ends up marked, and removing an id that is absent does nothing. With
// {IDM_FAST} and {IDM_MEDIUM} the eleven default marks stay eleven, one of them exchanged.
Marks With(Marks m, std::initializer_list<USHORT> add, std::initializer_list<USHORT> remove) {
    for (USHORT r : remove) m.erase(r);
    for (USHORT a : add) m.insert(a);
    return m;
}

struct ProfileCase {
    const char* name;
    // Writes the globals that differ from the defaults; null for a new user.
    std::function<void()> settings;
    // The marks of the entire menu and not of one group, so that a setting which disturbs an
    // unrelated group is noticed.
    Marks marks;
};
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

class InitMenuMarks : public Shell, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(InitMenuMarks, TheMenuShowsTheSettingsAtTheFirstShow) {
    const ProfileCase& c = GetParam();
    // An empty std::function would throw when called. The settings go in before Show(), where the
    // marks are derived from them.
    if (c.settings) c.settings();
    Show();
    EXPECT_EQ(MarkedItems(), c.marks);
}

// The statistics rows fix an order of precedence: StatsOn at 0 wins over rotation and Both,
// rotation wins over Both, Both wins over the type, and the type counts last. Values without an
// item differ by group. A period of 700 shows as medium, star type 6175 as none and font 1234 as
// the default set, but a StatsType of 6133 marks nothing, although an item has that id.
INSTANTIATE_TEST_SUITE_P(
    Table, InitMenuMarks,
    ::testing::Values(
        ProfileCase{"NewUser", nullptr, kDefaultMarks},
        ProfileCase{"Everything off",
                    [] {
                        VandrelOn = 0, AboutOn = 0, RandomPlanet = 0, UnHideOnExit = 0, Direction = 0;
                        SwapFileCalcType = 0;
                    },
                    With(kDefaultMarks, {IDM_COUNTERCLOCKWISE, IDM_STARTING_SWAP_METHOD},
                         {IDM_VANDREL_ACTIVE, IDM_STARTUP_DIALOG, IDM_RANDOM, IDM_UNHIDE_ON_EXIT, IDM_CLOCKWISE,
                          IDM_TOTAL_MEMORY_METHOD})},
        ProfileCase{"AlarmActive", [] { AlarmActivated = 1; }, With(kDefaultMarks, {IDM_ALARMS_ACTIVE}, {})},
        // The statistics take the first rule that applies.
        ProfileCase{"StatsOff", [] { StatsOn = 0, StatsRandom = 1, StatsBoth = 1; },
                    With(kDefaultMarks, {IDM_STATS_OFF}, {IDM_NUMERICAL})},
        ProfileCase{"StatsRandom", [] { StatsRandom = 1, StatsBoth = 1; },
                    With(kDefaultMarks, {IDM_ROTATE}, {IDM_NUMERICAL})},
        ProfileCase{"StatsBoth", [] { StatsBoth = 1, StatsType = IDM_GRAPHICAL; },
                    With(kDefaultMarks, {IDM_BOTH}, {IDM_NUMERICAL})},
        ProfileCase{"StatsGraphical", [] { StatsType = IDM_GRAPHICAL; },
                    With(kDefaultMarks, {IDM_GRAPHICAL}, {IDM_NUMERICAL})},
        ProfileCase{"StatsMountains", [] { StatsType = IDM_MOUNTAINOUS; },
                    With(kDefaultMarks, {IDM_MOUNTAINOUS}, {IDM_NUMERICAL})},
        ProfileCase{"StatsTypeOfNoItem", [] { StatsType = 6133; }, With(kDefaultMarks, {}, {IDM_NUMERICAL})},
        ProfileCase{"Fast", [] { PlanetTimer = 259; }, With(kDefaultMarks, {IDM_FAST}, {IDM_MEDIUM})},
        ProfileCase{"Slow", [] { PlanetTimer = 1000; }, With(kDefaultMarks, {IDM_SLOW}, {IDM_MEDIUM})},
        ProfileCase{"PeriodOfNoItem", [] { PlanetTimer = 700; }, kDefaultMarks},
        ProfileCase{"StarsType2", [] { StarsActive = 1, StarType = IDM_STARS_TYPE2; },
                    With(kDefaultMarks, {IDM_STARS_TYPE2}, {IDM_STARS_NONE})},
        ProfileCase{"StarTypeOfNoItem", [] { StarsActive = 1, StarType = 6175; }, kDefaultMarks},
        ProfileCase{"StarsOffWithType3", [] { StarType = IDM_STARS_TYPE3; }, kDefaultMarks},
        ProfileCase{"DefaultFont", [] { FontType = IDM_FONT_DEFAULT; },
                    With(kDefaultMarks, {IDM_FONT_DEFAULT}, {IDM_FONT_VANDREL})},
        ProfileCase{"FontOfNoItem", [] { FontType = 1234; },
                    With(kDefaultMarks, {IDM_FONT_DEFAULT}, {IDM_FONT_VANDREL})}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "Everything
        // off" becomes "Everything_off".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

class MenuMarks : public Shell {};

TEST_F(MenuMarks, AStarTypeOfNoImageTurnsTheStarsOff) {
    StarsActive = 1;
    // One past 6174, the last star type in the menu.
    StarType = 6175;
    Show();
    EXPECT_EQ(StarsActive, 0);
    // Only the switch is turned off; the stored type is not corrected.
    EXPECT_EQ(StarType, 6175);
    EXPECT_TRUE(Marked(IDM_STARS_NONE));
}

TEST_F(MenuMarks, APeriodOfNoItemIsKept) {
    PlanetTimer = 700;
    Show();
    // Unlike the stars, the period is left alone, even though the menu marks medium for it.
    EXPECT_EQ(PlanetTimer, 700);
}

TEST_F(MenuMarks, TheDefaultFontSetFromTheProfile) {
    FontType = IDM_FONT_DEFAULT;
    Show();
    for (HWND h : {title0, sys0, menu0}) EXPECT_EQ(FontOf(h), "10.System Proportional");
    EXPECT_EQ(FontOf(min0), "");
    // Setting the fonts must leave the stored handles naming the original controls, since hiding
    // and showing works through them.
    EXPECT_EQ(hwndTitle, title0);
    EXPECT_EQ(hwndSys, sys0);
    EXPECT_EQ(hwndMenu, menu0);
}

TEST_F(MenuMarks, ControlsRecordedAsHiddenStartHiddenAndComeBack) {
    // Set before Show(), so that the window comes up with its controls already detached.
    TitleBarHidden = 1;
    UnHideOnExit = 0;
    Show();
    EXPECT_EQ(TitleBarHidden, 1);
    EXPECT_TRUE(ControlsDetached());
    SWP swp = FramePos();
    // 45 less than the 111 with controls. Window coordinates start at the bottom left, so with y
    // still 300 it is the top edge that has come down.
    EXPECT_EQ(swp.cy, 66);
    EXPECT_EQ(swp.y, 300);
    EXPECT_EQ(swp.x, 40);
    RECTL r;
    WinQueryWindowRect(hwndClient, &r);
    EXPECT_EQ(r.yTop, 64);  // the planet square fills the client in both states
    // The marks were set before the menu went away.
    EXPECT_EQ(MarkedItems(), With(kDefaultMarks, {}, {IDM_UNHIDE_ON_EXIT}));
    // With the menu bar detached, the accelerator is the way to reach the command; Alt+D sends the
    // same one as the menu item.
    Key(0, 'D', true);
    EXPECT_EQ(TitleBarHidden, 0);
    EXPECT_TRUE(ControlsAttached());
    EXPECT_EQ(FramePos().cy, 111);
    EXPECT_EQ(FramePos().y, 300);
    // And they carry the font set of FontType.
    EXPECT_EQ(FontOf(title0), "12.Tms Rmn");
    EXPECT_EQ(FontOf(menu0), "8.Tms Rmn");
}

TEST_F(MenuMarks, ShowingAgainDoesNotClearTheMarksTheCommandsSet) {
    Show();
    // The three commands move the marks of three groups away from the defaults, so falling back to
    // the defaults at the restore would show in each of them.
    Command(IDM_FAST);
    Command(IDM_STARS_TYPE2);
    Command(IDM_BOTH);
    const Marks before = MarkedItems();
    pmtest::Minimize(hwndFrame);
    // Lets the messages of the minimising be handled before the restore adds its own.
    Drain();
    pmtest::Restore(hwndFrame);
    Drain();
    // Holds whether the marks are left alone or derived anew, because the commands also changed
    // the settings behind them.
    EXPECT_EQ(MarkedItems(), before);
}

// ---------------------------------------------------------------- frame controls

class FrameControls : public Shell {};

TEST_F(FrameControls, HideShrinksTo66WithTheBottomEdgeFixedAndShowRestores111) {
    Show();
    Command(IDM_HIDE_CONTROLS);
    EXPECT_EQ(TitleBarHidden, 1);
    EXPECT_TRUE(ControlsDetached());
    // The stored handles must outlive the hiding, because the next toggle uses them to attach the
    // same windows again.
    EXPECT_EQ(hwndTitle, title0);
    EXPECT_EQ(hwndSys, sys0);
    EXPECT_EQ(hwndMin, min0);
    EXPECT_EQ(hwndMenu, menu0);
    SWP swp = FramePos();
    EXPECT_EQ(swp.cx, 260);
    EXPECT_EQ(swp.cy, 66);
    EXPECT_EQ(swp.x, 40);
    EXPECT_EQ(swp.y, 300);
    Command(IDM_HIDE_CONTROLS);
    EXPECT_EQ(TitleBarHidden, 0);
    EXPECT_TRUE(ControlsAttached());
    swp = FramePos();
    EXPECT_EQ(swp.cx, 260);
    EXPECT_EQ(swp.cy, 111);
    EXPECT_EQ(swp.y, 300);
    // The title is read from the control itself, to show that its text survived being detached and
    // attached.
    char title[64];
    WinQueryWindowText(title0, sizeof title, title);
    EXPECT_STREQ(title, "Vandrel v1.1");
}

TEST_F(FrameControls, TheWidthFollowsTheBothLayoutInBothDirections) {
    // In place before Show(), so the window opens at 309 without a command having widened it.
    StatsBoth = 1;
    Show();
    ASSERT_EQ(FramePos().cx, 309);
    Command(IDM_HIDE_CONTROLS);
    EXPECT_EQ(FramePos().cx, 309);
    EXPECT_EQ(FramePos().cy, 66);
    StatsBoth = 0;  // as a "Set" in a dialog could leave it
    // The toggle takes the width from StatsBoth as it is now and not from the current frame, so
    // the frame goes from 309 to 260 although it only gets its controls back.
    Command(IDM_HIDE_CONTROLS);
    EXPECT_EQ(FramePos().cx, 260);
    EXPECT_EQ(FramePos().cy, 111);
    StatsBoth = 1;
    // The other direction: hiding the controls widens the frame from 260 to 309, since StatsBoth
    // is set again.
    Command(IDM_HIDE_CONTROLS);
    EXPECT_EQ(FramePos().cx, 309);
}

TEST_F(FrameControls, AFailedResizeIsReported) {
    Show();
    pmtest::OnNextModal([](HWND box) { pmtest::PressEnter(box); });
    // Armed after Show(), so that the failure meets the resize of the toggle.
    pmtest::InjectFault(pmtest::Fault::SetWindowPos, 1);
    Command(IDM_HIDE_CONTROLS);
    auto modals = pmtest::Modals();
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_EQ(modals[0].text, "The standard windows could not be created.");
    EXPECT_EQ(modals[0].style, ULONG(MB_OK | MB_INFORMATION | MB_SYSTEMMODAL));
    // The state is recorded as hidden despite the failure, which is what makes the next toggle
    // take the path that shows the controls.
    EXPECT_EQ(TitleBarHidden, 1);
    // The next toggle still brings everything back.
    Command(IDM_HIDE_CONTROLS);
    EXPECT_TRUE(ControlsAttached());
    EXPECT_EQ(FramePos().cy, 111);
}

// ---- the frame width of "~Both" ---------------------------------------------------------

TEST_F(FrameControls, BothStatsModeSetsTheWidthAndKeepsHeightAndPlace) {
    Show();
    // Moves the frame away from its opening place, to y 50 instead of 300, so that a width change
    // which put it back there would be seen.
    ASSERT_TRUE(WinSetWindowPos(hwndFrame, HWND_TOP, 40, 50, kFrameWidth, kFrameHeight, SWP_MOVE | SWP_SIZE));
    // Differs from the 40 and 50 above, so a move to the initial position would show in x or y.
    InitialXPos = 5;  // passed, not applied
    InitialYPos = 5;
    // Called directly and not through the menu command, so neither the marks nor StatsBoth play a
    // part in the result.
    BothStatsMode(TRUE);
    SWP swp = FramePos();
    EXPECT_EQ(swp.cx, 309);
    EXPECT_EQ(swp.cy, 111);
    EXPECT_EQ(swp.x, 40);
    EXPECT_EQ(swp.y, 50);
    BothStatsMode(FALSE);
    swp = FramePos();
    EXPECT_EQ(swp.cx, 260);
    EXPECT_EQ(swp.cy, 111);
    EXPECT_TRUE(pmtest::Modals().empty());
}

TEST_F(FrameControls, AFailedWidthChangeIsReportedAndTheWidthStays) {
    Show();
    // Taken before the fault is armed, as the reference for a width that must not change.
    const SWP before = FramePos();
    pmtest::OnNextModal([](HWND box) { pmtest::PressEnter(box); });
    pmtest::InjectFault(pmtest::Fault::SetWindowPos, 1);
    BothStatsMode(TRUE);
    EXPECT_EQ(FramePos().cx, before.cx);
    const auto modals = pmtest::Modals();
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_TRUE(modals[0].messageBox);
    EXPECT_EQ(modals[0].text, "The standard windows could not be created.");
}

TEST_F(FrameControls, MarksChangedWhileTheMenuIsAwayComeBackInLineAtTheNextShow) {
    Show();
    Command(IDM_HIDE_CONTROLS);
    Key(VK_F12);  // the accelerators still work
    // F12 sends the same command as the Active item, which flips VandrelOn from its default of 1.
    EXPECT_EQ(VandrelOn, 0);
    EXPECT_TRUE(Marked(IDM_VANDREL_ACTIVE));  // the mark could not be reached
    Command(IDM_HIDE_CONTROLS);
    // Minimising and restoring gives the window another show, at which the marks are set from the
    // globals again. VandrelOn is 0 by then, so the outdated mark goes away.
    pmtest::Minimize(hwndFrame);
    Drain();
    pmtest::Restore(hwndFrame);
    Drain();
    EXPECT_FALSE(Marked(IDM_VANDREL_ACTIVE));
}

// Any sequence of shows and hides leaves the detached controls reachable.
enum class Step { Toggle, Minimize, Restore, HideWindow, ShowWindow };

// A series of steps from a given start and the state it must lead to. Only Toggle changes whether
// the controls are hidden; the other steps must leave that as it is.
struct SequenceCase {
    const char* name;
    bool hiddenAtStart;  // from the profile: TitleBarHidden 1, UnHideOnExit 0
    // Written to FontType before the first show, to check that controls coming back carry the
    // chosen set.
    BOOL fontType;
    std::vector<Step> steps;
    // Follows from the start and the number of toggles: an odd number reverses the starting state,
    // an even number keeps it.
    bool hiddenAfter;
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class Sequences : public FrameControls, public ::testing::WithParamInterface<SequenceCase> {
protected:
    // Carries out one step and lets its messages be handled, so that the state can be examined
    // right after it.
    void Do(Step s) {
        switch (s) {
            case Step::Toggle: Command(IDM_HIDE_CONTROLS); break;
            case Step::Minimize:
                pmtest::Minimize(hwndFrame);
                Drain();
                break;
            case Step::Restore:
                pmtest::Restore(hwndFrame);
                Drain();
                break;
            case Step::HideWindow:
                // Takes the frame off the screen without minimising it, a second way to reach
                // another show of the window.
                WinShowWindow(hwndFrame, FALSE);
                Drain();
                break;
            case Step::ShowWindow:
                WinShowWindow(hwndFrame, TRUE);
                Drain();
                break;
        }
    }
    // The complete shown state: flag, parent of the controls, height and bottom edge have to
    // agree.
    void ExpectShown() {
        EXPECT_EQ(TitleBarHidden, 0);
        EXPECT_TRUE(ControlsAttached());
        EXPECT_EQ(FramePos().cy, 111);
        EXPECT_EQ(FramePos().y, 300);
    }
    // The counterpart with the controls detached, where the frame is 66 high on the same bottom
    // edge.
    void ExpectHidden() {
        EXPECT_EQ(TitleBarHidden, 1);
        EXPECT_TRUE(ControlsDetached());
        EXPECT_EQ(FramePos().cy, 66);
        EXPECT_EQ(FramePos().y, 300);
    }
};

TEST_P(Sequences, TheNextToggleAlwaysBringsTheControlsBack) {
    const SequenceCase& c = GetParam();
    // Both globals have to be set before Show(), which reads them to decide how the window starts.
    if (c.hiddenAtStart) TitleBarHidden = 1, UnHideOnExit = 0;
    FontType = c.fontType;
    Show();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        Do(c.steps[i]);
        // Whatever happened, the kept handles name the controls.
        if (TitleBarHidden) {
            // Checked after every step that leaves the controls hidden, because a lost handle
            // could not be recovered later. Stopping at once also names the step that lost it.
            ASSERT_EQ(hwndTitle, title0) << "after step " << i;
            ASSERT_EQ(hwndSys, sys0) << "after step " << i;
            ASSERT_EQ(hwndMin, min0) << "after step " << i;
            ASSERT_EQ(hwndMenu, menu0) << "after step " << i;
        }
    }
    // One more toggle brings the cases that end hidden to the shown state, so the checks below are
    // the same for every row.
    if (c.hiddenAfter) {
        ExpectHidden();
        Do(Step::Toggle);
    }
    ExpectShown();
    const char* titleFont = c.fontType == IDM_FONT_DEFAULT ? "10.System Proportional" : "12.Tms Rmn";
    // The font is checked after the controls have been away, so it must have been kept or set
    // again on the way back.
    EXPECT_EQ(FontOf(title0), titleFont);
    // And they go away and come back again.
    Do(Step::Toggle);
    // A full extra round shows that the sequence left the toggle working in both directions, not
    // just for one return.
    ExpectHidden();
    Do(Step::Toggle);
    ExpectShown();
}

using S = Step;
// ManyRounds starts shown and toggles five times, so it ends hidden; the minimising and window
// hiding in between do not count. ProfileHiddenBroughtBackThenRestored starts hidden and toggles
// once, so it must end shown even though the window is shown again afterwards.
INSTANTIATE_TEST_SUITE_P(
    Table, Sequences,
    ::testing::Values(
        SequenceCase{"HideMinimizeRestore", false, IDM_FONT_VANDREL, {S::Toggle, S::Minimize, S::Restore}, true},
        SequenceCase{"ProfileHiddenMinimizeRestore", true, IDM_FONT_VANDREL, {S::Minimize, S::Restore}, true},
        SequenceCase{"ProfileHiddenDefaultFont",
                     true,
                     IDM_FONT_DEFAULT,
                     {S::Minimize, S::Restore, S::Minimize, S::Restore},
                     true},
        SequenceCase{"HideWindowShowWindow",
                     false,
                     IDM_FONT_VANDREL,
                     {S::Toggle, S::HideWindow, S::ShowWindow, S::HideWindow, S::ShowWindow, S::ShowWindow},
                     true},
        SequenceCase{"ProfileHiddenHideShowWindow", true, IDM_FONT_VANDREL, {S::HideWindow, S::ShowWindow}, true},
        SequenceCase{"MinimizedWhileHiddenThenShown",
                     false,
                     IDM_FONT_VANDREL,
                     {S::Toggle, S::Minimize, S::Restore, S::Toggle, S::Minimize, S::Restore},
                     false},
        // Once the user brought them back, showing the window again does not hide them.
        SequenceCase{"ProfileHiddenBroughtBackThenRestored",
                     true,
                     IDM_FONT_VANDREL,
                     {S::Toggle, S::Minimize, S::Restore},
                     false},
        SequenceCase{"ManyRounds",
                     false,
                     IDM_FONT_DEFAULT,
                     {S::Toggle, S::Minimize, S::Restore, S::Toggle, S::Toggle, S::HideWindow, S::ShowWindow,
                      S::Minimize, S::Restore, S::Toggle, S::Toggle, S::Minimize, S::Restore},
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
