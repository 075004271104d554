// How long one 20-character line takes to draw once the caches are warm.
#include <chrono>
#include <cstdio>
#include <mutex>

#include "platform/pm/text.h"

// Times each font in both drawing modes: one draw before the loop, then the mean over 20000 draws
// and 20000 measurements. The results are printed for a reader and not checked against a limit, so
// the exit code is 0 at any speed.
int main() {
    using namespace pm;
    using namespace pm::text;
    const char line[] = "Free memory: 1234 KB";  // 20 characters
    // Leaves out the terminating zero.
    const std::size_t len = sizeof line - 1;
    Surface s(320, 40, MakeRgb(255, 255, 255));
    const FontSpec fonts[] = {{8, "Helv"}, {10, "System Proportional"}, {12, "Tms Rmn"}};
    // Held for the whole run, so taking the lock is not part of the times.
    std::lock_guard lock(s.Mutex());
    for (bool aa : {true, false}) {
        SetAntialiasing(aa);
        for (const FontSpec& f : fonts) {
            const auto cold0 = std::chrono::steady_clock::now();
            DrawTextLocked(s, {0, 0, 320, 40}, 4, 12, f, line, len, MakeRgb(0, 0, 0));
            const auto cold1 = std::chrono::steady_clock::now();
            constexpr int kRuns = 20000;
            const auto t0 = std::chrono::steady_clock::now();
            // The blue part of the colour runs through 0 to 255, so successive draws differ in
            // colour while font and text stay the same.
            for (int i = 0; i < kRuns; ++i)
                DrawTextLocked(s, {0, 0, 320, 40}, 4, 12, f, line, len, MakeRgb(0, 0, i & 0xFF));
            const auto t1 = std::chrono::steady_clock::now();
            for (int i = 0; i < kRuns; ++i) (void)MeasureText(f, line, len);
            const auto t2 = std::chrono::steady_clock::now();
            std::printf("%-20s %2d pt %s: first draw %7.1f us, warm draw %6.2f us, measure %5.3f us\n", f.face.c_str(),
                        f.points, aa ? "anti-aliased" : "two-colour  ",
                        std::chrono::duration<double, std::micro>(cold1 - cold0).count(),
                        std::chrono::duration<double, std::micro>(t1 - t0).count() / kRuns,
                        std::chrono::duration<double, std::micro>(t2 - t1).count() / kRuns);
        }
    }
    return 0;
}
