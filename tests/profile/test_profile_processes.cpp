// The profile shared between processes and threads, killed writers, and
// directories the user may not write to.
#include "profile_fixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace {

// Runs fn in a child process; returns its exit status (fn's result), or -1
// when it did not exit normally.
template <typename Fn>
int inChild(Fn fn) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(fn());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string key(const char* prefix, int i) { return prefix + std::to_string(i); }

TEST_F(ProfileTest, TwoProcessesWritingAtOnceKeepEachOthersKeys) {
    constexpr int kKeys = 40;
    HINI mine = PrfOpenProfile(0, kName);
    ASSERT_NE(mine, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(mine, "Vandrel", "Start", "0"));  // the child reads the file, not our copy

    const pid_t child = ::fork();
    if (child == 0) {
        HINI h = PrfOpenProfile(0, kName);
        int failed = h == NULLHANDLE;
        for (int i = 0; i < kKeys; ++i)
            failed += !PrfWriteProfileString(h, "Vandrel", key("Child", i).c_str(), key("c", i).c_str());
        ::_exit(failed ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    for (int i = 0; i < kKeys; ++i)
        EXPECT_TRUE(PrfWriteProfileString(mine, "Vandrel", key("Parent", i).c_str(), key("p", i).c_str()));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    HINI fresh = PrfOpenProfile(0, kName);
    for (HINI h : {mine, fresh}) {
        SCOPED_TRACE(h == mine ? "the handle open all along" : "a fresh handle");
        for (int i = 0; i < kKeys; ++i) {
            EXPECT_EQ(queryString(h, key("Child", i).c_str()), key("c", i));
            EXPECT_EQ(queryString(h, key("Parent", i).c_str()), key("p", i));
        }
        EXPECT_EQ(queryString(h, "Start"), "0");
    }
    PrfCloseProfile(mine);
    PrfCloseProfile(fresh);
    EXPECT_TRUE(notices().empty());
}

// The value a killed writer was writing: the counter, then bytes that depend on it.
std::string counterValue(long n) {
    std::string v = std::to_string(n) + ":";
    for (int i = 0; i < 400; ++i) v += static_cast<char>((n * 31 + i * 7) & 0xFF);
    return v;
}

TEST_F(ProfileTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    HINI setup = PrfOpenProfile(0, kName);
    ASSERT_NE(setup, NULLHANDLE);
    for (int i = 0; i < 20; ++i) {
        std::string v = counterValue(i);
        ASSERT_TRUE(PrfWriteProfileData(setup, "Vandrel", key("Base", i).c_str(), v.data(), static_cast<ULONG>(v.size())));
    }
    std::string first = counterValue(0);
    ASSERT_TRUE(PrfWriteProfileData(setup, "Vandrel", "Counter", first.data(), static_cast<ULONG>(first.size())));
    PrfCloseProfile(setup);

    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delayUs(0, 4000);
    long last = 0;
    int midWrite = 0;
    const auto begin = std::chrono::steady_clock::now();
    // Enough rounds that many kills land inside a write, within a time budget
    // (sanitizer builds fork slowly).
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - begin; };
    int round = 0;
    for (; (round < 60 || midWrite < 10) && elapsed() < std::chrono::milliseconds(2500); ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            HINI h = PrfOpenProfile(0, kName);
            for (long n = PrfQueryProfileInt(h, "Vandrel", "Counter", 0) + 1;; ++n) {
                std::string v = counterValue(n);
                PrfWriteProfileData(h, "Vandrel", "Counter", v.data(), static_cast<ULONG>(v.size()));
                // Tell the parent once the writer runs at speed: start-up time is no test.
                if (ready[1] >= 0 && ::write(ready[1], "r", 1) == 1) ready[1] = -1;
                if (n % 3 == 0) PrfWriteProfileString(h, "Vandrel", "Toggle", "on");
                if (n % 3 == 1) PrfWriteProfileString(h, "Vandrel", "Toggle", nullptr);
            }
        }
        ASSERT_GT(child, 0);
        char byte;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::close(ready[1]);
        ASSERT_TRUE(started);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // A temporary file left behind means the kill came in the middle of a write.
        midWrite += fs::exists(dir_ / (std::string(kName) + ".tmp"));
        fs::remove(dir_ / (std::string(kName) + ".tmp"));

        HINI h = PrfOpenProfile(0, kName);
        ASSERT_NE(h, NULLHANDLE) << "round " << round;
        ASSERT_TRUE(notices().empty()) << "round " << round << ": " << notices()[0];
        for (int i = 0; i < 20; ++i) ASSERT_EQ(queryData(h, "Vandrel", key("Base", i)), counterValue(i)) << round;
        const std::string counter = queryData(h, "Vandrel", "Counter");
        const long n = std::strtol(counter.c_str(), nullptr, 10);
        ASSERT_EQ(counter, counterValue(n)) << "round " << round << ": a half-written value";
        ASSERT_GE(n, last) << "round " << round << ": an older state came back";
        last = n;
        PrfCloseProfile(h);
    }
    const double seconds = std::chrono::duration<double>(elapsed()).count();
    RecordProperty("writes", static_cast<int>(last));
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("rounds", round);
    RecordProperty("killed_mid_write", midWrite);
    EXPECT_GE(midWrite, 3) << "too few kills came in the middle of a write to show anything";
    EXPECT_TRUE(filesWith(".unreadable-").empty());
}

TEST_F(ProfileTest, ThreadsWritingThroughOneOrSeveralHandlesLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kKeys = 15;
    HINI shared = PrfOpenProfile(0, kName);
    ASSERT_NE(shared, NULLHANDLE);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, shared] {
            HINI own = t % 2 ? PrfOpenProfile(0, kName) : shared;
            for (int i = 0; i < kKeys; ++i) {
                const std::string k = "T" + std::to_string(t) + "K" + std::to_string(i);
                PrfWriteProfileString(own, "Vandrel", k.c_str(), k.c_str());
                char buf[32];
                PrfQueryProfileString(shared, "Vandrel", k.c_str(), "", buf, sizeof buf);
            }
            if (own != shared) PrfCloseProfile(own);
        });
    for (auto& th : threads) th.join();
    HINI fresh = PrfOpenProfile(0, kName);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeys; ++i) {
            const std::string k = "T" + std::to_string(t) + "K" + std::to_string(i);
            EXPECT_EQ(queryString(fresh, k.c_str()), k);
            EXPECT_EQ(queryString(shared, k.c_str()), k);
        }
    PrfCloseProfile(fresh);
    PrfCloseProfile(shared);
}

// Which check failed, as the child's exit status.
enum ReadOnlyCheck { kAllGood, kOpenedMissingFile, kExistingDidNotOpen, kReadWrong, kWriteSucceeded,
                     kOpenedUnreadable, kOpenedCorruptItCannotKeepAside,
                     kWroteReadOnlyFile };

TEST_F(ProfileTest, AReadOnlyDirectoryGivesAReadOnlyProfile) {
    fs::create_directory(dir_ / "ro");
    writeBytes(dir_ / "ro" / kName, "[Vandrel]\nCurPlanet=233\n");
    writeBytes(dir_ / "ro" / "secret.ini", "[Vandrel]\nCurPlanet=233\n");
    writeBytes(dir_ / "ro" / "corrupt.ini", "[Vandrel\n");
    ::chmod((dir_ / "ro" / kName).c_str(), 0644);
    ::chmod((dir_ / "ro" / "secret.ini").c_str(), 0);
    ::chmod((dir_ / "ro").c_str(), 0555);
    fs::create_directory(dir_ / "rw");
    writeBytes(dir_ / "rw" / kName, "[Vandrel]\nCurPlanet=233\n");
    ::chmod((dir_ / "rw" / kName).c_str(), 0444);
    ::chmod((dir_ / "rw").c_str(), 0777);
    ::chmod(dir_.c_str(), 0755);
    const std::string before = readBytes(dir_ / "ro" / kName);

    const int result = inChild([this]() -> int {
        // Permissions do not bind root: check as an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 99;
        if (::chdir((dir_ / "ro").c_str()) != 0) return 98;
        if (PrfOpenProfile(0, "missing.ini") != NULLHANDLE) return kOpenedMissingFile;
        if (PrfOpenProfile(0, "secret.ini") != NULLHANDLE) return kOpenedUnreadable;
        // It can neither be kept aside nor replaced: no profile rather than a silent loss.
        if (PrfOpenProfile(0, "corrupt.ini") != NULLHANDLE) return kOpenedCorruptItCannotKeepAside;
        HINI h = PrfOpenProfile(0, kName);
        if (h == NULLHANDLE) return kExistingDidNotOpen;
        if (PrfQueryProfileInt(h, "Vandrel", "CurPlanet", 0) != 233) return kReadWrong;
        if (PrfWriteProfileString(h, "Vandrel", "CurPlanet", "201")) return kWriteSucceeded;
        if (PrfQueryProfileInt(h, "Vandrel", "CurPlanet", 0) != 233) return kReadWrong;
        PrfCloseProfile(h);
        // A read-only file in a directory we may write to.
        h = PrfOpenProfile(0, (dir_ / "rw" / kName).c_str());
        if (h == NULLHANDLE) return kExistingDidNotOpen;
        if (PrfWriteProfileString(h, "Vandrel", "CurPlanet", "201")) return kWroteReadOnlyFile;
        PrfCloseProfile(h);
        return kAllGood;
    });
    EXPECT_EQ(result, kAllGood) << "1 opened a file it cannot create, 2 did not open a readable file, "
                                   "3 read a wrong value, 4 reported a write it cannot make, "
                                   "5 opened a file it cannot read, 6 opened a corrupt file it cannot keep aside, "
                                   "7 replaced a read-only file";
    EXPECT_EQ(readBytes(dir_ / "ro" / kName), before);
    EXPECT_EQ(readBytes(dir_ / "ro" / "corrupt.ini"), "[Vandrel\n");
    EXPECT_EQ(readBytes(dir_ / "rw" / kName), before);
    EXPECT_FALSE(fs::exists(dir_ / "ro" / "missing.ini"));
}

}  // namespace
