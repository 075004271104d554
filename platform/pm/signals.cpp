// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C, a closed terminal) ask
// the program to close, as the frame's close button does, so it ends through
// its own shutdown with status 0.
//
// The handler only counts and writes a byte to a pipe; a small thread blocked
// on that pipe, for as long as the connection is open, wakes the message
// loop, which turns the count into a close.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/pm/core.h"

namespace pm {

namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[std::size(kCloseSignals)];
bool g_installed = false;
std::thread g_watcher;
constexpr char kSignalByte = 1, kStopByte = 0;

void OnCloseSignal(int) {
    const int saved = errno;
    g_pending.fetch_add(1, std::memory_order_relaxed);
    ssize_t ignored = write(g_pipe[1], &kSignalByte, 1);  // a full pipe already wakes the watcher
    (void)ignored;
    errno = saved;
}

// Sleeps in read() until a signal comes, or the stop byte.
void WatchSignals() {
    char byte;
    for (;;) {
        ssize_t n = read(g_pipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == kStopByte) return;
        // Under the model lock: the connection may be opening or closing.
        Core& c = TheCore();
        std::lock_guard lock(c.mu);
        c.Wake();
    }
}

}  // namespace

void InstallCloseSignals() {
    if (g_installed) return;
    if (g_pipe[0] < 0) {
        if (pipe2(g_pipe, O_CLOEXEC) != 0) return;
        // The handler must never block on a full pipe.
        fcntl(g_pipe[1], F_SETFL, fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    }
    g_watcher = std::thread(WatchSignals);
    struct sigaction sa {};
    sa.sa_handler = OnCloseSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kCloseSignals); ++i) sigaction(kCloseSignals[i], &sa, &g_previous[i]);
    g_installed = true;
}

void RemoveCloseSignals() {
    if (!g_installed) return;
    for (std::size_t i = 0; i < std::size(kCloseSignals); ++i) sigaction(kCloseSignals[i], &g_previous[i], nullptr);
    g_installed = false;
    g_pending.store(0, std::memory_order_relaxed);
    // The thread goes with the connection (a process that forks later, as
    // tests do, has no thread of ours left).  The pipe holds it at most a few
    // signal bytes ahead of the stop byte, which then blocks a moment at worst.
    while (write(g_pipe[1], &kStopByte, 1) < 0 && (errno == EINTR || errno == EAGAIN)) std::this_thread::yield();
    if (g_watcher.joinable()) g_watcher.join();
}

bool TakeCloseSignalLocked(QMSG& q) {
    if (g_pending.load(std::memory_order_relaxed) == 0) return false;
    g_pending.fetch_sub(1, std::memory_order_relaxed);
    Core& c = TheCore();
    q = QMSG{};
    q.time = ULONG(c.Now());
    // The first frame in stacking order, the lowest, is taken for the
    // program's main window (it has one frame); it closes as when its
    // close button is used, even with a modal dialog up.  Before there is
    // one, the loop simply ends.
    for (HWND h : c.windows.TopLevels()) {
        Window* w = c.windows.Find(h);
        if (w && w->kind == Kind::Frame && !w->destroying) {
            q.hwnd = h;
            q.msg = WM_SYSCOMMAND;
            q.mp1 = MPFROMSHORT(SC_CLOSE);
            q.mp2 = MPFROM2SHORT(CMDSRC_OTHER, FALSE);
            return true;
        }
    }
    q.msg = WM_QUIT;
    return true;
}

}  // namespace pm
