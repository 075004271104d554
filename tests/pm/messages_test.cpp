// The message queue, the loop and the timers.
#include <atomic>
#include <map>
#include <thread>

#include "tests/pm/fixture.h"

using namespace fixture;

namespace {

// Drives the message queue, timers and modal loops on a clock read through pmtest::Now. A test
// makes a client, usually sets g_clientHook to answer or record messages, then runs a WinGetMsg
// loop that ends at WM_QUIT or at the limit set by RunFor. Tick times and the open dialog's handle
// pass from callbacks to tests through globals, so a test resets those it uses before the
// callbacks run.
class Messages : public Pm {};

TEST_F(Messages, SentMessageIsHandledBeforeSendReturnsAndPostedOnesKeepTheirOrder) {
    HWND client;
    MakeFrame(0xCA17, &client);
    g_clientHook = [](HWND, ULONG msg, MPARAM mp1, MPARAM, bool& handled) -> MRESULT {
        if (msg == WM_USER) {
            handled = true;
            // Doubling the argument, 21 to 42, proves that the sender gets this handler's own
            // result back.
            return MRFROMLONG(LONGFROMMP(mp1) * 2);
        }
        return 0;
    };
    Log().clear();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(client, WM_USER, MPFROMLONG(21), 0)), 42u);
    // No loop has run since the send, so the one logged message was handled inside WinSendMsg
    // itself.
    ASSERT_EQ(Log().size(), 1u);

    Log().clear();
    for (ULONG i = 1; i <= 3; ++i) ASSERT_TRUE(WinPostMsg(client, WM_USER + i, 0, 0));
    // The quit sits between posts: the three before it must come out first, and WM_USER + 9 behind
    // it must not be seen by this loop.
    WinPostMsg(client, WM_QUIT, 0, 0);
    WinPostMsg(client, WM_USER + 9, 0, 0);
    QMSG q;
    std::vector<ULONG> seen;
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        seen.push_back(q.msg);
        WinDispatchMsg(hab, &q);
    }
    EXPECT_EQ(q.msg, ULONG(WM_QUIT));
    EXPECT_EQ(seen, (std::vector<ULONG>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST_F(Messages, PostsFromWorkerThreadsAllArriveInEachThreadsOrder) {
    HWND client;
    MakeFrame(0xCA17, &client);
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([=] {
            // mp1 names the thread and mp2 its sequence number, so the 800 interleaved posts can
            // be sorted out again afterwards.
            for (int i = 0; i < kEach; ++i) WinPostMsg(client, WM_USER, MPFROMLONG(t), MPFROMLONG(i));
        });
    for (auto& th : threads) th.join();
    Log().clear();
    Drain();
    std::map<ULONG, std::vector<ULONG>> byThread;
    for (const Seen& s : Log())
        if (s.msg == WM_USER) byThread[LONGFROMMP(s.mp1)].push_back(LONGFROMMP(s.mp2));
    ASSERT_EQ(byThread.size(), std::size_t(kThreads));
    for (auto& [t, values] : byThread) {
        // Stops the test on a short list, which the indexing below would read past.
        ASSERT_EQ(values.size(), std::size_t(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(values[std::size_t(i)], ULONG(i));
    }
}

std::map<ULONG, std::vector<std::uint64_t>> g_ticks;

MRESULT CountTicks(HWND, ULONG msg, MPARAM mp1, MPARAM, bool&) {
    if (msg == WM_TIMER) g_ticks[SHORT1FROMMP(mp1)].push_back(pmtest::Now());
    return 0;
}

TEST_F(Messages, TimersTickAtTheirPeriodsAndARestartChangesThePeriodAtOnce) {
    HWND client;
    MakeFrame(0xCA17, &client);
    g_ticks.clear();
    g_clientHook = CountTicks;
    std::uint64_t t0 = pmtest::Now();
    ASSERT_EQ(WinStartTimer(hab, client, 666, 500), 666u);
    ASSERT_EQ(WinStartTimer(hab, client, 667, 1000), 667u);
    pmtest::RunFor(3000);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    // Ticks fall at 500, 1000 and so on up to 3000, so one due exactly at the limit still counts.
    EXPECT_EQ(g_ticks[666].size(), 6u);
    EXPECT_EQ(g_ticks[667].size(), 3u);
    EXPECT_EQ(g_ticks[666].front() - t0, 500u);

    // Restarting 666 at 259 ms: the next tick is 259 ms after the restart.
    g_ticks.clear();
    std::uint64_t t1 = pmtest::Now();
    WinStartTimer(hab, client, 666, 259);
    pmtest::RunFor(1000);
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    // Ticks at 259, 518 and 777 ms fit into 1000; the fourth would come at 1036.
    ASSERT_EQ(g_ticks[666].size(), 3u);
    EXPECT_EQ(g_ticks[666][0] - t1, 259u);
    EXPECT_EQ(g_ticks[666][1] - g_ticks[666][0], 259u);

    EXPECT_TRUE(WinStopTimer(hab, client, 666));
    EXPECT_FALSE(WinStopTimer(hab, client, 666));
    g_ticks.clear();
    pmtest::RunFor(2000);
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    EXPECT_EQ(g_ticks[666].size(), 0u);
    // Timer 667 was never stopped, so it goes on ticking through each run.
    EXPECT_EQ(g_ticks[667].size(), 2u);
}

HWND g_dialog = 0;
int g_ticksInDialog = 0;

MRESULT DialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) g_dialog = hwnd;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(Messages, TicksKeepArrivingWhileAModalDialogRuns) {
    HWND client;
    MakeFrame(0xCA17, &client);
    g_dialog = 0;
    g_ticksInDialog = 0;
    g_clientHook = [](HWND, ULONG msg, MPARAM, MPARAM, bool&) -> MRESULT {
        // Ticks count only once the dialog exists, and the third dismisses it with 77, the result
        // WinDlgBox returns below.
        if (msg == WM_TIMER && g_dialog && ++g_ticksInDialog == 3) WinDismissDlg(g_dialog, 77);
        return 0;
    };
    WinStartTimer(hab, client, 667, 1000);
    pmtest::OnNextModal([](HWND) {});  // the user looks at it and waits
    // Only an upper bound: the third tick is due after 3000 ms.
    pmtest::RunFor(60000);
    ULONG result = WinDlgBox(HWND_DESKTOP, client, DialogProc, 0, kDialogId, nullptr);
    EXPECT_EQ(result, 77u);
    EXPECT_EQ(g_ticksInDialog, 3);
}

TEST_F(Messages, QuitInsideAModalLoopEndsTheDialogAndTheOuterLoop) {
    HWND client;
    MakeFrame(0xCA17, &client);
    pmtest::OnNextModal([](HWND) { WinPostMsg(0, WM_QUIT, 0, 0); });
    ULONG result = WinDlgBox(HWND_DESKTOP, client, DialogProc, 0, kDialogId, nullptr);
    EXPECT_EQ(result, ULONG(DID_ERROR));
    QMSG q;
    // The quit that ended the dialog must still be there for the outer loop, or the program would
    // keep running.
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_QUIT));
}

TEST_F(Messages, ThePumpDeliversWhatIsDueButLeavesQuitToTheLoop) {
    // What a driver calls while the toolkit runs an open menu's own loop.
    HWND client;
    MakeFrame(0xCA17, &client);
    g_ticks.clear();
    g_clientHook = CountTicks;
    WinStartTimer(hab, client, 666, 500);
    WinPostMsg(client, WM_USER, 0, 0);
    Log().clear();
    // The result is the wait until the next timer, here the full 500 ms period.
    EXPECT_EQ(pm::input::Pump(), 500);  // nothing due yet but the post
    EXPECT_EQ(MessagesTo(client), std::vector<ULONG>{WM_USER});
    WinPostMsg(client, WM_QUIT, 0, 0);
    WinPostMsg(client, WM_USER + 1, 0, 0);
    pm::input::Pump();
    // The log was not cleared, so an unchanged list means the second pump delivered nothing new to
    // the client.
    EXPECT_EQ(MessagesTo(client), std::vector<ULONG>{WM_USER});  // stopped at the quit
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
}

}  // namespace
