// crashtest [--kills N] [--double N] [--dir DIR]
//
// Kills a process that saves the settings over and over ("Save Now", the
// program's SaveINIInfo) at random moments, N times, and after each kill
// reads the file back: every key must come from one and the same save, and
// never from an older save than the last one seen.  Then N times starts two
// processes that save at the same moment and checks that the file holds the
// whole of one save or the other.  Prints what it tried and how many blends
// it found; exits 1 when it found any.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/pm.h"
#include "state/profile.h"
#include "state/state.h"

namespace stdfs = std::filesystem;

namespace {

const char kFile[] = "VNDRL_11.INI";

// Every saved setting as a function of the save's number g, so that a key
// that came from another save shows.
void SetState(long g) {
    PlanetPosition.x = LONG(g);
    PlanetPosition.y = LONG(-g);
    PlanetPosition.cx = LONG(g + 1);
    PlanetPosition.cy = LONG(g + 2);
    VandrelOn = BOOL(g & 1);
    CurPlanet = LONG(201 + g % 52);
    RandomPlanet = BOOL((g >> 1) & 1);
    RandomBorders = BOOL((g >> 2) & 1);
    TitleBarHidden = BOOL((g >> 3) & 1);
    UnHideOnExit = BOOL((g >> 4) & 1);
    StatsOn = BOOL((g >> 5) & 1);
    StatsRandom = BOOL((g >> 6) & 1);
    StatsBoth = BOOL((g >> 7) & 1);
    StatsType = SHORT(6131 + g % 3);
    SwapFileCalcType = BOOL((g >> 8) & 1);
    Alarm1.hours = UCHAR(g % 24);
    Alarm1.minutes = UCHAR(g % 60);
    Alarm1Saved.hours = UCHAR((g + 1) % 24);
    Alarm1Saved.minutes = UCHAR((g + 1) % 60);
    AlarmActivated = BOOL((g >> 9) & 1);
    Offset = LONG(g);
    AmPm = BOOL((g >> 10) & 1);
    OffsetType = BOOL((g >> 11) & 1);
    AlarmType = BOOL((g >> 12) & 1);
    PlanetTimer = SHORT(1 + g % 1000);
    AlarmMessage.Set(("save " + std::to_string(g)).c_str());
    Direction = BOOL((g >> 13) & 1);
    FontType = BOOL(6191 + (g & 1));
    StarType = SHORT(6172 + g % 3);
    StarsActive = BOOL((g >> 14) & 1);
    AboutOn = BOOL((g >> 15) & 1);
}

struct Key {
    const char* name;
    std::function<long(long)> value;
};

const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = {
        {"XPosition", [](long g) { return g; }},
        {"YPosition", [](long g) { return -g; }},
        {"XSize", [](long g) { return g + 1; }},
        {"YSize", [](long g) { return g + 2; }},
        {"VandrelOn", [](long g) { return g & 1; }},
        {"CurPlanet", [](long g) { return 201 + g % 52; }},
        {"RandomPlanet", [](long g) { return (g >> 1) & 1; }},
        {"RandomBorders", [](long g) { return (g >> 2) & 1; }},
        {"TitleBarHidden", [](long g) { return ((g >> 4) & 1) ? 0 : (g >> 3) & 1; }},
        {"StatsOn", [](long g) { return (g >> 5) & 1; }},
        {"StatsRandom", [](long g) { return (g >> 6) & 1; }},
        {"StatsBoth", [](long g) { return (g >> 7) & 1; }},
        {"StatsType", [](long g) { return 6131 + g % 3; }},
        {"SwapFileCalcType", [](long g) { return (g >> 8) & 1; }},
        {"UnHideOnExit", [](long g) { return (g >> 4) & 1; }},
        {"AlarmHours", [](long g) { return g % 24; }},
        {"AlarmMinutes", [](long g) { return g % 60; }},
        {"AlarmSavedHours", [](long g) { return (g + 1) % 24; }},
        {"AlarmSavedMinutes", [](long g) { return (g + 1) % 60; }},
        {"AlarmActive", [](long g) { return (g >> 9) & 1; }},
        {"Offset", [](long g) { return g; }},
        {"AmPm", [](long g) { return (g >> 10) & 1; }},
        {"OffsetType", [](long g) { return (g >> 11) & 1; }},
        {"AlarmType", [](long g) { return (g >> 12) & 1; }},
        {"PlanetTimer", [](long g) { return 1 + g % 1000; }},
        {"Direction", [](long g) { return (g >> 13) & 1; }},
        {"FontType", [](long g) { return 6191 + (g & 1); }},
        {"StarType", [](long g) { return 6172 + g % 3; }},
        {"StarsActive", [](long g) { return (g >> 14) & 1; }},
        {"AboutActive", [](long g) { return (g >> 15) & 1; }},
    };
    return keys;
}

// The save the file holds (its "Offset"), or -1 when its keys come from
// different saves; 0 for a file that holds no save yet.
long SaveInFile(std::string* blend) {
    HINI h = PrfOpenProfile(0, kFile);
    if (!h) {
        *blend = "the file does not open";
        return -1;
    }
    long g = PrfQueryProfileInt(h, "Vandrel", "Offset", -1);
    if (g == -1) {
        PrfCloseProfile(h);
        return 0;
    }
    for (const Key& k : Keys()) {
        const long v = PrfQueryProfileInt(h, "Vandrel", k.name, -999999);
        if (v != k.value(g)) {
            *blend = std::string(k.name) + " is " + std::to_string(v) + ", save " + std::to_string(g) + " wrote " +
                     std::to_string(k.value(g));
            g = -1;
        }
    }
    char text[50] = "";
    PrfQueryProfileString(h, "Vandrel", "AlarmMessage", "", text, sizeof text);
    if (g >= 0 && text != "save " + std::to_string(g)) {
        *blend = std::string("AlarmMessage is ") + text;
        g = -1;
    }
    PrfCloseProfile(h);
    return g;
}

// Saves g, g + step, ... for ever (or `count` times); tells `ready` after the first.
[[noreturn]] void Saver(long g, long step, int count, int ready) {
    hini = PrfOpenProfile(0, kFile);
    for (int i = 0; count < 0 || i < count; ++i, g += step) {
        SetState(g);
        SaveINIInfo();
        if (ready >= 0 && ::write(ready, "r", 1) == 1) ready = -1;
    }
    ::_exit(0);
}

void Quiet(const char*) {}  // notices would only be of a blend, which the check sees

}  // namespace

int main(int argc, char** argv) {
    int kills = 200, doubles = 100;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--kills")) kills = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--double")) doubles = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--dir")) dir = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: crashtest [--kills N] [--double N] [--dir DIR]\n");
            return 2;
        }
    }
    if (dir.empty()) {
        std::string tmpl = (stdfs::temp_directory_path() / "vandrel-crashtest-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return 2;
        dir = tmpl;
    }
    stdfs::current_path(dir);
    PrfSetNoticeHandler(Quiet);
    ResetState();

    // How long one "Save Now" takes here (the window waits for it).
    double saveMs = 0;
    {
        hini = PrfOpenProfile(0, kFile);
        std::vector<double> times;
        for (int i = 0; i < 50; ++i) {
            SetState(i + 1);
            const auto t0 = std::chrono::steady_clock::now();
            SaveINIInfo();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        PrfCloseProfile(hini);
        hini = 0;
        std::sort(times.begin(), times.end());
        saveMs = times[times.size() / 2];
    }

    std::mt19937 rng(std::random_device{}());
    int killBlends = 0, midSave = 0, older = 0;
    long last = 50, next = 51;
    const auto begin = std::chrono::steady_clock::now();
    for (int round = 0; round < kills; ++round) {
        int ready[2];
        if (::pipe(ready) != 0) return 2;
        const pid_t child = ::fork();
        if (child == 0) Saver(next, 1, -1, ready[1]);
        char c;
        const bool started = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        ::close(ready[1]);
        // A save takes a few milliseconds; land anywhere inside one.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 6000)(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        if (!started) return 2;
        midSave += stdfs::exists(std::string(kFile) + ".tmp");
        std::string blend;
        const long g = SaveInFile(&blend);
        if (g < 0) {
            ++killBlends;
            std::fprintf(stderr, "kill %d: a blend: %s\n", round, blend.c_str());
        } else if (g < last) {
            ++older;
            std::fprintf(stderr, "kill %d: save %ld came back after %ld\n", round, g, last);
        } else {
            last = g;
        }
        next = std::max(last, next) + 1000;
    }
    const double killSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    // Two copies saving at the same moment, released together.
    int doubleBlends = 0, firstWon = 0;
    for (int round = 0; round < doubles; ++round) {
        int go[2];
        if (::pipe(go) != 0) return 2;
        const long a = 1000000 + round * 10, b = 2000000 + round * 10;
        pid_t kids[2];
        for (int k = 0; k < 2; ++k) {
            kids[k] = ::fork();
            if (kids[k] == 0) {
                ::close(go[1]);
                char c;
                if (::read(go[0], &c, 1) != 0) ::_exit(1);  // returns 0 when the parent closes it
                Saver(k == 0 ? a : b, 1, 3, -1);
            }
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t k : kids) ::waitpid(k, nullptr, 0);
        std::string blend;
        const long g = SaveInFile(&blend);
        if (g != a + 2 && g != b + 2) {
            ++doubleBlends;
            std::fprintf(stderr, "double save %d: %s\n", round, g < 0 ? blend.c_str() : "not a last save");
        }
        firstWon += g == a + 2;
    }

    std::printf("one save: %.2f ms (median of 50)\n", saveMs);
    std::printf("kills: %d tried (%d in the middle of a save, %.1f s), %d blends, %d older saves back\n", kills,
                midSave, killSeconds, killBlends, older);
    std::printf("double saves: %d tried (first copy last %d times), %d blends\n", doubles, firstWon, doubleBlends);
    // A folder of our own making goes; one the user named stays, to look at.
    std::error_code ec;
    if (stdfs::path(dir).filename().string().rfind("vandrel-crashtest-", 0) == 0) {
        stdfs::current_path("/", ec);
        stdfs::remove_all(dir, ec);
    }
    return killBlends + older + doubleBlends == 0 ? 0 : 1;
}
