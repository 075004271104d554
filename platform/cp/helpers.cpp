// Helper threads for calls that may block in the kernel (a mount that does
// not answer): long-lived, so a query a second costs a wake-up, not a thread.
#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/cp/internal.h"

namespace cp {
namespace {

struct Helper {
  std::condition_variable cv;
  HelperJob job;
};

struct HelperPool {
  std::mutex m;
  std::vector<Helper*> idle;  // the one idle last at the back; its room is kept
};
HelperPool& Pool() {
  static auto* pool = new HelperPool;  // outlives static destruction, as stuck helpers may
  return *pool;
}

// A spare (the drive map asks every drive at once) finds no work, as the
// helper idle last is asked first, and goes after this long.
constexpr std::chrono::seconds kSpareIdle{30};
constexpr std::size_t kHelperStack = 256 * 1024;

void* HelperLoop(void* arg) {
  Helper self;
  self.job = std::move(*static_cast<HelperJob*>(arg));
  delete static_cast<HelperJob*>(arg);
  HelperPool& pool = Pool();
  for (;;) {
    HelperJob job = std::move(self.job);
    self.job = nullptr;
    bool idle = false;
    const std::function<void()> nowIdle = [&] {
      if (idle) return;
      idle = true;
      std::lock_guard<std::mutex> lock(pool.m);
      pool.idle.push_back(&self);
    };
    job(nowIdle);
    nowIdle();
    job = nullptr;
    std::unique_lock<std::mutex> lock(pool.m);
    while (!self.job) {
      if (self.cv.wait_for(lock, kSpareIdle) == std::cv_status::timeout && !self.job && pool.idle.size() > 1) {
        pool.idle.erase(std::find(pool.idle.begin(), pool.idle.end(), &self));
        return nullptr;
      }
    }
  }
}

}  // namespace

bool RunOnHelper(HelperJob job) {
  HelperPool& pool = Pool();
  {
    std::lock_guard<std::mutex> lock(pool.m);
    if (!pool.idle.empty()) {
      Helper* helper = pool.idle.back();
      pool.idle.pop_back();
      helper->job = std::move(job);
      // Woken under the lock: once it is let go an idle helper may go away.
      helper->cv.notify_one();
      return true;
    }
  }
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, kHelperStack);
  auto* arg = new HelperJob(std::move(job));
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, HelperLoop, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete arg;
    return false;
  }
  return true;
}

}  // namespace cp
