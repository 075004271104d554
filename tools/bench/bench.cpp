// What Vandrel costs while it sits on the screen, side by side with what the
// same job costs at least (vandrel_floor, in one thread, and floor-w, with
// Vandrel's shape of threads: the ticks on the main thread, a long-lived
// worker per kind) and with two Debian peers.
//
// Every program gets an Xvfb of its own; all run at the same time; after a
// warm-up each is measured for the same window: its own CPU and its X
// server's (perf's task-clock, or /proc when perf is missing), context
// switches a second of all its threads, and of those the times a thread went
// to sleep and was woken (preemptions left out), RSS, PSS and private dirty
// memory, threads, and the time from exec to its first mapped window and to
// its first planet frame.  fltk-min, an idle window on the same toolkit as
// Vandrel, shows the memory any such program starts from.
// Two runs, the second in the opposite launch order.  It prints figures and
// fails only when a program could not be started or died.
//
//   vandrel_bench [--seconds N] [--warmup N] [--runs N] [--startups N]
//                 [--only name,name...] [--vandrel path] [--smoke]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// ---------------------------------------------------------------- what runs
struct Program {
    std::string name;
    std::string kind;  // vandrel, floor, fltkmin (memory only), wmmemload, conky
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> profile;  // vandrel only
    int speed = 500;                                           // the tick it is compared at
    bool planet = false;                                       // has a 64 x 64 square to wait for
    int scale = 1;                                             // VANDREL_SCALE: a high-density screen's factor
};

std::string g_vandrel = VANDREL_PATH;

std::vector<Program> AllPrograms() {
    const std::string vandrel = g_vandrel, floorExe = FLOOR_PATH;
    // Fixed for every setting: placed on screen, no about box, the defaults
    // of a new user otherwise.
    const std::vector<std::pair<std::string, std::string>> base = {
        {"XPosition", "300"}, {"YPosition", "300"}, {"AboutActive", "0"}};
    auto v = [&](std::string name, std::vector<std::pair<std::string, std::string>> extra, int speed = 500) {
        Program p{std::move(name), "vandrel", {vandrel}, base, speed, true};
        p.profile.insert(p.profile.end(), extra.begin(), extra.end());
        return p;
    };
    Program off = v("anim-off", {{"VandrelOn", "0"}});
    off.planet = false;  // its square stays black
    Program fastestX2 = v("fastest-x2", {{"PlanetTimer", "259"}}, 259);
    fastestX2.scale = 2;
    return {
        v("defaults", {}),
        v("fastest", {{"PlanetTimer", "259"}}, 259),
        fastestX2,
        off,
        v("graphical", {{"StatsType", "6132"}}),
        v("rotate", {{"StatsRandom", "1"}}),
        v("both", {{"StatsBoth", "1"}}),
        v("mountains", {{"StatsType", "6135"}}),
        v("stats-off", {{"StatsOn", "0"}}),
        Program{"floor500", "floor", {floorExe, "500"}, {}, 500, true},
        Program{"floor259", "floor", {floorExe, "259"}, {}, 259, true},
        Program{"floor500-w", "floor", {floorExe, "500", "--workers"}, {}, 500, true},
        Program{"floor259-w", "floor", {floorExe, "259", "--workers"}, {}, 259, true},
        Program{"fltk-min", "fltkmin", {FLTK_MIN_PATH}, {}, 1000, false},
        Program{"wmmemload", "wmmemload", {"wmmemload", "-w", "-i", "1"}, {}, 1000, false},
        Program{"conky", "conky", {"conky", "-q", "-c", CONKY_CONF}, {}, 1000, false},
    };
}

// ---------------------------------------------------------------- processes
pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::string& display,
            const std::string& out = "/dev/null", int scale = 1) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    unsetenv("VANDREL_SCALE");
    if (scale > 1) setenv("VANDREL_SCALE", std::to_string(scale).c_str(), 1);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool Alive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

struct Xvfb {
    pid_t pid = -1;
    std::string display;
};

Xvfb StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    Xvfb x;
    x.pid = fork();
    if (x.pid == 0) {
        close(fds[0]);
        setpgid(0, 0);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        Stop(x.pid);
        return {};
    }
    x.display = ":" + number;
    return x;
}

// ---------------------------------------------------------------- start-up
struct StartTimes {
    double mapped = -1;       // ms from exec to the first top-level mapped
    double planet = -1;       // ms from exec to a planet frame in the main window
    double afterDialog = -1;  // ms from the first window going away to the planet frame
};

// The planet square of a 260-or-wider frame: 64 x 64 above its bottom border.
bool PlanetShown(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.height < 66) return false;
    XImage* img = XGetImage(d, w, 1, a.height - 65, 64, 64, AllPlanes, ZPixmap);
    if (!img) return false;
    std::set<unsigned long> colours;
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned long p = XGetPixel(img, x, y) & 0xFFFFFF;
            if (p != 0) ++lit;
            if (colours.size() < 8) colours.insert(p);
        }
    XDestroyImage(img);
    // Not black, not one unpainted colour: a picture.
    return lit >= 100 && colours.size() >= 3;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Vandrel's main window by its title: the start-up status dialog before it
// is as large and shows planets too.
bool HasName(Display* d, Window w, const char* name) {
    char* got = nullptr;
    const bool same = XFetchName(d, w, &got) && got && std::strcmp(got, name) == 0;
    if (got) XFree(got);
    return same;
}

// Starts argv on the display and watches the screen: the first map, then
// (for programs with a planet) the first frame in the main window.
pid_t LaunchWatched(const Program& p, const std::string& display, const std::string& cwd, StartTimes& t) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return Spawn(p.argv, cwd, display, "/dev/null", p.scale);
    XSetErrorHandler(IgnoreXErrors);
    Window root = DefaultRootWindow(d);
    // The pointer rests in a corner, away from every window, as a user's
    // would be while working elsewhere: an (animated) pointer over a window
    // makes the X server redraw it and would be measured instead.
    XWarpPointer(d, None, root, 0, 0, 0, 0, DisplayWidth(d, DefaultScreen(d)) - 1,
                 DisplayHeight(d, DefaultScreen(d)) - 1);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    const auto t0 = Clock::now();
    pid_t pid = Spawn(p.argv, cwd, display, "/dev/null", p.scale);
    Window first = 0, main = 0;
    Clock::time_point firstGone{};
    const auto deadline = t0 + std::chrono::seconds(30);
    while (Clock::now() < deadline && (t.mapped < 0 || (p.planet && t.planet < 0))) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect) {
                if (t.mapped < 0) {
                    t.mapped = MsSince(t0);
                    first = e.xmap.window;
                }
                XWindowAttributes a;
                if (!main && XGetWindowAttributes(d, e.xmap.window, &a) && a.width >= 250 && a.height >= 66 &&
                    (p.kind != "vandrel" || HasName(d, e.xmap.window, "Vandrel v1.1")))
                    main = e.xmap.window;
            } else if ((e.type == UnmapNotify && e.xunmap.window == first && first != main) ||
                       (e.type == DestroyNotify && e.xdestroywindow.window == first && first != main)) {
                if (firstGone == Clock::time_point{}) firstGone = Clock::now();
            }
        }
        if (main && p.planet && t.planet < 0 && PlanetShown(d, main)) {
            t.planet = MsSince(t0);
            if (firstGone != Clock::time_point{})
                t.afterDialog = std::chrono::duration<double, std::milli>(Clock::now() - firstGone).count();
        }
        if (!Alive(pid)) break;
        pollfd pf{ConnectionNumber(d), POLLIN, 0};
        poll(&pf, 1, main && p.planet ? 1 : 20);
    }
    XCloseDisplay(d);
    return pid;
}

std::string MakeDir(const Program& p) {
    char tmpl[] = "/tmp/vbenchXXXXXX";
    if (!mkdtemp(tmpl)) return "/tmp";
    std::string dir = tmpl;
    if (p.kind == "vandrel") {
        std::ofstream ini(dir + "/VNDRL_11.INI");
        ini << "[Vandrel]\n";
        for (const auto& [k, v] : p.profile) ini << k << "=" << v << "\n";
    }
    return dir;
}

void RemoveDir(const std::string& dir) {
    if (dir.rfind("/tmp/vbench", 0) != 0) return;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
}

// ---------------------------------------------------------------- /proc
std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// utime + stime of the whole process, seconds.
double ProcCpu(pid_t pid) {
    std::string s = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    auto close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream in(s.substr(close + 2));
    std::string f;
    std::vector<std::string> fields;
    while (in >> f) fields.push_back(f);
    if (fields.size() < 13) return 0;
    // Fields from "state" on: utime is the 12th, stime the 13th.
    return double(std::stoull(fields[11]) + std::stoull(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

long StatusField(pid_t pid, const char* key) {
    std::istringstream in(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// kB of a field of smaps_rollup.
long Rollup(pid_t pid, const char* key) {
    std::istringstream in(ReadFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// One counter of each live thread, by thread: the time slices it has run
// (schedstat's third figure), or the times it went to sleep and was woken
// again (status's voluntary_ctxt_switches; a preemption is not counted).
enum class Counter { Slices, Sleeps };
std::map<long, unsigned long long> PerThread(pid_t pid, Counter which) {
    std::map<long, unsigned long long> out;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dd = opendir(dir.c_str());
    if (!dd) return out;
    while (dirent* e = readdir(dd)) {
        if (e->d_name[0] == '.') continue;
        const std::string task = dir + "/" + e->d_name;
        if (which == Counter::Slices) {
            std::istringstream in(ReadFile(task + "/schedstat"));
            unsigned long long run, wait, slices;
            if (in >> run >> wait >> slices) out[std::atol(e->d_name)] = slices;
        } else {
            std::istringstream in(ReadFile(task + "/status"));
            std::string line;
            const std::string key = "voluntary_ctxt_switches:";
            while (std::getline(in, line))
                if (line.rfind(key, 0) == 0) out[std::atol(e->d_name)] = std::stoull(line.substr(key.size()));
        }
    }
    closedir(dd);
    return out;
}

// A counter summed over the measured window, threads that came and went
// included: a first look, the last look, and what the threads that ended
// had counted by their last look.
struct ThreadCounts {
    explicit ThreadCounts(Counter c) : which(c) {}
    Counter which;
    std::map<long, unsigned long long> first, last;
    unsigned long long lost = 0;
    void Start(pid_t pid) { first = last = PerThread(pid, which); }
    void Look(pid_t pid) {
        auto now = PerThread(pid, which);
        for (const auto& [tid, n] : last)
            if (!now.count(tid)) lost += n - (first.count(tid) ? first[tid] : 0);
        for (const auto& [tid, n] : now)
            if (!last.count(tid) && !first.count(tid)) first[tid] = 0;
        last = now;
    }
    unsigned long long Total() {
        unsigned long long n = lost;
        for (const auto& [tid, s] : last) n += s - (first.count(tid) ? first[tid] : 0);
        return n;
    }
    double OfThread(long tid) {
        return first.count(tid) && last.count(tid) ? double(last[tid] - first[tid]) : -1;
    }
};

// ---------------------------------------------------------------- perf
bool HavePerf() {
    static int have = -1;
    if (have < 0) have = std::system("perf stat -e task-clock -x, -- true >/dev/null 2>&1") == 0;
    return have == 1;
}

struct PerfCounts {
    double cpuMs = -1;
    double switches = -1;
};

PerfCounts ReadPerf(const std::string& file) {
    PerfCounts c;
    std::istringstream in(ReadFile(file));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string x;
        while (std::getline(ls, x, ',')) f.push_back(x);
        if (f.size() < 3 || f[0].empty() || f[0][0] == '<') continue;
        if (f[2].rfind("task-clock", 0) == 0) c.cpuMs = std::atof(f[0].c_str());
        if (f[2].rfind("context-switches", 0) == 0) c.switches = std::atof(f[0].c_str());
    }
    return c;
}

// ---------------------------------------------------------------- one run
struct Result {
    std::string name;
    StartTimes start;
    double own = -1, x = -1;  // CPU seconds per 120 s
    double wakeups = -1;      // per second, all threads
    double mainWakeups = -1;  // per second, the main thread alone
    double sleeps = -1;       // per second, all threads: wake-ups from sleep only
    long rssKb = -1, pssKb = -1, dirtyKb = -1;
    long threads = -1, maxThreads = -1;
    bool died = false;
};

struct Running {
    const Program* p = nullptr;
    Xvfb x;
    pid_t pid = -1;
    std::string dir;
    StartTimes start;
    pid_t perfOwn = -1, perfX = -1;
    std::string perfOwnFile, perfXFile;
    double cpu0 = 0, xcpu0 = 0;
    ThreadCounts slices{Counter::Slices};
    ThreadCounts sleeps{Counter::Sleeps};
    long maxThreads = 0;
};

std::vector<Result> RunOnce(const std::vector<const Program*>& order, double warmup, double seconds) {
    std::vector<Running> all;
    for (const Program* p : order) {
        Running r;
        r.p = p;
        r.x = StartXvfb();
        if (r.x.pid <= 0) {
            std::fprintf(stderr, "bench: Xvfb did not start for %s\n", p->name.c_str());
            continue;
        }
        r.dir = MakeDir(*p);
        r.pid = LaunchWatched(*p, r.x.display, r.dir, r.start);
        all.push_back(std::move(r));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(warmup));

    const bool perf = HavePerf();
    for (Running& r : all) {
        r.cpu0 = ProcCpu(r.pid);
        r.xcpu0 = ProcCpu(r.x.pid);
        r.slices.Start(r.pid);
        r.sleeps.Start(r.pid);
        if (!perf) continue;
        char secs[32];
        std::snprintf(secs, sizeof secs, "%.3f", seconds);
        r.perfOwnFile = r.dir + "-own.perf";
        r.perfXFile = r.dir + "-x.perf";
        r.perfOwn = Spawn({"perf", "stat", "-x,", "-e", "task-clock,context-switches", "-o", r.perfOwnFile, "-p",
                           std::to_string(r.pid), "--", "sleep", secs},
                          "", "");
        r.perfX = Spawn({"perf", "stat", "-x,", "-e", "task-clock,context-switches", "-o", r.perfXFile, "-p",
                         std::to_string(r.x.pid), "--", "sleep", secs},
                        "", "");
    }
    // Threads and, without perf, time slices: a look every second.
    const auto t0 = Clock::now();
    while (MsSince(t0) < seconds * 1000) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (Running& r : all) {
            r.maxThreads = std::max(r.maxThreads, StatusField(r.pid, "Threads:"));
            r.slices.Look(r.pid);
            r.sleeps.Look(r.pid);
        }
    }
    const double elapsed = MsSince(t0) / 1000;

    // Memory of every program first: stopping one changes the others' PSS.
    struct Memory {
        long rss, pss, dirty;
    };
    std::vector<Memory> memory;
    for (Running& r : all)
        memory.push_back({Rollup(r.pid, "Rss:"), Rollup(r.pid, "Pss:"), Rollup(r.pid, "Private_Dirty:")});
    std::vector<Result> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        Running& r = all[i];
        if (r.perfOwn > 0) waitpid(r.perfOwn, nullptr, 0);
        if (r.perfX > 0) waitpid(r.perfX, nullptr, 0);
        Result res;
        res.name = r.p->name;
        res.start = r.start;
        res.died = !Alive(r.pid);
        const double scale = 120.0 / elapsed;
        PerfCounts own = perf ? ReadPerf(r.perfOwnFile) : PerfCounts{};
        PerfCounts xs = perf ? ReadPerf(r.perfXFile) : PerfCounts{};
        res.own = own.cpuMs >= 0 ? own.cpuMs / 1000 * 120.0 / seconds : (ProcCpu(r.pid) - r.cpu0) * scale;
        res.x = xs.cpuMs >= 0 ? xs.cpuMs / 1000 * 120.0 / seconds : (ProcCpu(r.x.pid) - r.xcpu0) * scale;
        if (own.switches >= 0) {
            res.wakeups = own.switches / seconds;
        } else {
            res.wakeups = double(r.slices.Total()) / elapsed;
        }
        const double mainSlices = r.slices.OfThread(r.pid);
        if (mainSlices >= 0) res.mainWakeups = mainSlices / elapsed;
        res.sleeps = double(r.sleeps.Total()) / elapsed;
        res.rssKb = memory[i].rss;
        res.pssKb = memory[i].pss;
        res.dirtyKb = memory[i].dirty;
        res.threads = StatusField(r.pid, "Threads:");
        res.maxThreads = r.maxThreads;
        out.push_back(res);
        Stop(r.pid);
        Stop(r.x.pid);
        if (!r.perfOwnFile.empty()) unlink(r.perfOwnFile.c_str());
        if (!r.perfXFile.empty()) unlink(r.perfXFile.c_str());
        RemoveDir(r.dir);
    }
    return out;
}

// ---------------------------------------------------------------- printing
std::string Fixed(double v, int decimals) {
    if (v < 0) return "-";
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

void PrintTable(const std::vector<Result>& rs) {
    const char* row = "%-10s %7s %7s %7s %10s %6s %8s %7s %7s %7s %8s %9s %9s%s\n";
    std::printf(row, "program", "own", "X", "own+X", "switches/s", "main", "sleeps/s", "RSS MB", "PSS MB", "dirty",
                "threads", "mapped", "planet", "");
    std::printf(row, "", "s/120s", "s/120s", "s/120s", "all", "thread", "all", "", "", "MB", "end/max", "ms", "ms", "");
    for (const Result& r : rs) {
        std::string th = r.threads < 0 ? "-" : std::to_string(r.threads) + "/" + std::to_string(r.maxThreads);
        std::printf(row, r.name.c_str(), Fixed(r.own, 3).c_str(), Fixed(r.x, 3).c_str(), Fixed(r.own + r.x, 3).c_str(),
                    Fixed(r.wakeups, 1).c_str(), Fixed(r.mainWakeups, 1).c_str(), Fixed(r.sleeps, 1).c_str(),
                    Fixed(r.rssKb / 1024.0, 1).c_str(), Fixed(r.pssKb / 1024.0, 2).c_str(),
                    Fixed(r.dirtyKb / 1024.0, 2).c_str(), th.c_str(), Fixed(r.start.mapped, 1).c_str(),
                    Fixed(r.start.planet, 1).c_str(), r.died ? "  DIED" : "");
    }
}

const Result* Find(const std::vector<Result>& rs, const std::string& name) {
    for (const Result& r : rs)
        if (r.name == name) return &r;
    return nullptr;
}

// A difference with its sign, "-" when either side is missing.
std::string Difference(double a, double b) {
    if (a < 0 || b < 0) return "-";
    std::string out = a < b ? "-" : "";
    out += Fixed(std::fabs(a - b), 1);
    return out;
}

void PrintRatios(const std::vector<Result>& rs, const std::vector<Program>& programs) {
    const Result* wm = Find(rs, "wmmemload");
    const Result* conky = Find(rs, "conky");
    const char* row = "%-10s %8s %10s %12s %9s %17s %15s %13s %17s\n";
    std::printf("\n");
    std::printf(row, "Vandrel", "/ floor", "/ floor-w", "/ wmmemload", "/ conky", "switches - floor", "sleeps - floor",
                "main - floor", "sleeps - floor-w");
    for (const Program& p : programs) {
        if (p.kind != "vandrel") continue;
        const Result* v = Find(rs, p.name);
        const Result* fl = Find(rs, p.speed == 259 ? "floor259" : "floor500");
        const Result* flw = Find(rs, p.speed == 259 ? "floor259-w" : "floor500-w");
        if (!v) continue;
        auto ratio = [&](const Result* o) {
            return o && o->own + o->x > 0 ? Fixed((v->own + v->x) / (o->own + o->x), 2) : std::string("-");
        };
        auto diff = [&](double Result::*field) { return fl ? Difference(v->*field, fl->*field) : "-"; };
        std::printf(row, p.name.c_str(), ratio(fl).c_str(), ratio(flw).c_str(), ratio(wm).c_str(), ratio(conky).c_str(),
                    diff(&Result::wakeups).c_str(), diff(&Result::sleeps).c_str(), diff(&Result::mainWakeups).c_str(),
                    flw ? Difference(v->sleeps, flw->sleeps).c_str() : "-");
    }
}

double Median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Start-up alone: each program started n times on a quiet X server of its own.
bool Startups(const std::vector<Program>& programs, int n) {
    std::printf("start-up, median of %d (min-max), ms from exec; memory alone 3 s after the last start:\n", n);
    const char* row = "%-10s %18s %18s %18s %7s %7s %7s %7s\n";
    std::printf(row, "program", "to mapped", "to planet", "dialog to planet", "RSS MB", "PSS MB", "private", "dirty");
    bool ok = true;
    for (const Program& p : programs) {
        if (p.name != "defaults" && p.kind == "vandrel") continue;
        if (p.name != "floor500" && p.kind == "floor") continue;
        Xvfb x = StartXvfb();
        if (x.pid <= 0) return false;
        std::vector<double> mapped, planet, after;
        std::vector<long> alone{-1, -1, -1, -1};
        for (int i = 0; i < n; ++i) {
            std::string dir = MakeDir(p);
            StartTimes t;
            pid_t pid = LaunchWatched(p, x.display, dir, t);
            if (t.mapped < 0) ok = false;
            mapped.push_back(t.mapped);
            planet.push_back(t.planet);
            after.push_back(t.afterDialog);
            if (i == n - 1) {
                // Alone on the machine's memory, a few seconds in.
                std::this_thread::sleep_for(std::chrono::seconds(3));
                alone = {Rollup(pid, "Rss:"), Rollup(pid, "Pss:"),
                         Rollup(pid, "Private_Clean:") + Rollup(pid, "Private_Dirty:"), Rollup(pid, "Private_Dirty:")};
            }
            Stop(pid);
            RemoveDir(dir);
        }
        Stop(x.pid);
        auto cell = [](const std::vector<double>& v) {
            double m = Median(v);
            if (m < 0) return std::string("-");
            double lo = 1e9, hi = -1;
            for (double d : v)
                if (d >= 0) lo = std::min(lo, d), hi = std::max(hi, d);
            return Fixed(m, 1) + " (" + Fixed(lo, 0) + "-" + Fixed(hi, 0) + ")";
        };
        std::printf(row, p.name.c_str(), cell(mapped).c_str(), cell(planet).c_str(), cell(after).c_str(),
                    Fixed(alone[0] / 1024.0, 1).c_str(), Fixed(alone[1] / 1024.0, 2).c_str(),
                    Fixed(alone[2] / 1024.0, 2).c_str(), Fixed(alone[3] / 1024.0, 2).c_str());
        std::fflush(stdout);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 120, warmup = 20;
    int runs = 2, startups = 10;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--seconds") seconds = std::atof(next().c_str());
        else if (a == "--warmup") warmup = std::atof(next().c_str());
        else if (a == "--runs") runs = std::atoi(next().c_str());
        else if (a == "--startups") startups = std::atoi(next().c_str());
        else if (a == "--vandrel") g_vandrel = next();
        else if (a == "--only") {
            std::stringstream s(next());
            std::string n;
            while (std::getline(s, n, ',')) only.insert(n);
        } else if (a == "--smoke") {
            seconds = 8, warmup = 2, runs = 1, startups = 1;  // 10 s in all
        } else {
            std::fprintf(stderr,
                         "usage: vandrel_bench [--seconds N] [--warmup N] [--runs N] [--startups N] "
                         "[--only a,b] [--vandrel path] [--smoke]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    std::vector<Program> programs;
    for (Program& p : AllPrograms())
        if (only.empty() || only.count(p.name)) programs.push_back(p);

    char host[256] = "";
    gethostname(host, sizeof host);
    std::printf("vandrel_bench: %ld cores, %s, %.0f s measured after %.0f s, %d run(s)%s\n",
                sysconf(_SC_NPROCESSORS_ONLN), host, seconds, warmup, runs,
                HavePerf() ? ", perf" : ", /proc (no perf)");
    bool ok = true;
    if (startups > 0) ok = Startups(programs, startups) && ok;

    std::vector<const Program*> order;
    for (const Program& p : programs) order.push_back(&p);
    for (int run = 0; run < runs; ++run) {
        std::printf("\nrun %d of %d (%s launch order)\n", run + 1, runs, run % 2 ? "reversed" : "forward");
        std::fflush(stdout);
        std::vector<Result> rs = RunOnce(order, warmup, seconds);
        PrintTable(rs);
        PrintRatios(rs, programs);
        std::fflush(stdout);
        for (const Result& r : rs)
            if (r.died || r.start.mapped < 0) ok = false;
        std::reverse(order.begin(), order.end());
    }
    return ok ? 0 : 1;
}
