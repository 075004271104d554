// The connection and the loop's engine: opening and closing the display,
// the one message queue, posting and sending, the loop that takes the next
// message (posted ones, other threads' work, timers, paints), and timers.
//
// Each function takes the locks it needs for its own step (core.h has the
// order) and none holds them while a window procedure runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/pm.h"

namespace pm {

// ---------------------------------------------------------------- connection
// Opens the driver on the first call; the anchor, or 0 when the display could
// not be opened (InitFailure says why).
HAB Initialize();
// Destroys the windows left behind and closes the driver.
bool Terminate(HAB hab);
// Why the last Initialize failed ("" after one that worked).
std::string InitFailure();
// The driver the layer opens; a connected layer keeps its own.
bool UseDriver(pmdrv::Driver* driver);
bool IsConnected();
bool IsAnchor(HAB hab);  // the connection's anchor (not 0)
HMQ CreateQueue(HAB hab);
bool DestroyQueue(HMQ hmq);
bool HasQueue();
// The display's size in program pixels' terms as the driver reports it (0
// with no display).
int ScreenWidth();
int ScreenHeight();
// The layer's clock in milliseconds (the driver's, which may be virtual).
std::uint64_t NowMs();

// ---------------------------------------------------------------- messages
// Posts to a window (or the queue itself with hwnd 0); false when there is
// no queue or no such window.
bool PostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Posts without checking: the layer's own messages.
void PostInternal(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Calls the window's procedure on the main thread (another thread hands the
// call over and waits); 0 for a window that is gone.
MRESULT SendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Calls the window's procedure on this thread.
MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Runs work on the main thread and waits for it (the caller is another thread).
void RunOnMainThread(std::function<void()> work);
// The next message of the loop proper, waiting for it (WM_QUIT ends the
// loop); nothing when hab is not the connection's or there is no queue.
std::optional<QMSG> GetMsg(HAB hab);
MRESULT DispatchMsg(const QMSG& q);
// One step of a nested loop: waits for and dispatches one message.  Returns
// false when WM_QUIT arrived (it is remembered and posted again later).
bool PumpOne();
// Shows what is drawn and lets the time pass without dispatching anything;
// false off the main thread or with no display.
bool Pause(std::int64_t ms);

// ---------------------------------------------------------------- timers
// Starts (or restarts with the new period) a window's timer; false when the
// window is gone or the start was refused.
bool StartTimer(HWND hwnd, ULONG id, ULONG periodMs);
bool StopTimer(HWND hwnd, ULONG id);

}  // namespace pm
