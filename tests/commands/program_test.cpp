// The whole program, headless: the accelerators of the real frame, with the
// menu attached and detached, start-up from profiles that record hidden
// controls, a star type of no image or the default font, and "Save ~Now"
// carried into the next start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/driver/headless/headless.h"
#include "platform/pm.h"
#include "resources/vndrl_11.h"
#include "state/state.h"

// The program's entry point, declared by hand so that Run can call it as a plain function inside
// the test process and read the program's globals afterwards.
int VandrelMain(int argc, char* argv[]);

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- profile files

enum class Form { String, Data };
// One key to write. Either form stores the value as decimal text, so 7000 becomes the characters
// "7000"; form picks the profile call that writes it.
struct Entry {
    const char* key;
    Form form;
    LONG value;
};

// Writes the entries under the "Vandrel" application. Keys already in the profile and not named
// here stay, so a test can add to what SetUp wrote.
void WriteProfile(const fs::path& file, const std::vector<Entry>& entries) {
    HINI h = PrfOpenProfile(0, file.c_str());
    ASSERT_NE(h, 0u);
    for (const Entry& e : entries) {
        // Zeroed first because the Data form writes all 100 bytes, so whatever follows the digits
        // must be defined.
        char buf[100] = {};
        std::snprintf(buf, sizeof buf, "%d", int(e.value));
        if (e.form == Form::String) PrfWriteProfileString(h, "Vandrel", e.key, buf);
        else PrfWriteProfileData(h, "Vandrel", e.key, buf, sizeof buf);
    }
    PrfCloseProfile(h);
}

// Reads a number back after a run. A missing key gives -99999, which cannot be mistaken for a
// stored 0.
LONG StoredNumber(const fs::path& file, const char* key) {
    HINI h = PrfOpenProfile(0, file.c_str());
    LONG v = PrfQueryProfileInt(h, "Vandrel", key, -99999);
    PrfCloseProfile(h);
    return v;
}

// ---------------------------------------------------------------- running the program

bool WorkersIdle() {
    // Measured on the real clock, since the wait is for threads and the virtual clock says nothing
    // about their progress. After five seconds the answer is false instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(VandrelThreadCompleted.Acquire() && StatsThreadCompleted.Acquire())) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Presses a key on the frame rather than calling a command directly, so the accelerator table is
// part of what is exercised. Callers give either a virtual key or a character and leave the other
// 0.
void Key(USHORT vk, USHORT ch = 0, bool alt = false) {
    pm::input::Key k;
    k.vk = vk;
    k.ch = ch;
    k.alt = alt;
    pmtest::PressKey(hwndFrame, k);
}
bool Marked(USHORT id) { return pmtest::MenuItemAttr(hwndFrame, id, MIA_CHECKED) != 0; }
SWP FramePos() {
    SWP swp{};
    WinQueryWindowPos(hwndFrame, &swp);
    return swp;
}
// True when the frame finds none of the four controls by id and the saved handles still name
// windows parented to HWND_OBJECT. The second half tells a detached control from a destroyed one.
// With some controls gone and others present, both this and Attached are false.
bool Detached() {
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU})
        if (WinWindowFromID(hwndFrame, id)) return false;
    for (HWND h : {hwndTitle, hwndSys, hwndMin, hwndMenu})
        if (!h || WinQueryWindow(h, QW_PARENT) != HWND_OBJECT) return false;
    return true;
}
bool Attached() {
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU})
        if (!WinWindowFromID(hwndFrame, id)) return false;
    return true;
}

// Runs the real main in a scratch directory of its own, driven by a list of timed actions. A test
// writes its profile entries, queues actions with At, calls Run, then checks what the actions
// captured and the globals the run left behind.
class WholeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        char tmpl[] = "/tmp/vandrel-commands-XXXXXX";
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and dir_ is taken from it afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::current_path(dir_);
        // A new user who does not want the about box in the way.
        WriteProfile(Profile(), {{"AboutActive", Form::Data, 0}});
    }
    void TearDown() override {
        // Step out of the scratch directory before it is deleted. The error_code form of
        // remove_all below keeps a failed deletion from throwing out of TearDown.
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        pmtest::SetSettle(nullptr);
        ResetState();
    }

    fs::path Profile() const { return dir_ / "VNDRL_11.INI"; }

    // Does `what` once the program has run `ms` virtual milliseconds with its
    // window up and no dialog open.
    void At(std::uint64_t ms, std::function<void()> what) { actions_.emplace_back(ms, std::move(what)); }

    // Runs main for at most `ms` virtual milliseconds; its exit code.
    int Run(std::uint64_t ms = 20000) {
        // State and driver start afresh on each call, but the scratch directory is left alone.
        // That is what lets a second Run in one test start from the profile the first one saved.
        ResetState();
        pmtest::Reset();
        start_ = pmtest::Now();
        limit_ = start_ + ms;
        pmtest::SetTimeLimit(limit_);
        std::size_t next = 0;
        // The hook starts at most one action per call, taking them in the order they were queued.
        // It refers to the local next, so it has to be removed before this method returns.
        pmtest::SetSettle([this, &next] {
            EXPECT_TRUE(WorkersIdle()) << "a worker did not end";
            // Before the frame exists and after the game has stopped there is nothing to act on.
            // Actions still waiting then are reported by the count check after the run.
            if (next >= actions_.size() || !hwndFrame || !GameRunning) return;
            if (!pmtest::Info(hwndFrame).enabled) return;  // a modal window is up
            // The time is a lower bound, and just the front action is looked at. One queued for
            // 500 behind one for 1000 would wait until the first had run, so queue them in rising
            // order.
            if (pmtest::Now() - start_ < actions_[next].first) return;
            // The index moves on before the action's body runs, so a nested call of this hook, say
            // from a dialog the action opened, does not start the same action again.
            actions_[next++].second();
        });
        char name[] = "vandrel";
        char* argv[] = {name, nullptr};
        int rc = VandrelMain(1, argv);
        pmtest::SetSettle(nullptr);
        WorkersIdle();
        end_ = pmtest::Now();
        // Catches a program that ended early: the captured values would otherwise still hold their
        // initial settings and mislead the later checks.
        EXPECT_EQ(next, actions_.size()) << "not every action ran";
        // Emptied so that a test can queue a new list for a second Run.
        actions_.clear();
        return rc;
    }
    // An exit code of 0 alone does not tell a program that quit from one stopped by the clock, so
    // the ending tests check this as well.
    bool EndedBeforeTheLimit() const { return end_ < limit_; }

    // What the frame looked like at one moment.
    struct Look {
        bool taken = false;
        // -1 is neither shown (0) nor hidden (1), so a look that was not taken matches neither
        // expectation.
        BOOL hidden = -1;
        bool detached = false, attached = false;
        LONG x = 0, y = 0, cx = 0, cy = 0;
    };
    // The values are listed in the order of Look's fields; reordering the fields means reordering
    // them here too.
    static Look TakeLook() {
        SWP swp = FramePos();
        return Look{true, TitleBarHidden, Detached(), Attached(), swp.x, swp.y, swp.cx, swp.cy};
    }
    // Hiding takes the height from 111 to 66, which is 45 less, while y stays 5: the frame shrinks
    // from the top. A failed ASSERT leaves just this helper, and the calling test goes on.
    void ExpectHidden(const Look& l) {
        ASSERT_TRUE(l.taken);
        EXPECT_EQ(l.hidden, 1);
        EXPECT_TRUE(l.detached);
        EXPECT_EQ(l.cy, 66);
        EXPECT_EQ(l.y, 5);  // the profile's default place, bottom edge kept
    }
    void ExpectShown(const Look& l) {
        ASSERT_TRUE(l.taken);
        EXPECT_EQ(l.hidden, 0);
        EXPECT_TRUE(l.attached);
        EXPECT_EQ(l.cy, 111);
        EXPECT_EQ(l.y, 5);
    }

    fs::path dir_, previous_;
    std::uint64_t start_ = 0, limit_ = 0, end_ = 0;
    // Pairs of due time, counted from start_, and the action to run.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> actions_;
};

// ---------------------------------------------------------------- ending

struct KeyCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    USHORT vk, ch;
    bool alt;
};
// GoogleTest finds this by argument lookup and prints the name in messages instead of the raw
// bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ExitKeys : public WholeProgram, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ExitKeys, EndTheProgramWithExitCode0) {
    const KeyCase& k = GetParam();
    At(1000, [&] { Key(k.vk, k.ch, k.alt); });
    EXPECT_EQ(Run(60000), 0);
    EXPECT_TRUE(EndedBeforeTheLimit());
    // The key goes down at 1000, so the program has less than 2000 virtual milliseconds to shut
    // down, far inside the limit of 60000.
    EXPECT_LT(end_ - start_, 3000u);
    EXPECT_EQ(pm::model::TopLevels().size(), 0u);  // nothing left behind
}

INSTANTIATE_TEST_SUITE_P(Table, ExitKeys,
                         ::testing::Values(KeyCase{"F3", VK_F3, 0, false}, KeyCase{"AltLowerX", 0, 'x', true},
                                           KeyCase{"AltUpperX", 0, 'X', true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeProgram, ExitFromTheMenuEndsTheProgramToo) {
    At(1000, [] { pmtest::Choose(hwndFrame, IDM_EXIT); });
    EXPECT_EQ(Run(60000), 0);
    EXPECT_TRUE(EndedBeforeTheLimit());
}

// Alt+D at 1000 takes the menu away, so F3 at 2000 has to reach the exit command without it.
TEST_F(WholeProgram, F3EndsTheProgramWhileTheControlsAreHidden) {
    At(1000, [] { Key(0, 'd', true); });
    At(2000, [] { Key(VK_F3); });
    EXPECT_EQ(Run(60000), 0);
    EXPECT_TRUE(EndedBeforeTheLimit());
}

// ---------------------------------------------------------------- hiding

struct HideCase {
    // The way to hide and the way to show are separate, so a row can mix them, for example the
    // menu item to hide and a double click to show.
    const char* name;
    std::function<void()> hide;
    std::function<void()> show;
};
void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

class HideKeys : public WholeProgram, public ::testing::WithParamInterface<HideCase> {};

// Looks are taken 1000 ms after each change, giving it time to finish. The checks come after Run,
// because the actions execute inside the program's loop.
TEST_P(HideKeys, HideTheControlsAndBringThemBack) {
    Look before, hidden, shown;
    At(1000, [&] { before = TakeLook(); });
    At(1500, GetParam().hide);
    At(2500, [&] { hidden = TakeLook(); });
    At(3000, GetParam().show);
    At(4000, [&] { shown = TakeLook(); });
    At(4500, [] { Key(VK_F3); });
    EXPECT_EQ(Run(), 0);
    ExpectShown(before);
    ExpectHidden(hidden);
    ExpectShown(shown);
    // Hiding must not move the frame sideways.
    EXPECT_EQ(hidden.x, before.x);
    EXPECT_EQ(hidden.cx, 260);
}

// Alt+D and Alt+M, in either case, serve both to hide and to show; the table below pairs them in
// differing orders. Choosing the menu item appears just as a way to hide, since the menu is
// detached afterwards.
const auto kAltD = [] { Key(0, 'd', true); };
const auto kAltUpperD = [] { Key(0, 'D', true); };
const auto kAltM = [] { Key(0, 'm', true); };
const auto kAltUpperM = [] { Key(0, 'M', true); };
const auto kHideItem = [] { pmtest::Choose(hwndFrame, IDM_HIDE_CONTROLS); };
const auto kDoubleClick = [] { pmtest::Mouse(hwndClient, 30, 30, pm::input::Mouse::Button1DoubleClick); };

INSTANTIATE_TEST_SUITE_P(Table, HideKeys,
                         ::testing::Values(HideCase{"AltD", kAltD, kAltD}, HideCase{"AltUpperD", kAltUpperD, kAltM},
                                           HideCase{"AltM", kAltM, kAltUpperD},
                                           HideCase{"AltUpperM", kAltUpperM, kAltUpperM},
                                           HideCase{"HideItemThenAltD", kHideItem, kAltD},
                                           HideCase{"HideItemThenDoubleClick", kHideItem, kDoubleClick},
                                           HideCase{"AltDThenDoubleClick", kAltD, kDoubleClick}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each key's effect is read at the start of a later action, so the program has had time to handle
// it. The controls stay hidden from 1000 until Alt+M at 5000, and detachedThroughout gathers three
// checks in between.
TEST_F(WholeProgram, TheAcceleratorsWorkWithTheMenuDetached) {
    LONG afterUp = 0, afterDown = 0;
    BOOL vandrelAfterF12 = -1;
    bool markAfterF12 = false, detachedThroughout = true;
    LONG planetAfterChooser = 0;
    Look back;
    At(1000, [] { Key(0, 'd', true); });
    At(1500, [&] { Key(VK_UP); });
    At(2000, [&] {
        afterUp = CurPlanet;
        detachedThroughout &= Detached();
        Key(VK_DOWN);
    });
    At(2500, [&] {
        afterDown = CurPlanet;
        Key(VK_F12);
    });
    At(3000, [&] {
        vandrelAfterF12 = VandrelOn;
        markAfterF12 = Marked(IDM_VANDREL_ACTIVE);
        Key(0, 's', true);
    });
    At(3500, [&] { Key(0, 'a', true); });
    At(4000, [&] {
        detachedThroughout &= Detached();
        // Must be registered before Alt+P, because the dialog blocks further actions: while it is
        // open the frame is disabled and the hook in Run returns early.
        pmtest::OnNextModal([](HWND dlg) { pmtest::PressEscape(dlg); });
        Key(0, 'p', true);
    });
    At(5000, [&] {
        planetAfterChooser = CurPlanet;
        detachedThroughout &= Detached();
        Key(0, 'M', true);
    });
    At(6000, [&] {
        back = TakeLook();
        Key(VK_F3);
    });
    EXPECT_EQ(Run(), 0);

    EXPECT_TRUE(detachedThroughout);
    // Up moves the planet one on to 208 and Down brings it back to 207, the value also expected in
    // the saved profile.
    EXPECT_EQ(afterUp, 208);
    EXPECT_EQ(afterDown, 207);
    EXPECT_EQ(vandrelAfterF12, 0);
    // F12 has turned VandrelOn to 0, yet the item's mark from before the menu was detached is
    // still set.
    EXPECT_TRUE(markAfterF12) << "a detached menu takes no marks";
    // Alt+S saved while hidden: "~Unhide on Exit" stores the controls as shown.
    EXPECT_EQ(StoredNumber(Profile(), "VandrelOn"), 0);
    EXPECT_EQ(StoredNumber(Profile(), "TitleBarHidden"), 0);
    EXPECT_EQ(StoredNumber(Profile(), "CurPlanet"), 207);
    // Alt+P opened the chooser; Escape kept the planet.
    bool chooser = false;
    // Message boxes are passed over so that just a real dialog with the chooser's id counts.
    for (const auto& m : pmtest::Modals())
        if (!m.messageBox && m.id == IDD_CHOOSER) chooser = true;
    EXPECT_TRUE(chooser);
    EXPECT_EQ(planetAfterChooser, 207);
    ExpectShown(back);
}

// ---------------------------------------------------------------- start-up from profiles

TEST_F(WholeProgram, ControlsRecordedAsHiddenStartHiddenAndSurviveMinimising) {
    // UnHideOnExit has to be 0 here; with 1 the same recorded value starts with the controls
    // shown, as the next test checks.
    WriteProfile(Profile(), {{"TitleBarHidden", Form::String, 1}, {"UnHideOnExit", Form::Data, 0}});
    Look first, restored, back;
    std::set<USHORT> marksAtStart;
    At(600, [&] { first = TakeLook(); });
    At(1000, [] { pmtest::Minimize(hwndFrame); });
    At(2000, [] { pmtest::Restore(hwndFrame); });
    At(3000, [&] { restored = TakeLook(); });
    At(3500, [] { Key(0, 'D', true); });
    At(4500, [&] {
        back = TakeLook();
        // Read once the controls are back. IDM_UNHIDE_ON_EXIT is asked about although its mark
        // must be absent, so the expected set holds seven of these eight ids.
        for (USHORT id : {IDM_VANDREL_ACTIVE, IDM_NUMERICAL, IDM_MEDIUM, IDM_CLOCKWISE, IDM_STARS_NONE,
                          IDM_FONT_VANDREL, IDM_TOTAL_MEMORY_METHOD, IDM_UNHIDE_ON_EXIT})
            if (Marked(id)) marksAtStart.insert(id);
        Key(VK_F3);
    });
    EXPECT_EQ(Run(), 0);
    ExpectHidden(first);
    ExpectHidden(restored);
    ExpectShown(back);
    // Every mark was set before the menu went away ("~Unhide on Exit" is off).
    EXPECT_EQ(marksAtStart, (std::set<USHORT>{IDM_VANDREL_ACTIVE, IDM_NUMERICAL, IDM_MEDIUM, IDM_CLOCKWISE,
                                              IDM_STARS_NONE, IDM_FONT_VANDREL, IDM_TOTAL_MEMORY_METHOD}));
}

TEST_F(WholeProgram, HiddenControlsWithUnhideOnExitStartShown) {
    WriteProfile(Profile(), {{"TitleBarHidden", Form::String, 1}, {"UnHideOnExit", Form::Data, 1}});
    Look first;
    At(600, [&] {
        first = TakeLook();
        Key(VK_F3);
    });
    EXPECT_EQ(Run(), 0);
    ExpectShown(first);
}

// 7000 matches no star item. The profile asks for stars, but the program is expected to fall back
// to StarsActive 0 with the "none" item marked, rather than start with stars it cannot draw.
TEST_F(WholeProgram, AStarTypeOfNoImageStartsWithNoneMarkedAndTheStarsOff) {
    WriteProfile(Profile(), {{"StarsActive", Form::Data, 1}, {"StarType", Form::Data, 7000}});
    BOOL stars = -1;
    std::set<USHORT> marks;
    At(600, [&] {
        stars = StarsActive;
        for (USHORT id : {IDM_STARS_NONE, IDM_STARS_TYPE1, IDM_STARS_TYPE2, IDM_STARS_TYPE3})
            if (Marked(id)) marks.insert(id);
        Key(VK_F3);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(stars, 0);
    EXPECT_EQ(marks, std::set<USHORT>{IDM_STARS_NONE});
}

TEST_F(WholeProgram, TheDefaultFontSetFromTheProfile) {
    WriteProfile(Profile(), {{"FontType", Form::Data, 6191}});
    std::string title, sys, menu;
    // Both start at the opposite of what is expected, so the checks fail if the action does not
    // run.
    bool marked = false, otherMarked = true;
    At(600, [&] {
        title = pmtest::Info(WinWindowFromID(hwndFrame, FID_TITLEBAR)).font;
        sys = pmtest::Info(WinWindowFromID(hwndFrame, FID_SYSMENU)).font;
        menu = pmtest::Info(WinWindowFromID(hwndFrame, FID_MENU)).font;
        marked = Marked(IDM_FONT_DEFAULT);
        otherMarked = Marked(IDM_FONT_VANDREL);
        Key(VK_F3);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(title, "10.System Proportional");
    EXPECT_EQ(sys, "10.System Proportional");
    EXPECT_EQ(menu, "10.System Proportional");
    EXPECT_TRUE(marked);
    EXPECT_FALSE(otherMarked);
}

// Mark and period may disagree: with 700 stored the Medium item is marked while PlanetTimer stays
// 700. Choosing Fast then replaces the period with 259 and moves the mark.
TEST_F(WholeProgram, APeriodOfNoItemShowsAsMediumUntilFastIsChosen) {
    WriteProfile(Profile(), {{"PlanetTimer", Form::Data, 700}});
    auto speedMarks = [] {
        std::set<USHORT> m;
        for (USHORT id : {IDM_FAST, IDM_MEDIUM, IDM_SLOW})
            if (Marked(id)) m.insert(id);
        return m;
    };
    std::set<USHORT> atStart, afterFast;
    SHORT periodAtStart = 0;
    At(600, [&] {
        atStart = speedMarks();
        periodAtStart = PlanetTimer;
        pmtest::Choose(hwndFrame, IDM_FAST);
    });
    At(1500, [&] {
        afterFast = speedMarks();
        Key(VK_F3);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(atStart, std::set<USHORT>{IDM_MEDIUM});
    EXPECT_EQ(periodAtStart, 700);
    EXPECT_EQ(afterFast, std::set<USHORT>{IDM_FAST});
    EXPECT_EQ(PlanetTimer, 259);
}

// ---------------------------------------------------------------- "Save ~Now" and the next start

TEST_F(WholeProgram, SaveNowCarriesTheChangedSettingsIntoTheNextStart) {
    // The first run changes one setting from each group and moves the frame. Saving follows in an
    // action of its own, 1000 ms later, when those changes have been handled.
    At(1000, [] {
        pmtest::Choose(hwndFrame, IDM_FAST);
        pmtest::Choose(hwndFrame, IDM_COUNTERCLOCKWISE);
        pmtest::Choose(hwndFrame, IDM_STARS_TYPE2);
        pmtest::Choose(hwndFrame, IDM_BOTH);
        pmtest::Choose(hwndFrame, IDM_STARTING_SWAP_METHOD);
        pmtest::Choose(hwndFrame, IDM_FONT_DEFAULT);
        pm::input::Moved(hwndFrame, 321, 234);
    });
    At(2000, [] { pmtest::Choose(hwndFrame, IDM_SAVE_NOW); });
    At(2500, [] { Key(VK_F3); });
    // Stops the test if the first run fails, as the second would then be checking a profile that
    // may not have been saved.
    ASSERT_EQ(Run(), 0);

    std::set<USHORT> marks;
    SWP pos{};
    At(1000, [&] {
        // The rejected alternatives are listed too, so a group with two marks, or a mark left on
        // the old choice, shows up as a difference in the set.
        for (USHORT id : {IDM_FAST, IDM_MEDIUM, IDM_SLOW, IDM_CLOCKWISE, IDM_COUNTERCLOCKWISE, IDM_STARS_NONE,
                          IDM_STARS_TYPE2, IDM_NUMERICAL, IDM_BOTH, IDM_TOTAL_MEMORY_METHOD, IDM_STARTING_SWAP_METHOD,
                          IDM_FONT_DEFAULT, IDM_FONT_VANDREL})
            if (Marked(id)) marks.insert(id);
        pos = FramePos();
        Key(VK_F3);
    });
    ASSERT_EQ(Run(), 0);
    // Run reset these globals before the second start and nothing changed them during it, so the
    // values must have come from the saved profile.
    EXPECT_EQ(PlanetTimer, 259);
    EXPECT_EQ(Direction, 0);
    EXPECT_EQ(StarsActive, 1);
    EXPECT_EQ(StarType, 6173);
    EXPECT_EQ(StatsBoth, 1);
    EXPECT_EQ(StatsType, 6131);
    EXPECT_EQ(SwapFileCalcType, 0);
    EXPECT_EQ(FontType, 6191);
    EXPECT_EQ(marks, (std::set<USHORT>{IDM_FAST, IDM_COUNTERCLOCKWISE, IDM_STARS_TYPE2, IDM_BOTH,
                                       IDM_STARTING_SWAP_METHOD, IDM_FONT_DEFAULT}));
    EXPECT_EQ(pos.x, 321);
    EXPECT_EQ(pos.y, 234);
    // The width follows the statistics setting: 309 with both kinds shown, against the 260
    // expected in the hiding tests, where IDM_BOTH is not chosen.
    EXPECT_EQ(pos.cx, 309);
    EXPECT_EQ(pos.cy, 111);
}

}  // namespace
