// Vandrel's frame and client made as start-up makes them, without the rest
// of main: for the window procedure and the dialogs it owns.
#pragma once

#include <optional>

#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/state.h"
#include "tests/shell/program_fixture.h"

namespace progtest {

class ClientWindow : public ::testing::Test {
protected:
    void SetUp() override {
        work_.emplace();
        ResetState();
        pmtest::Reset();
        // Garbage the creation must replace.
        for (int i = 0; i < 50; ++i) {
            for (float* a : {AmtResGraphArray, AmtFreeGraphArray, AmtAvailGraphArray, AmtAllocGraphArray,
                             SwapGraphArray, DriveCGraphArray})
                a[i] = 7.5f;
            for (SHORT* a : {AmtResColorArray, AmtFreeColorArray, AmtAvailColorArray, AmtAllocColorArray,
                             SwapColorArray, DriveCColorArray})
                a[i] = 99;
        }
        hab = WinInitialize(0);
        ASSERT_NE(hab, 0u);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "FF_Window", ClientWindowProc, CS_SIZEREDRAW, 0));
        ULONG fl = 0xCA17;
        hwndFrame =
            WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, "FF_Window", nullptr, 4, 0, ID_RESOURCE, &hwndClient);
        ASSERT_NE(hwndFrame, 0u);
        pointerAfterCreate_ = WinQueryPointer(HWND_DESKTOP);
        InitTitle(hab, hwndFrame, szAppName);
        CopyField(SWAPFILE, sizeof SWAPFILE, "C:\\os2\\system\\SWAPPER.DAT");
        AreaSizeX = kFrameWidth;
        AreaSizeY = kFrameHeight;
        WinSetWindowPos(hwndFrame, HWND_TOP, 5, 5, AreaSizeX, AreaSizeY, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
        pmtest::SetSettle([this] {
            WorkersIdle();
            if (later_) {
                auto what = std::move(later_);
                later_ = nullptr;
                what();
            }
        });
    }

    void TearDown() override {
        EXPECT_TRUE(WorkersIdle());
        pmtest::SetSettle(nullptr);
        if (hwndFrame) WinDestroyWindow(hwndFrame);
        if (hmq) WinDestroyMsgQueue(hmq);
        if (hab) WinTerminate(hab);
        pmtest::Reset();
        work_.reset();
    }

    // Dispatches what is waiting (and what it leads to) without moving the clock.
    void Pump() {
        pmtest::RunFor(0);
        QMSG q;
        while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    }

    const std::filesystem::path& Dir() const { return work_->Path(); }

    // Done once the program is idle again (after a box has closed, say: its
    // owner takes no input while the box is up).
    void Later(std::function<void()> what) { later_ = std::move(what); }

    HPOINTER pointerAfterCreate_ = 0;

private:
    std::optional<WorkDir> work_;
    std::function<void()> later_;
};

}  // namespace progtest
