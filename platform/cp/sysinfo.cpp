// System figures: /proc/meminfo, sysconf, the clock and /dev/shm.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/cp/internal.h"

namespace cp {
namespace {

// Answers queries for a range of numbered system figures, taking each from a kernel call, a
// constant or the meminfo text. Memory figures pass from ReadSmallFile through ParseMemInfo into
// KiB counts, which MemoryFigures turns into bytes and limits. A value that is absent, garbled or
// too large travels as an empty optional, and becomes QSV_UNAVAILABLE only when DosQuerySysInfo
// stores it. The two root directories are the shared state: this mutex guards them, and readers
// copy them out before touching the file system.
std::mutex g_rootsMutex;
std::string g_procRoot = "/proc";
std::string g_shmDir = "/dev/shm";

std::string ShmDir() {
  std::lock_guard<std::mutex> lock(g_rootsMutex);
  return g_shmDir;
}

// A decimal number that fits 64 bits, with nothing but blanks after it
// except an optional "kB".
std::optional<std::uint64_t> ParseKb(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  if (i == v.size() || v[i] < '0' || v[i] > '9') return std::nullopt;
  std::uint64_t n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    const std::uint64_t d = static_cast<std::uint64_t>(v[i] - '0');
    // Tests before multiplying, since unsigned overflow would wrap unnoticed. With n at
    // 1844674407370955161, a digit 5 still fits (it gives UINT64_MAX) and a digit 6 is refused.
    if (n > (UINT64_MAX - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  std::string_view rest = v.substr(i);
  // The unit must be exactly "kB": "12 MB", "12kB " and "12x" all give nothing rather than 12.
  if (!rest.empty() && rest != "kB") return std::nullopt;
  return n;
}

// Multiplies KiB into bytes, or nothing when the result would not fit.
std::optional<std::uint64_t> KbToBytes(std::optional<std::uint64_t> kb) {
  if (!kb || *kb > UINT64_MAX / 1024) return std::nullopt;
  return *kb * 1024;
}

// Milliseconds on the given clock, rounded down. ts starts at zero, so a failed clock_gettime
// gives 0.
std::uint64_t Monotonic(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
}

// Kernel release "6.1.0-18-amd64" gives 6, 1 and 0.
void KernelVersion(std::uint64_t out[3]) {
  out[0] = out[1] = out[2] = 0;
  utsname u{};
  if (uname(&u) != 0) return;
  const char* p = u.release;
  // Checking for a digit first matters because strtoull would also accept blanks or a sign. Parts
  // that are missing stay 0: "6.1-rc2" gives 6, 1 and 0.
  for (int k = 0; k < 3 && *p >= '0' && *p <= '9'; ++k) {
    char* end = nullptr;
    out[k] = std::strtoull(p, &end, 10);
    p = end;
    if (*p != '.') break;
    ++p;
  }
}

// Each figure, or nothing when meminfo does not give what it is made of.
struct Figures {
  std::optional<std::uint64_t> totPhys, totRes, totAvail, maxPr, maxSh;
};

Figures MemoryFigures() {
  Figures f;
  const MemInfo mi = ReadMemInfo();
  const auto total = KbToBytes(mi.memTotal);
  const auto avail = KbToBytes(mi.memAvailable);
  const auto swapFree = KbToBytes(mi.swapFree);
  f.totPhys = total;
  // "Used" as free(1) counts it; a garbled file with more available than
  // total gives 0, not a wrapped figure.
  if (total && avail) f.totRes = *total > *avail ? *total - *avail : 0;
  if (avail && swapFree && *avail <= UINT64_MAX - *swapFree) f.totAvail = *avail + *swapFree;
  // Both limits below are capped by totAvail, so without it maxPr and maxSh stay empty too.
  if (!f.totAvail) return f;

  f.maxPr = f.totAvail;
  rlimit as{};
  // The soft address-space limit can only lower the figure, never raise it.
  if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY && as.rlim_cur < *f.maxPr) f.maxPr = as.rlim_cur;

  // Shared memory is what /dev/shm can still take, but never more than the
  // memory and swap that could back it.
  struct statvfs sv {};
  const std::string shm = ShmDir();
  if (statvfs(shm.c_str(), &sv) == 0) {
    const std::uint64_t unit = sv.f_frsize ? sv.f_frsize : sv.f_bsize;
    const std::uint64_t units = sv.f_bavail;
    // The product saturates instead of wrapping, and the cap on the next line then brings it down
    // to totAvail. The test for zero guards the division.
    const std::uint64_t bytes = unit != 0 && units > UINT64_MAX / unit ? UINT64_MAX : units * unit;
    f.maxSh = bytes < *f.totAvail ? bytes : *f.totAvail;
  } else {
    f.maxSh = f.totAvail;
  }
  return f;
}

}  // namespace

std::string ProcRoot() {
  std::lock_guard<std::mutex> lock(g_rootsMutex);
  return g_procRoot;
}

// Reads at most limit bytes. A file that cannot be opened gives an empty string, and a read error
// part way keeps what came before it, so callers cannot tell failure from a short file.
std::string ReadSmallFile(const std::string& path, std::size_t limit) {
  std::string out;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[4096];
  // One read may return less than the whole file, so it loops until end of file. The last read can
  // overshoot limit by up to 4095 bytes, hence the trim after the loop.
  while (out.size() < limit) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  if (out.size() > limit) out.resize(limit);
  return out;
}

MemInfo ParseMemInfo(std::string_view text) {
  MemInfo mi;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // On a last line without a newline nl is npos, and substr then takes all that remains.
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon);
    std::optional<std::uint64_t>* slot = nullptr;
    if (key == "MemTotal") slot = &mi.memTotal;
    else if (key == "MemAvailable") slot = &mi.memAvailable;
    else if (key == "SwapTotal") slot = &mi.swapTotal;
    else if (key == "SwapFree") slot = &mi.swapFree;
    // The first value that parses wins. A garbled one leaves its slot empty, so a later line with
    // the same key can still fill it.
    if (slot == nullptr || slot->has_value()) continue;
    *slot = ParseKb(line.substr(colon + 1));
  }
  return mi;
}

MemInfo ReadMemInfo() { return ParseMemInfo(ReadSmallFile(ProcRoot() + "/meminfo", 256 * 1024)); }

std::optional<std::uint64_t> SwapInUseBytes() {
  const MemInfo mi = ReadMemInfo();
  // More free than total gives nothing here, whereas MemoryFigures reports 0 for its similar case.
  // With 2048 kB total and 512 kB free the result is 1536 * 1024 = 1572864 bytes.
  if (!mi.swapTotal || !mi.swapFree || *mi.swapFree > *mi.swapTotal) return std::nullopt;
  return KbToBytes(*mi.swapTotal - *mi.swapFree);
}

}  // namespace cp

// Null restores the default directory.
void CpSetProcRoot(const char* dir) {
  {
    std::lock_guard<std::mutex> lock(cp::g_rootsMutex);
    cp::g_procRoot = dir ? dir : "/proc";
  }
  // Called once the inner scope has released the lock: the mutex is not recursive, so reaching
  // ProcRoot while holding it would deadlock.
  cp::ForgetDriveMap();
}

void CpSetShmDir(const char* dir) {
  std::lock_guard<std::mutex> lock(cp::g_rootsMutex);
  cp::g_shmDir = dir ? dir : "/dev/shm";
}

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, ULONGLONG* pBuf, ULONG cbBuf) {
  if (pBuf == nullptr || iStart < 1 || iStart > iLast || iLast > QSV_MAX) return ERROR_INVALID_PARAMETER;
  // Cannot wrap, as the check above ensures 1 <= iStart <= iLast <= QSV_MAX. The size test then
  // divides cbBuf rather than multiplying count, so it cannot overflow either.
  const std::size_t count = iLast - iStart + 1;
  if (cbBuf / sizeof(ULONGLONG) < count) return ERROR_BUFFER_OVERFLOW;

  // Memory figures cost a file read; take them only when asked for.
  cp::Figures mem;
  // True when the requested range overlaps the one from QSV_TOTPHYSMEM to QSV_MAXSHMEM. This
  // relies on the other memory indexes lying between those two.
  if (iStart <= QSV_MAXSHMEM && iLast >= QSV_TOTPHYSMEM) mem = cp::MemoryFigures();
  std::uint64_t version[3];
  cp::KernelVersion(version);
  // Read once, so that the low and high halves returned by one call belong to the same second.
  const std::uint64_t now = static_cast<std::uint64_t>(std::time(nullptr));

  for (ULONG i = iStart; i <= iLast; ++i) {
    // An index without a case below is reported as 0, not as an error.
    std::uint64_t v = 0;
    switch (i) {
      case QSV_MAX_PATH_LENGTH: v = PATH_MAX; break;
      case QSV_MAX_TEXT_SESSIONS: v = 16; break;
      case QSV_MAX_PM_SESSIONS: v = 16; break;
      case QSV_MAX_VDM_SESSIONS: v = 0; break;
      case QSV_BOOT_DRIVE: v = 3; break;
      case QSV_DYN_PRI_VARIATION: v = 1; break;
      case QSV_MAX_WAIT: v = 3; break;
      case QSV_MIN_SLICE: v = 1; break;
      case QSV_MAX_SLICE: {
        timespec ts{};
        v = sched_rr_get_interval(0, &ts) == 0 ? static_cast<std::uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000
                                               : 100;
        // A slice shorter than a millisecond truncates to 0 and is reported as 100, like a failed
        // query.
        if (v == 0) v = 100;
        break;
      }
      case QSV_PAGE_SIZE: {
        const long page = sysconf(_SC_PAGESIZE);
        v = page > 0 ? static_cast<std::uint64_t>(page) : 4096u;
        break;
      }
      case QSV_VERSION_MAJOR: v = version[0]; break;
      case QSV_VERSION_MINOR: v = version[1]; break;
      case QSV_VERSION_REVISION: v = version[2]; break;
      // CLOCK_BOOTTIME also counts time spent suspended.
      case QSV_MS_COUNT: v = cp::Monotonic(CLOCK_BOOTTIME); break;
      case QSV_TIME_LOW: v = now & 0xFFFFFFFFu; break;
      case QSV_TIME_HIGH: v = now >> 32; break;
      case QSV_TOTPHYSMEM: v = mem.totPhys.value_or(QSV_UNAVAILABLE); break;
      case QSV_TOTRESMEM: v = mem.totRes.value_or(QSV_UNAVAILABLE); break;
      case QSV_TOTAVAILMEM: v = mem.totAvail.value_or(QSV_UNAVAILABLE); break;
      case QSV_MAXPRMEM: v = mem.maxPr.value_or(QSV_UNAVAILABLE); break;
      case QSV_MAXSHMEM: v = mem.maxSh.value_or(QSV_UNAVAILABLE); break;
      case QSV_TIMER_INTERVAL: {
        const long hz = sysconf(_SC_CLK_TCK);
        // In tenths of a millisecond: 100 ticks a second give 10000 / 100 = 100, which is 10 ms.
        v = hz > 0 ? 10000u / static_cast<std::uint64_t>(hz) : 100;
        break;
      }
      case QSV_MAX_COMP_LENGTH: v = NAME_MAX; break;
      case QSV_FOREGROUND_FS_SESSION: v = 1; break;
      case QSV_FOREGROUND_PROCESS: v = static_cast<std::uint64_t>(getpid()); break;
      case QSV_NUMPROCESSORS: {
        const long n = sysconf(_SC_NPROCESSORS_ONLN);
        v = n > 0 ? static_cast<std::uint64_t>(n) : 1;
        break;
      }
    }
    // Results are packed from the start of the buffer: the figure for iStart goes to pBuf[0].
    pBuf[i - iStart] = v;
  }
  return NO_ERROR;
}
