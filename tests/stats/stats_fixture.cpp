/*
 * Puts a scripted machine under the statistics: a temporary directory stands in for /proc, a
 * statvfs hook answers for the drives from a table, and a real frame window takes the drawing.
 * StatsTest::Run lowers StatsThreadCompleted, starts StatsDisplay on a thread and polls until the
 * flag is up again; the text and pixel helpers then read what was drawn. RunProgram instead starts
 * the whole program on virtual time and lets both workers finish between ticks. The program's
 * state, the hooks and the drive table are shared by the whole process, so one fixture must be
 * taken down before the next is set up.
 */
#include "tests/stats/stats_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "resources/registry.h"
#include "state/state.h"
#include "stats/stats.h"

namespace statstest {

// mkdtemp writes the final name over the X's, so the template has to be a writable array. An empty
// path_ records a failure and keeps the destructor from removing anything.
TempDir::TempDir() {
    char tmpl[] = "/tmp/stats-XXXXXX";
    const char* p = mkdtemp(tmpl);
    path_ = p ? p : "";
}

TempDir::~TempDir() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
}

// Replaces the whole file. The stream closes on return, so a run started afterwards reads the
// complete text.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

// Collects standard output alone. An empty result means that the command printed nothing or that
// popen failed.
std::string Shell(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

// ---- drives ----------------------------------------------------------------------------

namespace {

struct DriveFigures {
    unsigned long frsize = 4096;
    unsigned long long blocks = 1000, bavail = 500;
};
// The statistics thread reads the table through the hook while the test's thread may change it.
std::mutex g_drivesMutex;
std::map<std::string, DriveFigures> g_drives;  // by host path

// Answers for the paths in the table and hands others to the real statvfs. An frsize of 0 is
// reported as a failed call, which is how a drive "does not answer".
int FixtureStatvfs(const char* path, struct statvfs* out) {
    std::lock_guard<std::mutex> lock(g_drivesMutex);
    auto it = g_drives.find(path);
    if (it == g_drives.end()) return statvfs(path, out);
    if (it->second.frsize == 0) return -1;
    *out = {};
    // Both unit sizes are equal, as are both free counts, so a caller gets the same bytes
    // whichever it picks: by default 500 * 4096 = 2048000 available.
    out->f_bsize = out->f_frsize = it->second.frsize;
    out->f_blocks = it->second.blocks;
    out->f_bfree = out->f_bavail = it->second.bavail;
    return 0;
}

// One line in the layout of /proc/self/mountinfo. For id 10, device 0:100 and a point P it begins
// "10 1 0:100 / P"; the lone "-" ends the optional fields, and type, source and options follow it.
std::string MountLine(int id, const std::string& dev, const std::string& point) {
    return std::to_string(id) + " 1 " + dev + " / " + point + " rw,relatime shared:1 - ext4 src rw\n";
}

}  // namespace

// The "self" directory has to exist before SetDriveCount writes mountinfo into it.
FixtureSystem::FixtureSystem() {
    mkdir((dir_ / "self").c_str(), 0755);
    SetMemInfo(16384, 8192);
    SetDriveCount(0);
    CpSetShmDir((dir_ / "no-shm-here").c_str());
    CpSetStatvfsHook(FixtureStatvfs);
}

// The overrides go first; dir_ is removed after this body, when nothing points into it any more.
// The table outlives the object and must be emptied by hand.
FixtureSystem::~FixtureSystem() {
    CpSetStatvfsHook(nullptr);
    CpSetShmDir(nullptr);
    CpSetProcRoot(nullptr);
    std::lock_guard<std::mutex> lock(g_drivesMutex);
    g_drives.clear();
}

void FixtureSystem::WriteMemInfo(const std::string& text) { WriteFile(dir_ / "meminfo", text); }

// MemFree stays at 1 kB whatever is passed, so a figure taken from it in place of MemAvailable
// would stand out.
void FixtureSystem::SetMemInfo(unsigned long long memTotalKb, unsigned long long memAvailableKb,
                               unsigned long long swapTotalKb, unsigned long long swapFreeKb) {
    WriteFile(dir_ / "meminfo", "MemTotal:       " + std::to_string(memTotalKb) + " kB\n" + "MemFree:        1 kB\n" +
                                    "MemAvailable:   " + std::to_string(memAvailableKb) + " kB\n" +
                                    "SwapTotal:      " + std::to_string(swapTotalKb) + " kB\n" +
                                    "SwapFree:       " + std::to_string(swapFreeKb) + " kB\n");
}

// Sets up the drives anew: figures given by an earlier SetDrive are lost. Further drive i gets the
// letter 'd' + i in its directory name and device 0:(100 + i), so i = 1 is "drivee" on 0:101.
void FixtureSystem::SetDriveCount(int further) {
    std::string mi = MountLine(1, "0:1", "/");
    roots_ = {"/"};
    for (int i = 0; i < further; ++i) {
        const std::string point = dir_ / ("drive" + std::string(1, char('d' + i)));
        mkdir(point.c_str(), 0755);
        mi += MountLine(10 + i, "0:" + std::to_string(100 + i), point);
        roots_.push_back(point);
    }
    {
        // The lock covers the table and nothing else. FixtureStatvfs takes the same non-recursive
        // mutex, so a platform call that reached it from in here would hang.
        std::lock_guard<std::mutex> lock(g_drivesMutex);
        g_drives.clear();
        for (const std::string& r : roots_) g_drives[r] = DriveFigures{};
    }
    WriteFile(dir_ / "self/mountinfo", mi);
    CpSetProcRoot(dir_.path().c_str());  // also drops the cached drive map
}

void FixtureSystem::SetDrive(char letter, unsigned long frsize, unsigned long long blocks, unsigned long long bavail) {
    // 'C' gives 0 and 'E' gives 2. A letter before 'C' wraps to a huge unsigned number, so the one
    // comparison below refuses both ends.
    const std::size_t i = std::size_t(letter - 'C');
    ASSERT_LT(i, roots_.size()) << letter;
    // The drive map is built while every drive answers, so a drive set not
    // to answer keeps its letter.
    char root[4096];
    // Called for its effect of building the map, not for the root it returns; 3 is drive C counted
    // from A = 1. It has to come before the lock, which the hook needs too.
    CpQueryDriveRoot(3, root, sizeof root);
    std::lock_guard<std::mutex> lock(g_drivesMutex);
    g_drives[roots_[i]] = DriveFigures{frsize, blocks, bavail};
}

// ---- the window ----------------------------------------------------------------------

namespace {

MRESULT TestClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

}  // namespace

// State and platform are reset before anything is created, and the message queue has to exist
// before the windows. Texts are cleared last, so that drawing done while the frame opens does not
// count as part of a run.
void StatsTest::SetUp() {
    ResetState();
    pmtest::Reset();
    PmRegisterResources(vres::Module());
    hab_ = WinInitialize(0);
    ASSERT_NE(hab_, 0u);
    hab = hab_;
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
    ASSERT_TRUE(WinRegisterClass(hab_, "StatsTestClient", TestClientProc, 0, 0));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_BORDER;
    HWND client = 0;
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "StatsTestClient", "Vandrel", 0, 0, 0, &client);
    ASSERT_NE(hwndFrame, 0u);
    hwndClient = client;
    AreaSizeY = 111;
    ASSERT_TRUE(WinSetWindowPos(hwndFrame, HWND_TOP, 5, 5, 309, 111, SWP_MOVE | SWP_SIZE | SWP_SHOW));
    // The panel as the window procedure knows it in the narrow frame.
    cxClient = 258;
    cyClient = 64;
    CopyField(SWAPFILE, sizeof SWAPFILE, "C:\\OS2\\SYSTEM\\SWAPPER.DAT");
    InitHistories();
    pmtest::ClearTexts();
}

void StatsTest::TearDown() {
    // Waits about five seconds at most for a run still going, since it would draw into the frame
    // destroyed below.
    for (int i = 0; i < 5000 && !StatsThreadCompleted.Acquire(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    hwndClient = hwndFrame = 0;
    hab = 0;
}

// Does one run and returns when it is over. The flag must be up on entry, as two runs would share
// the same counters.
void StatsTest::Run() {
    ASSERT_TRUE(StatsThreadCompleted.Acquire());
    // Has to happen before the thread starts; otherwise the loop would see the previous run's flag
    // and return at once.
    StatsThreadCompleted = 0;
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, StatsDisplay, 0, 0, 8192), NO_ERROR);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!StatsThreadCompleted.Acquire() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_TRUE(StatsThreadCompleted.Acquire()) << "the run did not end";
}

// The box is larger than the 309 by 111 frame, so no old pixel survives.
void StatsTest::Paint(LONG color) {
    HPS hps = WinGetPS(hwndFrame);
    GpiSetColor(hps, color);
    POINTL a = {0, 0}, b = {400, 200};
    GpiMove(hps, &a);
    GpiBox(hps, DRO_FILL, &b, 0, 0);
    WinReleasePS(hps);
}

std::vector<pmtest::TextRecord> StatsTest::TextsAt(LONG x, LONG y) {
    std::vector<pmtest::TextRecord> out;
    for (const auto& t : pmtest::Texts())
        if (t.x == x && t.y == y) out.push_back(t);
    return out;
}

LONG ColorAt(HWND hwnd, int x, int y) {
    // The standard palette of the colours the panel uses.
    static const std::pair<LONG, std::uint32_t> kPalette[] = {
        {CLR_WHITE, 0xFFFFFF},     {CLR_BLACK, 0x000000}, {CLR_RED, 0xFF0000}, {CLR_YELLOW, 0xFFFF00},
        {CLR_DARKGREEN, 0x008000}, {CLR_BLUE, 0x0000FF},  {CLR_PINK, 0xFF00FF}};
    const std::uint32_t c = pmtest::Pixel(hwnd, x, y);
    for (const auto& [index, rgb] : kPalette)
        if (rgb == c) return index;
    return -99;
}

// Stops at the first pixel of another colour: with the colour in rows 10 to 14 and from = 10, y
// ends at 15 and 14 is returned. The search goes no higher than row 199.
int ColumnTop(HWND hwnd, int x, int from, LONG color) {
    int y = from;
    while (y < 200 && ColorAt(hwnd, x, y) == color) ++y;
    return y - 1;
}

// ---- the whole program ------------------------------------------------------------

}  // namespace statstest

int VandrelMain(int argc, char* argv[]);

namespace statstest {

namespace {

// Waits until both workers have raised their flags; false after 20 seconds.
bool WorkersIdle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(VandrelThreadCompleted.Acquire() && StatsThreadCompleted.Acquire())) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, std::uint64_t ms, const std::function<void()>& afterTick,
               const std::string& profileText) {
    // Declared first and so destroyed last, after the working directory has been set back.
    TempDir dir;
    char previous[4096];
    if (!getcwd(previous, sizeof previous)) return -1;
    if (chdir(dir.path().c_str()) != 0) return -1;
    if (!profileText.empty()) WriteFile(dir / "VNDRL_11.INI", profileText);
    // Comes after chdir, so the platform does not keep directories remembered from before it.
    CpResetCurrentDirs();
    ResetState();
    pmtest::Reset();
    pmtest::ClearTexts();

    std::vector<std::string> argvText{"vandrel"};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argvText, which must not grow from here on. The null added after them
    // ends the list, as for any main.
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    pmtest::RunFor(ms);
    // The start-up status dialog's pauses do not count: `ms` is the time
    // the statistics run.
    std::uint64_t limit = pmtest::Now() + ms;
    pmtest::OnPause([&limit](std::int64_t paused) {
        limit += std::uint64_t(paused);
        pmtest::SetTimeLimit(limit);
    });
    pmtest::SetSettle([&] {
        WorkersIdle();
        if (afterTick) afterTick();
    });
    const int rc = VandrelMain(int(argvText.size()), argv.data());
    // A worker may still be running when the program returns; it has to end before the platform is
    // reset and the directory goes.
    WorkersIdle();
    // The settle function refers to locals of this call, so it must not stay installed.
    pmtest::SetSettle(nullptr);
    pmtest::Reset();
    if (chdir(previous) != 0) return -1;
    CpResetCurrentDirs();
    return rc;
}

}  // namespace statstest
