// Drives: the letter map from the mount table, the allocation figures
// against df, and filesystems that do not answer.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "cp_test_util.h"

namespace {

using cptest::MakeDirs;
using cptest::Shell;
using cptest::TempDir;
using cptest::Words;
using Clock = std::chrono::steady_clock;

// Walks the drive numbers from 3 (C:) to 26 (Z:) and stops at the first one without a root. This
// relies on letters being handed out without gaps, and it lets callers turn an index into a drive
// number: entry i is drive 3 + i.
std::vector<std::string> DriveRoots() {
  std::vector<std::string> roots;
  for (ULONG d = 3; d <= 26; ++d) {
    char buf[4096];
    if (CpQueryDriveRoot(d, buf, sizeof buf) != NO_ERROR) break;
    roots.push_back(buf);
  }
  return roots;
}

long long Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// ---- this machine -------------------------------------------------------------

TEST(DrivesMachine, EveryDriveAgreesWithDf) {
  const std::vector<std::string> roots = DriveRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots[0], "/");
  for (std::size_t i = 0; i < roots.size(); ++i) {
    SCOPED_TRACE(roots[i]);
    const ULONG drive = static_cast<ULONG>(3 + i);
    // Free space is read on both sides of the df run, so that df's figure can be held against a
    // range instead of a single value.
    FSALLOCATE before{}, after{};
    ASSERT_EQ(DosQueryFSInfo(drive, FSIL_ALLOC, &before, sizeof before), NO_ERROR);
    const std::vector<std::string> w = Words(Shell("df -k --output=size,avail '" + roots[i] + "' 2>/dev/null"));
    ASSERT_EQ(DosQueryFSInfo(drive, FSIL_ALLOC, &after, sizeof after), NO_ERROR);
    // The heading line supplies the first two words, so size and avail are words 2 and 3.
    ASSERT_EQ(w.size(), 4u);
    // Bytes in one allocation unit, widened before the multiplication to keep it in 64 bits. With
    // 512-byte sectors and 8 sectors to a unit it is 4096, so 1000 units are 4000 KiB.
    const std::uint64_t unit = std::uint64_t{before.cbSector} * before.cSectorUnit;
    const std::uint64_t dfSize = std::stoull(w[2]), dfAvail = std::stoull(w[3]);
    // df rounds to whole KiB.
    EXPECT_NEAR(static_cast<double>(before.cUnit * unit / 1024), static_cast<double>(dfSize), 1.0);
    const std::uint64_t a = before.cUnitAvail * unit / 1024, b = after.cUnitAvail * unit / 1024;
    // Other work may write to the disk between the reads.
    const std::uint64_t slack = 64 * 1024;
    // The slack is 64 MiB counted in KiB. It is added on the larger side of each comparison
    // instead of subtracted from the other, because the values are unsigned and a nearly full disk
    // would wrap below zero.
    EXPECT_GE(dfAvail + slack + 1, std::min(a, b));
    EXPECT_LE(dfAvail, std::max(a, b) + slack + 1);
    EXPECT_EQ(before.cbSector, 512u);
  }
}

TEST(DrivesMachine, TheDriveMapHoldsTheRealFilesystemsDfShows) {
  // df leaves out filesystems without blocks; the rest, less memory and
  // image filesystems and desktop helpers, with each device once at its
  // shortest mount point, are the drives.
  const std::vector<std::string> w =
      Words(Shell("df -k --output=source,fstype,target -x tmpfs -x devtmpfs -x squashfs -x overlay -x ramfs "
                  "-x efivarfs 2>/dev/null | tail -n +2"));
  // Each row must split into exactly three words; a blank in a mount point would shift the columns
  // of the rows after it.
  ASSERT_EQ(w.size() % 3, 0u) << "mount points with blanks: compare by hand";
  std::map<std::string, std::string> bySource;
  for (std::size_t i = 0; i + 2 < w.size(); i += 3) {
    const std::string &source = w[i], &type = w[i + 1], &target = w[i + 2];
    // Skips the FUSE desktop helpers but keeps sshfs, and fuseblk, which is backed by a block
    // device.
    if (type.rfind("fuse", 0) == 0 && type != "fuse.sshfs" && type != "fuseblk") continue;
    // emplace leaves an existing entry alone, so a device seen again replaces its target only when
    // the new one is shorter: /data wins over /data/inner/bind in either order.
    auto [it, fresh] = bySource.emplace(source, target);
    if (!fresh && target.size() < it->second.size()) it->second = target;
  }
  // The root is expected even when df's filters dropped it, as they do when it is an overlay.
  std::set<std::string> expected = {"/"};
  for (const auto& [source, target] : bySource) expected.insert(target);
  const std::vector<std::string> roots = DriveRoots();
  // Compared as sets, since df lists mounts in its own order; the letter order is checked with a
  // fixture table further down.
  EXPECT_EQ(std::set<std::string>(roots.begin(), roots.end()), expected);
  ULONG disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
  // Bit 0 is A:, so the drives begin at bit 2. Three roots give 111 in binary, shifted to 0x1C.
  EXPECT_EQ(map, ((1u << roots.size()) - 1) << 2);
}

TEST(DrivesMachine, ArgumentsAreChecked) {
  FSALLOCATE fa{};
  // A marker value: the refused calls below must leave the record as it was.
  fa.cUnit = 99;
  EXPECT_EQ(DosQueryFSInfo(3, 2, &fa, sizeof fa), ERROR_INVALID_LEVEL);
  EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &fa, sizeof fa - 1), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, nullptr, sizeof fa), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryFSInfo(27, FSIL_ALLOC, &fa, sizeof fa), ERROR_INVALID_DRIVE);
  EXPECT_EQ(fa.cUnit, 99u);
  // Drive 0 is the current drive.
  ULONG disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
  FSALLOCATE cur{}, byNumber{};
  ASSERT_EQ(DosQueryFSInfo(0, FSIL_ALLOC, &cur, sizeof cur), NO_ERROR);
  ASSERT_EQ(DosQueryFSInfo(disk, FSIL_ALLOC, &byNumber, sizeof byNumber), NO_ERROR);
  // Compares the total and the filesystem id but not the free units, which other work may change
  // between the two calls.
  EXPECT_EQ(cur.cUnit, byNumber.cUnit);
  EXPECT_EQ(cur.idFileSystem, byNumber.idFileSystem);
}

// ---- fixture mount tables ------------------------------------------------------

std::string Line(int id, const std::string& dev, const std::string& point, const std::string& type) {
  // One mountinfo row: id, parent, device, root within the filesystem, mount point, options, an
  // optional field, the dash, then type, source and options. The root is "/" and the source "src"
  // in each row, so a second mount of a filesystem can be recognized by its device number alone.
  return std::to_string(id) + " 1 " + dev + " / " + point + " rw,relatime shared:1 - " + type + " src rw\n";
}

TEST(DrivesFixture, RealFilesystemsInMountPointOrder) {
  // The directories are real, but the filesystems exist only in the table. The figures therefore
  // come from whatever holds /tmp, and p/gone, which is not created, must get no letter.
  TempDir t;
  for (const char* d : {"data/inner/bind", "my disk", "tmpd", "snap/core", "gvfs", "ssh", "net", "hidden", "over",
                        "rootbind", "pts", "usb stick"})
    MakeDirs(t / d);
  const std::string p = t.path();
  // The rows are deliberately not in mount point order. The broken lines near the end must be
  // skipped without ending the read, and the cut-short last one names p/net, which has to remain a
  // drive.
  const std::string mi =
      Line(20, "0:1", "/", "overlay") + Line(21, "0:2", "/proc", "proc") + Line(22, "0:10", p + "/data", "ext4") +
      Line(23, "0:10", p + "/data/inner/bind", "ext4") +  // bind mount: the shorter path stays
      Line(24, "0:11", p + "/my\\040disk", "xfs") +       // a space, escaped
      Line(25, "0:12", p + "/tmpd", "tmpfs") + Line(26, "7:1", p + "/snap/core", "squashfs") +
      Line(27, "0:13", p + "/gvfs", "fuse.gvfsd-fuse") + Line(28, "0:14", p + "/ssh", "fuse.sshfs") +
      Line(29, "0:15", p + "/net", "nfs4") + Line(30, "0:16", p + "/hidden", "ext4") +
      Line(31, "0:17", p + "/hidden", "tmpfs") +                                        // hides the ext4 below it
      Line(32, "0:18", p + "/over", "ext4") + Line(33, "0:19", p + "/over", "btrfs") +  // hides the ext4 below it
      Line(34, "0:1", p + "/rootbind", "overlay") +                                     // the root again
      Line(35, "0:20", p + "/pts", "devpts") + Line(36, "0:21", "/proc", "ext4") +      // no blocks
      Line(37, "0:22", p + "/gone", "ext4") +                                           // nothing there
      Line(38, "8:17", p + "/usb\\040stick", "fuseblk") + "garbage line\n1 2 3\n\n" + "39 1 0:23 / " + p +
      "/net rw - \n";  // cut short
  cptest::FixtureProc proc("MemTotal: 1 kB\n", &mi);
  // Sorted by mount point, so the ssh row, which comes before net in the table, gets the later
  // letter.
  const std::vector<std::string> expected = {"/",         p + "/data", p + "/my disk",  p + "/net",
                                             p + "/over", p + "/ssh",  p + "/usb stick"};
  EXPECT_EQ(DriveRoots(), expected);
  ULONG disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
  // Seven roots give 0x7F, shifted by the two bits of A: and B:.
  EXPECT_EQ(map, 0x1FCu);  // C: to I:
  FSALLOCATE fa{};
  EXPECT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &fa, sizeof fa), NO_ERROR);  // E: "my disk"
  EXPECT_GT(fa.cUnit, 0u);
  // Drive 10 is J:, the first letter after the seven in use.
  EXPECT_EQ(DosQueryFSInfo(10, FSIL_ALLOC, &fa, sizeof fa), ERROR_INVALID_DRIVE);
}

TEST(DrivesFixture, LettersEndAtZ) {
  TempDir t;
  std::string mi = Line(1, "0:1", "/", "ext4");
  // Thirty mounts and the root make 31 candidates for the 24 letters from C: to Z:. The two-digit
  // names make text order equal to numeric order, so the root and d00 to d22 get letters and d23
  // to d29 get none.
  for (int i = 0; i < 30; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "d%02d", i);
    MakeDirs(t / name);
    mi += Line(10 + i, "0:" + std::to_string(100 + i), t / name, "ext4");
  }
  cptest::FixtureProc proc("", &mi);
  const std::vector<std::string> roots = DriveRoots();
  ASSERT_EQ(roots.size(), 24u);
  EXPECT_EQ(roots[23], t / "d22");
  ULONG disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
  // 24 bits set, from bit 2 to bit 25.
  EXPECT_EQ(map, 0x3FFFFFCu);
}

TEST(DrivesFixture, MissingMountTableLeavesOnlyTheRoot) {
  cptest::TempDir dir;
  // The directory is empty, so there is no self/mountinfo to read. The check that follows does not
  // abort on failure, which lets the reset to the default root run in either case.
  CpSetProcRoot(dir.path().c_str());
  EXPECT_EQ(DriveRoots(), std::vector<std::string>{"/"});
  CpSetProcRoot(nullptr);
}

// ---- allocation units, and filesystems that do not answer ---------------------------

std::mutex g_hookMutex;
// Wakes the calls held in the hook once g_blockHung is cleared.
std::condition_variable g_hookCv;
// Read and written under g_hookMutex.
bool g_blockHung = false;
// How many calls are being held in the hook now. It is atomic because a test reads it without
// taking the mutex.
std::atomic<int> g_stuck{0};
struct statvfs g_fake {};
// An empty path means that no answer is faked. Guarded by g_hookMutex together with g_fake.
std::string g_fakePath;

std::vector<long> g_askedBy;  // the thread of each call, under g_hookMutex

// Takes the place of statvfs and runs on whichever thread asks. It logs the thread, may hold a
// path containing "/hung", then returns the faked figures for an exact path match or passes the
// call on to the system. The mutex is taken anew for each step and is free during the real call,
// so one slow filesystem does not hold up queries for others.
int HookStatvfs(const char* path, struct statvfs* out) {
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // The kernel's thread id, which the tests obtain the same way to tell the caller's thread from
    // a helper.
    g_askedBy.push_back(static_cast<long>(syscall(SYS_gettid)));
  }
  if (std::strstr(path, "/hung")) {
    std::unique_lock<std::mutex> lock(g_hookMutex);
    if (g_blockHung) {
      ++g_stuck;
      // Stands in for a server that does not answer; released by the test.
      g_hookCv.wait_for(lock, std::chrono::seconds(20), [] { return !g_blockHung; });
      --g_stuck;
    }
  }
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    if (!g_fakePath.empty() && g_fakePath == path) {
      *out = g_fake;
      return 0;
    }
  }
  return statvfs(path, out);
}

// Sets up three drives: the root as C: (3), "fine" as D: (4) and "hung" as E: (5), in mount point
// order. The hung one is typed nfs, a network filesystem, so its queries go to a helper thread and
// can be held without blocking the test itself.
class DrivesHooked : public ::testing::Test {
protected:
  void SetUp() override {
    MakeDirs(t_ / "hung");
    MakeDirs(t_ / "fine");
    mi_ = Line(1, "0:1", "/", "ext4") + Line(2, "0:50", t_ / "fine", "ext4") + Line(3, "0:51", t_ / "hung", "nfs");
    proc_ = std::make_unique<cptest::FixtureProc>("", &mi_);
    CpSetStatvfsHook(HookStatvfs);
  }
  void TearDown() override {
    // Comes first, so that a helper still held in the hook can finish before the hook and the
    // directories go away.
    Release();
    CpSetStatvfsHook(nullptr);
    // A helper that has just been let go may still be comparing paths in the hook, so the fake
    // path is cleared under the mutex.
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_fakePath.clear();
    proc_.reset();
  }
  static void SetFake(const std::string& path, const struct statvfs& st) {
    // Path and figures change under one lock, so the hook cannot pair a new path with old figures.
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_fakePath = path;
    g_fake = st;
  }
  // Holds the calls that reach the check from now on; one already past it still gets its answer.
  static void Block() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_blockHung = true;
  }
  static void Release() {
    {
      std::lock_guard<std::mutex> lock(g_hookMutex);
      g_blockHung = false;
    }
    // Notified after the mutex is dropped, so a woken call can take it at once.
    g_hookCv.notify_all();
  }
  TempDir t_;
  std::string mi_;
  std::unique_ptr<cptest::FixtureProc> proc_;
};

TEST_F(DrivesHooked, UnitsAreSectorsOf512BytesAndFreeIsWhatTheUserMayWrite) {
  // The unit is f_frsize, or f_bsize when f_frsize is 0, as in the fourth row. It is split into
  // 512-byte sectors: 1024 gives 2, even with an f_bsize of 4096. A unit of 100 bytes cannot hold
  // such a sector, so it becomes one sector of 100.
  struct Case {
    unsigned long frsize, bsize;
    USHORT cbSector;
    ULONGLONG perUnit;
  } cases[] = {{4096, 4096, 512, 8}, {1024, 4096, 512, 2},     {512, 512, 512, 1},
               {0, 4096, 512, 8},    {65536, 65536, 512, 128}, {100, 100, 100, 1}};
  SetFake(t_ / "fine", {});
  for (const Case& c : cases) {
    struct statvfs st {};
    st.f_frsize = c.frsize;
    st.f_bsize = c.bsize;
    st.f_blocks = 1000000;
    st.f_bfree = 400000;
    st.f_bavail = 300000;  // the rest of the free blocks are the reserve
    SetFake(t_ / "fine", st);
    FSALLOCATE fa{};
    ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &fa, sizeof fa), NO_ERROR) << c.frsize;
    EXPECT_EQ(fa.cbSector, c.cbSector) << c.frsize;
    EXPECT_EQ(fa.cSectorUnit, c.perUnit) << c.frsize;
    // The counts pass through unscaled because they are already in units; the free figure is
    // f_bavail, not the larger f_bfree.
    EXPECT_EQ(fa.cUnit, 1000000u);
    EXPECT_EQ(fa.cUnitAvail, 300000u);
  }
}

// The statistics ask for a drive's figures every second: for a network
// drive the same prober thread answers each time, however many times it is
// asked.
TEST_F(DrivesHooked, QueriesAreAnsweredByALongLivedProber) {
  // Builds the drive map before the log is emptied, so that queries made for the map do not count
  // among the eight below.
  ASSERT_EQ(DriveRoots().size(), 3u);
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_askedBy.clear();
  }
  FSALLOCATE fa{};
  for (int i = 0; i < 8; ++i) ASSERT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &fa, sizeof fa), NO_ERROR);
  std::lock_guard<std::mutex> lock(g_hookMutex);
  // Eight entries for eight calls: each query reached the filesystem, none was answered from a
  // stored result.
  ASSERT_EQ(g_askedBy.size(), 8u);
  for (long tid : g_askedBy) EXPECT_EQ(tid, g_askedBy.front());
  // The prober must not be the test's own thread, or a hung server would block the caller.
  EXPECT_NE(g_askedBy.front(), static_cast<long>(syscall(SYS_gettid)));
}

// A filesystem the kernel answers for from memory is asked on the caller's
// thread; one that may wait on a server or daemon, or that lies under one,
// goes to a helper.
TEST_F(DrivesHooked, OnlyWhatMayHangIsAskedOnAHelper) {
  MakeDirs(t_ / "d");
  MakeDirs(t_ / "net/d");
  const std::string d = t_ / "d", netD = t_ / "net/d";
  // The deciding type is not only the drive's own: an ext4 disk goes to a helper when it is
  // mounted below an nfs directory, and stays on the caller's thread when the mount above it is
  // xfs.
  struct Case {
    const char* what;
    std::string table;
    std::string asked;  // the drive's root
    bool onCaller;
  } cases[] = {
      {"local root", Line(1, "0:1", "/", "ext4"), "/", true},
      {"network root", Line(1, "0:1", "/", "nfs4"), "/", false},
      {"overlay root", Line(1, "0:1", "/", "overlay"), "/", false},
      {"local disk", Line(1, "0:1", "/", "ext4") + Line(2, "0:60", d, "btrfs"), d, true},
      {"network share", Line(1, "0:1", "/", "ext4") + Line(2, "0:60", d, "cifs"), d, false},
      {"FUSE", Line(1, "0:1", "/", "ext4") + Line(2, "0:60", d, "fuse.sshfs"), d, false},
      {"disk under a network mount",
       Line(1, "0:1", "/", "ext4") + Line(2, "0:61", t_ / "net", "nfs") + Line(3, "0:60", netD, "ext4"), netD, false},
      {"disk under a local one",
       Line(1, "0:1", "/", "ext4") + Line(2, "0:61", t_ / "net", "xfs") + Line(3, "0:60", netD, "ext4"), netD, true},
  };
  const long caller = static_cast<long>(syscall(SYS_gettid));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the fixture's three-drive table for this round, and its destructor restores the
    // default root before the next case sets its own.
    cptest::FixtureProc proc("", &c.table);
    const std::vector<std::string> roots = DriveRoots();
    // The letter depends on how many mounts the case has, so it is looked up: for the nested disk
    // the roots are "/", net and net/d, which makes it drive 5.
    const auto at = std::find(roots.begin(), roots.end(), c.asked);
    ASSERT_NE(at, roots.end());
    {
      // The block ends before the query because the hook takes the same mutex; holding it across
      // the call would deadlock when the caller's thread is the one that asks.
      std::lock_guard<std::mutex> lock(g_hookMutex);
      g_askedBy.clear();
    }
    FSALLOCATE fa{};
    ASSERT_EQ(DosQueryFSInfo(static_cast<ULONG>(3 + (at - roots.begin())), FSIL_ALLOC, &fa, sizeof fa), NO_ERROR);
    EXPECT_GT(fa.cUnit, 0u);
    std::lock_guard<std::mutex> lock(g_hookMutex);
    ASSERT_EQ(g_askedBy.size(), 1u);
    EXPECT_EQ(g_askedBy.front() == caller, c.onCaller);
  }
}

TEST_F(DrivesHooked, AFilesystemThatDoesNotAnswerIsNotReadyWithinASecond) {
  // The map is built while the filesystem still answers...
  ASSERT_EQ(DriveRoots().size(), 3u);
  Block();  // ...then it stops.
  FSALLOCATE fa{};
  // A marker: a query that times out must not touch the caller's record.
  fa.cUnit = 1234;
  auto t0 = Clock::now();
  EXPECT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &fa, sizeof fa), ERROR_NOT_READY);
  const long long first = Ms(Clock::now() - t0);
  EXPECT_LT(first, 1000);
  EXPECT_GE(first, 300) << "it was given a fair chance to answer";
  EXPECT_EQ(fa.cUnit, 1234u);

  // The stuck query is not repeated: later ones fail at once and start no
  // further threads, and other drives answer as usual.
  t0 = Clock::now();
  // Five calls share the 200 ms limit below, less than the 300 ms that the first one had to wait
  // at the least, so none of them can be waiting out a timeout of its own.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &fa, sizeof fa), ERROR_NOT_READY);
  EXPECT_LT(Ms(Clock::now() - t0), 200);
  // Just the first query is held in the hook; the repeats did not reach it.
  EXPECT_EQ(g_stuck.load(), 1);
  EXPECT_EQ(fa.cUnit, 1234u);
  EXPECT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &fa, sizeof fa), NO_ERROR);

  // Once it answers again, so does the drive.
  Release();
  // The held helper has to wake up and finish first, so the drive may stay not ready for a moment
  // after the release. The loop polls every 20 ms and gives up after three seconds.
  const auto until = Clock::now() + std::chrono::seconds(3);
  APIRET rc = ERROR_NOT_READY;
  while (rc != NO_ERROR && Clock::now() < until) {
    rc = DosQueryFSInfo(5, FSIL_ALLOC, &fa, sizeof fa);
    if (rc != NO_ERROR) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(rc, NO_ERROR);
}

TEST_F(DrivesHooked, AHungFilesystemKeepsItsLetterAndDoesNotStallTheMap) {
  // Blocks before the table is read again, so that building the map itself meets the filesystem
  // that does not answer.
  Block();
  CpSetProcRoot(proc_->path().c_str());  // read the table afresh
  auto t0 = Clock::now();
  const std::vector<std::string> roots = DriveRoots();
  EXPECT_LT(Ms(Clock::now() - t0), 1000);
  ASSERT_EQ(roots.size(), 3u);
  // The letter comes from the mount table, so the drive stays in the list although its figures
  // cannot be had.
  EXPECT_EQ(roots[2], t_ / "hung");
  t0 = Clock::now();
  FSALLOCATE fa{};
  EXPECT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &fa, sizeof fa), ERROR_NOT_READY);
  EXPECT_LT(Ms(Clock::now() - t0), 1000);
}

// A real FUSE mount whose server never answers, in a mount namespace of its
// own so nothing else on the machine sees it.
TEST(DrivesHungMount, RealUnansweredFuseMount) {
  // Shell returns the output but not the exit status, so the status is echoed as a last line.
  const std::string out = Shell(std::string(CP_HUNG_MOUNT_HELPER) + "; echo rc=$?");
  // Exit status 77 is how the helper says that this machine cannot run the test.
  if (out.find("rc=77") != std::string::npos) GTEST_SKIP() << "no mount namespaces or FUSE here: " << out;
  ASSERT_NE(out.find("rc=0"), std::string::npos) << out;
  long mapMs = -1, firstMs = -1, laterMs = -1, rootOk = -1, kept = -1;
  unsigned rc1 = 0;
  // The helper prints its measurements in this fixed order; fewer than six parsed values means
  // that it stopped early or its format changed, and the raw output is shown. The rc read here is
  // that of the drive query, not the exit status echoed afterwards.
  ASSERT_EQ(std::sscanf(out.c_str(), "kept=%ld map_ms=%ld first_ms=%ld rc=%u later_ms=%ld root_ok=%ld", &kept, &mapMs,
                        &firstMs, &rc1, &laterMs, &rootOk),
            6)
      << out;
  EXPECT_EQ(kept, 1) << out;
  EXPECT_LT(mapMs, 1100) << out;
  EXPECT_LT(firstMs, 1100) << out;
  EXPECT_EQ(rc1, ERROR_NOT_READY) << out;
  // The later query must fail at once, as in the hooked test, instead of waiting out the timeout
  // again.
  EXPECT_LT(laterMs, 200) << out;
  EXPECT_EQ(rootOk, 1) << out;
}

}  // namespace
