// The headless driver's test interface: a virtual clock, a scripted user and
// readings of what the program drew and showed.
//
// Tests link vandrel_headless instead of the FLTK driver; what they read of
// the layer and do to it is pm's own test support (platform/pm/testing.h).  The message loop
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
#include "platform/pm/testing.h"

namespace pmtest {

// Forgets handlers, records, faults, texts, the time limit and the scale; the
// clock goes on.  Hands the layer this driver, as UseHeadlessDriver does.
void Reset();
void UseHeadlessDriver();

void SetScreenSize(int width, int height);
// The display's scale, taken by the next WinInitialize (Reset makes it 1).
void SetScale(int scale);
std::uint64_t Now();
// The loop ends (WM_QUIT) when the virtual clock would pass this absolute
// time.  0: no limit (a loop with nothing left to wait for still ends).
void SetTimeLimit(std::uint64_t ms);
// Runs for `ms` more virtual milliseconds from now.
void RunFor(std::uint64_t ms);
// Called before the virtual clock moves on, e.g. to let worker threads finish.
void SetSettle(std::function<void()> settle);

// Called at each pause a dialog procedure makes inside one message (the
// virtual clock then moves on by `ms`; the time limit stays).
void OnPause(std::function<void(std::int64_t ms)> observer);

// ---------------------------------------------------------------- modal windows
// Modal windows that waited for the user, in the order they did; a dialog
// that closes by itself within its first message is not one of them.
struct ModalRecord {
    HWND hwnd = 0;
    bool messageBox = false;
    ULONG id = 0;       // dialog template id, or the message box's window id
    std::string title;  // code page 437
    std::string text;   // message boxes: the message
    ULONG style = 0;    // message boxes: MB_* style
    HWND owner = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool answered = false;  // a handler took it
};
// Handlers answer modal windows in the order they appear.
void OnNextModal(std::function<void(HWND modal)> handler);
std::vector<ModalRecord> Modals();
int UnansweredModals();

}  // namespace pmtest
