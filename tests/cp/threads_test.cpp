// Threads: started at once, many of them, with a usable stack whatever the
// caller asks for, ended by DosExit.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/cp.h"

namespace {

using namespace std::chrono_literals;

// Waits until `pred` holds, for at most `limit`.
template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 10000ms) {
  // The steady clock never jumps, so a change of the wall clock cannot shorten or stretch the
  // wait.
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    // The deadline is checked only after `pred` has failed, so a condition that already holds
    // succeeds even with a zero limit, and one that comes true during the last sleep still counts.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

constexpr int kMany = 400;
std::atomic<int> g_done{0};
// One counter per thread, indexed by the argument the thread is given, so arguments must stay
// below kMany.
std::atomic<unsigned> g_seen[kMany];

void Short(ULONG param) {
  g_seen[param].fetch_add(1, std::memory_order_relaxed);
  // The release here pairs with the acquire load in the test: once g_done reads 400, every relaxed
  // increment of g_seen is visible too. It must therefore come after the g_seen line.
  g_done.fetch_add(1, std::memory_order_release);
  DosExit(EXIT_THREAD, 1);
}

TEST(Threads, HundredsOfShortThreadsEachRunOnceWithTheirArgument) {
  std::set<TID> ids;
  for (int i = 0; i < kMany; ++i) {
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, Short, static_cast<ULONG>(i), 0, 8192), NO_ERROR) << i;
    EXPECT_NE(tid, 0u);
    ids.insert(tid);
  }
  // The set drops duplicates, so 400 entries mean that no id was handed out twice, not even one
  // whose thread had already ended.
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kMany)) << "thread ids repeat";
  ASSERT_TRUE(WaitFor([] { return g_done.load(std::memory_order_acquire) == kMany; }));
  for (int i = 0; i < kMany; ++i) EXPECT_EQ(g_seen[i].load(), 1u) << i;
}

// The program's gated workers: a completion flag cleared by the starter and
// set by the thread last, one run at a time, for many ticks.
std::atomic<bool> g_completed{true};
std::atomic<int> g_runs{0};
std::atomic<int> g_overlap{0};
std::atomic<int> g_inside{0};

void Gated(ULONG) {
  g_completed.store(false, std::memory_order_relaxed);
  // fetch_add returns the old value, so anything but 0 means another run is between this line and
  // the matching fetch_sub.
  if (g_inside.fetch_add(1) != 0) g_overlap.fetch_add(1);
  g_runs.fetch_add(1);
  g_inside.fetch_sub(1);
  // Raised only after g_inside is back down, since the starter may create the next thread as soon
  // as it sees this, even before DosExit below has run.
  g_completed.store(true, std::memory_order_release);
  DosExit(EXIT_THREAD, 1);
}

TEST(Threads, GatedWorkersUnderLoad) {
  int started = 0;
  const auto until = std::chrono::steady_clock::now() + 2s;
  while (started < 300 && std::chrono::steady_clock::now() < until) {
    // Spins without sleeping, so the next thread starts as soon as the last run reports
    // completion.
    if (!g_completed.load(std::memory_order_acquire)) continue;
    // Cleared before the thread exists. If only the thread cleared it, this loop could still read
    // true and start a second worker beside the first.
    g_completed.store(false, std::memory_order_relaxed);
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, Gated, 0, 0, 8192), NO_ERROR);
    ++started;
  }
  // The count alone is not enough: Gated raises g_runs before it leaves the counted section and
  // sets the flag.
  ASSERT_TRUE(WaitFor([&] { return g_runs.load() == started && g_completed.load(); }));
  // Keeps the overlap check from passing merely because hardly any threads were started within the
  // two seconds.
  EXPECT_GT(started, 50);
  EXPECT_EQ(g_overlap.load(), 0);
}

// ---- one thread at a time --------------------------------------------------------

std::mutex g_m;
std::condition_variable g_cv;
// These flags and the two results below are read and written under g_m, with g_cv announcing
// changes.
bool g_started = false, g_release = false, g_afterExit = false, g_cleanedUp = false;
std::size_t g_stackSize = 0;
bool g_deepOk = false;

void Handshake(ULONG) {
  std::unique_lock<std::mutex> lock(g_m);
  g_started = true;
  g_cv.notify_all();
  // Waiting gives up g_m, which lets the creator take it and see g_started. If the function ran
  // inside DosCreateThread on the caller's thread, this would never return, because g_release is
  // set only after that call.
  g_cv.wait(lock, [] { return g_release; });
}

TEST(Threads, AThreadRunsAtOnceAlongsideItsCreator) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, Handshake, 0, 0, 8192), NO_ERROR);
  std::unique_lock<std::mutex> lock(g_m);
  // The creator waits for the thread while the thread waits for the creator.
  EXPECT_TRUE(g_cv.wait_for(lock, 5s, [] { return g_started; }));
  g_release = true;
  g_cv.notify_all();
}

// Reports that a scope was left, by return or by unwinding. The destructor locks g_m, so the
// thread must not hold it at that moment.
struct SetOnUnwind {
  ~SetOnUnwind() {
    std::lock_guard<std::mutex> lock(g_m);
    g_cleanedUp = true;
    g_cv.notify_all();
  }
};

void Exits(ULONG) {
  SetOnUnwind guard;
  DosExit(EXIT_THREAD, 7);
  // Reached only if DosExit returns. This lock would be destroyed before `guard`, so the guard's
  // destructor could still take g_m.
  std::lock_guard<std::mutex> lock(g_m);
  g_afterExit = true;
}

TEST(Threads, DosExitEndsTheThreadAndReleasesWhatItHeld) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, Exits, 0, 0, 8192), NO_ERROR);
  std::unique_lock<std::mutex> lock(g_m);
  ASSERT_TRUE(g_cv.wait_for(lock, 5s, [] { return g_cleanedUp; }));
  // Holding g_m through the sleep would block a thread that ran on past DosExit and so hide the
  // very failure looked for.
  lock.unlock();
  std::this_thread::sleep_for(50ms);
  lock.lock();
  EXPECT_FALSE(g_afterExit);
}

// Uses about 200 KiB of stack, far more than the 8 KiB asked for.
__attribute__((noinline)) int Deep(int depth) {
  // Volatile keeps the writes, so each call really touches a page. Depths 50 down to 0 make 51
  // frames of at least 4096 bytes, about 204 KiB.
  volatile char page[4096];
  page[0] = static_cast<char>(depth);
  page[4095] = static_cast<char>(depth);
  // The two page reads cancel out and each level above 0 adds 1, so Deep(50) is 50. Reading the
  // page after the inner call keeps the frame alive and would show a damaged one.
  return depth == 0 ? page[0] : Deep(depth - 1) + page[4095] - page[0] + 1;
}

void StackUser(ULONG) {
  pthread_attr_t attr;
  std::size_t size = 0;
  // Asks for the stack the running thread really has. On failure size stays 0, and the test's wait
  // for a nonzero size times out.
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  const bool ok = Deep(50) == 50;
  std::lock_guard<std::mutex> lock(g_m);
  g_stackSize = size;
  g_deepOk = ok;
  g_cv.notify_all();
}

TEST(Threads, SmallStackRequestsGetTheMinimum) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, StackUser, 0, 0, 8192), NO_ERROR);
  std::unique_lock<std::mutex> lock(g_m);
  ASSERT_TRUE(g_cv.wait_for(lock, 5s, [] { return g_stackSize != 0; }));
  EXPECT_GE(g_stackSize, CP_MIN_THREAD_STACK);
  EXPECT_TRUE(g_deepOk);
}

// Aborts the whole process, so a thread started by a refused call cannot go unnoticed.
void Never(ULONG) { std::abort(); }

TEST(Threads, BadArgumentsStartNothing) {
  TID tid = 77;
  EXPECT_EQ(DosCreateThread(&tid, Never, 0, CREATE_SUSPENDED, 8192), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateThread(&tid, nullptr, 0, 0, 8192), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateThread(nullptr, Never, 0, 0, 8192), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateThread(&tid, Never, 0, 0x100, 8192), ERROR_INVALID_PARAMETER);
  std::this_thread::sleep_for(20ms);  // Never would have aborted by now
}

#if !defined(VANDREL_SANITIZED)
// Sanitizers reserve address space of their own; a limit on it breaks them.
void Nothing(ULONG) {}

TEST(Threads, AThreadThatCannotBeCreatedGivesAnError) {
  // The limit is set in a child, so it does not bind the test process.
  const pid_t pid = fork();
  if (pid == 0) {
    rlimit lim{512u << 20, 512u << 20};
    setrlimit(RLIMIT_AS, &lim);
    TID tid = 5;
    // A 2 GiB stack does not fit in 512 MiB of address space.
    const APIRET rc = DosCreateThread(&tid, Nothing, 0, 0, 0x80000000u);
    // The id started at 5, so 0 proves that the failed call cleared it. _exit skips the exit
    // handlers and stdio buffers copied from the parent.
    _exit(rc != NO_ERROR && tid == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

TEST(Threads, ExitProcessEndsWithTheCodeAndKeepsWhatWasWritten) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    // Without a newline or a flush the text stays in the stdio buffer, so it reaches the pipe only
    // if DosExit flushes.
    std::printf("buffered, no newline");
    DosExit(EXIT_PROCESS, 3);
    // Reached only if DosExit returns; 99 cannot be mistaken for the expected 3.
    _exit(99);
  }
  // While the parent keeps its own write end open, read would never report end of file and the
  // loop below would hang.
  close(fds[1]);
  std::string out;
  char buf[64];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(out, "buffered, no newline");
}

}  // namespace

// ---------------------------------------------------------------------------
// Event semaphores: what a long-lived worker sleeps on between runs.
// ---------------------------------------------------------------------------
namespace {

TEST(EventSem, APostBeforeTheWaitIsKeptAndAResetCountsThePosts) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  // The second post reports an error yet still counts, which is why the reset below gives 2.
  EXPECT_EQ(DosPostEventSem(hev), ERROR_ALREADY_POSTED);
  EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev, 10), NO_ERROR) << "a wait does not take the post away";
  ULONG posts = 0;
  EXPECT_EQ(DosResetEventSem(hev, &posts), NO_ERROR);
  EXPECT_EQ(posts, 2u);
  EXPECT_EQ(DosResetEventSem(hev, &posts), ERROR_ALREADY_RESET);
  EXPECT_EQ(posts, 0u);
  EXPECT_EQ(DosWaitEventSem(hev, 20), ERROR_TIMEOUT);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

TEST(EventSem, ClosedAndForeignHandlesFailAndAClosedSlotNamesNoNewSemaphore) {
  HEV first = 0, second = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &first, 0, TRUE), NO_ERROR);
  ASSERT_EQ(DosCloseEventSem(first), NO_ERROR);
  // Created after the close so that it may take over the freed slot, while `first` must still be
  // refused.
  ASSERT_EQ(DosCreateEventSem(nullptr, &second, 0, FALSE), NO_ERROR);
  for (HEV bad : {first, HEV(0), HEV(0x7FFF1234)}) {
    EXPECT_EQ(DosPostEventSem(bad), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosWaitEventSem(bad, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosResetEventSem(bad, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseEventSem(bad), ERROR_INVALID_HANDLE);
  }
  EXPECT_EQ(DosCreateEventSem("\\SEM32\\NAMED", &first, 0, FALSE), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosWaitEventSem(second, 0), ERROR_TIMEOUT) << "the old handle's post did not reach it";
  EXPECT_EQ(DosCloseEventSem(second), NO_ERROR);
}

// An event, not a count: one post wakes every thread asleep on it, those
// waiting with a time limit too, long before the limit.
std::atomic<int> g_released{0};
HEV g_event = 0;
void WaitForever(ULONG) {
  if (DosWaitEventSem(g_event, SEM_INDEFINITE_WAIT) == NO_ERROR) g_released.fetch_add(1);
}
void WaitFiveSeconds(ULONG) {
  if (DosWaitEventSem(g_event, 5000) == NO_ERROR) g_released.fetch_add(1);
}

TEST(EventSem, OnePostReleasesEveryWaiterThoseWithATimeLimitToo) {
  ASSERT_EQ(DosCreateEventSem(nullptr, &g_event, 0, FALSE), NO_ERROR);
  TID tid = 0;
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(DosCreateThread(&tid, WaitForever, 0, 0, 8192), NO_ERROR);
    ASSERT_EQ(DosCreateThread(&tid, WaitFiveSeconds, 0, 0, 8192), NO_ERROR);
  }
  std::this_thread::sleep_for(50ms);  // all four asleep
  EXPECT_EQ(g_released.load(), 0);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(DosPostEventSem(g_event), NO_ERROR);
  EXPECT_TRUE(WaitFor([] { return g_released.load() == 4; })) << g_released.load() << " of 4 released";
  // Far below the 5000 ms limit, so no waiter was released by its own timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  EXPECT_EQ(DosCloseEventSem(g_event), NO_ERROR);
}

// The pattern of the program's workers: one run per post, asleep between.
std::atomic<int> g_wokenRuns{0};
HEV g_workerWake = 0;
void CountingWorker(ULONG) {
  while (DosWaitEventSem(g_workerWake, SEM_INDEFINITE_WAIT) == NO_ERROR) {
    ULONG posts = 0;
    // Reset comes before the count: the test posts again once it sees the count rise, and a later
    // reset could wipe out that new post.
    DosResetEventSem(g_workerWake, &posts);
    g_wokenRuns.fetch_add(1);
  }
}

TEST(EventSem, AWorkerSleepsUntilEachPostAndEndsWhenItsSemaphoreCloses) {
  ASSERT_EQ(DosCreateEventSem(nullptr, &g_workerWake, 0, FALSE), NO_ERROR);
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, CountingWorker, 0, 0, 8192), NO_ERROR);
  for (int i = 1; i <= 20; ++i) {
    ASSERT_EQ(DosPostEventSem(g_workerWake), NO_ERROR);
    // Waiting for each run keeps posts apart; two posts before one reset would give a single run.
    ASSERT_TRUE(WaitFor([&] { return g_wokenRuns.load() == i; })) << i;
  }
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(g_wokenRuns.load(), 20) << "no run without a post";
  EXPECT_EQ(DosCloseEventSem(g_workerWake), NO_ERROR);
}

}  // namespace
