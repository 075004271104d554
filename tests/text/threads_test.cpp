// Workers draw text at the same time, each into its own surface, while the
// caches are still being filled: every picture must come out as if drawn alone.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/pm/text.h"

namespace {

using namespace pm;
using namespace pm::text;

constexpr int kW = 220, kH = 40;

std::vector<Rgb> Render(int worker, int round) {
    static const FontSpec faces[] = {
        {8, "Helv"}, {10, "System Proportional"}, {12, "Tms Rmn"}, {14, "Helv"}, {9, "Tms Rmn"}, {11, "Helv"}};
    const FontSpec& f = faces[(worker + round) % std::size(faces)];
    const std::string text = "Worker " + std::to_string(worker) + " \xCD\xDB\xE0\xE1 round " + std::to_string(round);
    Surface s(kW, kH, MakeRgb(255, 255, 255));
    std::lock_guard lock(s.Mutex());
    DrawTextLocked(s, {0, 0, kW, kH}, 2, 12, f, text.data(), text.size(), MakeRgb(0, 0, 128));
    // Measuring and metrics race with the drawing too.
    const int width = MeasureText(f, text.data(), text.size());
    const Metrics m = GetMetrics(f);
    s.SetLocked(0, 0, MakeRgb(width & 0xFF, m.height, m.averageCharWidth));
    return s.PixelsLocked();
}

TEST(TextThreads, ConcurrentDrawingMatchesDrawingAlone) {
    constexpr int kWorkers = 6, kRounds = 40;
    std::vector<std::vector<std::vector<Rgb>>> got(kWorkers, std::vector<std::vector<Rgb>>(kRounds));
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w)
        threads.emplace_back([w, &got] {
            for (int r = 0; r < kRounds; ++r) got[w][r] = Render(w, r);
        });
    for (auto& t : threads) t.join();
    for (int w = 0; w < kWorkers; ++w)
        for (int r = 0; r < kRounds; ++r) ASSERT_EQ(got[w][r], Render(w, r)) << "worker " << w << " round " << r;
}

}  // namespace
