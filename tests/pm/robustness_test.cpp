// Bad input to the layer fails the call; it never crashes or overruns.
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/pm/core.h"
#include "tests/pm/fixture.h"

using namespace fixture;

namespace {

class Robustness : public Pm {};

TEST_F(Robustness, StaleAndForeignHandlesFailCleanly) {
    HWND client;
    HWND frame = MakeFrame(0xCA17, &client);
    HPS hps = WinGetPS(client);
    ASSERT_TRUE(WinDestroyWindow(frame));
    // Everything about the destroyed windows now fails.
    EXPECT_FALSE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 10, 10, SWP_SIZE));
    EXPECT_FALSE(WinPostMsg(client, WM_USER, 0, 0));
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), 0u);
    RECTL r{0, 0, 10, 10};
    EXPECT_FALSE(WinFillRect(hps, &r, CLR_RED));
    POINTL p{1, 1};
    EXPECT_EQ(GpiCharStringAt(hps, &p, 3, "abc"), GPI_ERROR);
    EXPECT_TRUE(WinReleasePS(hps));
    EXPECT_FALSE(WinReleasePS(hps));
    EXPECT_FALSE(WinDestroyWindow(frame));
    // A new window does not take over an old handle.
    HWND again = MakeFrame();
    EXPECT_NE(again, frame);
    for (ULONG junk : {0u, 5u, 0xFFFFFFFFu, 0x12345678u, again + 1}) {
        EXPECT_FALSE(WinSetWindowText(junk, "x"));
        EXPECT_EQ(WinSendMsg(junk, WM_USER, 0, 0), 0u);
        EXPECT_FALSE(GpiMove(junk, &p));
        EXPECT_FALSE(GpiDeleteBitmap(junk));
        if (junk) {
            EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, junk));  // 0 is "no pointer"
        }
    }
}

TEST_F(Robustness, BuffersAreNeverOverrun) {
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(WinLoadString(hab, 0, kStringId + 1, 5, buf), 4);
    EXPECT_STREQ(buf, "A st");
    EXPECT_EQ(buf[5], 'Z');
    EXPECT_EQ(WinLoadString(hab, 0, 999999, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(WinLoadString(hab, 0, kStringId, 0, buf), 0);
    EXPECT_EQ(WinLoadString(hab, 0, kStringId, 8, nullptr), 0);

    HWND frame = MakeFrame();
    WinSetWindowText(frame, "Vandrel v1.1");
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(WinQueryWindowText(frame, 4, buf), 3);
    EXPECT_STREQ(buf, "Van");
    EXPECT_EQ(buf[4], 'Z');
    EXPECT_TRUE(WinSetWindowText(frame, nullptr));  // a null text is an empty one
    EXPECT_EQ(WinQueryWindowText(frame, sizeof buf, buf), 0);
}

TEST_F(Robustness, MissingResourcesGiveNothing) {
    HWND client;
    MakeFrame(0xCA17, &client);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, WinDefDlgProc, 0, 4242, nullptr), ULONG(DID_ERROR));
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 4242), 0u);
    EXPECT_NE(WinLoadPointer(HWND_DESKTOP, 0, kPointerId), 0u);
    EXPECT_NE(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE), 0u);
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 4242, FALSE), 0u);
    // A frame whose client class was never registered is not created.
    ULONG flags = 0xCA17;
    HWND c2;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "NoSuchClass", "", 0, 0, kFrameId, &c2), 0u);
}

TEST_F(Robustness, InjectedFaultsFailTheCallsTheProgramChecks) {
    pmtest::InjectFault(pmtest::Fault::RegisterClass, 1);
    EXPECT_FALSE(WinRegisterClass(hab, "Other", TestClientProc, 0, 0));
    EXPECT_TRUE(WinRegisterClass(hab, "Other", TestClientProc, 0, 0));
    HWND client;
    HWND frame = MakeFrame(0xCA17, &client);
    pmtest::InjectFault(pmtest::Fault::StartTimer, 2);
    EXPECT_EQ(WinStartTimer(hab, client, 666, 500), 0u);
    EXPECT_EQ(WinStartTimer(hab, client, 666, 500), 0u);
    EXPECT_EQ(WinStartTimer(hab, client, 666, 500), 666u);
    pmtest::InjectFault(pmtest::Fault::SetWindowPos, 1);
    EXPECT_FALSE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 260, 111, SWP_SIZE));
    EXPECT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 260, 111, SWP_SIZE));
}

// The lock-order check the display drivers make before taking the toolkit's
// lock: it fires on the thread that holds the model lock, at any depth, and
// only there.  Sanitizer builds refuse a second hold on one thread outright.
TEST(LockOrder, TheCheckFiresOnlyOnTheThreadHoldingTheModelLock) {
    EXPECT_FALSE(pm::model::LockHeldHere());
    {
        std::lock_guard outer(pm::TheCore().mu);
#if !defined(VANDREL_SANITIZED)
        {
            std::lock_guard inner(pm::TheCore().mu);
            EXPECT_TRUE(pm::model::LockHeldHere());
        }
#endif
        EXPECT_TRUE(pm::model::LockHeldHere());
        bool elsewhere = true;
        std::thread([&] { elsewhere = pm::model::LockHeldHere(); }).join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(pm::model::LockHeldHere());
    pm::model::CheckLockOrder("a wait for events");  // returns: the lock is free
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::lock_guard lock(pm::TheCore().mu);
            pm::model::CheckLockOrder("the toolkit's lock taken");
        },
        "the toolkit's lock taken with the window layer's model lock held");
#if defined(VANDREL_SANITIZED)
    EXPECT_DEATH(
        {
            std::lock_guard outer(pm::TheCore().mu);
            std::lock_guard inner(pm::TheCore().mu);
        },
        "the window table's lock taken again by the thread holding it");
#endif
}

}  // namespace
