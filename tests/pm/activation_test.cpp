// Which top-level a dialog belongs to on the desktop, and where the keyboard
// goes when a modal window closes: the next one up, else its owner.
#include "tests/pm/fixture.h"

using namespace fixture;

namespace {

class Activation : public Pm {};

MRESULT DefaultDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefDlgProc(hwnd, msg, mp1, mp2); }

TEST_F(Activation, DialogsAndBoxesBelongToTheirOwnersAndHandTheKeyboardBack) {
    HWND client = 0;
    HWND frame = MakeFrame(0xCA17, &client);
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 300, 300, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    Drain();
    ASSERT_TRUE(pmtest::Info(frame).active);
    EXPECT_EQ(pmtest::Info(frame).transientFor, 0u) << "a frame belongs to nobody";

    HWND dialogTransient = 0, boxTransient = 0, desktopBoxTransient = 0, entry = 0;
    bool dialogActiveAgain = false, entryFocusedAgain = false;
    pmtest::OnNextModal([&](HWND dlg) {
        dialogTransient = pmtest::Info(dlg).transientFor;
        entry = pmtest::Control(dlg, kEntry);
        WinSetFocus(HWND_DESKTOP, entry);
        // A box owned by the dialog, answered at once.
        pmtest::OnNextModal([&](HWND box) {
            boxTransient = pmtest::Info(box).transientFor;
            pmtest::PressEnter(box);
        });
        WinMessageBox(HWND_DESKTOP, dlg, "Inner", "Box", 0, MB_OK);
        dialogActiveAgain = pmtest::Info(dlg).active;
        entryFocusedAgain = WinQueryFocus(HWND_DESKTOP) == entry;
        pmtest::PressEscape(dlg);
    });
    // The dialog is owned by the client: it belongs to the client's frame.
    WinDlgBox(HWND_DESKTOP, client, DefaultDlgProc, 0, kDialogId, nullptr);
    EXPECT_EQ(dialogTransient, frame);
    EXPECT_NE(boxTransient, 0u);
    EXPECT_NE(boxTransient, frame) << "the inner box belongs to the dialog";
    EXPECT_TRUE(dialogActiveAgain) << "the box handed the keyboard back to the dialog";
    EXPECT_TRUE(entryFocusedAgain) << "to the control that had it";
    EXPECT_TRUE(pmtest::Info(frame).active) << "and the dialog to the frame";

    // A box the desktop owns belongs to the program's main window.
    pmtest::OnNextModal([&](HWND box) {
        desktopBoxTransient = pmtest::Info(box).transientFor;
        pmtest::PressEnter(box);
    });
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "System", "Box", 0, MB_OK | MB_SYSTEMMODAL);
    EXPECT_EQ(desktopBoxTransient, frame);
    EXPECT_TRUE(pmtest::Info(frame).active);
}

}  // namespace
