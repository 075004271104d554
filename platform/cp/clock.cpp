// The clock: local time with hundredths, from the realtime clock.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/cp/internal.h"

namespace cp {

namespace {
// The C library's time zone state is shared by every thread; the main thread
// and a statistics run may read the clock at the same moment.
std::mutex g_zoneMutex;

// The zone is read once and again only when it may have changed: TZ set to
// something else, or /etc/localtime replaced (an inotify watch, read without
// waiting).  Caller holds g_zoneMutex.
bool ZoneMayHaveChangedLocked() {
  static bool first = true;
  static std::string lastTz;
  static int watch = -2;
  const char* tz = std::getenv("TZ");
  const std::string now = tz ? std::string("=") + tz : std::string();
  bool changed = first || now != lastTz;
  first = false;
  lastTz = now;
  if (watch == -2) {
    watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0 && inotify_add_watch(watch, "/etc", IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
      close(watch);
      watch = -1;
    }
  }
  if (watch < 0) return true;  // nothing tells us: ask the C library each time, as it stats the file
  alignas(inotify_event) char buf[4096];
  for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if (e->len > 0 && std::strcmp(e->name, "localtime") == 0) changed = true;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
  return changed;
}
}  // namespace

LocalTime ToLocal(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  std::lock_guard lock(g_zoneMutex);
  localtime_r(&t, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                   tm.tm_min,         tm.tm_sec,     tm.tm_wday, tm.tm_gmtoff};
}

}  // namespace cp

APIRET DosGetDateTime(DATETIME* pdt) {
  if (pdt == nullptr) return ERROR_INVALID_PARAMETER;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  cp::LocalTime lt;
  {
    std::lock_guard lock(cp::g_zoneMutex);
    if (cp::ZoneMayHaveChangedLocked()) tzset();
  }
  lt = cp::ToLocal(ts.tv_sec);
  DATETIME dt{};
  dt.hours = static_cast<UCHAR>(lt.hours);
  dt.minutes = static_cast<UCHAR>(lt.minutes);
  dt.seconds = static_cast<UCHAR>(lt.seconds);
  dt.hundredths = static_cast<UCHAR>(ts.tv_nsec / 10000000);
  dt.day = static_cast<UCHAR>(lt.day);
  dt.month = static_cast<UCHAR>(lt.month);
  dt.year = static_cast<USHORT>(lt.year);
  dt.timezone = static_cast<SHORT>(-lt.gmtoffSeconds / 60);
  dt.weekday = static_cast<UCHAR>(lt.weekday);
  *pdt = dt;
  return NO_ERROR;
}
