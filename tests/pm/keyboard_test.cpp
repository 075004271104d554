// The layer's keyboard and frame rules: the system menu and its enabled
// items, the keyboard move, and a dialog's Tab, arrows, Space and mnemonics.
#include "tests/pm/fixture.h"

using namespace fixture;

namespace {

class Keyboard : public Pm {
protected:
    // Also fills the `client` member that CharsToClient reads. Tests count on the position
    // (100,200), and the drain keeps start-up messages from mixing with their keys.
    HWND ShownFrame(ULONG flags = 0xCA17) {
        HWND frame = MakeFrame(flags, &client);
        WinSetWindowPos(frame, HWND_TOP, 100, 200, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        Drain();
        return frame;
    }
    static POINTL Where(HWND frame) {
        SWP swp;
        WinQueryWindowPos(frame, &swp);
        return POINTL{swp.x, swp.y};
    }
    static pm::input::Key Vk(USHORT vk, bool ctrl = false) {
        pm::input::Key k;
        k.vk = vk;
        k.ctrl = ctrl;
        return k;
    }
    static pm::input::Key Char(char ch, bool alt = false) {
        pm::input::Key k;
        // Going through unsigned char prevents sign extension: where char is signed, '\xE9' would
        // otherwise become 0xFFE9 instead of 0x00E9.
        k.ch = USHORT(static_cast<unsigned char>(ch));
        k.alt = alt;
        return k;
    }
    // Counts over the whole log, which starts empty in SetUp, so the result is a total for the
    // test so far and not for the last key.
    std::size_t CharsToClient() {
        std::size_t n = 0;
        for (ULONG m : MessagesTo(client)) n += m == WM_CHAR;
        return n;
    }

    HWND client = 0;
};

// Which system-menu items are enabled, in the menu's order.
std::vector<std::pair<USHORT, bool>> SystemMenuState(HWND frame) {
    // Separators are left out, so positions here differ from those in the raw item list: minimise
    // is at index 2.
    std::vector<std::pair<USHORT, bool>> out;
    for (const auto& item : pm::model::MenuItems(WinWindowFromID(frame, FID_SYSMENU)))
        if (!(item.style & MIS_SEPARATOR)) out.emplace_back(item.id, !(item.attr & MIA_DISABLED));
    return out;
}

// ---------------------------------------------------------------- system menu

TEST_F(Keyboard, TheSystemMenuFollowsTheFrameState) {
    using State = std::vector<std::pair<USHORT, bool>>;
    HWND frame = ShownFrame();
    EXPECT_EQ(SystemMenuState(frame),
              (State{{SC_RESTORE, false}, {SC_MOVE, true}, {SC_MINIMIZE, true}, {SC_CLOSE, true}}));
    auto items = pm::model::MenuItems(WinWindowFromID(frame, FID_SYSMENU));
    // Four commands and one separator. The raw list is indexed below, which is why Close is at 4
    // here but at 3 in the filtered state.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[1].text, "~Move");
    EXPECT_EQ(items[4].text, "~Close\tAlt+F4");

    pmtest::Minimize(frame);
    Drain();
    ASSERT_TRUE(pmtest::Info(frame).minimized);
    EXPECT_EQ(SystemMenuState(frame),
              (State{{SC_RESTORE, true}, {SC_MOVE, false}, {SC_MINIMIZE, false}, {SC_CLOSE, true}}));
    pmtest::SystemMenu(frame, SC_MOVE);  // disabled: refused
    Drain();
    // Probes whether a move began in spite of the refusal. If it had, this arrow would shift the
    // frame by 8 and x would be 92 after the restore, not 100.
    pmtest::PressKey(frame, Vk(VK_LEFT));
    pmtest::Restore(frame);
    Drain();
    EXPECT_FALSE(pmtest::Info(frame).minimized);
    EXPECT_EQ(Where(frame).x, 100);
}

TEST_F(Keyboard, WithoutAMinimiseButtonMinimiseIsDisabledAndRefused) {
    HWND frame = ShownFrame(0xCA17 & ~FCF_MINBUTTON);
    EXPECT_EQ(SystemMenuState(frame)[2], (std::pair<USHORT, bool>{SC_MINIMIZE, false}));
    // Sends the command although the item is disabled, so the refusal itself is tested and not
    // only the item's look.
    pmtest::SystemMenu(frame, SC_MINIMIZE);
    Drain();
    EXPECT_FALSE(pmtest::Info(frame).minimized);
}

// ---------------------------------------------------------------- keyboard move

TEST_F(Keyboard, MoveTakesArrowsUntilEnterAndEscGoesBack) {
    HWND frame = ShownFrame();
    pmtest::SystemMenu(frame, SC_MOVE);
    Drain();
    // Each row gives a key and the position expected after it. An arrow moves by 8 and with Ctrl
    // by 1: 100 - 8 = 92, 200 + 8 = 208, 92 + 1 = 93, 208 - 8 = 200. The rows build on each other,
    // so their order matters.
    struct Step {
        pm::input::Key key;
        LONG x, y;
    } steps[] = {
        {Vk(VK_LEFT), 92, 200},        {Vk(VK_UP), 92, 208},  // desktop y counts upwards
        {Vk(VK_RIGHT, true), 93, 208}, {Vk(VK_DOWN), 93, 200},
        {Char('a'), 93, 200},    // other keys wait until the move ends
        {Vk(VK_ESC), 100, 200},  // back to where it began
    };
    for (const Step& s : steps) {
        pmtest::PressKey(frame, s.key);
        Drain();
        EXPECT_EQ(Where(frame).x, s.x) << s.key.vk;
        EXPECT_EQ(Where(frame).y, s.y) << s.key.vk;
    }
    EXPECT_EQ(CharsToClient(), 0u) << "keys of the move reach nobody";

    pmtest::SystemMenu(frame, SC_MOVE);
    Drain();
    pmtest::PressKey(frame, Vk(VK_RIGHT));
    // Enter keeps the new place, where Esc above gave it up: 100 + 8 = 108.
    pmtest::PressEnter(frame);
    Drain();
    EXPECT_EQ(Where(frame).x, 108);
    // The move has ended: the next arrow is the client's (or an accelerator's).
    pmtest::PressKey(frame, Vk(VK_RIGHT));
    Drain();
    EXPECT_EQ(Where(frame).x, 108);
    // The total since SetUp is one, so neither of the two moves let a key through. The right arrow
    // is not in the fixture's accelerator table, so it arrives as WM_CHAR; the up arrow would have
    // become a command.
    EXPECT_EQ(CharsToClient(), 1u);
}

// ---------------------------------------------------------------- dialogs

// Runs the fixture's dialog with `steps` as its user and returns its result.
ULONG RunDialog(HWND owner, std::function<void(HWND)> steps) {
    // Has to be set before WinDlgBox, which does not return until the dialog is dismissed. The
    // steps must therefore end by closing it, with Escape or a button. Because the call blocks,
    // they may capture the test's locals by reference.
    pmtest::OnNextModal(std::move(steps));
    return WinDlgBox(HWND_DESKTOP, owner, WinDefDlgProc, 0, kDialogId, nullptr);
}

ULONG FocusId(HWND dlg) {
    // Gives 0 when the focus is not on a direct child of the dialog, so a stray focus shows up as
    // a wrong id in the compared lists.
    HWND f = pmtest::Focus();
    return pmtest::Info(f).parent == dlg ? pmtest::Info(f).id : 0;
}

TEST_F(Keyboard, TabVisitsTheTabStopsInTemplateOrderAndBacktabReturns) {
    HWND frame = ShownFrame();
    std::vector<ULONG> forward, backward;
    RunDialog(frame, [&](HWND dlg) {
        // Records where the focus starts, so `forward` gets seven entries. The dialog has six tab
        // stops, and the sixth Tab wraps round to the first.
        forward.push_back(FocusId(dlg));
        for (int i = 0; i < 6; ++i) {
            pmtest::PressVk(dlg, VK_TAB);
            forward.push_back(FocusId(dlg));
        }
        for (int i = 0; i < 6; ++i) {
            pmtest::PressVk(dlg, VK_TAB, true);
            backward.push_back(FocusId(dlg));
        }
        pmtest::PressEscape(dlg);
    });
    // Radio group A holds the first tab stop; X and Y have none.
    EXPECT_EQ(forward, (std::vector<ULONG>{kRadioA, kCheck, kEntry, kCombo, kOk, kCancel, kRadioA}));
    EXPECT_EQ(backward, (std::vector<ULONG>{kCancel, kOk, kCombo, kEntry, kCheck, kRadioA}));
}

TEST_F(Keyboard, ArrowsMoveThroughTheGroupAndChooseItsRadioButtons) {
    HWND frame = ShownFrame();
    std::vector<ULONG> focus;
    std::vector<bool> checkedB;
    ULONG tabBack = 0, fromOk = 0;
    RunDialog(frame, [&](HWND dlg) {
        // Starting on A, three downs give B, C and, wrapping, A; up wraps back to C; right acts
        // like down and wraps to A once more.
        for (USHORT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_RIGHT}) {
            pmtest::PressVk(dlg, vk);
            focus.push_back(FocusId(dlg));
            // Taken after each arrow, since moving the focus also checks the button: B is checked
            // only while the focus is on it.
            checkedB.push_back(pmtest::ControlChecked(dlg, kRadioB));
        }
        // Tab into the group lands on its checked button, not its tab stop.
        pmtest::PressVk(dlg, VK_DOWN);
        pmtest::PressVk(dlg, VK_TAB);
        // The Tab before this left the group for the check box. Coming back must choose B, which
        // the down arrow checked, although only A carries WS_TABSTOP.
        pmtest::PressVk(dlg, VK_TAB, true);
        tabBack = FocusId(dlg);
        // Arrows stay inside a group: from OK they reach Cancel and come back.
        WinSetFocus(HWND_DESKTOP, pmtest::Control(dlg, kOk));
        // OK and Cancel form the last group, so two steps to the right lead back to OK.
        pmtest::PressVk(dlg, VK_RIGHT);
        pmtest::PressVk(dlg, VK_RIGHT);
        fromOk = FocusId(dlg);
        pmtest::PressEscape(dlg);
    });
    EXPECT_EQ(focus, (std::vector<ULONG>{kRadioB, kRadioC, kRadioA, kRadioC, kRadioA}));
    EXPECT_EQ(checkedB, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(tabBack, ULONG(kRadioB));
    EXPECT_EQ(fromOk, ULONG(kOk));
}

TEST_F(Keyboard, SpaceAndMnemonicsPressButtonsButATextFieldKeepsItsLetters) {
    HWND frame = ShownFrame();
    bool checkToggled = false;
    bool openAfterLetter = false;
    // Space presses the focused button; a letter in the entry field is text.
    EXPECT_EQ(RunDialog(frame,
                        [&](HWND dlg) {
                            WinSetFocus(HWND_DESKTOP, pmtest::Control(dlg, kCheck));
                            pmtest::PressVk(dlg, VK_SPACE);
                            // Read while the dialog is still open; the result is kept in a local
                            // for the check after it has closed.
                            checkToggled = pmtest::ControlChecked(dlg, kCheck);
                            WinSetFocus(HWND_DESKTOP, pmtest::Control(dlg, kEntry));
                            // The same letter as the mnemonic of "~OK", chosen so that a dialog
                            // that closes here shows the letter was taken for the button.
                            pmtest::PressKey(dlg, Char('o'));
                            openAfterLetter = pmtest::Info(dlg).visible;
                            pmtest::PressKey(dlg, Char('o', true));  // Alt+O is "~OK" from anywhere
                        }),
              ULONG(kOk));
    EXPECT_TRUE(checkToggled);
    EXPECT_TRUE(openAfterLetter);
    // Outside a text field the letter alone is enough.
    EXPECT_EQ(RunDialog(frame,
                        [&](HWND dlg) {
                            WinSetFocus(HWND_DESKTOP, pmtest::Control(dlg, kRadioA));
                            // A capital this time, where Alt was tried with a small letter: the
                            // mnemonic matches either case.
                            pmtest::PressKey(dlg, Char('O'));
                        }),
              ULONG(kOk));
}

TEST_F(Keyboard, ADialogTitleIsAFrameControlThatFollowsTheText) {
    HWND frame = ShownFrame();
    pm::model::WindowInfo bar, after;
    RunDialog(frame, [&](HWND dlg) {
        // Both states are copied out while the dialog exists, so they can be compared after it is
        // gone.
        bar = pmtest::Info(WinWindowFromID(dlg, FID_TITLEBAR));
        // The text is set on the dialog, not on the bar, so a change in the bar proves that the
        // dialog passed it on.
        WinSetWindowText(dlg, "Renamed");
        after = pmtest::Info(WinWindowFromID(dlg, FID_TITLEBAR));
        pmtest::PressEscape(dlg);
    });
    EXPECT_EQ(bar.kind, pm::model::Kind::TitleBar);
    EXPECT_EQ(bar.text, "Every control");
    // Title and font are those of the fixture's dialog template.
    EXPECT_EQ(bar.font, "8.Helv");
    EXPECT_EQ(bar.x, pm::model::kBorder);
    EXPECT_EQ(bar.cy, pm::model::kTitleBarHeight);
    EXPECT_EQ(after.text, "Renamed");
}

}  // namespace
