// The posted-message queue, the timers and the hand-over to the main thread.
#include "platform/pm/queue.h"

#include <algorithm>

namespace pm {

// ---------------------------------------------------------------- messages
void MessageQueue::Post(const QMSG& q) {
    std::lock_guard lock(mu_);
    messages_.push_back(q);
}

void MessageQueue::PostFirst(const QMSG& q) {
    std::lock_guard lock(mu_);
    messages_.push_front(q);
}

bool MessageQueue::Take(QMSG& q) {
    std::lock_guard lock(mu_);
    if (messages_.empty()) return false;
    q = messages_.front();
    messages_.pop_front();
    return true;
}

// Looks without taking, so the answer holds only until another thread posts or takes; a quit
// further back or one given back does not count here, as it does in QuitAhead.
bool MessageQueue::QuitFirst() {
    std::lock_guard lock(mu_);
    return !messages_.empty() && messages_.front().msg == WM_QUIT;
}

void MessageQueue::RemoveFor(HWND hwnd) {
    std::lock_guard lock(mu_);
    std::erase_if(messages_, [hwnd](const QMSG& q) { return q.hwnd == hwnd; });
}

void MessageQueue::Clear() {
    std::lock_guard lock(mu_);
    messages_.clear();
    // Quits given back are counted apart from messages_, so emptying the deque alone would leave
    // QuitAhead true.
    quits_ = 0;
}

void MessageQueue::GiveBackQuit() {
    std::lock_guard lock(mu_);
    ++quits_;
}

bool MessageQueue::TakeGivenBackQuit() {
    std::lock_guard lock(mu_);
    if (quits_ == 0) return false;
    --quits_;
    return true;
}

bool MessageQueue::QuitAhead() {
    std::lock_guard lock(mu_);
    return quits_ > 0 ||
           std::any_of(messages_.begin(), messages_.end(), [](const QMSG& q) { return q.msg == WM_QUIT; });
}

// ---------------------------------------------------------------- timers
void TimerList::Start(HWND hwnd, ULONG id, ULONG period, std::uint64_t now) {
    // With a period of 0 TakeDue could never move the due time past now, and the same timer would
    // go off without end.
    period = std::max<ULONG>(period, 1);
    std::lock_guard lock(mu_);
    for (Timer& t : timers_)
        if (t.hwnd == hwnd && t.id == id) {
            t.period = period;
            t.due = now + period;
            return;
        }
    timers_.push_back(Timer{hwnd, id, period, now + period});
}

bool TimerList::Stop(HWND hwnd, ULONG id) {
    std::lock_guard lock(mu_);
    return std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
}

void TimerList::RemoveFor(HWND hwnd) {
    std::lock_guard lock(mu_);
    std::erase_if(timers_, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

void TimerList::Clear() {
    std::lock_guard lock(mu_);
    timers_.clear();
}

namespace {
// A timer due a moment after another goes off with it, so two timers started
// together cost one wake-up when their ticks meet (the planet's and the
// statistics' every second), not two a millisecond apart.
constexpr ULONG kCoalesceMs = 4;
// The slack shrinks with the period so that short timers do not run early by much: 1000 ms gives
// 4, 32 ms gives 2, and below 16 ms there is none.
std::uint64_t Slack(ULONG period) { return std::min<ULONG>(kCoalesceMs, period / 16); }
}  // namespace

bool TimerList::TakeDue(std::uint64_t now, QMSG& q) {
    std::lock_guard lock(mu_);
    Timer* best = nullptr;
    // Delivers one timer per call, the one with the earliest due time; on a tie the one nearer the
    // front of the list wins.
    for (Timer& t : timers_)
        if (t.due <= now + Slack(t.period) && (!best || t.due < best->due)) best = &t;
    if (!best) return false;
    q = QMSG{};
    q.hwnd = best->hwnd;
    q.msg = WM_TIMER;
    q.mp1 = MPFROMSHORT(best->id);
    q.time = ULONG(now);
    // Counting from the due time, not from now, keeps early or late ticks from shifting the
    // rhythm. With period 100 and due 1000, a call at 1030 sets 1100; a call at 1250 finds 1100
    // already past and sets 1350, dropping the missed ticks.
    best->due += best->period;
    if (best->due <= now) best->due = now + best->period;
    return true;
}

std::int64_t TimerList::NextTimeout(std::uint64_t now) {
    std::lock_guard lock(mu_);
    if (timers_.empty()) return -1;
    std::uint64_t due = UINT64_MAX;
    for (const Timer& t : timers_) due = std::min(due, t.due);
    // Slack is left out here: a loop sleeps until the exact due time, and a timer goes off early
    // only when something else has it call TakeDue. The comparison also keeps the unsigned
    // subtraction from wrapping.
    return due <= now ? 0 : std::int64_t(due - now);
}

// ---------------------------------------------------------------- hand-over
void HandOver::Open() {
    std::lock_guard lock(mu_);
    open_ = true;
}

void HandOver::Close() {
    {
        std::lock_guard lock(mu_);
        open_ = false;
        pending_.clear();
    }
    cv_.notify_all();
}

bool HandOver::Run(std::function<void()> work, const std::function<void()>& wake) {
    // Shared, because the queue, the waiting thread and RunOne each need it, and Close may drop
    // the queue's reference while the waiter still reads done.
    auto w = std::make_shared<Work>();
    w->run = std::move(work);
    {
        std::lock_guard lock(mu_);
        if (!open_) return false;
        pending_.push_back(w);
    }
    // Called after the work is queued, so the woken thread finds it, and without mu_, so wake may
    // take other locks. The work may finish before the wait below begins; the predicate then sees
    // done and does not sleep.
    wake();
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return w->done || !open_; });
    return w->done;
}

bool HandOver::RunOne() {
    std::shared_ptr<Work> w;
    {
        std::lock_guard lock(mu_);
        if (pending_.empty()) return false;
        w = pending_.front();
        pending_.pop_front();
    }
    // Runs without mu_, so other threads can queue more work meanwhile and the work itself may
    // take other locks.
    w->run();
    {
        std::lock_guard lock(mu_);
        // Set under mu_, or a waiter between testing its predicate and falling asleep could miss
        // the notification.
        w->done = true;
    }
    // All waiters share one condition variable; waking just one might pick a thread whose own work
    // is not done.
    cv_.notify_all();
    return true;
}

bool HandOver::Pending() {
    std::lock_guard lock(mu_);
    return !pending_.empty();
}

}  // namespace pm
