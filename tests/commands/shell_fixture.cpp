/*
 * Builds the program's frame around a recording client window and drives its message loop by hand
 * on the virtual clock. SetUp creates the window but leaves it unshown, so a test can alter the
 * settings before calling Show. Commands and keys go in through the driver, and the loop is then
 * drained, so their effects can be checked on return. The client procedure logs ticks and commands
 * in file-level lists that SetUp empties.
 */
#include "tests/commands/shell_fixture.h"

#include <functional>

#include "platform/driver/driver.h"
#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/state.h"

namespace shelltest {

namespace {

// Kept outside the fixture because the window procedure is a plain function with no pointer to the
// test object.
std::vector<Tick> g_ticks;
std::vector<USHORT> g_commands;
bool g_execute = true;

MRESULT TestClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_COMMAND:
            // Logged before it is carried out, and also when execution is switched off.
            g_commands.push_back(SHORT1FROMMP(mp1));
            if (g_execute) ClientCommand(hwnd, mp1, mp2);
            return 0;
        case WM_SHOW: InitMenu(hwnd); return 0;
        case WM_TIMER: g_ticks.push_back(Tick{SHORT1FROMMP(mp1), pmtest::Now()}); return 0;
        // WM_QUIT makes WinGetMsg return false, which ends the loop in Drain or Run.
        case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, 0, 0); return 0;
        default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Walks the submenus depth first; an item that opens a submenu is also tested for a mark of its
// own.
void Collect(const std::vector<pm::model::MenuItemInfo>& items, std::set<USHORT>& out) {
    for (const auto& it : items) {
        if (it.attr & MIA_CHECKED) out.insert(it.id);
        Collect(it.submenu, out);
    }
}

}  // namespace

void Shell::SetUp() {
    ResetState();
    pmtest::Reset();
    g_ticks.clear();
    g_commands.clear();
    g_execute = true;
    hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
    ASSERT_TRUE(WinRegisterClass(hab, "FF_Window", TestClientProc, CS_SIZEREDRAW, 0));
    ULONG flCreate = 0xCA17;
    hwndFrame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flCreate, "FF_Window", nullptr, 4, 0, ID_RESOURCE, &hwndClient);
    ASSERT_NE(hwndFrame, 0u);
    ASSERT_NE(hwndClient, 0u);
    WinSetWindowText(hwndFrame, "Vandrel v1.1");
    // Remembered now because a detached control can no longer be found through the frame by its
    // id.
    title0 = WinWindowFromID(hwndFrame, FID_TITLEBAR);
    sys0 = WinWindowFromID(hwndFrame, FID_SYSMENU);
    min0 = WinWindowFromID(hwndFrame, FID_MINMAX);
    menu0 = WinWindowFromID(hwndFrame, FID_MENU);
    ASSERT_TRUE(title0 && sys0 && min0 && menu0);
    InitialXPos = 40;
    InitialYPos = 300;
}

void Shell::TearDown() {
    if (hwndFrame) WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    ResetState();
}

void Shell::Show() {
    // The width depends on StatsBoth, so set that before calling Show.
    AreaSizeX = FrameWidth(StatsBoth);
    AreaSizeY = kFrameHeight;
    ASSERT_TRUE(WinSetWindowPos(hwndFrame, HWND_TOP, InitialXPos, InitialYPos, AreaSizeX, AreaSizeY,
                                SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    ASSERT_TRUE(WinStartTimer(hab, hwndClient, ID_PLANET_TIMER, ULONG(PlanetTimer)));
    Drain();
}

void Shell::Command(USHORT id) {
    pmtest::Choose(hwndFrame, id);
    Drain();
}

void Shell::Key(USHORT vk, USHORT ch, bool alt) {
    pm::input::Key k;
    k.vk = vk;
    k.ch = ch;
    k.alt = alt;
    pmtest::PressKey(hwndFrame, k);
    Drain();
}

void Shell::Drain() {
    // With the limit set to the present moment, the loop ends once nothing more is due instead of
    // advancing to the next timer tick.
    pmtest::SetTimeLimit(pmtest::Now());
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
}

void Shell::Run(std::uint64_t ms) {
    pmtest::RunFor(ms);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
}

bool Shell::Marked(USHORT id) const { return pmtest::MenuItemAttr(hwndFrame, id, MIA_CHECKED) != 0; }

std::set<USHORT> Shell::MarkedItems() const {
    std::set<USHORT> out;
    // Starts from the saved menu handle, so it does not depend on the menu being attached.
    Collect(pm::model::MenuItems(menu0), out);
    return out;
}

SWP Shell::FramePos() const {
    SWP swp{};
    WinQueryWindowPos(hwndFrame, &swp);
    return swp;
}

// Compares with the original handles, so a control that was recreated rather than put back does
// not pass.
bool Shell::ControlsAttached() const {
    return WinWindowFromID(hwndFrame, FID_TITLEBAR) == title0 && WinWindowFromID(hwndFrame, FID_SYSMENU) == sys0 &&
           WinWindowFromID(hwndFrame, FID_MINMAX) == min0 && WinWindowFromID(hwndFrame, FID_MENU) == menu0;
}

bool Shell::ControlsDetached() const {
    for (HWND h : {title0, sys0, min0, menu0})
        if (WinQueryWindow(h, QW_PARENT) != HWND_OBJECT) return false;
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU})
        if (WinWindowFromID(hwndFrame, id)) return false;
    return true;
}

std::string Shell::FontOf(HWND control) const { return pmtest::Info(control).font; }

std::vector<Tick>& Shell::Ticks() { return g_ticks; }
std::vector<USHORT>& Shell::CommandsSeen() { return g_commands; }
void Shell::ExecuteCommands(bool on) { g_execute = on; }

}  // namespace shelltest
