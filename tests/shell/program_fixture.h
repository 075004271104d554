// The whole program run headless, once per test, in a fresh working
// directory: its arguments, a profile to start from, scripted answers to its
// dialogs and boxes, and actions at given moments of its run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/driver/headless/headless.h"
#include "platform/pm.h"

int VandrelMain(int argc, char* argv[]);

namespace progtest {

// A directory of its own that is the working directory while it lives.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// What the program's current drive and directory read as (DosQueryCurrentDisk
// and DosQueryCurrentDir), with the host's working directory.
struct Where {
    ULONG drive = 0;
    std::string dir;
    std::filesystem::path host;
    bool operator==(const Where&) const = default;
};
Where CurrentPlace();
std::ostream& operator<<(std::ostream& os, const Where& w);

void WriteFile(const std::filesystem::path& p, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& p);

// Waits until neither worker is drawing (both completion flags set).  The
// bound is generous: a ThreadSanitizer run on a loaded machine is slow, and
// a worker that never ends still fails.
bool WorkersIdle(int timeoutMs = 30000);

// The keys of application "Vandrel" in the profile file, in file order.
std::vector<std::string> ProfileKeys(const std::filesystem::path& file);
// A value as stored (bytes), or nothing when the key is absent.
std::optional<std::string> Stored(const std::filesystem::path& file, const char* key);
// Writes keys as strings into the profile file.
void WriteStrings(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& kv);

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs main with these arguments for `ms` virtual milliseconds (or until
    // it ends by itself) and returns its exit code.
    int Run(const std::vector<std::string>& args = {}, std::uint64_t ms = 3000);
    // Does `what` once the run has gone `ms` virtual milliseconds.
    void At(std::uint64_t ms, std::function<void()> what);
    // The modal records of the last run, message boxes and dialogs alike.
    std::vector<pmtest::ModalRecord> Modals() const { return pmtest::Modals(); }

    std::filesystem::path Profile() const { return work_->Path() / "VNDRL_11.INI"; }
    const std::filesystem::path& Dir() const { return work_->Path(); }

    std::uint64_t start_ = 0;  // virtual time main was entered
    std::uint64_t end_ = 0;    // virtual time main returned

private:
    std::optional<WorkDir> work_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> actions_;
};

// Answers for modal windows.
std::function<void(HWND)> Escape();
std::function<void(HWND)> Enter();
// Types into control `id` of a dialog, then presses Enter.
std::function<void(HWND)> TypeAndEnter(ULONG id, std::string text);

}  // namespace progtest
