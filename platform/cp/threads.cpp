// Threads: detached POSIX threads, started at once, ids from a counter.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
