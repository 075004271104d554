// Menus from templates, check marks, menu commands and frame accelerators.
#include "tests/pm/fixture.h"

using namespace fixture;

namespace {

class Menus : public Pm {
protected:
    // The commands the client received since the log was cleared.
    std::vector<std::pair<USHORT, USHORT>> Commands(HWND client) {
        std::vector<std::pair<USHORT, USHORT>> out;
        for (const Seen& s : Log())
            if (s.hwnd == client && s.msg == WM_COMMAND) out.emplace_back(SHORT1FROMMP(s.mp1), SHORT1FROMMP(s.mp2));
        return out;
    }
};

TEST_F(Menus, CheckMarksReachItemsInSubmenusOnlyWhenAskedTo) {
    HWND frame = MakeFrame();
    HWND menu = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(menu, 0u);
    // The template's own mark.
    EXPECT_EQ(
        SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(kMenuMarked, TRUE), MPFROMSHORT(MIA_CHECKED))),
        MIA_CHECKED);
    // An item two submenus deep.
    EXPECT_TRUE(
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kMenuDeep, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
    EXPECT_EQ(pmtest::MenuItemAttr(frame, kMenuDeep, MIA_CHECKED), MIA_CHECKED);
    EXPECT_TRUE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kMenuDeep, TRUE), MPFROM2SHORT(MIA_CHECKED, 0)));
    EXPECT_EQ(pmtest::MenuItemAttr(frame, kMenuDeep, MIA_CHECKED), 0);
    // Without "include submenus" only the bar's own items are found.
    EXPECT_FALSE(
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kMenuDeep, FALSE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
    EXPECT_TRUE(
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kMenuBarItem, FALSE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
    // Unknown items change nothing.
    EXPECT_FALSE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(999, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));

    // The template's order, texts and the disabled separator are what drivers see.
    auto items = pm::model::MenuItems(menu);
    ASSERT_EQ(items.size(), 2u);
    ASSERT_EQ(items[0].submenu.size(), 5u);
    EXPECT_EQ(items[0].text, "~File");
    EXPECT_EQ(items[0].submenu[1].submenu[0].id, kMenuDeep);
    EXPECT_EQ(items[0].submenu[3].style, MIS_SEPARATOR);
    EXPECT_EQ(items[0].submenu[3].attr & MIA_DISABLED, MIA_DISABLED);
}

TEST_F(Menus, ChoosingAnItemAndAcceleratorsSendCommandsToTheClient) {
    HWND client;
    HWND frame = MakeFrame(0xCA17, &client);
    WinSetWindowPos(frame, HWND_TOP, 5, 5, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    Log().clear();
    pmtest::Choose(frame, kMenuOpen);
    struct {
        USHORT vk, ch;
        bool alt;
        USHORT expected;  // 0: no command
    } keys[] = {
        {VK_F3, 0, false, kMenuExit}, {VK_UP, 0, false, kMenuOpen}, {0, 'x', true, kMenuExit},
        {0, 'X', true, kMenuExit},    {0, 'x', false, 0},           {VK_F3, 0, true, 0},
    };
    for (auto& k : keys) {
        pm::input::Key key;
        key.vk = k.vk;
        key.ch = k.ch;
        key.alt = k.alt;
        pmtest::PressKey(frame, key);
    }
    Drain();
    auto cmds = Commands(client);
    std::vector<std::pair<USHORT, USHORT>> expected = {{kMenuOpen, CMDSRC_MENU}};
    for (auto& k : keys)
        if (k.expected) expected.emplace_back(k.expected, CMDSRC_ACCELERATOR);
    EXPECT_EQ(cmds, expected);
    // A key that is no accelerator reaches the client as a character.
    bool sawChar = false;
    for (const Seen& s : Log())
        if (s.hwnd == client && s.msg == WM_CHAR && SHORT1FROMMP(s.mp2) == 'x') sawChar = true;
    EXPECT_TRUE(sawChar);
}

TEST_F(Menus, AltF4ClosesTheFrame) {
    HWND client;
    HWND frame = MakeFrame(0xCA17, &client);
    WinSetWindowPos(frame, HWND_TOP, 5, 5, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    Log().clear();
    pm::input::Key key;
    key.vk = VK_F4;
    key.alt = true;
    pmtest::PressKey(frame, key);
    std::uint64_t start = pmtest::Now();
    pmtest::SetTimeLimit(start + 5000);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    int closes = 0;
    for (const Seen& s : Log()) closes += s.hwnd == client && s.msg == WM_CLOSE;
    EXPECT_EQ(closes, 1);
    EXPECT_LT(pmtest::Now(), start + 5000);  // the loop ended through WM_QUIT, not the limit
}

}  // namespace
