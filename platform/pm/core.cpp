// The connection, the message queue, the loop and the timers.
#include "platform/pm/core.h"
#include "platform/pm/dialog.h"
#include "platform/pm/profile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace pm {

// ---------------------------------------------------------------- core
Core& TheCore() {
    static Core* core = new Core;  // never destroyed: workers may still draw at exit
    return *core;
}

Window* FindWindowLocked(HWND hwnd) { return TheCore().windows.Find(hwnd); }

std::uint64_t Core::Now() {
    if (driver) return driver->NowMs();
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Core::Wake() {
    if (driver && driverOpen) driver->Wake();
}

void Core::Notify(HWND topLevel, unsigned changes) {
    if (driver && driverOpen && topLevel) driver->TopLevelChanged(topLevel, changes);
}

// ---------------------------------------------------------------- connection
namespace {
// Why the last Initialize failed; guarded by the core's lock.
std::string& InitFailureLocked() {
    static std::string* text = new std::string;
    return *text;
}
}  // namespace

std::string InitFailure() {
    std::lock_guard lock(TheCore().mu);
    return InitFailureLocked();
}

bool UseDriver(pmdrv::Driver* driver) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (c.hab || !driver) return c.driver == driver;  // a connected layer keeps its display
    c.driver = driver;
    return true;
}

HAB Initialize() {
    Core& c = TheCore();
    std::unique_lock lock(c.mu);
    const char* kUnknown = "the display could not be opened";
    if (ConsumeFault(Fault::Initialize)) {
        InitFailureLocked() = kUnknown;
        return 0;
    }
    if (c.hab) return c.hab;
    // Opening takes the toolkit's lock, which comes before ours.
    pmdrv::Driver* driver = c.driver;
    lock.unlock();
    const bool opened = driver && driver->Open();
    lock.lock();
    if (!opened) {
        InitFailureLocked() = c.driver ? c.driver->OpenFailure() : "";
        if (InitFailureLocked().empty()) InitFailureLocked() = kUnknown;
        return 0;
    }
    InitFailureLocked().clear();
    c.driverOpen = true;
    c.scale = std::clamp(c.driver->Scale(), 1, 8);
    c.mainThread = std::this_thread::get_id();
    // A settings file that could not be read is kept aside by the profile
    // store; the user hears of it in a box of ours.
    profile::SetNoticeHandler([](const char* message) {
        MessageBox(HWND_DESKTOP, message, "Settings", 0, MB_OK | MB_WARNING | MB_MOVEABLE);
    });
    c.hab = c.windows.AddHandle(HandleType::Anchor, &c);
    InstallCloseSignals();
    return c.hab;
}

bool Terminate(HAB hab) {
    Core& c = TheCore();
    std::unique_lock lock(c.mu);
    if (!hab || hab != c.hab) return false;
    // Windows the program left behind go with the connection.
    std::vector<HWND> tops = c.windows.TopLevels();
    lock.unlock();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) DestroyWindow(*it);
    // Not under the model lock: its thread may be waiting for it.
    RemoveCloseSignals();
    lock.lock();
    c.windows.RemoveHandle(c.hab);
    c.hab = 0;
    c.timers.Clear();
    c.queue.Clear();
    const bool close = c.driver && c.driverOpen;
    c.driverOpen = false;
    lock.unlock();
    // The toolkit is never entered with the model lock held: its own lock
    // comes first (see the lock order in core.h).
    if (close) c.driver->Close();
    return true;
}

bool IsConnected() {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return c.hab != 0;
}

bool IsAnchor(HAB hab) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return hab && hab == c.hab;
}

HMQ CreateQueue(HAB hab) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (!hab || hab != c.hab) return 0;
    if (ConsumeFault(Fault::CreateMsgQueue)) return 0;
    if (c.hmq) return 0;  // one queue, on the main thread
    c.hmq = c.windows.AddHandle(HandleType::Queue, &c);
    c.handOver.Open();
    return c.hmq;
}

bool DestroyQueue(HMQ hmq) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (!hmq || hmq != c.hmq) return false;
    c.windows.RemoveHandle(c.hmq);
    c.hmq = 0;
    c.queue.Clear();
    // Threads waiting for the main thread to run something for them (a
    // message box) get their answer now: there is no loop left to run it.
    c.handOver.Close();
    return true;
}

bool HasQueue() {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return c.hmq != 0;
}

int ScreenWidth() {
    Core& c = TheCore();
    return c.driver && c.driverOpen ? c.driver->ScreenWidth() : 0;
}

int ScreenHeight() {
    Core& c = TheCore();
    return c.driver && c.driverOpen ? c.driver->ScreenHeight() : 0;
}

std::uint64_t NowMs() { return TheCore().Now(); }

// ---------------------------------------------------------------- queue
void PostInternal(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Core& c = TheCore();
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = ULONG(c.Now());
    c.queue.Post(q);
    c.Wake();
}

bool PostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        if (!c.hmq) return false;
        if (hwnd && !c.windows.Find(hwnd)) return false;
    }
    PostInternal(hwnd, msg, mp1, mp2);
    return true;
}

MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PFNWP proc = nullptr;
    {
        Core& c = TheCore();
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(hwnd);
        if (!w) return 0;
        proc = w->proc;
    }
    if (!proc) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    return proc(hwnd, msg, mp1, mp2);
}

MRESULT SendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Core& c = TheCore();
    if (!c.IsMainThread()) {
        // Window procedures run on the main thread only.
        MRESULT result = 0;
        RunOnMainThread([&] { result = CallProc(hwnd, msg, mp1, mp2); });
        return result;
    }
    return CallProc(hwnd, msg, mp1, mp2);
}

void RunOnMainThread(std::function<void()> work) {
    Core& c = TheCore();
    c.handOver.Run(std::move(work), [&c] { c.Wake(); });
}

namespace {

// The first invalid window under h, depth first; none is taken on the way.
HWND FirstInvalid(Core& c, HWND h) {
    Window* w = c.windows.Find(h);
    if (!w) return 0;
    if (w->invalid) return h;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (HWND found = FirstInvalid(c, *it)) return found;
    return 0;
}

// Runs on every pass of the loop, so it walks the tree without allocating.
bool TakePaint(QMSG& q) {
    Core& c = TheCore();
    if (!c.windows.AnyInvalid()) return false;
    for (HWND top : c.windows.TopLevels()) {
        while (HWND h = FirstInvalid(c, top)) {
            c.windows.Find(h)->invalid = false;
            Window* t = c.windows.Find(top);
            if (!t || !t->shown) continue;
            q = QMSG{};
            q.hwnd = h;
            q.msg = WM_PAINT;
            q.time = ULONG(c.Now());
            return true;
        }
    }
    c.windows.NoneInvalid();
    return false;
}

bool TakeTimer(QMSG& q) {
    Core& c = TheCore();
    return c.timers.TakeDue(c.Now(), q);
}

std::int64_t NextTimeout() {
    Core& c = TheCore();
    return c.timers.NextTimeout(c.Now());
}

// Takes the next message, waiting for it.  Posted messages first, then
// requests from other threads, timers, and paints.
void NextMessage(QMSG& q) {
    Core& c = TheCore();
    for (;;) {
        if (c.handOver.RunOne()) continue;
        std::int64_t timeout;
        {
            std::lock_guard lock(c.mu);
            if (!c.hmq) {
                q = QMSG{};
                q.msg = WM_QUIT;
                return;
            }
            if (TakeCloseSignalLocked(q)) return;
            if (c.queue.Take(q)) return;
            if (TakeTimer(q)) return;
            if (TakePaint(q)) return;
            timeout = NextTimeout();
            if (c.handOver.Pending()) continue;
        }
        c.driver->Wait(timeout);
    }
}

}  // namespace

std::optional<QMSG> GetMsg(HAB hab) {
    Core& c = TheCore();
    QMSG q{};
    {
        std::lock_guard lock(c.mu);
        if (!hab || hab != c.hab || !c.hmq) return std::nullopt;
        // A nested loop that met WM_QUIT gave it back for the outer loop.
        if (c.queue.TakeGivenBackQuit()) {
            q.msg = WM_QUIT;
            return q;
        }
    }
    NextMessage(q);
    return q;
}

MRESULT DispatchMsg(const QMSG& q) {
    if (!q.hwnd) return 0;
    return CallProc(q.hwnd, q.msg, q.mp1, q.mp2);
}

bool PumpOne() {
    Core& c = TheCore();
    QMSG q;
    NextMessage(q);
    if (q.msg == WM_QUIT) {
        c.queue.GiveBackQuit();
        return false;
    }
    DispatchMsg(q);
    return true;
}

// A pause inside one message: the driver shows what is drawn and lets the
// time pass (the headless driver moves its virtual clock), nothing is
// dispatched meanwhile.
bool Pause(std::int64_t ms) {
    Core& c = TheCore();
    if (!c.IsMainThread() || !c.driver || !c.driverOpen) return false;
    c.driver->Pause(ms);
    return true;
}

// ---------------------------------------------------------------- timers
bool StartTimer(HWND hwnd, ULONG id, ULONG periodMs) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        if (!c.windows.Find(hwnd)) return false;
        if (ConsumeFault(Fault::StartTimer)) return false;
        c.timers.Start(hwnd, id, periodMs, c.Now());
    }
    c.Wake();
    return true;
}

bool StopTimer(HWND hwnd, ULONG id) { return TheCore().timers.Stop(hwnd, id); }

}  // namespace pm

namespace pm::input {

// Delivers what is due without waiting: posted messages, timer ticks and
// paints.  Work other threads handed over (their message boxes) waits for the
// loop proper, since a box cannot take input while a menu holds the mouse.
std::int64_t Pump() {
    Core& c = TheCore();
    for (int n = 0; n < 256; ++n) {
        QMSG q{};
        {
            std::lock_guard lock(c.mu);
            if (!c.hmq) return -1;
            if (TakeCloseSignalLocked(q)) {
                if (q.msg == WM_QUIT) {  // for the loop proper, as above
                    c.queue.PostFirst(q);
                    break;
                }
            } else if (c.queue.QuitFirst()) {
                break;  // the loop proper ends the program
            } else if (!c.queue.Take(q) && !TakeTimer(q) && !TakePaint(q)) {
                break;
            }
        }
        DispatchMsg(q);
    }
    return NextTimeout();
}

bool QuitPending() {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return !c.hmq || c.queue.QuitAhead();
}

}  // namespace pm::input
