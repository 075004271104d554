// SIGTERM, SIGINT and SIGHUP close the program the way its close button does.
#include <signal.h>

#include "tests/pm/fixture.h"

using namespace fixture;

namespace {

// Raises each closing signal at a different moment: while a timer message is dispatched, inside a
// modal box, before any frame exists, and around the end of a connection. The first two expect
// WM_CLOSE at the client, and the first three expect WinGetMsg to return false.
class CloseSignal : public Pm, public ::testing::WithParamInterface<int> {};

bool Saw(HWND hwnd, ULONG msg) {
    for (ULONG m : MessagesTo(hwnd))
        if (m == msg) return true;
    return false;
}

// Carries the test's parameter to RaiseOnTimer; set it before the timer can tick.
int g_signal = 0;

MRESULT RaiseOnTimer(HWND, ULONG msg, MPARAM, MPARAM, bool& handled) {
    if (msg != WM_TIMER) return 0;
    handled = true;
    // A handler for the signal runs on this thread before raise returns, so the signal lands in
    // the middle of a dispatch.
    raise(g_signal);
    return 0;
}

}  // namespace

TEST_P(CloseSignal, ClosesTheMainFrameThroughItsClient) {
    HWND client = 0;
    HWND frame = MakeFrame(0xCA17, &client);
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 10, 10, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW));
    g_signal = GetParam();
    g_clientHook = RaiseOnTimer;
    ASSERT_TRUE(WinStartTimer(hab, client, 1, 100));
    const auto start = pmtest::Now();
    pmtest::SetTimeLimit(start + 60000);
    QMSG q;
    int ticks = 0;
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        if (q.msg == WM_TIMER) ++ticks;
        WinDispatchMsg(hab, &q);
    }
    EXPECT_TRUE(Saw(client, WM_CLOSE)) << "the client's close handling ends the loop";
    // The timer repeats every 100 ms, so a loop that missed the signal would count many more ticks
    // before the 60000 ms limit.
    EXPECT_EQ(ticks, 1) << "the loop ended at the first signal, not at the time limit";
    EXPECT_LT(pmtest::Now(), start + 1000);
    EXPECT_TRUE(WinIsWindow(hab, frame)) << "the window stays for the program's own shutdown";
}

TEST_P(CloseSignal, EndsAModalBoxAndThenTheLoop) {
    HWND client = 0;
    HWND frame = MakeFrame(0xCA17, &client);
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 10, 10, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW));
    const int sig = GetParam();
    // The user leaves the box up; the signal comes while it waits.
    pmtest::OnNextModal([sig](HWND) { raise(sig); });
    pmtest::SetTimeLimit(pmtest::Now() + 60000);
    ULONG r = WinMessageBox(HWND_DESKTOP, client, "Waiting", "Box", 0, MB_OK);
    // Nobody pressed OK, so the box must not report it as the answer.
    EXPECT_NE(r, ULONG(MBID_OK));
    EXPECT_TRUE(Saw(client, WM_CLOSE));
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0)) << "the outer loop ends too";
}

TEST_P(CloseSignal, BeforeAnyFrameEndsTheLoop) {
    raise(GetParam());
    pmtest::SetTimeLimit(pmtest::Now() + 60000);
    const auto start = pmtest::Now();
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
    // An unmoved clock shows that the loop ended at once instead of waiting for the limit.
    EXPECT_EQ(pmtest::Now(), start);
}

TEST_P(CloseSignal, KeepsItsEarlierMeaningOutsideAConnection) {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    struct sigaction now {};
    // A null new action only queries the current handler and changes nothing.
    sigaction(GetParam(), nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    // Stored in the fixture's own members, so they name a live connection again after the test
    // closed the first one.
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    sigaction(GetParam(), nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) -> std::string {
                             switch (info.param) {
                                 case SIGTERM: return "SIGTERM";
                                 case SIGINT: return "SIGINT";
                                 // Stands for SIGHUP alone; a signal added to the list needs its
                                 // own case, since GoogleTest rejects duplicate names.
                                 default: return "SIGHUP";
                             }
                         });
