// The figures the running program shows against this machine's own tools.
//
// The rule: `free -k` and `df -k` are read between the statistics runs, so
// that one reading comes just before and one just after the run that took a
// figure.  The figure must lie between those two readings, widened by
// the rounding of both sides (1 Kb of 1000 bytes shown, 1 KiB read) and by
// what other processes can change in the few milliseconds between a read and
// the sample: 16 MiB of memory, 64 MiB of disk.  Other processes (a parallel
// test run, say) can move memory by more than that in a moment, so the program
// gets a few tries at a quiet moment; one run where every figure agrees passes.
#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "state/state.h"
#include "tests/stats/stats_fixture.h"

namespace {

using statstest::Shell;

struct Reading {
    double memTotal = 0, memAvailable = 0, swapUsed = 0, swapFree = 0, diskAvail = 0;  // KiB
};

Reading Read() {
    Reading r;
    std::istringstream free(Shell("free -k"));
    std::string word;
    while (free >> word) {
        if (word == "Mem:") {
            double total, used, freeKb, shared, cache, available;
            free >> total >> used >> freeKb >> shared >> cache >> available;
            r.memTotal = total;
            r.memAvailable = available;
        } else if (word == "Swap:") {
            double total, used, freeKb;
            free >> total >> used >> freeKb;
            r.swapUsed = used;
            r.swapFree = freeKb;
        }
    }
    std::istringstream df(Shell("df -k --output=avail / | tail -n 1"));
    df >> r.diskAvail;
    return r;
}

// The number at the start of a shown line, in KiB: the line counts Kb of
// 1000 bytes, except the swap file's, which counts 1024.
double ShownKiB(const std::string& text, bool kb1024) {
    std::string digits;
    for (char c : text) {
        if (c == ',') continue;
        if (c < '0' || c > '9') break;
        digits += c;
    }
    if (digits.empty()) return -1;
    const double v = std::stod(digits);
    return kb1024 ? v : v * 1000.0 / 1024.0;
}

// One run of the program with the tools read between its statistics runs;
// the figures that disagree, as messages (empty: all agree).
std::vector<std::string> Disagreements(std::string& report) {
    // readings[n]: the tools read once n lines had been shown, right before
    // the next run (the first one before the first run).
    std::vector<Reading> readings;
    std::vector<std::string> lines;
    const int rc = statstest::RunProgram({}, 6500, [&] {
        std::vector<std::string> now;
        for (const auto& t : pmtest::Texts())
            if (t.x == 74 && t.y == 5) now.push_back(t.text);
        if (now.size() > 6 || readings.size() > now.size()) return;
        lines = now;
        readings.push_back(Read());
    });
    if (rc != 0) return {"the program ended with " + std::to_string(rc)};
    if (lines.size() != 6u || readings.size() != 7u)
        return {"six statistics runs expected, saw " + std::to_string(lines.size())};

    struct Figure {
        const char* label;  // as much as a long number leaves of it
        bool kb1024;
        double (*expected)(const Reading&);
        double slack;
    } figures[6] = {
        {" Kb r", false, [](const Reading& r) { return r.memTotal - r.memAvailable; }, 16384},
        {" Kb f", false, [](const Reading& r) { return 0.66 * r.memAvailable; }, 16384},
        {" Kb a", false, [](const Reading& r) { return r.memAvailable + r.swapFree; }, 16384},
        {" Kb t", false, nullptr, 0},  // free space of /dev/shm: no tool to compare with
        {" Kb s", true, [](const Reading& r) { return r.swapUsed; }, 16384},
        {" Kb A", false, [](const Reading& r) { return r.diskAvail; }, 65536},
    };
    // The memory figures come from the sample of run 1 (lines 0 to 3) or of
    // run 5 (line 4); drive C is queried by run 6 itself.
    const std::size_t sampledBy[6] = {1, 1, 1, 1, 5, 6};
    std::vector<std::string> wrong;
    std::ostringstream out;
    for (std::size_t i = 0; i < 6; ++i) {
        const Figure& f = figures[i];
        if (lines[i].find(f.label) == std::string::npos) {
            wrong.push_back("line " + std::to_string(i) + " is \"" + lines[i] + "\"");
            continue;
        }
        if (!f.expected) continue;
        const double shown = ShownKiB(lines[i], f.kb1024);
        // The tools just before and just after the run that took the figure.
        const Reading& a = readings[sampledBy[i] - 1];
        const Reading& b = readings[sampledBy[i]];
        const double lo = std::min(f.expected(a), f.expected(b)) - f.slack - 2;
        const double hi = std::max(f.expected(a), f.expected(b)) + f.slack + 2;
        out << "  " << lines[i] << " = " << shown << " KiB; tools " << f.expected(a) << " .. " << f.expected(b)
            << " KiB\n";
        if (shown < lo || shown > hi) wrong.push_back(lines[i] + " outside the tools' range");
    }
    report = out.str();
    return wrong;
}

TEST(Machine, ShownFiguresAgreeWithFreeAndDf) {
    if (Shell("command -v free && command -v df").empty()) GTEST_SKIP() << "free or df is missing";
    std::vector<std::string> wrong;
    std::string report;
    for (int attempt = 0; attempt < 5; ++attempt) {
        wrong = Disagreements(report);
        if (wrong.empty()) break;
    }
    std::cout << report;
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong) << "\n" << report;
}

}  // namespace
