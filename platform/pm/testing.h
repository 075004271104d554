// What tests may read of the window layer and do to it, whatever driver runs
// underneath: pixels of surfaces, menu attributes, control states, the log of
// texts drawn, the user's actions as a driver would report them, and faults
// on demand.  The headless driver builds on this and adds only what a display
// owns (the clock, answering modal windows); see driver/headless/headless.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/pm.h"

namespace pm {

// Calls that tests can make fail, to see how the program takes a refusal a
// real display rarely gives.  ProfileDiskFull: the next profile file write
// fails as on a full disk.
enum class Fault {
    Initialize,
    CreateMsgQueue,
    RegisterClass,
    CreateStdWindow,
    SetWindowPos,
    StartTimer,
    ProfileDiskFull
};

// Dialog units in pixels, as dialog templates are laid out.
int DialogUnitsToPixelsX(int du);
int DialogUnitsToPixelsY(int du);

}  // namespace pm

namespace pmtest {

using Fault = pm::Fault;
// The next `count` calls fail (-1: all of them).
void InjectFault(Fault f, int count);
void ClearFaults();

// ---------------------------------------------------------------- the user
HWND Control(HWND dialog, ULONG id);
void Click(HWND control);
void ClickId(HWND dialog, ULONG id);
void Type(HWND control, const std::string& cp437);  // replaces the text, as typed (the limit applies)
void SelectListItem(HWND combo, int index);
void PressKey(HWND topLevel, const pm::input::Key& key);
void PressEnter(HWND topLevel);
void PressEscape(HWND topLevel);
void PressVk(HWND topLevel, USHORT vk, bool shift = false);    // a key without a character
void Choose(HWND frame, USHORT menuItem);                      // picks a menu item
void SystemMenu(HWND frame, USHORT sc);                        // picks an item of the frame's system menu (SC_*)
void Mouse(HWND window, int x, int y, pm::input::Mouse what);  // window coordinates
void Minimize(HWND frame);
void Restore(HWND frame);
void Close(HWND topLevel);  // the window manager's close button

// ---------------------------------------------------------------- readings
pm::Rgb Pixel(HWND window, int x, int y);  // window coordinates, read from its top-level's surface
pm::model::WindowInfo Info(HWND hwnd);
USHORT MenuItemAttr(HWND frame, USHORT id, USHORT mask);  // through the frame's menu, attached or not
std::string ControlText(HWND dialog, ULONG id);
bool ControlChecked(HWND dialog, ULONG id);
HWND Focus();

// Texts drawn by GpiCharStringAt, so tests need not read glyphs from pixels.
// Kept only while the log is on (the headless driver turns it on).
struct TextRecord {
    HWND topLevel;
    HWND window;
    LONG x, y;   // the baseline's left end, window coordinates
    LONG color;  // colour index
    std::string text;
};
void KeepTextLog(bool on);
std::vector<TextRecord> Texts();
void ClearTexts();

// Holds the window table: every call of another thread that needs it (a
// worker's WinGetPS) waits until this goes.
class LayerHold {
public:
    LayerHold();
    ~LayerHold();
    LayerHold(const LayerHold&) = delete;
    LayerHold& operator=(const LayerHold&) = delete;
};

}  // namespace pmtest
