// A frame to draw the statistics into, fixture /proc files and drives, and a
// statistics run on its own thread as the window procedure starts it.
#pragma once

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/cp.h"
#include "platform/driver/headless/headless.h"
#include "platform/pm.h"

namespace statstest {

// ---- files -----------------------------------------------------------------------
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& text);
std::string Shell(const std::string& cmd);

// A /proc of our own: its meminfo, and a mount table with "/" as drive C and
// further filesystems as D, E, ... whose statvfs answers come from Drive().
// Shared memory is pointed at a directory that does not exist, so the
// allocatable figure equals the available one.
class FixtureSystem {
public:
    FixtureSystem();
    ~FixtureSystem();
    // Memory in KiB, as /proc/meminfo gives it.
    void SetMemInfo(unsigned long long memTotalKb, unsigned long long memAvailableKb,
                    unsigned long long swapTotalKb = 0, unsigned long long swapFreeKb = 0);
    void WriteMemInfo(const std::string& text);  // the whole file, garbled or not
    // Drive C and `further` more drives D, E ...; each answers with the
    // figures set by SetDrive (by default 1000 units of 4096 bytes, 500 free).
    void SetDriveCount(int further);
    // Figures for drive `letter` ('C' ...); frsize 0 means "this drive does not answer".
    void SetDrive(char letter, unsigned long frsize, unsigned long long blocks, unsigned long long bavail);

private:
    TempDir dir_;
    std::vector<std::string> roots_;
};

// ---- the window ----------------------------------------------------------------------
class StatsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts StatsDisplay as the window procedure does and waits for its end.
    void Run();
    void RunTimes(int n) {
        for (int i = 0; i < n; ++i) Run();
    }
    // Paints the whole frame in one colour, so what a run leaves is visible.
    void Paint(LONG color);
    // Texts drawn at a position since the last ClearTexts.
    std::vector<pmtest::TextRecord> TextsAt(LONG x, LONG y);

    HAB hab_ = 0;
    HMQ hmq_ = 0;
};

// ---- the whole program ------------------------------------------------------------
// Runs the program headless in a fresh working directory for `ms` of virtual
// time; each statistics run finishes before the clock moves on, and
// afterTick (if any) is called then.  Returns the exit code.
int RunProgram(const std::vector<std::string>& args, std::uint64_t ms, const std::function<void()>& afterTick = nullptr,
               const std::string& profileText = "");

// The frame's pixel as a colour index of the standard palette, -99 for
// anything else.
LONG ColorAt(HWND hwnd, int x, int y);
// Highest y (from `from` up) of the column x that has colour `color`
// continuously from `from`; from - 1 when there is none.
int ColumnTop(HWND hwnd, int x, int from, LONG color);

}  // namespace statstest
