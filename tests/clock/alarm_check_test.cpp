// The alarm check and the ringing: when the alarm is due, once per day and
// minute; the tune into an ALSA file device; the message box that the
// statistics run waits for, with no planet shown while it is open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "clock/clock.h"
#include "platform/driver/headless/headless.h"
#include "platform/pm/text.h"
#include "resources/vndrl_11.h"
#include "state/state.h"
#include "tests/clock/square_wave.h"
#include "tests/commands/shell_fixture.h"

int VandrelMain(int argc, char* argv[]);

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kTitle = "\xCD\xCD\xCD\xCD\xCD Vandrel v1.1 Message \xCD\xCD\xCD\xCD\xCD\xCD";

std::vector<pmtest::ModalRecord> AlarmBoxes() {
    std::vector<pmtest::ModalRecord> out;
    for (const auto& m : pmtest::Modals())
        if (m.messageBox && m.title == kTitle) out.push_back(m);
    return out;
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/vandrel-alarm-XXXXXX";
        if (mkdtemp(tmpl)) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// ---------------------------------------------------------------- when it rings

struct Reading {
    int month, day, h, m, s;
};

DATETIME At(const Reading& r) {
    DATETIME dt{};
    dt.year = 2026;
    dt.month = UCHAR(r.month);
    dt.day = UCHAR(r.day);
    dt.hours = UCHAR(r.h);
    dt.minutes = UCHAR(r.m);
    dt.seconds = UCHAR(r.s);
    return dt;
}

class AlarmCheckTest : public shelltest::Shell {};

TEST_F(AlarmCheckTest, RingsInTheFirstRunOfItsMinuteOncePerDayAndMinute) {
    struct Case {
        const char* name;
        BOOL activated;
        int hours, minutes;
        BOOL type;
        std::vector<Reading> runs;  // the clock as each statistics run reads it
        std::vector<int> rings;     // the runs that ring
    } cases[] = {
        {"due in its minute", 1, 7, 30, 0, {{12, 22, 7, 29, 59}, {12, 22, 7, 30, 0}}, {1}},
        {"second 1 after second 0 rang",
         1,
         7,
         30,
         0,
         {{12, 22, 7, 30, 0}, {12, 22, 7, 30, 1}, {12, 22, 7, 30, 59}},
         {0}},
        {"a clock that jumps over second 0",
         1,
         7,
         30,
         0,
         {{12, 22, 7, 29, 59}, {12, 22, 7, 30, 1}, {12, 22, 7, 30, 2}},
         {1}},
        {"the next day at the same time", 1, 7, 30, 0, {{12, 22, 7, 30, 0}, {12, 23, 7, 30, 0}}, {0, 1}},
        {"a month later on the same day", 1, 7, 30, 0, {{11, 22, 7, 30, 0}, {12, 22, 7, 30, 0}}, {0, 1}},
        {"statistics off across the minute", 1, 7, 30, 0, {{12, 22, 7, 29, 58}, {12, 22, 7, 31, 0}}, {}},
        {"another minute or hour", 1, 7, 30, 0, {{12, 22, 7, 31, 0}, {12, 22, 8, 30, 0}, {12, 22, 6, 30, 0}}, {}},
        {"midnight", 1, 0, 0, 0, {{12, 22, 23, 59, 59}, {12, 23, 0, 0, 0}}, {1}},
        {"an alarm type other than 0 and 1", 1, 7, 30, 2, {{12, 22, 7, 30, 0}}, {}},
        {"a negative alarm type", 1, 7, 30, -1, {{12, 22, 7, 30, 0}}, {}},
        {"AlarmActivated 2 is not armed", 2, 7, 30, 0, {{12, 22, 7, 30, 0}}, {}},
        {"not armed", 0, 7, 30, 0, {{12, 22, 7, 30, 0}}, {}},
        {"hour 24 from a profile never matches", 1, 24, 0, 0, {{12, 22, 0, 0, 0}, {12, 22, 12, 0, 0}}, {}},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pmtest::Reset();
        AlarmRang = DATETIME{};
        AlarmActivated = c.activated;
        Alarm1.hours = UCHAR(c.hours);
        Alarm1.minutes = UCHAR(c.minutes);
        AlarmType = c.type;
        AlarmMessage.Set("Up!");
        std::vector<int> rang;
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            const std::size_t before = AlarmBoxes().size();
            pmtest::OnNextModal([](HWND box) { pmtest::PressEnter(box); });
            datetime = At(c.runs[i]);
            AlarmCheck();
            if (AlarmBoxes().size() > before) rang.push_back(int(i));
        }
        EXPECT_EQ(rang, c.rings);
        EXPECT_EQ(AlarmActivated, c.activated) << "the check resets nothing";
    }
}

TEST_F(AlarmCheckTest, TheBoxShowsTheMessageSystemModalAndGivesThePlanetBack) {
    Show();
    AlarmActivated = 1;
    Alarm1.hours = 6;
    Alarm1.minutes = 45;
    AlarmType = 0;
    AlarmMessage.Set("Time for the train");
    CurPlanet = 214;
    LONG planetWhileOpen = 0;
    pmtest::OnNextModal([&](HWND box) {
        planetWhileOpen = CurPlanet;
        pmtest::PressEnter(box);
    });
    datetime = At({12, 22, 6, 45, 0});
    AlarmCheck();
    const auto boxes = AlarmBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Time for the train");
    EXPECT_EQ(boxes[0].style, 0x1030u);  // OK, information, system modal
    EXPECT_EQ(boxes[0].id, 0u);
    // Wide enough that its title bar shows the whole title.
    EXPECT_GT(boxes[0].cx, pm::text::MeasureText(pm::text::FontSpec{}, kTitle.data(), kTitle.size()) + 8);
    EXPECT_EQ(planetWhileOpen, 260);
    EXPECT_EQ(CurPlanet, 214);
    EXPECT_EQ(OldPlanet, 214);
}

// ---------------------------------------------------------------- the tune

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST_F(AlarmCheckTest, MusicPlaysTheNineNotesInOrderAndTheCheckLastsAsLong) {
    Show();
    TempDir dir;
    const fs::path conf = dir.path() / "asound.conf";
    // Each note opens the device once: the file device numbers the files.
    std::ofstream(conf) << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \""
                        << (dir.path() / "note.raw").string() << "\"\n  format \"raw\"\n  truncate false\n}\n";
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    AlarmActivated = 1;
    Alarm1.hours = 7;
    Alarm1.minutes = 30;
    AlarmType = 1;
    datetime = At({12, 22, 7, 30, 0});
    const auto t0 = Clock::now();
    AlarmCheck();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    unsetenv("ALSA_CONFIG_PATH");

    EXPECT_GE(seconds, 1.35);
    EXPECT_LT(seconds, 5.0);
    EXPECT_TRUE(AlarmBoxes().empty());
    for (std::size_t i = 0; i < std::size(alarmtest::kTuneHz); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i ? "note.raw.%04zu" : "note.raw", i);
        SCOPED_TRACE(name);
        const alarmtest::Note n = alarmtest::Measure(ReadFile(dir.path() / name));
        EXPECT_NEAR(n.hz, alarmtest::kTuneHz[i], alarmtest::kTuneHz[i] * 0.02);
        EXPECT_NEAR(n.ms, alarmtest::kNoteMs, alarmtest::kNoteMs * 0.1);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "note.raw.0009")) << "a tenth note";

    // The next run in the same minute plays nothing.
    datetime = At({12, 22, 7, 30, 1});
    AlarmCheck();
    EXPECT_FALSE(fs::exists(dir.path() / "note.raw.0009"));
}

// ---------------------------------------------------------------- through the program's statistics runs

// The whole program, headless, with the alarm set to the minute the real
// clock is in: its first statistics run rings.
class AlarmInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
        // Far enough from the end of the minute that the runs stay in it.
        DATETIME now{};
        DosGetDateTime(&now);
        if (now.seconds > 40) std::this_thread::sleep_for(std::chrono::seconds(62 - now.seconds));
        DosGetDateTime(&now);
        minute_ = now;
        ResetState();
        pmtest::Reset();
    }
    void TearDown() override {
        fs::current_path(previous_);
        pmtest::SetSettle(nullptr);
        pmtest::Reset();
        ResetState();
    }

    void WriteProfile(const std::vector<std::pair<std::string, std::string>>& extra) {
        std::ofstream ini(dir_.path() / "VNDRL_11.INI");
        ini << "[Vandrel]\nAboutActive=0\nRandomPlanet=0\nCurPlanet=207\nAlarmActive=1\nAlarmType=0\n"
            << "AlarmMessage=Wake up\nAlarmHours=" << int(minute_.hours) << "\nAlarmMinutes=" << int(minute_.minutes)
            << "\n";
        for (const auto& [k, v] : extra) ini << k << "=" << v << "\n";
    }

    // Runs the program `ms` virtual milliseconds (handlers for its modal
    // windows are queued before).  Before the clock moves on the workers
    // finish, except a statistics run that waits for its box; `idle` is
    // called then.
    void Run(std::uint64_t ms, std::function<void()> idle) {
        pmtest::SetTimeLimit(pmtest::Now() + ms);
        pmtest::SetSettle([idle] {
            const auto until = Clock::now() + std::chrono::seconds(10);
            while (Clock::now() < until &&
                   !(VandrelThreadCompleted.Acquire() && (StatsThreadCompleted.Acquire() || BoxOpen() || BoxComing())))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            // A box on its way to this thread: give the run the moment it
            // needs to hand it over before the clock moves on.
            if (BoxComing() && !BoxOpen()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (idle) idle();
        });
        char name[] = "vandrel";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(VandrelMain(1, argv), 0);
    }

    static bool BoxOpen() {
        for (const auto& b : AlarmBoxes())
            if (WinIsWindow(0, b.hwnd)) return true;
        return false;
    }
    // The run has put the planet away and is about to ask for its box.
    static bool BoxComing() { return CurPlanet == 260; }
    static HWND OpenBox() {
        for (const auto& b : AlarmBoxes())
            if (WinIsWindow(0, b.hwnd)) return b.hwnd;
        return 0;
    }
    // Whether the 64 x 64 planet square holds anything but black.
    static bool PlanetShown() {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (pmtest::Pixel(hwndClient, x, y) != 0) return true;
        return false;
    }

    TempDir dir_;
    fs::path previous_;
    DATETIME minute_{};
};

TEST_F(AlarmInTheProgram, TheRunWaitsForTheBoxWhileThePlanetIsGoneThenItComesBack) {
    WriteProfile({});
    bool planetBefore = false, squareBlackWhileOpen = false, runWaited = false, timeStoodStill = false;
    LONG planetWhileOpen = 0;
    std::set<SHORT> rotationWhileOpen;
    std::uint64_t openedAt = 0;
    bool answered = false, planetAfter = false;
    pmtest::OnNextModal([&](HWND) {
        // The user reads it for a while; the program goes on behind it.
        openedAt = pmtest::Now();
        pmtest::ClearTexts();
    });
    Run(20000, [&] {
        if (!hwndClient) return;
        if (AlarmBoxes().empty()) {
            planetBefore = planetBefore || PlanetShown();
            return;
        }
        HWND box = OpenBox();
        if (box) rotationWhileOpen.insert(CurRotState);
        if (box && !answered && pmtest::Now() - openedAt >= 5000) {
            planetWhileOpen = CurPlanet;
            squareBlackWhileOpen = !PlanetShown();
            runWaited = !StatsThreadCompleted.Acquire();
            timeStoodStill = pmtest::Texts().empty();
            answered = true;
            pmtest::PressEnter(box);
            return;
        }
        if (answered) planetAfter = planetAfter || PlanetShown();
    });
    ASSERT_EQ(AlarmBoxes().size(), 1u) << "one box, and no second one in the same minute after it";
    EXPECT_EQ(AlarmBoxes()[0].text, "Wake up");
    EXPECT_EQ(AlarmBoxes()[0].owner, HWND_DESKTOP);
    EXPECT_TRUE(planetBefore);
    EXPECT_TRUE(answered);
    EXPECT_EQ(planetWhileOpen, 260);
    EXPECT_TRUE(squareBlackWhileOpen);
    EXPECT_TRUE(runWaited) << "the statistics run ended while its box was open";
    EXPECT_GE(rotationWhileOpen.size(), 2u) << "the planet ticks went on behind the box";
    EXPECT_TRUE(timeStoodStill) << "a statistics run drew while the box was open";
    EXPECT_TRUE(planetAfter);
    EXPECT_EQ(CurPlanet, 207);
}

TEST_F(AlarmInTheProgram, WithTheStatisticsOffTheAlarmDoesNotRing) {
    WriteProfile({{"StatsOn", "0"}});
    bool timeShown = false;
    Run(10000, [&] {
        for (const auto& t : pmtest::Texts()) timeShown = timeShown || t.x == 75;
    });
    EXPECT_TRUE(timeShown) << "the window thread drew the time line";
    EXPECT_TRUE(AlarmBoxes().empty());
}

}  // namespace
