// The program's frame built as start-up builds it (menu, accelerators and
// icon 5555, flags 0xCA17), with a client that hands WM_COMMAND to
// ClientCommand and WM_SHOW to InitMenu as the main window procedure does, and
// records its timer ticks and commands.  No worker threads run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/driver/headless/headless.h"
#include "platform/pm.h"

namespace shelltest {

struct Tick {
    ULONG id;
    std::uint64_t at;  // virtual ms
};

class Shell : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sizes, places and shows the frame as start-up does: the first WM_SHOW.
    void Show();
    // Chooses a menu item (or any command id) and handles what it posts.
    void Command(USHORT id);
    void Key(USHORT vk, USHORT ch = 0, bool alt = false);
    // Handles everything that is due now, without moving the clock.
    void Drain();
    // Runs the loop for `ms` virtual milliseconds.
    void Run(std::uint64_t ms);

    bool Marked(USHORT id) const;
    // Every marked item of the whole menu.
    std::set<USHORT> MarkedItems() const;
    SWP FramePos() const;
    bool ControlsAttached() const;  // all four frame controls are children of the frame
    bool ControlsDetached() const;  // none is
    std::string FontOf(HWND control) const;

    std::vector<Tick>& Ticks();
    std::vector<USHORT>& CommandsSeen();
    // When false the client only records commands (for the accelerator table).
    void ExecuteCommands(bool on);

    HWND title0 = 0, sys0 = 0, min0 = 0, menu0 = 0;  // the controls as created
};

}  // namespace shelltest
