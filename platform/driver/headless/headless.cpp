// A driver with no display: a virtual clock and a scripted user.
#include "platform/driver/headless/headless.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace {

// Runs the message loop on simulated time and scripted answers. The layer's callbacks leave notes
// in one shared State: TopLevelChanged queues a window, Wake sets a flag. Wait acts on them in a
// fixed order: it returns on a wake, else answers one modal window, else runs the settle function
// and then moves the clock or posts WM_QUIT. The pmtest functions fill and read the same State, so
// handlers and limits must be set before the loop reaches the point they are for.
class HeadlessDriver;

struct State {
    std::mutex mu;
    std::uint64_t now = 1000000;  // an arbitrary start, far from 0
    std::uint64_t limit = 0;
    int screenW = 1024, screenH = 768;
    int scale = 1;
    std::function<void()> settle;
    std::function<void(std::int64_t)> pauseObserver;
    std::deque<std::function<void(HWND)>> handlers;
    // Top-level windows whose visibility changed, of whatever kind; Wait sorts out the dialogs.
    std::deque<HWND> pendingModals;
    // Kept until Reset; Wait also uses it to avoid answering the same window twice.
    std::vector<pmtest::ModalRecord> modals;
    int unanswered = 0;
    std::atomic<bool> woken{false};
};

// Never deleted, so a thread still running at program exit finds the mutex intact.
State& S() {
    static State* s = new State;
    return *s;
}

// What a modal window shows as it waits for its user.
pmtest::ModalRecord Record(HWND hwnd) {
    pm::model::WindowInfo info;
    pm::model::Query(hwnd, info);
    pmtest::ModalRecord r;
    r.hwnd = hwnd;
    r.messageBox = info.messageBoxStyle != 0;
    r.id = info.id;
    r.title = info.text;
    // Bit 31 is in none of the MB_* values, so 0x80000004 is recorded as MB_YESNO. The nonzero
    // test above sees the full value: 0x80000000 is a message box of style MB_OK.
    r.style = info.messageBoxStyle & ~0x80000000u;
    r.owner = info.owner;
    r.x = info.x, r.y = info.y, r.cx = info.cx, r.cy = info.cy;
    // If several text statics match, the last child's text stays.
    if (r.messageBox)
        for (HWND child : pm::model::Children(hwnd)) {
            pm::model::WindowInfo ci;
            if (pm::model::Query(child, ci) && ci.kind == pm::model::Kind::Static &&
                (ci.style & SS_KINDMASK) == SS_TEXT)
                r.text = ci.text;
        }
    return r;
}

class HeadlessDriver : public pmdrv::Driver {
public:
    bool Open() override {
        pmtest::KeepTextLog(true);
        return true;
    }
    void Close() override {}
    int ScreenWidth() override { return S().screenW; }
    int ScreenHeight() override { return S().screenH; }
    int Scale() override {
        std::lock_guard lock(S().mu);
        return S().scale;
    }
    std::uint64_t NowMs() override {
        std::lock_guard lock(S().mu);
        return S().now;
    }

    void Wait(std::int64_t timeoutMs) override {
        pm::model::CheckLockOrder("a wait for events");  // as on a real display
        State& s = S();
        // Taking the flag clears it, so several wakes before a wait count as one.
        if (s.woken.exchange(false)) return;
        // A modal window waiting for its user comes first.  Our lock is never
        // held while calling into the layer.
        HWND modal = 0;
        std::function<void(HWND)> handler;
        for (;;) {
            HWND h;
            {
                // TopLevelChanged takes this mutex under the layer's lock; calling Query with it
                // held would take the two in the opposite order and could deadlock.
                std::lock_guard lock(s.mu);
                if (s.pendingModals.empty()) break;
                h = s.pendingModals.front();
                s.pendingModals.pop_front();
                bool known = false;
                for (const auto& r : s.modals) known = known || r.hwnd == h;
                if (known) continue;
            }
            pm::model::WindowInfo info;
            if (pm::model::Query(h, info) && info.kind == pm::model::Kind::Dialog && info.visible) {
                modal = h;
                break;
            }
        }
        if (modal) {
            pmtest::ModalRecord r = Record(modal);
            std::lock_guard lock(s.mu);
            s.modals.push_back(r);
            if (!s.handlers.empty()) {
                handler = std::move(s.handlers.front());
                s.handlers.pop_front();
            }
            for (auto& r : s.modals)
                if (r.hwnd == modal) r.answered = bool(handler);
            // An empty function queued with OnNextModal is used up too, but counts as unanswered
            // and leads to Esc.
            if (!handler) ++s.unanswered;
        }
        if (modal) {
            if (handler) handler(modal);
            else pmtest::PressEscape(modal);
            return;
        }
        std::function<void()> settle;
        {
            std::lock_guard lock(s.mu);
            settle = s.settle;
        }
        if (settle) {
            settle();
            // Settling may have brought new work; the loop must see it before time moves.
            if (s.woken.exchange(false)) return;
        }
        bool quit = false;
        {
            std::lock_guard lock(s.mu);
            if (timeoutMs < 0) {
                quit = true;
            } else if (s.limit && s.now + std::uint64_t(timeoutMs) > s.limit) {
                // With now 1000000 and limit 1000500, a timeout of 500 still passes, while 600
                // stops the clock at 1000500 and quits. The max keeps the clock from going back
                // when Pause has already carried it past the limit.
                s.now = std::max(s.now, s.limit);
                quit = true;
            } else {
                s.now += std::uint64_t(timeoutMs);
            }
        }
        if (quit) WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0);
    }

    void Wake() override { S().woken = true; }

    void TopLevelCreated(HWND) override {}
    // The layer tells this with its lock held, so it reads nothing of the
    // layer: Wait looks at the window (is it a dialog, still up?).
    void TopLevelChanged(HWND hwnd, unsigned changes) override {
        if (!(changes & pmdrv::kVisibility)) return;
        std::lock_guard lock(S().mu);
        if (std::find(S().pendingModals.begin(), S().pendingModals.end(), hwnd) != S().pendingModals.end()) return;
        S().pendingModals.push_back(hwnd);
    }
    void TopLevelDestroyed(HWND) override {}
    void SurfaceChanged(HWND, pm::PixelRect) override {}
    void PointerChanged() override {}
    void Flush() override {}
    void Pause(std::int64_t ms) override {
        std::function<void(std::int64_t)> observer;
        {
            std::lock_guard lock(S().mu);
            observer = S().pauseObserver;
        }
        // Called unlocked, so the observer may use the pmtest functions; Now() still gives the
        // time before the pause.
        if (observer) observer(ms);
        std::lock_guard lock(S().mu);
        if (ms > 0) S().now += std::uint64_t(ms);
    }
};

}  // namespace

// Repeated calls return the same object, which has no fields of its own.
pmdrv::Driver* pmdrv::CreateDriver() {
    static HeadlessDriver* driver = new HeadlessDriver;
    return driver;
}

namespace pmtest {

void UseHeadlessDriver() { PmUseDriver(pmdrv::CreateDriver()); }

// Also restores the 1024x768 screen. A pending wake survives, so the next Wait may return at once.
void Reset() {
    UseHeadlessDriver();
    State& s = S();
    std::lock_guard lock(s.mu);
    s.limit = 0;
    s.scale = 1;
    s.settle = nullptr;
    s.pauseObserver = nullptr;
    s.handlers.clear();
    s.pendingModals.clear();
    s.modals.clear();
    s.unanswered = 0;
    s.screenW = 1024;
    s.screenH = 768;
    pmtest::ClearFaults();
    pmtest::ClearTexts();
}

void SetScreenSize(int width, int height) {
    std::lock_guard lock(S().mu);
    S().screenW = width;
    S().screenH = height;
}

void SetScale(int scale) {
    std::lock_guard lock(S().mu);
    S().scale = scale;
}

std::uint64_t Now() {
    std::lock_guard lock(S().mu);
    return S().now;
}

void SetTimeLimit(std::uint64_t ms) {
    std::lock_guard lock(S().mu);
    S().limit = ms;
}

// Replaces any earlier limit.
void RunFor(std::uint64_t ms) {
    std::lock_guard lock(S().mu);
    S().limit = S().now + ms;
}

void SetSettle(std::function<void()> settle) {
    std::lock_guard lock(S().mu);
    S().settle = std::move(settle);
}

void OnPause(std::function<void(std::int64_t)> observer) {
    std::lock_guard lock(S().mu);
    S().pauseObserver = std::move(observer);
}

void OnNextModal(std::function<void(HWND)> handler) {
    std::lock_guard lock(S().mu);
    S().handlers.push_back(std::move(handler));
}

// Returns a copy, which later modal windows do not change.
std::vector<ModalRecord> Modals() {
    std::lock_guard lock(S().mu);
    return S().modals;
}

int UnansweredModals() {
    std::lock_guard lock(S().mu);
    return S().unanswered;
}

}  // namespace pmtest
