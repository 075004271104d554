// The clock: local time with hundredths, from the realtime clock.
#include <ctime>
#include <mutex>

#include "platform/cp/internal.h"

namespace cp {

namespace {
// The C library's time zone state is shared by every thread; the main thread
// and a statistics run may read the clock at the same moment.
std::mutex g_zoneMutex;
}  // namespace

LocalTime ToLocal(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  std::lock_guard lock(g_zoneMutex);
  localtime_r(&t, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,   tm.tm_hour,
                   tm.tm_min,         tm.tm_sec,     tm.tm_wday,   tm.tm_gmtoff};
}

}  // namespace cp

APIRET DosGetDateTime(DATETIME* pdt) {
  if (pdt == nullptr) return ERROR_INVALID_PARAMETER;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  cp::LocalTime lt;
  {
    // Pick up a changed TZ; glibc keeps the zone data loaded otherwise.
    std::lock_guard lock(cp::g_zoneMutex);
    tzset();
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
