// The headless driver's test interface: a virtual clock, a scripted user and
// readings of what the program drew and showed.
//
// Tests link vandrel_headless instead of the FLTK driver.  The message loop
// then never waits in real time: when the program has nothing to do, the
// virtual clock jumps to the next timer; when it would wait for ever, or past
// the time limit, the driver posts WM_QUIT.  Modal windows (dialogs and
// message boxes) are answered by handlers queued with OnNextModal; a modal
// window nobody answers gets Esc and is recorded as unanswered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/pm.h"

namespace pmtest {

// Forgets handlers, records, faults and the time limit; the clock goes on.
void Reset();

void SetScreenSize(int width, int height);
std::uint64_t Now();
// The loop ends (WM_QUIT) when the virtual clock would pass this absolute
// time.  0: no limit (a loop with nothing left to wait for still ends).
void SetTimeLimit(std::uint64_t ms);
// Runs for `ms` more virtual milliseconds from now.
void RunFor(std::uint64_t ms);
// Called before the virtual clock moves on, e.g. to let worker threads finish.
void SetSettle(std::function<void()> settle);

// ---------------------------------------------------------------- modal windows
struct ModalRecord {
    HWND hwnd = 0;
    bool messageBox = false;
    ULONG id = 0;             // dialog template id, or the message box's window id
    std::string title;        // code page 437
    std::string text;         // message boxes: the message
    ULONG style = 0;          // message boxes: MB_* style
    HWND owner = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool answered = false;    // a handler took it
};
// Handlers answer modal windows in the order they appear.
void OnNextModal(std::function<void(HWND modal)> handler);
std::vector<ModalRecord> Modals();
int UnansweredModals();

// ---------------------------------------------------------------- the user
HWND Control(HWND dialog, ULONG id);
void Click(HWND control);
void ClickId(HWND dialog, ULONG id);
void Type(HWND control, const std::string& cp437);  // replaces the text, as typed (the limit applies)
void SelectListItem(HWND combo, int index);
void PressKey(HWND topLevel, const pm::input::Key& key);
void PressEnter(HWND topLevel);
void PressEscape(HWND topLevel);
void Choose(HWND frame, USHORT menuItem);   // picks a menu item
void Mouse(HWND window, int x, int y, pm::input::Mouse what);  // window coordinates
void Minimize(HWND frame);
void Restore(HWND frame);
void Close(HWND topLevel);                  // the window manager's close button

// ---------------------------------------------------------------- readings
pm::Rgb Pixel(HWND window, int x, int y);   // window coordinates, read from its top-level's surface
struct TextRecord {
    HWND topLevel;
    HWND window;
    LONG x, y;
    LONG color;
    std::string text;
};
std::vector<TextRecord> Texts();
void ClearTexts();
USHORT MenuItemAttr(HWND frame, USHORT id, USHORT mask);  // through the frame's menu, attached or not
std::string ControlText(HWND dialog, ULONG id);
bool ControlChecked(HWND dialog, ULONG id);
pm::model::WindowInfo Info(HWND hwnd);

// ---------------------------------------------------------------- faults
enum class Fault { Initialize, CreateMsgQueue, RegisterClass, CreateStdWindow, SetWindowPos, StartTimer };
// The next `count` calls fail (-1: all of them).
void InjectFault(Fault f, int count);

}  // namespace pmtest
