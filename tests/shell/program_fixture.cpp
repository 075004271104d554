/*
 * Runs the whole program inside the test process, in a temporary working directory, and reads back
 * what it left there. SetUp enters the directory before it resets the program's state and the
 * headless driver; Run then builds argv, installs a settle callback and calls VandrelMain. That
 * callback waits for the workers and performs the actions queued with At, so actions and modal
 * answers have to be queued before Run. Working directory and program state belong to the process,
 * so two such tests cannot run in it at once.
 */
#include "tests/shell/program_fixture.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/cp.h"
#include "state/state.h"

namespace progtest {

WorkDir::WorkDir() {
    previous_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vandrel-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, which is why it gets a writable string.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    // Symbolic links are resolved so that path_ equals what current_path() reports later.
    path_ = std::filesystem::canonical(tmpl);
    std::filesystem::current_path(path_);
    CpResetCurrentDirs();
}

// Errors go into ec because a destructor must not throw. The directory is left before it is
// removed, and the owner's rights are added back in case a test took them away, since remove_all
// needs them.
WorkDir::~WorkDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    CpResetCurrentDirs();
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

Where CurrentPlace() {
    Where w;
    ULONG map = 0;
    DosQueryCurrentDisk(&w.drive, &map);
    char buf[512] = "";
    ULONG len = sizeof buf;
    DosQueryCurrentDir(w.drive, reinterpret_cast<PBYTE>(buf), &len);
    w.dir = buf;
    w.host = std::filesystem::current_path();
    return w;
}

std::ostream& operator<<(std::ostream& os, const Where& w) {
    return os << "drive " << w.drive << " dir \"" << w.dir << "\" host " << w.host;
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The deadline runs on the real clock, not the virtual one, because the workers are real threads.
bool WorkersIdle(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!(VandrelThreadCompleted.Acquire() && StatsThreadCompleted.Acquire())) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::vector<std::string> ProfileKeys(const std::filesystem::path& file) {
    std::vector<std::string> keys;
    std::istringstream in(ReadFile(file));
    std::string line;
    bool inApp = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            // Keys count only below this header; lines before it or under another application are
            // skipped.
            inApp = line.rfind("[Vandrel]", 0) == 0;
            continue;
        }
        auto eq = line.find('=');
        if (inApp && eq != std::string::npos && !line.empty() && line[0] != ';') keys.push_back(line.substr(0, eq));
    }
    return keys;
}

std::optional<std::string> Stored(const std::filesystem::path& file, const char* key) {
    HINI h = PrfOpenProfile(0, file.c_str());
    if (!h) return std::nullopt;
    std::optional<std::string> out;
    ULONG size = 0;
    if (PrfQueryProfileSize(h, "Vandrel", key, &size)) {
        std::string bytes(size, '\0');
        ULONG len = size;
        // A value of size 0 is present but empty, and comes back as "" and not as nullopt.
        if (size == 0 || PrfQueryProfileData(h, "Vandrel", key, bytes.data(), &len)) out = bytes;
    }
    PrfCloseProfile(h);
    return out;
}

void WriteStrings(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& kv) {
    HINI h = PrfOpenProfile(0, file.c_str());
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_NE(h, 0u);
    for (const auto& [k, v] : kv) PrfWriteProfileString(h, "Vandrel", k.c_str(), v.c_str());
    PrfCloseProfile(h);
}

void ProgramTest::SetUp() {
    work_.emplace();
    ResetState();
    pmtest::Reset();
    actions_.clear();
}

void ProgramTest::TearDown() {
    EXPECT_TRUE(WorkersIdle()) << "a worker was still drawing";
    // The callback captures this fixture, so it must not outlive it.
    pmtest::SetSettle(nullptr);
    pmtest::Reset();
    work_.reset();
}

void ProgramTest::At(std::uint64_t ms, std::function<void()> what) { actions_.emplace_back(ms, std::move(what)); }

int ProgramTest::Run(const std::vector<std::string>& args, std::uint64_t ms) {
    std::vector<std::string> argvText{"vandrel"};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only after argvText is complete, since growing it would leave them
    // dangling. {"e"} gives argc 2 and argv "vandrel", "e", null.
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    start_ = pmtest::Now();
    pmtest::RunFor(ms);
    // Each tick's worker finishes before the clock moves on, so runs repeat
    // exactly; then the actions that are due.
    pmtest::SetSettle([this] {
        WorkersIdle();
        std::uint64_t now = pmtest::Now() - start_;
        for (auto& [when, what] : actions_)
            if (what && when <= now) {
                // Taken out of the list before it runs, so an action that makes the clock settle
                // again is not started twice. Actions due together run in the order queued. An
                // action must not call At, as growing the list would break this loop.
                auto run = std::move(what);
                what = nullptr;
                run();
            }
    });
    int rc = VandrelMain(int(argvText.size()), argv.data());
    end_ = pmtest::Now();
    WorkersIdle();
    pmtest::SetSettle(nullptr);
    return rc;
}

std::function<void(HWND)> Escape() {
    return [](HWND h) { pmtest::PressEscape(h); };
}

std::function<void(HWND)> Enter() {
    return [](HWND h) { pmtest::PressEnter(h); };
}

std::function<void(HWND)> TypeAndEnter(ULONG id, std::string text) {
    return [id, text](HWND h) {
        pmtest::Type(pmtest::Control(h, id), text);
        pmtest::PressEnter(h);
    };
}

}  // namespace progtest
