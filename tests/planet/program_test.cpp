// The planet in the running program: the square turns at the timer's period,
// the mouse changes planet, reverses the rotation and opens the chooser, and
// the gate drops ticks while a frame is still being drawn.
#include <vector>

#include "planet/planet.h"
#include "resources/vndrl_11.h"
#include "state/state.h"
#include "tests/planet/planet_fixture.h"

namespace {

using planettest::ProgramRun;

class PlanetProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetState();
        pmtest::Reset();
        planettest::UseSyntheticImages();
    }
    void TearDown() override {
        pmtest::Reset();
        planettest::UseProgramImages();
    }

    // Looks at the square after every tick; the images in the order they
    // were shown, each once.
    void Watch(ProgramRun& run) {
        run.EachTime([this] {
            ULONG id = planettest::ImageInSquare(hwndClient);
            if (id && (shown_.empty() || shown_.back() != id)) shown_.push_back(id);
        });
    }
    static void Click(pm::input::Mouse down, pm::input::Mouse up) {
        pmtest::Mouse(hwndClient, 20, 20, down);
        pmtest::Mouse(hwndClient, 20, 20, up);
    }
    static void DoubleClick(pm::input::Mouse down, pm::input::Mouse up, pm::input::Mouse dbl) {
        Click(down, up);
        Click(dbl, up);
    }

    // The images shown from the first tick on.  Frame 1 is drawn as the
    // window shows, before that tick; whether a look falls in between is up
    // to the scheduler (TheFirstFrameShowsBeforeTheFirstTick checks it).
    std::vector<ULONG> FromFirstTick(ULONG firstFrame) const {
        std::vector<ULONG> v = shown_;
        if (!v.empty() && v.front() == firstFrame) v.erase(v.begin());
        return v;
    }

    std::vector<ULONG> shown_;
};

using pm::input::Mouse;

TEST_F(PlanetProgramTest, TheFirstFrameShowsBeforeTheFirstTick) {
    ProgramRun run;
    ULONG seen = 0;
    SHORT state = 0;
    run.EachTime([&] {
        if (ULONG id = planettest::ImageInSquare(hwndClient)) seen = id;
        state = CurRotState;
    });
    // Ends at 400 ms, before the first tick at 500.
    EXPECT_EQ(run.Run(400, {{"RandomPlanet", "0"}, {"AboutActive", "0"}}), 0);
    EXPECT_EQ(seen, 901u);
    EXPECT_EQ(state, 2) << "one frame, not more";
}

TEST_F(PlanetProgramTest, TheSquareTurnsAtTheTimersPeriod) {
    ProgramRun run;
    Watch(run);
    EXPECT_EQ(run.Run(2600, {{"RandomPlanet", "0"}}), 0);
    // 207 at the medium speed: frame 1 as the window shows (so the first
    // tick already shows frame 2), then a frame each 500 ms.
    EXPECT_EQ(FromFirstTick(901), (std::vector<ULONG>{902, 903, 901, 902, 903}));
}

TEST_F(PlanetProgramTest, AStoredPeriodBelowFiftyMillisecondsTurnsAtFifty) {
    // A hand-edited profile cannot run the planet flat out, nor stop it.
    struct Case {
        const char* stored;
        SHORT period;
    } cases[] = {{"-1", 50}, {"0", 50}, {"1", 50}, {"49", 50}, {"50", 50}, {"333", 333}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ResetState();
        pmtest::Reset();
        ProgramRun run;
        int frames = 0;
        SHORT last = CurRotState;
        // Each frame moves the rotation one step on (1, 2, 3, 1 ...).
        run.EachTime([&] {
            frames += (CurRotState - last + 3) % 3;
            last = CurRotState;
        });
        EXPECT_EQ(run.Run(1000, {{"PlanetTimer", c.stored}, {"RandomPlanet", "0"}}), 0);
        EXPECT_EQ(PlanetTimer, c.period);
        // About one frame per period in the second the program ran.
        EXPECT_GE(frames, 1000 / c.period - 2);
        EXPECT_LE(frames, 1000 / c.period + 1);
    }
}

TEST_F(PlanetProgramTest, TheFastSpeedDrawsFourFramesASecond) {
    ProgramRun run;
    Watch(run);
    run.Run(1100, {{"PlanetTimer", "259"}, {"CurPlanet", "201"}});
    // Frame 1 as the window shows, then the ticks at 259, 518, 777 and 1036 ms.
    EXPECT_EQ(FromFirstTick(301), (std::vector<ULONG>{302, 303, 301, 302}));
}

TEST_F(PlanetProgramTest, ARightClickMovesToTheNextPlanet) {
    ProgramRun run;
    Watch(run);
    run.At(500, [] { Click(Mouse::Button2Down, Mouse::Button2Up); });
    run.Run(1600, {{"CurPlanet", "252"}});
    // The rotation goes on where it was: 252 frames 1, 2, then 201 frames 3, 1.
    EXPECT_EQ(FromFirstTick(5401), (std::vector<ULONG>{5402, 303, 301}));
    EXPECT_EQ(CurPlanet, 201);
}

TEST_F(PlanetProgramTest, ALeftDoubleClickReversesTheRotation) {
    ProgramRun run;
    Watch(run);
    run.At(1000, [] { DoubleClick(Mouse::Button1Down, Mouse::Button1Up, Mouse::Button1DoubleClick); });
    run.Run(2600);
    // Frames 1, 2, 3 clockwise; then from step 1 on counterclockwise, which
    // shows frame 3 again, then 2 and 1.
    EXPECT_EQ(FromFirstTick(901), (std::vector<ULONG>{902, 903, 902, 901}));
    EXPECT_EQ(Direction, 0);
}

// The chooser opens on the planet shown before the double click, and the
// square previews each pick while it is open.
TEST_F(PlanetProgramTest, ARightDoubleClickOpensTheChooserOnThePlanetShown) {
    ProgramRun run;
    HWND chooser = 0;
    std::vector<ULONG> duringChooser;
    pmtest::OnNextModal([&](HWND dlg) {
        if (pmtest::Info(dlg).id != IDD_CHOOSER) return pmtest::PressEscape(dlg);  // a start-up dialog
        chooser = dlg;
        EXPECT_EQ(pmtest::Info(dlg).text, "Set Vandrel v1.1: Vandrel");
        EXPECT_TRUE(pmtest::ControlChecked(dlg, 210));
        EXPECT_EQ(CurPlanet, 210);
        pmtest::Click(pmtest::Control(dlg, 205));
    });
    run.At(500, [] { DoubleClick(Mouse::Button2Down, Mouse::Button2Up, Mouse::Button2DoubleClick); });
    for (std::uint64_t t : {1000, 1500, 2000})
        run.At(t, [&] { duringChooser.push_back(planettest::ImageInSquare(hwndClient)); });
    run.At(2000, [&] { pmtest::ClickId(chooser, DID_CANCEL); });
    run.Run(2600, {{"CurPlanet", "210"}, {"AboutActive", "0"}});
    ASSERT_NE(chooser, 0u) << "no chooser";
    EXPECT_EQ(duringChooser, (std::vector<ULONG>{703, 701, 702}));
    EXPECT_EQ(CurPlanet, 210);
}

TEST_F(PlanetProgramTest, SetInTheChooserKeepsThePick) {
    ProgramRun run;
    pmtest::OnNextModal([&](HWND dlg) {
        if (pmtest::Info(dlg).id != IDD_CHOOSER) return pmtest::PressEscape(dlg);
        pmtest::ClickId(dlg, IDC_MORE_VANDREL);
    });
    pmtest::OnNextModal([&](HWND dlg) {
        pmtest::Click(pmtest::Control(dlg, 241));
        pmtest::ClickId(dlg, DID_OK);
    });
    run.At(500, [] { DoubleClick(Mouse::Button2Down, Mouse::Button2Up, Mouse::Button2DoubleClick); });
    run.Run(1600, {{"AboutActive", "0"}});
    EXPECT_EQ(CurPlanet, 241);
}

// While a frame is still being drawn the gate is shut: ticks start nothing
// and the rotation stands; once it opens the next tick draws again.
TEST_F(PlanetProgramTest, TicksAreDroppedWhileTheGateIsShut) {
    ProgramRun run;
    SHORT stateWhileShut = 0;
    Watch(run);
    run.At(500, [&] {
        run.waitForWorkers = false;
        VandrelThreadCompleted = 0;  // as a frame in progress leaves it
    });
    run.At(2000, [&] {
        stateWhileShut = CurRotState;
        VandrelThreadCompleted.Release(1);
        run.waitForWorkers = true;
    });
    run.Run(3100);
    // Frame 1 as the window shows and 2 at 500 ms, none while shut, then
    // 3 and 1 at 2500 and 3000 ms.
    EXPECT_EQ(stateWhileShut, 3);
    EXPECT_EQ(FromFirstTick(901), (std::vector<ULONG>{902, 903, 901}));
}

// The star menu asks the catalogue: a planet without stars refuses with the
// box and changes nothing; one with stars takes them.
TEST_F(PlanetProgramTest, TheStarChoiceFollowsThePlanet) {
    struct Case {
        const char* planet;
        bool refused;
    } cases[] = {{"228", true}, {"230", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planet);
        ResetState();
        pmtest::Reset();
        ProgramRun run;
        run.At(500, [] { pmtest::Choose(hwndFrame, IDM_STARS_TYPE2); });
        pmtest::OnNextModal([](HWND box) { pmtest::PressEnter(box); });
        run.Run(1600, {{"CurPlanet", c.planet}});
        int boxes = 0;
        for (const auto& m : pmtest::Modals())
            if (m.messageBox &&
                m.title == "\xCD\xCD\xCD\xCD\xCD\xCD\xCD Vandrel v1.1 Info \xCD\xCD\xCD\xCD\xCD\xCD\xCD")
                ++boxes;
        EXPECT_EQ(boxes, c.refused ? 1 : 0);
        EXPECT_EQ(StarsActive, c.refused ? 0 : 1);
        EXPECT_EQ(StarType, c.refused ? 6172 : 6173);
    }
}

TEST_F(PlanetProgramTest, WithTheAnimationOffNothingTurns) {
    ProgramRun run;
    Watch(run);
    run.Run(2100, {{"VandrelOn", "0"}});
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(CurRotState, 1);
}

}  // namespace
