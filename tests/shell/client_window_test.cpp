// The main window procedure on its own frame: creation, the timers' gates,
// painting, sizing, the mouse, the planet chooser and the help messages.
#include <sys/statvfs.h>

#include <condition_variable>
#include <mutex>

#include "platform/cp.h"
#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/state.h"
#include "tests/shell/client_window_fixture.h"

using namespace progtest;

namespace {

using pm::input::Mouse;

TEST_F(ClientWindow, CreationFillsTheHistoriesAndShowsTheWaitPointer) {
    // SetUp left garbage in every history before the window was created.
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(AmtResGraphArray[i], 0.0f);
        EXPECT_EQ(AmtFreeGraphArray[i], 0.0f);
        EXPECT_EQ(AmtAvailGraphArray[i], 0.01f);
        EXPECT_EQ(AmtAllocGraphArray[i], 0.01f);
        EXPECT_EQ(SwapGraphArray[i], 0.0f);
        EXPECT_EQ(DriveCGraphArray[i], 0.0f);
        // The colours held 99 before creation, so dark green here can only have been set by it.
        for (SHORT* colours : {AmtResColorArray, AmtFreeColorArray, AmtAvailColorArray, AmtAllocColorArray,
                               SwapColorArray, DriveCColorArray})
            EXPECT_EQ(colours[i], CLR_DARKGREEN);
    }
    EXPECT_EQ(WaitPointer, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    // Recorded in SetUp straight after creation, before the window was placed or any mouse message
    // could change the pointer.
    EXPECT_EQ(pointerAfterCreate_, WaitPointer);
    // The memory baselines were taken (page size / 4.096).
    EXPECT_NE(PageSize.Get(), 1.0f);
}

TEST_F(ClientWindow, TheFirstMouseMoveBringsThePlanetPointer) {
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WaitPointer);
    // The move is only queued here; the window procedure sees it when Pump dispatches it.
    pmtest::Mouse(hwndClient, 30, 30, Mouse::Move);
    Pump();
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), PlanetPointer);
}

TEST_F(ClientWindow, SizeIsTheClientOfTheFrame) {
    EXPECT_EQ(cxClient, 258);
    EXPECT_EQ(cyClient, 64);
    // The frame keeps 2 pixels of the width and 47 of the height for itself: 309 - 2 = 307 and 111
    // - 47 = 64.
    WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, 309, 111, SWP_SIZE);
    EXPECT_EQ(cxClient, 307);
    EXPECT_EQ(cyClient, 64);
}

TEST_F(ClientWindow, PaintingFillsTheWholeClientBlack) {
    HPS hps = WinGetPS(hwndClient);
    // The client is painted white first, from 0,0 to 257,63 inclusive, which is all of its 258 by
    // 64 pixels. Black found afterwards must then come from the repaint.
    GpiSetColor(hps, CLR_WHITE);
    POINTL p{0, 0};
    GpiMove(hps, &p);
    p = {257, 63};
    GpiBox(hps, DRO_FILL, &p, 0, 0);
    WinReleasePS(hps);
    ASSERT_EQ(pmtest::Pixel(hwndClient, 0, 0), pm::MakeRgb(255, 255, 255));
    WinInvalidateRegion(hwndClient, 0, FALSE);
    Pump();
    // The four corners and a point in the middle; a fill that stopped one pixel short would leave
    // a corner white.
    for (auto [x, y] : {std::pair{0, 0}, {257, 63}, {100, 30}, {257, 0}, {0, 63}})
        EXPECT_EQ(pmtest::Pixel(hwndClient, x, y), pm::MakeRgb(0, 0, 0)) << x << "," << y;
}

// ---------------------------------------------------------------- timers

struct GateCase {
    const char* name;
    USHORT timer;
    BOOL displayOn;  // VandrelOn or StatsOn
    // 0 stands for a run still in progress, 1 for one that has ended.
    BOOL completed;  // the flag before the tick
    bool starts;
};

class TimerGate : public ClientWindow, public ::testing::WithParamInterface<GateCase> {};

TEST_P(TimerGate, AWorkerStartsOnlyWhenItsDisplayIsOnAndThePreviousOneHasEnded) {
    const GateCase& c = GetParam();
    const bool planet = c.timer == ID_PLANET_TIMER;
    // References let one body test both timers, each with its own flag and thread id.
    Shared<BOOL>& flag = planet ? VandrelThreadCompleted : StatsThreadCompleted;
    TID& tid = planet ? tidVandrelThread : tidStatsThread;
    if (planet) VandrelOn = c.displayOn;
    else StatsOn = c.displayOn;
    flag = c.completed;
    // Cleared so that a thread id found after the tick can only come from that tick.
    tid = 0;
    // WinSendMsg returns after the procedure has handled the message, so the result can be checked
    // at once, with no real timer involved.
    EXPECT_EQ(WinSendMsg(hwndClient, WM_TIMER, MPFROMSHORT(c.timer), 0), 0u);
    EXPECT_EQ(tid != 0, c.starts);
    if (c.starts) {
        EXPECT_TRUE(WorkersIdle()) << "the worker sets its flag again as its last act";
    } else {
        EXPECT_EQ(flag.Acquire(), c.completed) << "a skipped tick leaves the flag alone";
    }
    // Put back a flag the test cleared, as an ending worker would.
    flag = 1;
}

// The statistics have no row for their display being off: in that case the main thread does the
// drawing itself, which a later test covers.
INSTANTIATE_TEST_SUITE_P(Table, TimerGate,
                         ::testing::Values(GateCase{"PlanetStarts", ID_PLANET_TIMER, 1, 1, true},
                                           GateCase{"PlanetStillDrawing", ID_PLANET_TIMER, 1, 0, false},
                                           GateCase{"PlanetOff", ID_PLANET_TIMER, 0, 1, false},
                                           GateCase{"StatsStarts", ID_STATS_TIMER, 1, 1, true},
                                           GateCase{"StatsStillDrawing", ID_STATS_TIMER, 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each planet tick draws one frame, always on the same long-lived worker;
// ticks that find a run in progress are dropped, not queued.
TEST_F(ClientWindow, EachPlanetTickDrawsOneFrameAndTicksWhileItDrawsAreDropped) {
    auto tick = [&] { WinSendMsg(hwndClient, WM_TIMER, MPFROMSHORT(ID_PLANET_TIMER), 0); };
    // This state moves on by one with each frame drawn and returns to 1 after 3, so it serves as a
    // count of frames.
    CurRotState = 1;
    // No worker is really drawing. The cleared flag alone has to hold the five ticks back, and
    // none of them may be made up for once it is set again.
    VandrelThreadCompleted = 0;  // a run is drawing
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(CurRotState, 1) << "no frame of its own for a tick while one draws";
    VandrelThreadCompleted.Release(1);  // it ends
    TID worker = 0;
    for (SHORT next : {2, 3, 1, 2, 3, 1, 2}) {
        tick();
        // Without this wait the next tick could find the run unfinished and be dropped, and the
        // sequence would slip.
        ASSERT_TRUE(WorkersIdle());
        EXPECT_EQ(CurRotState, next);
        if (!worker) worker = tidVandrelThread;
        EXPECT_EQ(tidVandrelThread, worker) << "the same worker draws every frame";
    }
    EXPECT_NE(worker, 0u);
}

// A statistics run really busy: drive C: does not answer yet.  Ticks during
// the run start nothing; the run, once the drive answers, is the only one.
std::mutex driveMutex;
// Used in both directions: the worker announces driveAsked, and the test later announces
// driveMayAnswer. Both flags are read and written under driveMutex.
std::condition_variable driveAnswers;
bool driveMayAnswer = false;
bool driveAsked = false;
// Stands in for statvfs on the worker's thread. It waits without a time limit, so a test that
// installs it must set driveMayAnswer before it waits for the worker to finish.
int SlowDrive(const char* path, struct statvfs* out) {
    std::unique_lock lock(driveMutex);
    driveAsked = true;
    driveAnswers.notify_all();
    // The condition is checked before sleeping, so an answer given before the worker gets here is
    // not missed.
    driveAnswers.wait(lock, [] { return driveMayAnswer; });
    return statvfs(path, out);
}

TEST_F(ClientWindow, EachStatisticsTickIsOneRunAndTicksWhileItRunsAreDropped) {
    auto tick = [&] { WinSendMsg(hwndClient, WM_TIMER, MPFROMSHORT(ID_STATS_TIMER), 0); };
    StatsOn = 1;
    StatsType = IDM_NUMERICAL;
    HighDriveLetter = 3;
    DisplayMode = 5;  // drive C:
    // These are globals and outlive a test, so a repeated run would otherwise start with the drive
    // already answering.
    driveMayAnswer = driveAsked = false;
    CpSetStatvfsHook(SlowDrive);
    tick();
    {
        std::unique_lock lock(driveMutex);
        // The further ticks make sense only once the run is known to be stuck in the drive query.
        // The time limit turns a run that never asks into a failure instead of a hang.
        ASSERT_TRUE(driveAnswers.wait_for(lock, std::chrono::seconds(5), [] { return driveAsked; }));
    }
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_EQ(StatsThreadCompleted.Acquire(), 0) << "the run waits for the drive";
    {
        std::lock_guard lock(driveMutex);
        driveMayAnswer = true;
    }
    driveAnswers.notify_all();
    // The hook is taken out only after the worker is idle, so the run isn't left without it
    // halfway.
    ASSERT_TRUE(WorkersIdle(3000));
    CpSetStatvfsHook(nullptr);
    // A run moves the mode on by one, and 5 wraps to 0. Had one of the four extra ticks been
    // queued, the mode would now be 1 or more.
    EXPECT_EQ(DisplayMode, 0) << "one run for the five ticks";
    for (SHORT next : {1, 2, 3}) {
        tick();
        ASSERT_TRUE(WorkersIdle());
        EXPECT_EQ(DisplayMode, next);
    }
}

struct FirstTickCase {
    BOOL aboutOn;
};
class FirstTick : public ClientWindow, public ::testing::WithParamInterface<FirstTickCase> {};

TEST_P(FirstTick, TheFirstPlanetTickMarksTheGameRunningWhateverTheStartupDialogSetting) {
    AboutOn = GetParam().aboutOn;
    // With the planet display off no worker starts, so the mark must come from the tick itself and
    // not from the drawing.
    VandrelOn = 0;
    EXPECT_EQ(GameRunning, 0);
    WinSendMsg(hwndClient, WM_TIMER, MPFROMSHORT(ID_STATS_TIMER + 1), 0);  // another timer: nothing
    EXPECT_EQ(GameRunning, 0);
    WinSendMsg(hwndClient, WM_TIMER, MPFROMSHORT(ID_PLANET_TIMER), 0);
    EXPECT_EQ(GameRunning, 1);
    // A second tick must leave the mark as it is.
    WinSendMsg(hwndClient, WM_TIMER, MPFROMSHORT(ID_PLANET_TIMER), 0);
    EXPECT_EQ(GameRunning, 1);
}

INSTANTIATE_TEST_SUITE_P(BothSettings, FirstTick, ::testing::Values(FirstTickCase{1}, FirstTickCase{0}));

TEST_F(ClientWindow, WithTheStatisticsOffTheMainThreadClearsThePanelAndWritesTheTime) {
    StatsOn = 0;
    // Something drawn in the panel, in frame coordinates.
    HPS hps = WinGetPS(hwndFrame);
    // The white box runs from 60,2 to 256,8 and starts left of the panel on purpose: the tick must
    // blacken 250,4 but leave 73,4 white.
    GpiSetColor(hps, CLR_WHITE);
    POINTL p{60, 2};
    GpiMove(hps, &p);
    p = {256, 8};
    GpiBox(hps, DRO_FILL, &p, 0, 0);
    WinReleasePS(hps);
    ASSERT_EQ(pmtest::Pixel(hwndFrame, 250, 4), pm::MakeRgb(255, 255, 255));
    // Forgets the texts written so far, so that those found below belong to this tick.
    pmtest::ClearTexts();

    WinSendMsg(hwndClient, WM_TIMER, MPFROMSHORT(ID_STATS_TIMER), 0);

    EXPECT_EQ(tidStatsThread, 0u) << "no worker with the statistics off";
    EXPECT_EQ(pmtest::Pixel(hwndFrame, 250, 4), pm::MakeRgb(0, 0, 0));
    EXPECT_EQ(pmtest::Pixel(hwndFrame, 73, 4), pm::MakeRgb(255, 255, 255)) << "left of the panel stays";
    bool onFrame = false;
    // Only the window and the presence of some text are checked, as the time and date differ from
    // run to run.
    for (const auto& t : pmtest::Texts())
        if (t.window == hwndFrame && !t.text.empty()) onFrame = true;
    EXPECT_TRUE(onFrame) << "the time and date are written through the frame's presentation space";
}

// ---------------------------------------------------------------- mouse

TEST_F(ClientWindow, ARightClickMovesToTheNextPlanetAndWrapsAfterTheLast) {
    // The planets run from 201 to 252, so the three clicks go 251 to 252, wrap to 201, then reach
    // 202.
    CurPlanet = 251;
    for (LONG expect : {252, 201, 202}) {
        pmtest::Mouse(hwndClient, 20, 20, Mouse::Button2Down);
        pmtest::Mouse(hwndClient, 20, 20, Mouse::Button2Up);
        Pump();
        EXPECT_EQ(CurPlanet, expect);
    }
}

void RightDoubleClick() {
    // What the system delivers: the first click's down, then the double click.
    pmtest::Mouse(hwndClient, 20, 20, Mouse::Button2Down);
    pmtest::Mouse(hwndClient, 20, 20, Mouse::Button2Up);
    pmtest::Mouse(hwndClient, 20, 20, Mouse::Button2DoubleClick);
    pmtest::Mouse(hwndClient, 20, 20, Mouse::Button2Up);
}

TEST_F(ClientWindow, ARightDoubleClickOpensTheChooserOnTheShownPlanetAndCancelKeepsIt) {
    // The first click of the pair is also an ordinary right click, which moves on to the next
    // planet. The chooser must still open on 215, the planet shown before it.
    CurPlanet = 215;  // one of the first dialog's entries
    LONG atOpen = 0;
    bool markedAtOpen = false;
    // Set up in advance because the dialog runs inside Pump, which does not return until the
    // dialog has ended.
    pmtest::OnNextModal([&](HWND dlg) {
        atOpen = CurPlanet;
        markedAtOpen = pmtest::ControlChecked(dlg, 215);
        // The preview makes the cancel worth testing: Escape has to bring 215 back and not merely
        // leave it alone.
        pmtest::ClickId(dlg, 220);  // a preview of another planet
        pmtest::PressEscape(dlg);
    });
    RightDoubleClick();
    Pump();
    ASSERT_EQ(pmtest::Modals().size(), 1u);
    EXPECT_EQ(pmtest::Modals()[0].id, ULONG(IDD_CHOOSER));
    EXPECT_EQ(pmtest::Modals()[0].owner, hwndClient);
    EXPECT_EQ(atOpen, 215);
    EXPECT_TRUE(markedAtOpen);
    EXPECT_EQ(CurPlanet, 215);
}

struct ChooserCase {
    const char* name;
    SHORT statsType;
    bool set;  // "Set", else "Cancel"
};
class Chooser : public ClientWindow, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(Chooser, SetEndsTheRotationAndBothEndingsMarkTheDisplayStyle) {
    const ChooserCase& c = GetParam();
    CurPlanet = 205;
    StatsType = c.statsType;
    StatsRandom = 1;
    // All four marks are set beforehand, so a mark that is taken away shows, and so does one that
    // should have stayed.
    for (USHORT id : {IDM_ROTATE, IDM_BOTH, IDM_MOUNTAINOUS, IDM_STATS_OFF}) CheckMenuItem(hwndClient, SHORT(id), TRUE);
    // The two style marks are deliberately set the wrong way round. With IDM_NUMERICAL as the
    // type, Graphical is marked and Numerical is not, so correct marks at the end prove that the
    // sequence set them.
    CheckMenuItem(hwndClient, IDM_NUMERICAL, c.statsType != IDM_NUMERICAL);
    CheckMenuItem(hwndClient, IDM_GRAPHICAL, c.statsType == IDM_NUMERICAL);
    pmtest::OnNextModal([&](HWND dlg) {
        pmtest::ClickId(dlg, 221);
        if (c.set) pmtest::PressEnter(dlg);
        else pmtest::PressEscape(dlg);
    });
    // Called directly, without the double click that leads to it in the program.
    PlanetChooserSequence(hwndClient);
    EXPECT_EQ(CurPlanet, c.set ? 221 : 205);
    // Set ends the random rotation; Cancel leaves it running, and its menu mark with it.
    EXPECT_EQ(StatsRandom, c.set ? 0 : 1);
    auto marked = [](USHORT id) { return pmtest::MenuItemAttr(hwndFrame, id, MIA_CHECKED) != 0; };
    EXPECT_EQ(marked(IDM_ROTATE), !c.set);
    EXPECT_EQ(marked(IDM_NUMERICAL), c.statsType == IDM_NUMERICAL);
    // Any style other than the numerical one counts as graphical here, the mountains included.
    EXPECT_EQ(marked(IDM_GRAPHICAL), c.statsType != IDM_NUMERICAL);
    // Not touched.
    EXPECT_TRUE(marked(IDM_BOTH));
    EXPECT_TRUE(marked(IDM_MOUNTAINOUS));
    EXPECT_TRUE(marked(IDM_STATS_OFF));
}

INSTANTIATE_TEST_SUITE_P(Table, Chooser,
                         ::testing::Values(ChooserCase{"SetNumeric", IDM_NUMERICAL, true},
                                           ChooserCase{"SetMountains", IDM_MOUNTAINOUS, true},
                                           ChooserCase{"CancelNumeric", IDM_NUMERICAL, false},
                                           ChooserCase{"CancelGraphic", IDM_GRAPHICAL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientWindow, ALeftDoubleClickReversesTheRotationWhileTheFrameControlsAreShown) {
    Direction = 1;
    // Starting from 1, three double clicks give 0, 1 and 0.
    for (BOOL expect : {0, 1, 0}) {
        pmtest::Mouse(hwndClient, 20, 20, Mouse::Button1DoubleClick);
        Pump();
        EXPECT_EQ(Direction, expect);
    }
    // The full height shows that the double clicks did not hide the title bar and menu.
    EXPECT_EQ(pmtest::Info(hwndFrame).cy, 111);
}

TEST_F(ClientWindow, ALeftDoubleClickOnlyBringsHiddenFrameControlsBack) {
    ToggleFrameControls(hwndFrame);
    ASSERT_EQ(TitleBarHidden, 1);
    // Hiding the controls takes 45 pixels off the frame, 111 - 45 = 66, which leaves the 64 of the
    // client and 2 for the border.
    ASSERT_EQ(pmtest::Info(hwndFrame).cy, 66);
    Direction = 1;
    pmtest::Mouse(hwndClient, 20, 20, Mouse::Button1DoubleClick);
    Pump();
    EXPECT_EQ(TitleBarHidden, 0);
    EXPECT_EQ(pmtest::Info(hwndFrame).cy, 111);
    // The double click that brings the controls back must not also reverse the rotation.
    EXPECT_EQ(Direction, 1);
}

TEST_F(ClientWindow, AClickWithNoFocusAnywhereGivesTheClientTheFocus) {
    WinSetFocus(HWND_DESKTOP, 0);
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
    pmtest::Mouse(hwndClient, 20, 20, Mouse::Button1Down);
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndClient);
}

// ---------------------------------------------------------------- the rest of the table

TEST_F(ClientWindow, ShowingAgainRereadsTheSwapBaselineAndTheMenuMarks) {
    // No real swap size is negative, so this value can't be mistaken for a fresh reading. It is
    // set again after minimizing so that restoring is tested separately.
    StartingSwapSize = -5.0f;
    StatsType = IDM_NUMERICAL;
    // Cleared against StatsType, so that a mark found at the end must have been put there by the
    // showing.
    CheckMenuItem(hwndClient, IDM_NUMERICAL, FALSE);
    pmtest::Minimize(hwndFrame);
    Pump();
    EXPECT_NE(StartingSwapSize.Get(), -5.0f);
    StartingSwapSize = -5.0f;
    pmtest::Restore(hwndFrame);
    Pump();
    EXPECT_NE(StartingSwapSize.Get(), -5.0f);
    EXPECT_NE(pmtest::MenuItemAttr(hwndFrame, IDM_NUMERICAL, MIA_CHECKED), 0);
}

TEST_F(ClientWindow, CloseAsksTheLoopToEndButKeepsTheWindow) {
    const std::uint64_t before = pmtest::Now();
    EXPECT_EQ(WinSendMsg(hwndClient, WM_CLOSE, 0, 0), 0u);
    QMSG q;
    pmtest::SetTimeLimit(0);
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0)) << "WM_QUIT was waiting";
    // WinGetMsg answers FALSE for WM_QUIT. The clock standing still shows that the message was
    // already queued and did not turn up as time passed.
    EXPECT_EQ(pmtest::Now(), before);
    EXPECT_TRUE(WinIsWindow(hab, hwndClient));
}

TEST_F(ClientWindow, TheHelpManagerIsAnsweredAsTheKeysPanelAndAWarning) {
    // The answer is the number of the help panel that describes the keys.
    EXPECT_EQ(WinSendMsg(hwndClient, HM_QUERY_KEYS_HELP, 0, 0), MRESULT(11407));
    // The error code goes in as the first parameter but does not appear in the text; the box
    // checked below reads the same whatever the error.
    EXPECT_EQ(WinSendMsg(hwndClient, HM_ERROR, MPFROMLONG(0x1234), 0), 0u);
    ASSERT_EQ(pmtest::Modals().size(), 1u);
    const pmtest::ModalRecord box = pmtest::Modals()[0];
    EXPECT_TRUE(box.messageBox);
    EXPECT_EQ(box.text, "The on-line help system has encountered an error...");
    EXPECT_EQ(box.title, "Vandrel v1.1");
    EXPECT_EQ(box.style, ULONG(MB_OK | MB_WARNING));
    EXPECT_EQ(box.id, 0u);
}

TEST_F(ClientWindow, HandledMessagesAnswerZeroAndOthersGoToTheDefaultProcedure) {
    // These are sent as plain messages: WM_DESTROY here does not destroy the window, which is
    // still needed for the rest of the loop.
    for (ULONG msg : {ULONG(WM_DESTROY), ULONG(WM_MOUSEMOVE), ULONG(WM_BUTTON1DOWN), ULONG(WM_SHOW)})
        EXPECT_EQ(WinSendMsg(hwndClient, msg, 0, 0), 0u) << msg;
    // The expected value is taken from the default procedure at run time, so the test does not
    // depend on what that answer is.
    for (ULONG msg : {ULONG(WM_USER + 7), ULONG(WM_CHAR), ULONG(WM_ACTIVATE)})
        EXPECT_EQ(WinSendMsg(hwndClient, msg, 0, 0), WinDefWindowProc(hwndClient, msg, 0, 0)) << msg;
}

}  // namespace
