// System figures against this machine's own tools, and against fixture
// /proc files for what this machine cannot show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <map>

#include "cp_test_util.h"

namespace {

using cptest::FixtureProc;
using cptest::Shell;
using cptest::Words;

// Both ends of the range count, hence the + 1.
constexpr ULONG kCount = QSV_MAXSHMEM - QSV_PAGE_SIZE + 1;

struct Sys {
  ULONGLONG v[kCount];
  // The array starts at QSV_PAGE_SIZE, so `qsv` must lie between that and QSV_MAXSHMEM; the index
  // is not checked.
  ULONGLONG at(ULONG qsv) const { return v[qsv - QSV_PAGE_SIZE]; }
};

// EXPECT is used because a googletest ASSERT cannot stand in a function that returns a value.
// After a failed query the caller gets whatever the zeroed array holds.
Sys Query() {
  Sys s{};
  EXPECT_EQ(DosQuerySysInfo(QSV_PAGE_SIZE, QSV_MAXSHMEM, s.v, sizeof s.v), NO_ERROR);
  return s;
}

// The test's own reading of /proc/meminfo, in KiB.
std::map<std::string, std::uint64_t> MemInfoKb() {
  std::map<std::string, std::uint64_t> m;
  std::istringstream in(cptest::ReadFile("/proc/meminfo"));
  std::string key;
  std::uint64_t value;
  std::string rest;
  // Takes the name and the number, then drops the rest of the line with its unit. Reading ends at
  // the first line whose second word is not a number.
  while (in >> key >> value) {
    std::getline(in, rest);
    key.pop_back();  // the colon
    m[key] = value;
  }
  return m;
}

// `v` lies between two readings taken before and after it, give or take
// what other processes can do to memory within a few milliseconds.
void ExpectBracketed(const char* what, std::uint64_t v, std::uint64_t a, std::uint64_t b, std::uint64_t slack) {
  // Memory use can go either way between the two readings, so neither is taken to be the lower.
  const std::uint64_t lo = std::min(a, b), hi = std::max(a, b);
  // The slack is added to `v` and not taken from `lo`, because the unsigned subtraction would wrap
  // when `lo` is smaller than the slack.
  EXPECT_GE(v + slack, lo) << what;
  EXPECT_LE(v, hi + slack) << what;
}

constexpr std::uint64_t kMemSlack = 64ull << 20;  // bytes

TEST(SysInfoMachine, MemoryFiguresMatchMeminfoReadIndependently) {
  auto m1 = MemInfoKb();
  const Sys s = Query();
  auto m2 = MemInfoKb();
  // Checked first because operator[] on a missing key would insert a 0 and turn a missing line
  // into a wrong figure.
  ASSERT_TRUE(m1.count("MemTotal") && m1.count("MemAvailable") && m1.count("SwapFree"));

  // The total does not move from one moment to the next, so it is compared exactly; the figures
  // below are bracketed.
  EXPECT_EQ(s.at(QSV_TOTPHYSMEM), m1["MemTotal"] * 1024);
  // The resident figure is the total less what is available, not the total less MemFree.
  ExpectBracketed("resident", s.at(QSV_TOTRESMEM), (m1["MemTotal"] - m1["MemAvailable"]) * 1024,
                  (m2["MemTotal"] - m2["MemAvailable"]) * 1024, kMemSlack);
  ExpectBracketed("available", s.at(QSV_TOTAVAILMEM), (m1["MemAvailable"] + m1["SwapFree"]) * 1024,
                  (m2["MemAvailable"] + m2["SwapFree"]) * 1024, kMemSlack);
  EXPECT_GT(s.at(QSV_TOTPHYSMEM), s.at(QSV_TOTRESMEM));
}

TEST(SysInfoMachine, MemoryFiguresMatchFree) {
  const Sys before = Query();
  // LC_ALL=C keeps the row labels in English, and they are searched for below.
  const std::vector<std::string> w = Words(Shell("LC_ALL=C free -k"));
  ASSERT_FALSE(w.empty()) << "free(1) from procps is needed";
  const Sys after = Query();
  // total used free shared buff/cache available Mem: t u f s b a Swap: t u f
  auto mem = std::find(w.begin(), w.end(), "Mem:");
  auto swap = std::find(w.begin(), w.end(), "Swap:");
  // Makes sure the rows are long enough before mem[6] and swap[3] are read.
  ASSERT_TRUE(mem != w.end() && w.end() - mem >= 7 && swap != w.end() && w.end() - swap >= 4);
  const std::uint64_t total = std::stoull(mem[1]) * 1024, used = std::stoull(mem[2]) * 1024,
                      avail = std::stoull(mem[6]) * 1024, swapFree = std::stoull(swap[3]) * 1024;
  EXPECT_EQ(before.at(QSV_TOTPHYSMEM), total);
  // The other way round from the meminfo test: here the tool's figure must lie between two of the
  // layer's.
  ExpectBracketed("used", used, before.at(QSV_TOTRESMEM), after.at(QSV_TOTRESMEM), kMemSlack);
  ExpectBracketed("available", avail + swapFree, before.at(QSV_TOTAVAILMEM), after.at(QSV_TOTAVAILMEM), kMemSlack);
}

TEST(SysInfoMachine, SharedMemoryIsFreeSpaceOfDevShmCappedByAvailable) {
  const Sys before = Query();
  // Prints a heading and then the number, so the figure is w[1], and fewer than two words means
  // that df had nothing to report.
  const std::vector<std::string> w = Words(Shell("df -k --output=avail /dev/shm 2>/dev/null"));
  const Sys after = Query();
  if (w.size() < 2) GTEST_SKIP() << "no /dev/shm on this machine";
  const std::uint64_t shm = std::stoull(w[1]) * 1024;
  // The cap is applied to both ends of the bracket, so the test holds whether /dev/shm or memory
  // is the smaller.
  const std::uint64_t a = std::min(shm, before.at(QSV_TOTAVAILMEM));
  const std::uint64_t b = std::min(shm, after.at(QSV_TOTAVAILMEM));
  ExpectBracketed("shared", before.at(QSV_MAXSHMEM), a, b, kMemSlack);
  EXPECT_LE(before.at(QSV_MAXSHMEM), before.at(QSV_TOTAVAILMEM));
  EXPECT_LE(before.at(QSV_MAXPRMEM), before.at(QSV_TOTAVAILMEM));
  EXPECT_GT(before.at(QSV_MAXPRMEM), 0u);
}

TEST(SysInfoMachine, PageSizeVersionClockAndProcessorsMatchTheSystem) {
  const std::uint64_t dateBefore = std::stoull(Shell("date +%s"));
  const std::string uptime1 = cptest::ReadFile("/proc/uptime");
  // The query starts at 1, so value i is at v[i - 1].
  ULONGLONG v[QSV_MAX];
  ASSERT_EQ(DosQuerySysInfo(1, QSV_MAX, v, sizeof v), NO_ERROR);
  const std::string uptime2 = cptest::ReadFile("/proc/uptime");
  const std::uint64_t dateAfter = std::stoull(Shell("date +%s"));
  auto at = [&](ULONG i) { return v[i - 1]; };

  EXPECT_EQ(at(QSV_PAGE_SIZE), std::stoull(Shell("getconf PAGESIZE")));
  EXPECT_EQ(at(QSV_NUMPROCESSORS), std::stoull(Shell("getconf _NPROCESSORS_ONLN")));
  EXPECT_EQ(at(QSV_FOREGROUND_PROCESS), static_cast<ULONGLONG>(getpid()));

  // "6.1.0-18-amd64": the first three numbers.
  const std::string rel = Shell("uname -r");
  unsigned long major = 0, minor = 0, rev = 0;
  // Two numbers are enough, as a release may have no third; `rev` then stays 0, which is also what
  // the layer must report.
  ASSERT_GE(std::sscanf(rel.c_str(), "%lu.%lu.%lu", &major, &minor, &rev), 2);
  EXPECT_EQ(at(QSV_VERSION_MAJOR), major);
  EXPECT_EQ(at(QSV_VERSION_MINOR), minor);
  EXPECT_EQ(at(QSV_VERSION_REVISION), rev);

  // The seconds come as two 32-bit halves: the low one as it is, the high one shifted up by 32.
  const std::uint64_t now = at(QSV_TIME_LOW) | (at(QSV_TIME_HIGH) << 32);
  EXPECT_GE(now, dateBefore);
  EXPECT_LE(now, dateAfter);

  // /proc/uptime has hundredths of a second.
  const double up1 = std::stod(uptime1), up2 = std::stod(uptime2);
  // The file's steps are 10 ms, so 20 ms covers its rounding on either side.
  EXPECT_GE(static_cast<double>(at(QSV_MS_COUNT)), up1 * 1000 - 20);
  EXPECT_LE(static_cast<double>(at(QSV_MS_COUNT)), up2 * 1000 + 20);
}

// ---- the buffer --------------------------------------------------------------

constexpr ULONGLONG kCanary = 0xC0FFEE0DDF00D5EDull;

TEST(SysInfoBuffer, FillsExactlyTheRangeAndNothingPastIt) {
  // Two entries more than the query may fill. The size passed below leaves them out, so a write
  // past the end changes a canary.
  ULONGLONG buf[kCount + 2];
  std::fill(std::begin(buf), std::end(buf), kCanary);
  ASSERT_EQ(DosQuerySysInfo(QSV_PAGE_SIZE, QSV_MAXSHMEM, buf, kCount * sizeof(ULONGLONG)), NO_ERROR);
  EXPECT_EQ(buf[kCount], kCanary);
  EXPECT_EQ(buf[kCount + 1], kCanary);
  // The first value asked for goes to index 0, not to the index of its QSV number.
  EXPECT_EQ(buf[0], static_cast<ULONGLONG>(sysconf(_SC_PAGESIZE)));
  EXPECT_NE(buf[QSV_TOTPHYSMEM - QSV_PAGE_SIZE], kCanary);
}

// Eight bytes would hold the first value, and the last size is one byte short of the whole range.
// In both cases nothing is written: the answer is complete or absent.
TEST(SysInfoBuffer, TooSmallABufferGetsAnErrorAndIsLeftAlone) {
  // 50 bytes is what a caller sized for 32-bit values would pass.
  for (ULONG cb : {0u, 8u, 50u, kCount * 8u - 1u}) {
    ULONGLONG buf[kCount + 1];
    std::fill(std::begin(buf), std::end(buf), kCanary);
    EXPECT_EQ(DosQuerySysInfo(QSV_PAGE_SIZE, QSV_MAXSHMEM, buf, cb), ERROR_BUFFER_OVERFLOW) << cb;
    EXPECT_TRUE(std::all_of(std::begin(buf), std::end(buf), [](ULONGLONG x) { return x == kCanary; })) << cb;
  }
}

// The pairs begin below 1, end past the last known value or run backwards. The last pair asks for
// far more than the 64 entries hold but is still refused for its range and not with
// ERROR_BUFFER_OVERFLOW, so the range is checked before the size.
TEST(SysInfoBuffer, UnknownRangesAreRefused) {
  struct Case {
    ULONG first, last;
  } cases[] = {{0, 5}, {0, 0}, {10, 27}, {27, 27}, {21, 10}, {1, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    ULONGLONG buf[64];
    std::fill(std::begin(buf), std::end(buf), kCanary);
    EXPECT_EQ(DosQuerySysInfo(c.first, c.last, buf, sizeof buf), ERROR_INVALID_PARAMETER) << c.first << ".." << c.last;
    EXPECT_EQ(buf[0], kCanary);
  }
  EXPECT_EQ(DosQuerySysInfo(10, 21, nullptr, 1000), ERROR_INVALID_PARAMETER);
}

// ---- fixture meminfo ------------------------------------------------------------

// A figure the fixture's meminfo does not tell.
constexpr std::uint64_t U = ~0ull;

// One meminfo text and the figures it must lead to: `res` is MemTotal less MemAvailable, `avail`
// is MemAvailable plus SwapFree, and `swapInUse` is SwapTotal less SwapFree.
struct MemCase {
  const char* name;
  const char* meminfo;                        // nullptr: no file at all
  std::uint64_t phys, res, avail, swapInUse;  // KiB; U: unavailable
};

// A missing or unreadable line spoils just the figures that need it. In "GarbledTotal" the total
// and the resident memory are unknown, yet 12 + 4 = 16 and 10 - 4 = 6 still come out. The two
// impossible inputs end differently: more available than total gives 0 resident, while more swap
// free than there is leaves the swap in use unavailable.
const MemCase kMemCases[] = {
    {"SwapInUse",
     "MemTotal:       16384000 kB\nMemFree:         1000000 kB\nMemAvailable:    4096000 kB\n"
     "Buffers:          100000 kB\nSwapCached:        20000 kB\nSwapTotal:       8388604 kB\n"
     "SwapFree:        6291452 kB\nHugePages_Total:       0\n",
     16384000, 16384000 - 4096000, 4096000 + 6291452, 8388604 - 6291452},
    {"NoSwap", "MemTotal: 2048 kB\nMemAvailable: 1024 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", 2048, 1024, 1024, 0},
    {"NoSpaceAfterColonAndNoTrailingNewline",
     "MemTotal:4000 kB\nMemAvailable:\t1000 kB\nSwapTotal:300 kB\nSwapFree:100 kB", 4000, 3000, 1100, 200},
    {"Missing", nullptr, U, U, U, U},
    {"Empty", "", U, U, U, U},
    {"Binary", "\x01\x02\xff\xfe:\x80\x81 kB\n\n\n::::\n", U, U, U, U},
    {"GarbledTotal", "MemTotal: lots kB\nMemAvailable: 12 kB\nSwapTotal: 10 kB\nSwapFree: 4 kB\n", U, U, 16, 6},
    {"NumberTooLarge", "MemTotal: 99999999999999999999999 kB\nMemAvailable: 5 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", U,
     U, 5, 0},
    {"TrailingJunkAfterNumber", "MemTotal: 100 kBx\nMemAvailable: 50 kB\nSwapFree: 0 kB\n", U, U, 50, U},
    // More available than there is: no wrap-around.
    {"AvailableAboveTotal", "MemTotal: 100 kB\nMemAvailable: 500 kB\nSwapFree: 0 kB\n", 100, 0, 500, U},
    // Kernels before 3.14 have no MemAvailable.
    {"NoMemAvailable", "MemTotal: 100 kB\nMemFree: 50 kB\nSwapTotal: 10 kB\nSwapFree: 10 kB\n", 100, U, U, 0},
    {"SwapFreeAboveTotal", "MemTotal: 10 kB\nMemAvailable: 5 kB\nSwapTotal: 10 kB\nSwapFree: 20 kB\n", 10, 5, 25, U},
    {"FirstOfRepeatedKeys", "MemTotal: 10 kB\nMemTotal: 99 kB\nMemAvailable: 4 kB\nSwapFree: 0 kB\n", 10, 6, 4, U},
};

// The fixture's value in bytes, or the unavailable mark.
std::uint64_t Bytes(std::uint64_t kib) { return kib == U ? QSV_UNAVAILABLE : kib * 1024; }

class SysInfoFixture : public ::testing::TestWithParam<MemCase> {};

TEST_P(SysInfoFixture, FiguresAndSwapFileFollowMeminfo) {
  const MemCase& c = GetParam();
  cptest::TempDir dir;
  CpSetProcRoot(dir.path().c_str());
  // The fixture root replaces the whole of /proc, so `self` is linked back to the real one and
  // lookups below it still find this process.
  symlink("/proc/self", (dir / "self").c_str());
  if (c.meminfo) cptest::WriteFile(dir / "meminfo", c.meminfo);

  const Sys s = Query();
  EXPECT_EQ(s.at(QSV_TOTPHYSMEM), Bytes(c.phys));
  EXPECT_EQ(s.at(QSV_TOTRESMEM), Bytes(c.res));
  EXPECT_EQ(s.at(QSV_TOTAVAILMEM), Bytes(c.avail));
  // Both limits are capped by the available memory, so without that figure they are unavailable
  // too and not uncapped.
  if (c.avail == U) {
    EXPECT_EQ(s.at(QSV_MAXSHMEM), QSV_UNAVAILABLE);
    EXPECT_EQ(s.at(QSV_MAXPRMEM), QSV_UNAVAILABLE);
  } else {
    // Only the upper bound is known, since other limits of the machine may make the real figure
    // smaller.
    EXPECT_LE(s.at(QSV_MAXSHMEM), c.avail * 1024);
    EXPECT_LE(s.at(QSV_MAXPRMEM), c.avail * 1024);
  }

  // The swap file of the virtual system directory is the swap in use; with
  // no figure for it, the query fails rather than give a made-up size.
  FILESTATUS fs{};
  // A mark to show that a failing query leaves the caller's structure alone.
  fs.cbFile = 77;
  const APIRET rc = DosQueryPathInfo("C:\\OS2\\SYSTEM\\SWAPPER.DAT", FIL_STANDARD, &fs, sizeof fs);
  if (c.swapInUse == U) {
    EXPECT_EQ(rc, ERROR_NOT_READY);
    EXPECT_EQ(fs.cbFile, 77u);
  } else {
    ASSERT_EQ(rc, NO_ERROR);
    EXPECT_EQ(fs.cbFile, c.swapInUse * 1024);
  }
  // The root is a setting of the whole process, so it is put back for the tests that read the real
  // /proc.
  CpSetProcRoot(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Meminfo, SysInfoFixture, ::testing::ValuesIn(kMemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SysInfoShared, CappedByAvailableMemoryAndSwap) {
  // /tmp has far more free space than this fixture has memory.
  FixtureProc proc("MemTotal: 4096 kB\nMemAvailable: 1000 kB\nSwapTotal: 100 kB\nSwapFree: 24 kB\n");
  CpSetShmDir("/tmp");
  const Sys s = Query();
  // Put back before the check, so the setting does not outlast the query.
  CpSetShmDir(nullptr);
  // 1000 kB available plus 24 kB of free swap is 1024 kB. Without the swap the cap would be 1000.
  EXPECT_EQ(s.at(QSV_MAXSHMEM), 1024u * 1024u);
}

TEST(SysInfoShared, FreeSpaceOfTheShmDirectoryWhenMemoryIsPlenty) {
  // The available memory is made so large that the cap cannot take effect, which leaves the
  // directory's free space as the result.
  FixtureProc proc("MemTotal: 1 kB\nMemAvailable: 1000000000000 kB\nSwapFree: 0 kB\n");
  cptest::TempDir dir;
  CpSetShmDir(dir.path().c_str());
  // df runs before and after the query, so that the figure can be bracketed although the free
  // space moves.
  const std::vector<std::string> w1 = Words(Shell("df -k --output=avail " + dir.path()));
  const Sys s = Query();
  const std::vector<std::string> w2 = Words(Shell("df -k --output=avail " + dir.path()));
  CpSetShmDir(nullptr);
  // The heading and the number, checked before w1[1] and w2[1] are read.
  ASSERT_GE(w1.size(), 2u);
  ASSERT_GE(w2.size(), 2u);
  // Other work on the same disk may write a little meanwhile.
  ExpectBracketed("shm dir", s.at(QSV_MAXSHMEM), std::stoull(w1[1]) * 1024, std::stoull(w2[1]) * 1024, 64ull << 20);
}

}  // namespace
