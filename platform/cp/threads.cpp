// Threads: detached POSIX threads, started at once, ids from a counter; and
// the event semaphores that long-lived workers sleep on between runs.
#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/cp.h"

namespace {

struct StartRecord {
  PFNTHREAD entry;
  ULONG param;
};

// Id 1 stands for the main thread; a wrapped counter skips 0.
std::atomic<ULONG> g_nextTid{2};

void* Trampoline(void* arg) {
  const StartRecord start = *static_cast<StartRecord*>(arg);
  delete static_cast<StartRecord*>(arg);
  start.entry(start.param);
  return nullptr;
}

// glibc carves the static thread-local storage of every loaded library out
// of the stack it is given; ask for that much more so the thread keeps the
// stack it asked for.  The query is glibc's own, where it has one.
std::size_t TlsReserve() {
  static const std::size_t reserve = [] {
    using MinStack = std::size_t (*)(const pthread_attr_t*);
    auto fn = reinterpret_cast<MinStack>(dlsym(RTLD_DEFAULT, "__pthread_get_minstack"));
    if (fn == nullptr) return std::size_t{0};
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return std::size_t{0};
    const std::size_t min = fn(&attr);
    pthread_attr_destroy(&attr);
    return min > static_cast<std::size_t>(PTHREAD_STACK_MIN) ? min - PTHREAD_STACK_MIN : 0;
  }();
  return reserve;
}

std::size_t StackBytes(ULONG requested) {
  std::size_t bytes = requested < CP_MIN_THREAD_STACK ? CP_MIN_THREAD_STACK : requested;
  bytes += TlsReserve();
  if (bytes < static_cast<std::size_t>(PTHREAD_STACK_MIN)) bytes = PTHREAD_STACK_MIN;
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t p = page > 0 ? static_cast<std::size_t>(page) : 4096u;
  return (bytes + p - 1) / p * p;
}

}  // namespace

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack) {
  if (ptid == nullptr || pfn == nullptr) return ERROR_INVALID_PARAMETER;
  // Threads always run at once; a caller that wants one suspended would be
  // surprised to see it running.
  if ((flag & ~STACK_COMMITTED) != 0) return ERROR_INVALID_PARAMETER;

  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return ERROR_NOT_ENOUGH_MEMORY;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (pthread_attr_setstacksize(&attr, StackBytes(cbStack)) != 0) {
    pthread_attr_destroy(&attr);
    return ERROR_INVALID_PARAMETER;
  }

  auto* start = new (std::nothrow) StartRecord{pfn, param};
  if (start == nullptr) {
    pthread_attr_destroy(&attr);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  // The id is handed out before the thread runs, so the caller has it even
  // when the thread has already finished.
  ULONG tid = g_nextTid.fetch_add(1, std::memory_order_relaxed);
  if (tid == 0) tid = g_nextTid.fetch_add(1, std::memory_order_relaxed);
  *ptid = tid;

  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, Trampoline, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    *ptid = 0;
    return rc == EAGAIN ? ERROR_MAX_THRDS_REACHED : ERROR_NOT_ENOUGH_MEMORY;
  }
  return NO_ERROR;
}

void DosExit(ULONG action, ULONG result) {
  if (action == EXIT_PROCESS) {
    // Workers may be running: skip the static destructors they could still
    // be using, but keep what was written.
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(result));
  }
  pthread_exit(nullptr);
}

// ---------------------------------------------------------------------------
// Event semaphores
// ---------------------------------------------------------------------------
namespace {

// The state is kept under the mutex; a waiter sleeps on the futex word
// `changes`, which every post and close bumps, so a post between its look
// and its sleep is never lost.  A post that finds no one asleep makes no
// system call, and one that wakes a sleeper makes one.
struct EventSem {
  std::mutex m;
  std::atomic<std::uint32_t> changes{0};
  int sleepers = 0;
  bool open = false;
  ULONG posts = 0;
  std::uint16_t generation = 1;
};

void WakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// Sleeps while the word still holds `seen`, for at most `left` (none: no
// limit); returns on a change, a signal or the time running out.
void SleepOn(std::atomic<std::uint32_t>& word, std::uint32_t seen, const std::chrono::nanoseconds* left) {
  timespec ts{};
  if (left != nullptr) {
    ts.tv_sec = static_cast<time_t>(left->count() / 1000000000);
    ts.tv_nsec = static_cast<long>(left->count() % 1000000000);
  }
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen,
          left != nullptr ? &ts : nullptr, nullptr, 0);
}

// Tells the sleepers, after the state's lock is let go: a sleeper woken
// under it would only run into the lock.
void Changed(EventSem& s, std::unique_lock<std::mutex>& lock) {
  s.changes.fetch_add(1, std::memory_order_release);
  const bool anyone = s.sleepers > 0;
  lock.unlock();
  if (anyone) WakeAll(s.changes);
}

// Slots are never freed, only reused under a new generation: a thread still
// waiting on a closed semaphore wakes on a live object, and a stale handle
// names nothing.  The table outlives static destruction, since long-lived
// workers may still be waiting at exit.
struct SemTable {
  std::mutex m;
  std::vector<std::unique_ptr<EventSem>> slots;
};
SemTable& Sems() {
  static auto* table = new SemTable;
  return *table;
}

EventSem* FindSem(HEV hev) {
  SemTable& t = Sems();
  const ULONG slot = (hev & 0xFFFF) - 1;
  std::lock_guard lock(t.m);
  if (slot >= t.slots.size()) return nullptr;
  EventSem* s = t.slots[slot].get();
  return s->generation == (hev >> 16) ? s : nullptr;
}

}  // namespace

APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG, BOOL fState) {
  if (phev == nullptr) return ERROR_INVALID_PARAMETER;
  if (pszName != nullptr && pszName[0] != '\0') return ERROR_INVALID_PARAMETER;  // named ones are not offered
  SemTable& t = Sems();
  std::lock_guard lock(t.m);
  std::size_t slot = 0;
  while (slot < t.slots.size()) {
    std::lock_guard slock(t.slots[slot]->m);
    if (!t.slots[slot]->open) break;
    ++slot;
  }
  if (slot == t.slots.size()) {
    if (slot >= 0xFFFF) return ERROR_NOT_ENOUGH_MEMORY;
    t.slots.push_back(std::make_unique<EventSem>());
  }
  EventSem& s = *t.slots[slot];
  std::lock_guard slock(s.m);
  s.open = true;
  s.posts = fState ? 1 : 0;
  s.generation = static_cast<std::uint16_t>(s.generation + 1 == 0 ? 1 : s.generation + 1);
  *phev = (ULONG(s.generation) << 16) | ULONG(slot + 1);
  return NO_ERROR;
}

APIRET DosCloseEventSem(HEV hev) {
  EventSem* s = FindSem(hev);
  if (s == nullptr) return ERROR_INVALID_HANDLE;
  std::unique_lock lock(s->m);
  if (!s->open) return ERROR_INVALID_HANDLE;
  s->open = false;
  Changed(*s, lock);
  return NO_ERROR;
}

APIRET DosPostEventSem(HEV hev) {
  EventSem* s = FindSem(hev);
  if (s == nullptr) return ERROR_INVALID_HANDLE;
  std::unique_lock lock(s->m);
  if (!s->open) return ERROR_INVALID_HANDLE;
  const bool already = s->posts > 0;
  if (s->posts < 0xFFFF) ++s->posts;
  // Every waiter is released: it is an event, not a count.  Slots are never
  // freed, so s stays valid after the lock is let go.
  Changed(*s, lock);
  return already ? ERROR_ALREADY_POSTED : NO_ERROR;
}

APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  EventSem* s = FindSem(hev);
  if (s == nullptr) return ERROR_INVALID_HANDLE;
  using Steady = std::chrono::steady_clock;
  const bool forever = ulTimeout == SEM_INDEFINITE_WAIT;
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(forever ? 0 : ulTimeout);
  std::unique_lock lock(s->m);
  const std::uint16_t generation = s->generation;
  while (s->posts == 0 && s->open && s->generation == generation) {
    std::chrono::nanoseconds left{0};
    if (!forever) {
      left = deadline - Steady::now();
      if (left <= std::chrono::nanoseconds::zero()) return ERROR_TIMEOUT;
    }
    const std::uint32_t seen = s->changes.load(std::memory_order_acquire);
    ++s->sleepers;
    lock.unlock();
    SleepOn(s->changes, seen, forever ? nullptr : &left);
    lock.lock();
    --s->sleepers;
  }
  return s->open && s->generation == generation ? NO_ERROR : ERROR_INVALID_HANDLE;
}

APIRET DosResetEventSem(HEV hev, PULONG pulPostCt) {
  EventSem* s = FindSem(hev);
  if (s == nullptr) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(s->m);
  if (!s->open) return ERROR_INVALID_HANDLE;
  const ULONG posts = s->posts;
  s->posts = 0;
  if (pulPostCt != nullptr) *pulPostCt = posts;
  return posts == 0 ? ERROR_ALREADY_RESET : NO_ERROR;
}
