// The connection, the message queue, the loop and the timers.
#include "platform/pm/core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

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

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- connection
namespace {
// Why the last WinInitialize failed; guarded by the core's lock.
std::string& InitFailure() {
    static std::string* text = new std::string;
    return *text;
}
}  // namespace

LONG WinQueryInitFailure(LONG cchMax, PSZ pszBuffer) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (!pszBuffer || cchMax <= 0) return 0;
    const std::string& why = InitFailure();
    const std::size_t n = std::min(why.size(), std::size_t(cchMax - 1));
    why.copy(pszBuffer, n);
    pszBuffer[n] = '\0';
    return LONG(n);
}

BOOL PmUseDriver(pmdrv::Driver* driver) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (c.hab || !driver) return c.driver == driver;  // a connected layer keeps its display
    c.driver = driver;
    return TRUE;
}

HAB WinInitialize(ULONG) {
    Core& c = TheCore();
    std::unique_lock lock(c.mu);
    const char* kUnknown = "the display could not be opened";
    if (ConsumeFault(Fault::Initialize)) {
        InitFailure() = kUnknown;
        return 0;
    }
    if (c.hab) return c.hab;
    // Opening takes the toolkit's lock, which comes before ours.
    pmdrv::Driver* driver = c.driver;
    lock.unlock();
    const bool opened = driver && driver->Open();
    lock.lock();
    if (!opened) {
        InitFailure() = c.driver ? c.driver->OpenFailure() : "";
        if (InitFailure().empty()) InitFailure() = kUnknown;
        return 0;
    }
    InitFailure().clear();
    c.driverOpen = true;
    c.scale = std::clamp(c.driver->Scale(), 1, 8);
    c.mainThread = std::this_thread::get_id();
    // A settings file that could not be read is kept aside by the profile
    // store; the user hears of it in a box of ours.
    PrfSetNoticeHandler([](const char* message) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, message, "Settings", 0, MB_OK | MB_WARNING | MB_MOVEABLE);
    });
    c.hab = c.windows.AddHandle(HandleType::Anchor, &c);
    InstallCloseSignals();
    return c.hab;
}

BOOL WinTerminate(HAB hab) {
    Core& c = TheCore();
    std::unique_lock lock(c.mu);
    if (!hab || hab != c.hab) return FALSE;
    // Windows the program left behind go with the connection.
    std::vector<HWND> tops = c.windows.TopLevels();
    lock.unlock();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) WinDestroyWindow(*it);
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
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (!hab || hab != c.hab) return 0;
    if (ConsumeFault(Fault::CreateMsgQueue)) return 0;
    if (c.hmq) return 0;  // one queue, on the main thread
    c.hmq = c.windows.AddHandle(HandleType::Queue, &c);
    c.handOver.Open();
    return c.hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (!hmq || hmq != c.hmq) return FALSE;
    c.windows.RemoveHandle(c.hmq);
    c.hmq = 0;
    c.queue.Clear();
    // Threads waiting for the main thread to run something for them (a
    // message box) get their answer now: there is no loop left to run it.
    c.handOver.Close();
    return TRUE;
}

namespace pm {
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

}  // namespace pm

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        if (!c.hmq) return FALSE;
        if (hwnd && !c.windows.Find(hwnd)) return FALSE;
    }
    PostInternal(hwnd, msg, mp1, mp2);
    return TRUE;
}

namespace pm {
MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PFNWP proc = nullptr;
    {
        Core& c = TheCore();
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(hwnd);
        if (!w) return 0;
        proc = w->proc;
    }
    if (!proc) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return proc(hwnd, msg, mp1, mp2);
}

}  // namespace pm

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Core& c = TheCore();
    if (!c.IsMainThread()) {
        // Window procedures run on the main thread only.
        MRESULT result = 0;
        RunOnMainThread([&] { result = CallProc(hwnd, msg, mp1, mp2); });
        return result;
    }
    return CallProc(hwnd, msg, mp1, mp2);
}

namespace pm {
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

}  // namespace

}  // namespace pm

// Takes the next message, waiting for it.  Posted messages first, then
// requests from other threads, timers, and paints.
static bool NextMessage(QMSG& q) {
    Core& c = TheCore();
    for (;;) {
        if (c.handOver.RunOne()) continue;
        std::int64_t timeout;
        {
            std::lock_guard lock(c.mu);
            if (!c.hmq) {
                q = QMSG{};
                q.msg = WM_QUIT;
                return true;
            }
            if (TakeCloseSignalLocked(q)) return true;
            if (c.queue.Take(q)) return true;
            if (TakeTimer(q)) return true;
            if (TakePaint(q)) return true;
            timeout = NextTimeout();
            if (c.handOver.Pending()) continue;
        }
        c.driver->Wait(timeout);
    }
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND, ULONG, ULONG) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        if (!hab || hab != c.hab || !c.hmq || !pqmsg) return FALSE;
        // A nested loop that met WM_QUIT gave it back for the outer loop.
        if (c.queue.TakeGivenBackQuit()) {
            *pqmsg = QMSG{};
            pqmsg->msg = WM_QUIT;
            return FALSE;
        }
    }
    QMSG q;
    NextMessage(q);
    *pqmsg = q;
    return q.msg != WM_QUIT;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!pqmsg || !pqmsg->hwnd) return 0;
    return CallProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

namespace pm {
bool PumpOne() {
    Core& c = TheCore();
    QMSG q;
    NextMessage(q);
    if (q.msg == WM_QUIT) {
        c.queue.GiveBackQuit();
        return false;
    }
    WinDispatchMsg(c.hab, &q);
    return true;
}
}  // namespace pm

// ---------------------------------------------------------------- timers
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        if (!hab || hab != c.hab) return 0;
        if (!c.windows.Find(hwnd)) return 0;
        if (ConsumeFault(Fault::StartTimer)) return 0;
        c.timers.Start(hwnd, idTimer, dtTimeout, c.Now());
    }
    c.Wake();
    return idTimer;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        if (!hab || hab != c.hab) return FALSE;
    }
    return c.timers.Stop(hwnd, idTimer) ? TRUE : FALSE;
}

ULONG WinGetCurrentTime(HAB) { return ULONG(TheCore().Now()); }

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
        WinDispatchMsg(c.hab, &q);
    }
    return NextTimeout();
}

bool QuitPending() {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return !c.hmq || c.queue.QuitAhead();
}

}  // namespace pm::input
