// The loop's three sources besides paints, each a small class with its own
// plain mutex.  None calls out of the layer while holding it, so they sit
// below every other lock: take the window table's lock first if both.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/pm.h"

namespace pm {

// Posted messages, first in first out, and the WM_QUIT a nested loop met and
// gave back for the loop proper.
class MessageQueue {
public:
    void Post(const QMSG& q);
    void PostFirst(const QMSG& q);  // ahead of all others
    // The oldest message.
    bool Take(QMSG& q);
    bool QuitFirst();           // the oldest message is WM_QUIT
    void RemoveFor(HWND hwnd);  // a window that goes takes its messages along
    void Clear();
    void GiveBackQuit();
    bool TakeGivenBackQuit();
    bool QuitAhead();  // a WM_QUIT waits, posted or given back

private:
    std::mutex mu_;
    std::deque<QMSG> messages_;
    int quits_ = 0;
};

// Timers: (window, id) with a period and the next due time.  Late ticks are
// not queued up: after one, the next is a period away.
class TimerList {
public:
    // Starting a running timer again gives it the new period at once.
    void Start(HWND hwnd, ULONG id, ULONG period, std::uint64_t now);
    bool Stop(HWND hwnd, ULONG id);
    void RemoveFor(HWND hwnd);
    void Clear();
    // The most overdue timer's WM_TIMER, if one is due.
    bool TakeDue(std::uint64_t now, QMSG& q);
    // Milliseconds until the next is due; -1 with no timers.
    std::int64_t NextTimeout(std::uint64_t now);

private:
    struct Timer {
        HWND hwnd = 0;
        ULONG id = 0;
        ULONG period = 0;
        std::uint64_t due = 0;
    };
    std::mutex mu_;
    std::vector<Timer> timers_;
};

// Work other threads hand to the main thread (their sends and message
// boxes).  A hand-over waits until the work ran or the hand-over closes.
class HandOver {
public:
    void Open();
    // Wakes every waiter; work not yet run never runs.
    void Close();
    // Any thread but the main one: false when closed (nothing ran).
    bool Run(std::function<void()> work, const std::function<void()>& wake);
    // Main thread: runs one piece of work; false when there was none.
    bool RunOne();
    bool Pending();

private:
    struct Work {
        std::function<void()> run;
        bool done = false;
    };
    std::mutex mu_;
    std::condition_variable cv_;
    bool open_ = false;
    std::deque<std::shared_ptr<Work>> pending_;
};

}  // namespace pm
