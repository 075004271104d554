// The profile shared between processes and threads, killed writers, and
// directories the user may not write to.
#include "profile_fixture.h"

#include "platform/pm/testing.h"

#include <fcntl.h>
#include <sys/file.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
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

// Appended rather than "literal" + temporary, of which GCC 12 warns falsely.
std::string key(const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); }

// Both processes write their own keys into the same section with nothing to keep them in step. A
// save therefore has to merge with what the other process has put in the file meanwhile; writing
// back a private copy would wipe out the other's keys.
TEST_F(ProfileTest, TwoProcessesWritingAtOnceKeepEachOthersKeys) {
    constexpr int kKeys = 40;
    HINI mine = PrfOpenProfile(0, kName);
    ASSERT_NE(mine, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(mine, "Vandrel", "Start", "0"));  // the child reads the file, not our copy

    const pid_t child = ::fork();
    if (child == 0) {
        HINI h = PrfOpenProfile(0, kName);
        // A failed open counts as one failure, and each failed write adds one. The exit status
        // below is cut down to 1 because only eight bits of a status reach the parent.
        int failed = h == NULLHANDLE;
        for (int i = 0; i < kKeys; ++i)
            failed += !PrfWriteProfileString(h, "Vandrel", key("Child", i).c_str(), key("c", i).c_str());
        ::_exit(failed ? 1 : 0);
    }
    // The child has left by _exit, so it never runs the parent's checks or the fixture's teardown.
    ASSERT_GT(child, 0);
    for (int i = 0; i < kKeys; ++i)
        EXPECT_TRUE(PrfWriteProfileString(mine, "Vandrel", key("Parent", i).c_str(), key("p", i).c_str()));
    int status = 0;
    // The child's keys are complete only once it has ended, so nothing is read back before this
    // wait.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    HINI fresh = PrfOpenProfile(0, kName);
    // The old handle was opened before the child wrote, so it shows that an open profile takes in
    // another process's changes. The fresh one shows what is in the file. Child7 must read c7 and
    // Parent7 must read p7 through both.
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
    // For n = 1 this gives "1:" and then the bytes 31, 38, 45 and so on, 400 of them. Neighbouring
    // counters differ in every one of these bytes, so a value pieced together from two writes
    // can't match. A byte may be zero (n = 0, i = 0), so the value has to travel with its length
    // and not as a C string.
    std::string v = std::to_string(n) + ":";
    for (int i = 0; i < 400; ++i) v += static_cast<char>((n * 31 + i * 7) & 0xFF);
    return v;
}

TEST_F(ProfileTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    HINI setup = PrfOpenProfile(0, kName);
    ASSERT_NE(setup, NULLHANDLE);
    // Twenty values of a little over 400 bytes make the file about 8 KB long, which gives a save
    // something to be interrupted in. No child touches them, so any change in them later is
    // damage.
    for (int i = 0; i < 20; ++i) {
        std::string v = counterValue(i);
        ASSERT_TRUE(
            PrfWriteProfileData(setup, "Vandrel", key("Base", i).c_str(), v.data(), static_cast<ULONG>(v.size())));
    }
    // The stored counter starts at 0 to agree with last below; the first child goes on from 1.
    std::string first = counterValue(0);
    ASSERT_TRUE(PrfWriteProfileData(setup, "Vandrel", "Counter", first.data(), static_cast<ULONG>(first.size())));
    PrfCloseProfile(setup);

    std::mt19937 rng(std::random_device{}());
    // The delay runs from 0 to 4 ms after the writer's first save, so the kills fall at different
    // points of its cycle.
    std::uniform_int_distribution<int> delayUs(0, 4000);
    long last = 0;
    int midWrite = 0;
    const auto begin = std::chrono::steady_clock::now();
    // Enough rounds that many kills land inside a write, within a time budget
    // (sanitizer builds fork slowly); a slow build on a busy machine gets more
    // time until it has the few that show anything.
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - begin; };
    // Below 2.5 seconds there is always time left. After that the loop goes on only while fewer
    // than three kills have hit a write, and not past 30 seconds: at 5 seconds it continues with
    // two such kills and stops with three.
    const auto timeLeft = [&] {
        using std::chrono::seconds, std::chrono::milliseconds;
        return elapsed() < milliseconds(2500) || (midWrite < 3 && elapsed() < seconds(30));
    };
    int round = 0;
    // Both goals, 60 rounds and 10 kills inside a write, must be met to stop before the time runs
    // out. With 60 rounds done and 4 such kills, the loop still uses up its 2.5 seconds.
    for (; (round < 60 || midWrite < 10) && timeLeft(); ++round) {
        // The pipe carries a single byte from the writer to the parent. The parent blocks on it,
        // so the delay is counted from a finished write call and not from the fork.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            HINI h = PrfOpenProfile(0, kName);
            // Each writer goes on from the counter its killed predecessor left in the file, so the
            // numbers keep rising across rounds. The loop has no end of its own: SIGKILL is what
            // stops it.
            for (long n = PrfQueryProfileInt(h, "Vandrel", "Counter", 0) + 1;; ++n) {
                std::string v = counterValue(n);
                PrfWriteProfileData(h, "Vandrel", "Counter", v.data(), static_cast<ULONG>(v.size()));
                // Tell the parent once the writer runs at speed: start-up time is no test.
                if (ready[1] >= 0 && ::write(ready[1], "r", 1) == 1) ready[1] = -1;
                // The key is written at n = 3, removed at n = 4 (a null value deletes it) and left
                // alone at n = 5. Kills can thus also hit saves that add a key or take one out,
                // not just saves that replace a value.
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
        // Without this, a leftover from this round would be counted again as a kill inside a write
        // in the next one.
        fs::remove(dir_ / (std::string(kName) + ".tmp"));

        HINI h = PrfOpenProfile(0, kName);
        ASSERT_NE(h, NULLHANDLE) << "round " << round;
        ASSERT_TRUE(notices().empty()) << "round " << round << ": " << notices()[0];
        // ASSERT rather than EXPECT: once the file is damaged, later rounds would only build on
        // the damage.
        for (int i = 0; i < 20; ++i) ASSERT_EQ(queryData(h, "Vandrel", key("Base", i)), counterValue(i)) << round;
        const std::string counter = queryData(h, "Vandrel", "Counter");
        // strtol stops at the colon, so "17:..." gives 17. The whole value is then rebuilt from
        // that number and compared, which catches both a cut value and a mixed one.
        const long n = std::strtol(counter.c_str(), nullptr, 10);
        ASSERT_EQ(counter, counterValue(n)) << "round " << round << ": a half-written value";
        // The write under way at the kill may be lost, but the one finished before it may not. The
        // number may jump by many, since a writer gets through as many saves as the delay allows,
        // but it must not fall.
        ASSERT_GE(n, last) << "round " << round << ": an older state came back";
        last = n;
        PrfCloseProfile(h);
    }
    const double seconds = std::chrono::duration<double>(elapsed()).count();
    // The counter goes up by one for each write from zero, so its last value is also the number of
    // writes that reached the file.
    RecordProperty("writes", static_cast<int>(last));
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("rounds", round);
    RecordProperty("killed_mid_write", midWrite);
    // The same three as in timeLeft, which stretches the time limit to reach them.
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
            // Threads 0 and 2 write through the shared handle, and 1 and 3 through handles of
            // their own. This covers both several writers on one handle and several handles on one
            // file.
            HINI own = t % 2 ? PrfOpenProfile(0, kName) : shared;
            for (int i = 0; i < kKeys; ++i) {
                // The key doubles as its own value, T1K7 for instance, so a value that ended up
                // under another key would show.
                const std::string k = key("T", t) + key("K", i);
                PrfWriteProfileString(own, "Vandrel", k.c_str(), k.c_str());
                // The answer isn't looked at here. The call is there so that the shared handle is
                // read while other threads write.
                char buf[32];
                PrfQueryProfileString(shared, "Vandrel", k.c_str(), "", buf, sizeof buf);
            }
            // The shared handle must stay open for the other threads and for the checks after the
            // join.
            if (own != shared) PrfCloseProfile(own);
        });
    for (auto& th : threads) th.join();
    HINI fresh = PrfOpenProfile(0, kName);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeys; ++i) {
            const std::string k = key("T", t) + key("K", i);
            EXPECT_EQ(queryString(fresh, k.c_str()), k);
            EXPECT_EQ(queryString(shared, k.c_str()), k);
        }
    PrfCloseProfile(fresh);
    PrfCloseProfile(shared);
}

// Runs fn in a child process, as an ordinary user when asked (permissions do
// not bind root); returns what fn returned, "" meaning all was well.
template <typename Fn>
std::string inChildSaying(bool asUser, Fn fn) {
    // The child's text comes back through a pipe because an exit status could not hold it, and a
    // test assertion failing in the child would not reach the parent's results.
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        std::string said = "could not become an ordinary user";
        // The group is changed first: once the user is no longer root, setgid would be refused.
        // When the tests don't run as root there is nothing to give up and fn runs straight away.
        if (!asUser || ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) said = fn();
        if (!said.empty() && ::write(out[1], said.data(), said.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char buf[512];
    // The parent has closed its own writing end, so read returns 0 once the child is gone. Reading
    // comes before waitpid because a text larger than the pipe's buffer would otherwise leave the
    // child stuck in write and the parent stuck waiting for it.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "the child did not exit";
    return said;
}

// A process that holds the profile's lock, as a copy stopped (Ctrl+Z) in the
// middle of its save would.
class LockHolder {
public:
    // The child sends its byte only after flock has succeeded, so when held() is true after
    // construction the lock is already in force. If the pipe can't be made, pid_ stays -1 and
    // held() is false.
    explicit LockHolder(const fs::path& lockFile) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // The lock belongs to this open file, which only the child has, so killing the child
            // gives the lock up. O_CREAT is needed because no save may have made the lock file
            // yet.
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0666);
            if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(ready[1], "r", 1) == 1)
                for (;;) ::pause();
            ::_exit(1);
        }
        char c;
        held_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~LockHolder() { release(); }
    void release() {
        // This makes a second call harmless, as when the destructor follows an explicit release.
        // It also keeps -1 away from kill, which would take it to mean every process it may
        // signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Tells whether the lock was obtained at construction; release() does not reset it.
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " | ") + x;
    return s;
}

// Each way a save can fail: the write says so, the user is told once with the
// file and the reason, the file stays whole and as it was, nothing is left
// behind, and once the cause is gone the next save works.
struct SaveFailure {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores. The test also compares it with lock_held and tmp_in_the_way, which need special
    // treatment.
    const char* what;
    std::string reason;  // in the notice; "DIR" stands for the folder
    bool asUser;         // needs permissions that bind
    bool fileExists = true;
    // dirMode is set in every case, fileMode only when there is a file.
    mode_t dirMode = 0777, fileMode = 0644;
    // Runs in the test process before the fork, so the child inherits what it set up.
    std::function<void(const fs::path& dir)> arrange = nullptr;
    std::function<void(const fs::path& dir)> mend = nullptr;  // in the child; null: not mended there
};

class SaveFailureTest : public ProfileTest, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(SaveFailureTest, IsToldOnceAndLeavesTheFileAsItWas) {
    const SaveFailure& c = GetParam();
    const std::string original = "; Settings of Vandrel (UTF-8).\n[Vandrel]\nCurPlanet=233\n";
    if (c.fileExists) {
        writeBytes(dir_ / kName, original);
        ::chmod((dir_ / kName).c_str(), c.fileMode);
    }
    std::unique_ptr<LockHolder> holder;
    // Singled out by name because the holder has to live in the test's own scope: it must keep the
    // lock until the child has finished.
    if (std::string(c.what) == "lock_held") {
        holder = std::make_unique<LockHolder>(dir_ / (std::string(kName) + ".lock"));
        ASSERT_TRUE(holder->held());
    }
    // This comes before the chmod, as a folder without write permission could refuse the entries
    // that arrange makes.
    if (c.arrange) c.arrange(dir_);
    ::chmod(dir_.c_str(), c.dirMode);
    std::string reason = c.reason;
    // The table is built before the test's folder is known, so the real path is put in here.
    if (const auto at = reason.find("DIR"); at != std::string::npos) reason.replace(at, 3, dir_.string());

    const std::string said = inChildSaying(c.asUser, [&]() -> std::string {
        HINI h = PrfOpenProfile(0, (dir_ / kName).c_str());
        if (h == NULLHANDLE) return "did not open";
        const std::string before = queryString(h, "CurPlanet");
        if (before != (c.fileExists ? "233" : "<absent>")) return "read " + before;
        const auto start = std::chrono::steady_clock::now();
        if (PrfWriteProfileString(h, "Vandrel", "CurPlanet", "201")) return "the write said it worked";
        // The upper limit on patience: a save must give up on a lock that stays held within 3
        // seconds. The test at the end of the file sets the lower one, where a lock held for 300
        // ms must be waited out.
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (waited > 3.0) return "waited " + std::to_string(waited) + " s";
        const auto told = notices();
        if (told.size() != 1) return std::to_string(told.size()) + " notices: " + join(told);
        if (told[0].find(reason) == std::string::npos || told[0].find((dir_ / kName).string()) == std::string::npos)
            return "notice without the file or \"" + reason + "\": " + told[0];
        if (c.fileExists && readBytes(dir_ / kName) != original) return "the file changed";
        if (!c.fileExists && fs::exists(dir_ / kName)) return "a file was made";
        // In the excepted case the test itself put a folder under that name.
        if (fs::exists(dir_ / (std::string(kName) + ".tmp")) && std::string(c.what) != "tmp_in_the_way")
            return "a temporary file was left";
        // A failed save must not leave 201 in the handle's own copy either.
        if (queryString(h, "CurPlanet") != before) return "the failed value reads back";
        // The permission cases and the held lock have no mend. The full disk has an empty one,
        // which still matters: being non-null, it makes the second save run, and that save must
        // work with nothing else changed.
        if (c.mend) {
            c.mend(dir_);
            if (!PrfWriteProfileString(h, "Vandrel", "CurPlanet", "201"))
                return "no save once mended: " + join(notices());
            // Reopening makes the check read what was saved and not what the handle remembers.
            PrfCloseProfile(h);
            h = PrfOpenProfile(0, (dir_ / kName).c_str());
            if (queryString(h, "CurPlanet") != "201") return "the mended save is not in the file";
        }
        PrfCloseProfile(h);
        return "";
    });
    pmtest::ClearFaults();  // the child consumed its copy of an injected fault
    EXPECT_EQ(said, "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, SaveFailureTest,
    ::testing::Values(SaveFailure{"read_only_file", "the file is read-only", true, true, 0777, 0444},
                      SaveFailure{"read_only_folder", "the folder \"DIR\" may not be written to", true, true, 0555},
                      SaveFailure{"read_only_folder_no_file", "the folder \"DIR\" may not be written to", true, false,
                                  0555},
                      SaveFailure{"disk_full", "the disk is full", false, true, 0777, 0644,
                                  [](const fs::path&) { pmtest::InjectFault(pmtest::Fault::ProfileDiskFull, 1); },
                                  [](const fs::path&) {}},
                      SaveFailure{"lock_in_the_way", "VNDRL_11.INI.lock\" is in the way", false, true, 0777, 0644,
                                  [](const fs::path& d) { fs::create_directory(d / "VNDRL_11.INI.lock"); },
                                  [](const fs::path& d) { fs::remove(d / "VNDRL_11.INI.lock"); }},
                      SaveFailure{"tmp_in_the_way", "VNDRL_11.INI.tmp\" is in the way", false, true, 0777, 0644,
                                  [](const fs::path& d) {
                                      // With a file inside, the folder can't be removed by a plain
                                      // delete or replaced by a rename, so it stays in the way
                                      // until remove_all clears it.
                                      fs::create_directory(d / "VNDRL_11.INI.tmp");
                                      writeBytes(d / "VNDRL_11.INI.tmp" / "x", "x");
                                  },
                                  [](const fs::path& d) { fs::remove_all(d / "VNDRL_11.INI.tmp"); }},
                      SaveFailure{"lock_held", "another copy of the program is holding them", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProfileTest, ASaveWaitsForTheLockOnlyAsLongAsItIsHeldBriefly) {
    HINI h = PrfOpenProfile(0, kName);
    ASSERT_NE(h, NULLHANDLE);
    LockHolder holder(dir_ / (std::string(kName) + ".lock"));
    ASSERT_TRUE(holder.held());
    // The write below blocks this thread while the lock is held, so the release has to come from
    // another one.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.release();
    });
    EXPECT_TRUE(PrfWriteProfileString(h, "Vandrel", "CurPlanet", "201"));
    // Joined before the holder goes out of scope, since release() and the destructor both work on
    // its pid_.
    release.join();
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(queryString(h, "CurPlanet"), "201");
    PrfCloseProfile(h);
}

}  // namespace
