// The window layer's own state: the window table (window_table.h) and the
// loop's sources (queue.h), with the connection to the display driver.
//
// The window table's lock is held only for short bookkeeping and never while
// a window procedure or the driver's Wait runs, so procedures may call back
// into the layer freely.  Lock order: the toolkit's lock (which the display
// driver's main thread holds whenever it is awake), then the window table's
// lock, then the queue's, the timers' or a surface's mutex; never the other
// way round.  So the table's lock is never held while calling the driver,
// except for calls that take only the driver's own hand-over mutex and take
// nothing under it (Wake, TopLevelCreated/Changed, PointerChanged, main-thread
// SurfaceChanged).  The table's lock knows whether the calling thread holds
// it (model::LockHeldHere), and the display driver checks that before each
// wait and each time it takes the toolkit's lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/pm.h"
#include "platform/pm/draw.h"
#include "platform/pm/loop.h"
#include "platform/pm/menu.h"
#include "platform/pm/queue.h"
#include "platform/pm/resources.h"
#include "platform/pm/surface.h"
#include "platform/pm/testing.h"
#include "platform/pm/window.h"
#include "platform/pm/window_table.h"

namespace pm {

using model::Kind;

// ---------------------------------------------------------------- the layer
// The layer: the window table (handles, windows, classes, focus, the modal
// stack) under `mu`, and the loop's sources, each with a lock of its own.
class Core {
public:
    ModelMutex mu;        // the window table's
    WindowTable windows;  // under mu
    pmdrv::Driver* driver = nullptr;
    bool driverOpen = false;
    int scale = 1;  // the display's pixels per program pixel, from the driver
    std::thread::id mainThread;
    HAB hab = 0;
    HMQ hmq = 0;
    HPOINTER pointer = 0;

    MessageQueue queue;
    TimerList timers;
    HandOver handOver;  // sends and message boxes of other threads

    bool IsMainThread() const { return std::this_thread::get_id() == mainThread; }
    std::uint64_t Now();
    void Wake();
    void Notify(HWND topLevel, unsigned changes);
};

Core& TheCore();

// Helpers used across the layer's files (all take the model lock themselves
// unless their name ends in Locked).
Window* FindWindowLocked(HWND hwnd);
HWND TopLevelOfLocked(HWND hwnd);
// Position of a window's lower-left corner in its top-level's coordinates.
void OffsetInTopLevelLocked(HWND hwnd, int& dx, int& dy);
// Position of a window's lower-left corner on the screen.
void ScreenPositionLocked(HWND hwnd, int& sx, int& sy);
HWND CreateWindowInternal(HWND parent, HWND owner, Kind kind, PFNWP proc, ULONG classStyle, ULONG style, ULONG id,
                          const std::string& text, int x, int y, int cx, int cy, PVOID createParams);
void LayoutFrame(HWND frame);
void UpdateShownState(HWND topLevel);
std::string PresParamFont(const Window& w);
LONG PresParamColor(const Window& w, ULONG id);

// Built-in window procedures.
MRESULT FrameProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT DialogFrameProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT ControlProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT MenuProc(HWND, ULONG, MPARAM, MPARAM);

// Frame accelerators and keys (menu.cpp).
bool TranslateAccelerator(HWND frame, const input::Key& key);

// The keyboard rules of frames and dialogs (keys.cpp).
bool HandleKey(HWND topLevel, const input::Key& key);
void StartKeyboardMove(HWND frame);

// Dialog controls (dialog.cpp).
void ClickButton(HWND control);
bool IsRadioButton(const Window& w);
// The system menu's items as the frame's state has them (menu.cpp).
std::vector<MenuNode> SystemMenuLocked(const Window& frame);
bool SystemCommandEnabledLocked(const Window& frame, USHORT sc);

// The CLR_* colours.
Rgb ColorIndexToRgb(LONG color);

// Test support (testing.cpp): faults on demand, the log of texts drawn.
bool ConsumeFault(Fault f);
void LogText(HWND topLevel, HWND window, LONG x, LONG y, LONG color, std::string_view text);

// Activation (activation.cpp).  The top-level a dialog stays above on the
// desktop (its owner's, or the main frame for a box the desktop owns), and
// the window that gets the keyboard back when a modal window has gone.
HWND TransientOwnerLocked(const Window& w);
void ActivateAfterModal(HWND ownerTop, HWND activeBefore);
// Remembers the focus as its top-level's last (the model lock is held).
void NoteFocusLocked(HWND control);

// Close signals (signals.cpp): SIGTERM, SIGINT and SIGHUP close the program
// while the connection is open.  RemoveCloseSignals must not be called with
// the model lock held.  The loop takes one as a close of the main
// frame (or WM_QUIT before there is a frame).
void InstallCloseSignals();
void RemoveCloseSignals();
bool TakeCloseSignalLocked(QMSG& q);

}  // namespace pm
