// Standard frames: their controls, layout, showing, detaching controls.
#include <algorithm>

#include "tests/pm/fixture.h"

using namespace fixture;

namespace {

class Frames : public Pm {};

// The cast to int lets the result be compared with plain literals without mixing signed and
// unsigned.
int CountOf(const std::vector<ULONG>& v, ULONG msg) { return int(std::count(v.begin(), v.end(), msg)); }

TEST_F(Frames, CreationFlagsBuildTheFourControlsAndTheClientGetsCreateInsideTheCall) {
    // Ties the literal 0xCA17, used throughout these tests and as MakeFrame's default, to the
    // flags it stands for.
    ASSERT_EQ(
        FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE,
        0xCA17u);
    HWND client = 0;
    HWND frame = MakeFrame(0xCA17, &client);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(client, 0u);
    // WM_CREATE reached the client before WinCreateStdWindow returned.
    ASSERT_FALSE(Log().empty());
    // No message loop has run yet, so anything in the log was sent during the creation call
    // itself.
    EXPECT_EQ(Log().front().msg, ULONG(WM_CREATE));
    EXPECT_EQ(Log().front().hwnd, client);
    for (ULONG fid : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU, FID_CLIENT})
        EXPECT_NE(WinWindowFromID(frame, fid), 0u) << std::hex << fid;
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    EXPECT_EQ(pmtest::Info(frame).iconId, ULONG(kFrameId));

    // Without FCF_MENU and FCF_MINBUTTON those controls are absent.
    HWND bare = MakeFrame(FCF_TITLEBAR | FCF_BORDER);
    EXPECT_NE(WinWindowFromID(bare, FID_TITLEBAR), 0u);
    EXPECT_EQ(WinWindowFromID(bare, FID_MENU), 0u);
    EXPECT_EQ(WinWindowFromID(bare, FID_MINMAX), 0u);
}

TEST_F(Frames, AFrameIsShownOnlyOnceItHasASizeAndTheClientIsWhatTheControlsLeave) {
    HWND client;
    HWND frame = MakeFrame(0xCA17, &client);
    EXPECT_EQ(CountOf(MessagesTo(client), WM_SHOW), 0);  // created visible, but with no size
    // Forgets the creation messages, so the counts below cover only the one call that sizes and
    // shows the frame.
    Log().clear();
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 5, 5, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    auto msgs = MessagesTo(client);
    EXPECT_EQ(CountOf(msgs, WM_SHOW), 1);
    EXPECT_EQ(CountOf(msgs, WM_SIZE), 1);
    RECTL r;
    WinQueryWindowRect(client, &r);
    // 260 less two border columns is 258. In height, the client's 64 rows start above the bottom
    // border and end just below the menu bar.
    EXPECT_EQ(r.xRight, 258);
    EXPECT_EQ(r.yTop, 64);
    for (const Seen& s : Log())
        if (s.msg == WM_SIZE) {
            // WM_SIZE carries the new width in the low word of mp2 and the new height in the high
            // word; they must agree with the rectangle queried above.
            EXPECT_EQ(SHORT1FROMMP(s.mp2), 258);
            EXPECT_EQ(SHORT2FROMMP(s.mp2), 64);
        }
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, 5);
    EXPECT_EQ(swp.y, 5);
    EXPECT_EQ(swp.cx, 260);
    EXPECT_EQ(swp.cy, 111);
    // The client sits on the border at the bottom; the controls are above it.
    SWP cs;
    WinQueryWindowPos(client, &cs);
    EXPECT_EQ(cs.x, 1);
    EXPECT_EQ(cs.y, 1);
    SWP menu;
    WinQueryWindowPos(WinWindowFromID(frame, FID_MENU), &menu);
    // The bottom border row plus the client's 64 rows put the menu bar at 65.
    EXPECT_EQ(menu.y, 65);

    // Minimise and restore: the client hears both.
    Log().clear();
    pmtest::Minimize(frame);
    // The minimise is handled completely before the restore is requested, so each leaves its own
    // WM_SHOW.
    Drain();
    pmtest::Restore(frame);
    Drain();
    std::vector<USHORT> shows;
    for (const Seen& s : Log())
        if (s.msg == WM_SHOW && s.hwnd == client) shows.push_back(SHORT1FROMMP(s.mp1));
    // Comparing the whole list also catches a repeated or an extra WM_SHOW, not just a wrong
    // order.
    EXPECT_EQ(shows, (std::vector<USHORT>{FALSE, TRUE}));
}

TEST_F(Frames, DetachedControlsLeaveTheFrameAndComeBackWithTheBottomEdgeFixed) {
    HWND client;
    HWND frame = MakeFrame(0xCA17, &client);
    WinSetWindowPos(frame, HWND_TOP, 40, 300, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    const ULONG ids[] = {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU};
    HWND kept[4];
    for (int i = 0; i < 4; ++i) {
        // The handles must be saved first: once a control has moved to HWND_OBJECT, the frame no
        // longer finds it by id.
        kept[i] = WinWindowFromID(frame, ids[i]);
        ASSERT_TRUE(WinSetParent(kept[i], HWND_OBJECT, FALSE));
    }
    // Tells the frame which controls changed, so that it lays itself out without them.
    WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON), 0);
    for (ULONG id : ids) EXPECT_EQ(WinWindowFromID(frame, id), 0u);
    EXPECT_EQ(WinQueryWindow(kept[3], QW_PARENT), HWND(HWND_OBJECT));
    // 66 is the client's 64 rows plus two border rows, so the client keeps its height although the
    // frame loses 45. With SWP_SIZE alone the zero position is ignored.
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 260, 66, SWP_SIZE));
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    // Window coordinates count upwards, so y is the bottom edge and the shrinking shows at the
    // top, which drops from 411 to 366.
    EXPECT_EQ(swp.y, 300);  // bottom edge where it was
    EXPECT_EQ(swp.cy, 66);
    RECTL r;
    WinQueryWindowRect(client, &r);
    EXPECT_EQ(r.xRight, 258);
    EXPECT_EQ(r.yTop, 64);

    // Accelerators still work while the menu is away.
    Log().clear();
    pm::input::Key f3;
    f3.vk = VK_F3;
    // The fixture's accelerator table maps F3 to kMenuExit, and the low word of WM_COMMAND's first
    // parameter holds that id.
    pmtest::PressKey(frame, f3);
    Drain();
    bool sawExit = false;
    for (const Seen& s : Log())
        if (s.hwnd == client && s.msg == WM_COMMAND && SHORT1FROMMP(s.mp1) == kMenuExit) sawExit = true;
    EXPECT_TRUE(sawExit);

    for (HWND h : kept) ASSERT_TRUE(WinSetParent(h, frame, FALSE));
    WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
    // A new width with the old height: the client becomes 309 - 2 = 307 wide, and the returned
    // title and menu leave it 64 rows again.
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 309, 111, SWP_SIZE);
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.y, 300);
    EXPECT_EQ(swp.cy, 111);
    WinQueryWindowRect(client, &r);
    EXPECT_EQ(r.xRight, 307);
    EXPECT_EQ(r.yTop, 64);
    // The very same windows must be back, not newly made replacements.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(WinWindowFromID(frame, ids[i]), kept[i]);
}

TEST_F(Frames, TitleAndWindowListEntry) {
    HWND frame = MakeFrame();
    ASSERT_TRUE(WinSetWindowText(frame, "Vandrel v1.1"));
    char buf[64];
    // The text was set on the frame but is read from its title bar, which shows that the one is
    // passed on to the other.
    WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof buf, buf);
    EXPECT_STREQ(buf, "Vandrel v1.1");
    SWCNTRL sw{};
    sw.hwnd = frame;
    sw.uchVisibility = SWL_VISIBLE;
    sw.fbJump = SWL_JUMPABLE;
    std::snprintf(sw.szSwtitle, sizeof sw.szSwtitle, "%s", "Vandrel v1.1");
    sw.bProgType = PROG_PM;
    EXPECT_NE(WinAddSwitchEntry(&sw), 0u);
    auto info = pmtest::Info(frame);
    EXPECT_TRUE(info.inWindowList);
    EXPECT_EQ(info.windowListTitle, "Vandrel v1.1");
}

TEST_F(Frames, CloseFromTheSystemMenuReachesTheClientAsClose) {
    HWND client;
    HWND frame = MakeFrame(0xCA17, &client);
    WinSetWindowPos(frame, HWND_TOP, 5, 5, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    Log().clear();
    pmtest::Close(frame);
    QMSG q;
    std::vector<ULONG> seen;
    // Keeps the loop finite: if the close never led to WM_QUIT, the time limit would still end it.
    pmtest::SetTimeLimit(pmtest::Now() + 1000);
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    // The client's default procedure turned WM_CLOSE into WM_QUIT.
    EXPECT_EQ(CountOf(MessagesTo(client), WM_CLOSE), 1);
}

}  // namespace

// CS_SIZEREDRAW: a client whose size changes paints afresh (the width of a
// wider layout must not leave its last columns behind); a move does not.
TEST_F(Frames, ASizeRedrawClientPaintsAgainWhenItsSizeChangesOnly) {
    struct Step {
        const char* what;
        LONG cx, cy;
        ULONG fl;
        bool paints;
    };
    // Each step starts from the size the one before it left: 309x111, 260x111, unchanged by the
    // move and the equal size, then 260x66 and 309x66. Reordering the steps changes which of them
    // are real size changes. The move's zero sizes are ignored because it lacks SWP_SIZE.
    const Step steps[] = {
        {"narrower", 260, 111, SWP_SIZE, true},   {"moved", 0, 0, SWP_MOVE, false},
        {"same size", 260, 111, SWP_SIZE, false}, {"lower", 260, 66, SWP_SIZE, true},
        {"wider", 309, 66, SWP_SIZE, true},
    };
    HWND client = 0;
    HWND frame = MakeFrame(0xCA17, &client);
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 10, 10, 309, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW));
    // Uses up the first paint, which would otherwise be counted in the first step.
    Drain();
    for (const Step& s : steps) {
        Log().clear();
        ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 20, 20, s.cx, s.cy, s.fl));
        // Painting arrives through the queue, so the count is only right after a drain.
        Drain();
        EXPECT_EQ(CountOf(MessagesTo(client), WM_PAINT), s.paints ? 1 : 0) << s.what;
    }
}
