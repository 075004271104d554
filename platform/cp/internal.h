// Shared pieces of the operating-system services: code page conversion, the
// /proc readers, the drive map and the timed filesystem probe.
#pragma once

#include <sys/statvfs.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp.h"
#include "platform/cp/cp437.h"

namespace cp {

// ---- code page 437 (the codec is cp437.h) -------------------------------
// Upper case within code page 437 (ASCII letters and the accented pairs).
unsigned char Cp437Upper(unsigned char c);
bool Cp437EqualNoCase(std::string_view a, std::string_view b);

// ---- /proc ------------------------------------------------------------------
std::string ProcRoot();  // "/proc" unless a test set another

// The fields of meminfo the figures come from, in KiB; a field that is
// missing or not a number stays empty.
struct MemInfo {
  std::optional<std::uint64_t> memTotal, memAvailable, swapTotal, swapFree;
};
MemInfo ReadMemInfo();
// Parses the text of a meminfo file.
MemInfo ParseMemInfo(std::string_view text);

// Swap in use in bytes; nothing when meminfo does not tell it.
std::optional<std::uint64_t> SwapInUseBytes();

// Reads a whole small file (at most `limit` bytes); empty on failure.
std::string ReadSmallFile(const std::string& path, std::size_t limit = 1 << 20);

// ---- mountinfo and the drive map -------------------------------------------
struct MountEntry {
  std::string device;      // "major:minor"
  std::string mountPoint;  // unescaped host path
  std::string fsType;
};
// Parses /proc/<pid>/mountinfo text; lines that do not parse are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Host mount points of the drives, index 0 = C:.
struct DriveMap {
  std::vector<std::string> roots;
  // Per root: its filesystem, and every one its path passes through, answer
  // from the kernel's memory (a local disk or memory), so asking it cannot
  // hang.  Anything else (network, FUSE, automount, unknown) is asked on a
  // helper thread.
  std::vector<bool> answersAtOnce;
  // Counts changes of the mount table, so what was looked up under one
  // table can be kept until it changes.
  std::uint64_t generation = 0;
};
// The drive map of the current mount table (re-read when it may have changed).
DriveMap CurrentDriveMap();
// Drops the cached mount table so the next query reads it again.
void ForgetDriveMap();

// The current drive (3 = C:), kept by the path services.
ULONG CurrentDiskNumber();

// ---- helper threads ------------------------------------------------------------
// A job for a helper thread.  It calls nowIdle() just before it hands its
// result to the caller waiting for it, so the caller's next job finds this
// helper free instead of starting another.
using HelperJob = std::function<void(const std::function<void()>& nowIdle)>;
// Runs job on a long-lived helper thread: the one idle last, or a new one
// when every helper is busy (a job stuck in the kernel keeps its helper).  A
// helper idle for long while another is idle too goes away.  False when no
// thread could be had.
bool RunOnHelper(HelperJob job);

// ---- timed statvfs -----------------------------------------------------------
enum class ProbeResult { Ok, Failed, TimedOut };
// statvfs on a helper thread; gives up waiting at `deadline`.  Callers of
// one path share a probe that is still within its time; one that has
// overrun it makes later callers time out at once, so a hung mount costs
// one stuck thread, not one per query.
ProbeResult TimedStatvfs(const std::string& path, struct statvfs* out, std::chrono::steady_clock::time_point deadline);
// statvfs on the calling thread, for a filesystem that answers at once.
int DirectStatvfs(const std::string& path, struct statvfs* out);
// How long a drive query waits for its filesystem.
constexpr std::chrono::milliseconds kProbeTimeout{800};

// ---- time --------------------------------------------------------------------
// Local broken-down time of a Unix time (with the zone's offset).
struct LocalTime {
  int year, month, day, hours, minutes, seconds, weekday;
  long gmtoffSeconds;
};
LocalTime ToLocal(std::int64_t unixSeconds);

// ---- country -----------------------------------------------------------------
struct DateTimeConventions {
  ULONG dateOrder;  // DATEFMT_*
  char dateSeparator;
  char timeSeparator;
  bool clock24;
};
// Derives the conventions from the date and time formats of a locale (the
// strftime formats D_FMT, T_FMT and T_FMT_AMPM).
DateTimeConventions ConventionsFromFormats(std::string_view dFmt, std::string_view tFmt, std::string_view tFmtAmPm);

}  // namespace cp
