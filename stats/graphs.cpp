// The three graphic forms of the statistics panel: the history graph beside
// the numeric line, the bar with its percentage, and the six mountains.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/state.h"
#include "stats/stats.h"

namespace {

// Bar percentage texts by line; each is cut to 11 characters when drawn.
const char* const kBarFormats[15] = {
    " %2.0f%% res. ",   " %2.0f%% free ",   " %2.0f%% avail. ", " %2.0f%% alloc. ", " %2.0f%% swap ",
    " %2.0f%% Drv. C ", " %2.0f%% Drv. D ", " %2.0f%% Drv. E ", " %2.0f%% Drv. F ", " %2.0f%% Drv. G ",
    " %2.0f%% Drv. H ", " %2.0f%% Drv. I ", " %2.0f%% Drv. J ", " %2.0f%% Drv. K ", " %2.0f%% Drv. L ",
};
constexpr SHORT kBarCount = sizeof kBarFormats / sizeof kBarFormats[0];
constexpr LONG kBarTextField = 11;

void Box(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG control) {
    POINTL from = {x0, y0}, to = {x1, y1};
    GpiMove(hps, &from);
    GpiBox(hps, control, &to, 0, 0);
}

// Column g (1 to 29) of a mountain of height v: up in fifteenths to the
// peak at 15 and 16, then down again.
double MountainTop(double v, int g) {
    if (g <= 15) return 1.0 + 20.0 * v * g / 15.0;
    if (g == 16) return 1.0 + 20.0 * v;
    return 1.0 + 20.0 * v * (30 - g) / 15.0;
}

}  // namespace

LONG CoordOf(double v) {
    // Far beyond any window, yet well inside a LONG.
    constexpr double kReach = 1 << 20;
    if (!(v == v)) return 0;
    if (v > kReach) return static_cast<LONG>(kReach);
    if (v < -kReach) return static_cast<LONG>(-kReach);
    return static_cast<LONG>(v);
}

void HistoryGraph(HPS hps, int quantity) {
    float* samples = HistorySamples(quantity);
    SHORT* colors = HistoryColors(quantity);
    if (!samples || !colors) return;

    // The colour the line was just drawn in becomes the newest colour.
    colors[49] = static_cast<SHORT>(GpiQueryColor(hps));

    GpiSetColor(hps, CLR_WHITE);
    Box(hps, kHistoryGraphLeft, 5, 300, 57, DRO_OUTLINE);
    for (int i = 0; i < 50; ++i) {
        if (std::isnan(samples[i])) continue;  // no sample was taken: a gap
        const LONG x = 250 + i;
        GpiSetColor(hps, colors[i]);
        Box(hps, x, 6, x, CoordOf(6.0 + 49.0 * ClampedShare(samples[i])), DRO_FILL);
    }
}

void StatsBar(HPS hps, SHORT mode, PCHAR szBuffer) {
    if (mode < 0 || mode >= kBarCount) return;

    GpiSetColor(hps, CLR_WHITE);
    Box(hps, 74, 5, 166, 18, DRO_OUTLINE);
    POINTL start = {75, 6};
    GpiMove(hps, &start);

    const Figure figure = FigureOf(mode);
    GpiSetColor(hps, FigureColor(mode, figure));

    if (!figure.available) {
        // No figure: an empty bar, and dashes where the percentage goes.
        std::snprintf(szBuffer, 128, kBarFormats[mode], 0.0);
        char* digits = std::strchr(szBuffer, '%');
        if (digits && digits - szBuffer >= 2) digits[-2] = digits[-1] = '-';
    } else {
        // The bar stays inside its outline; the text says the figure as it is.
        POINTL end = {CoordOf(75.0 + 90.0 * ClampedShare(figure.fraction)), 17};
        GpiBox(hps, DRO_FILL, &end, 0, 0);
        std::snprintf(szBuffer, 128, kBarFormats[mode],
                      mode >= 5 ? static_cast<double>(figure.DriveLevel) : 100.0 * figure.fraction);
    }

    GpiSetColor(hps, CLR_WHITE);
    POINTL at = {164, 5};
    const LONG length = static_cast<LONG>(std::strlen(szBuffer));
    GpiCharStringAt(hps, &at, length < kBarTextField ? length : kBarTextField, szBuffer);
}

void Mountains(HPS hps) {
    LONG x = 74;
    for (int k = 0; k < 6; ++k) {
        const float* samples = HistorySamples(k);
        const SHORT* colors = HistoryColors(k);
        const double v = std::isnan(samples[49]) ? samples[49] : ClampedShare(samples[49]);
        for (int g = 1; g <= 29; ++g) {
            ++x;
            if (std::isnan(v)) continue;  // drive C did not answer at the last step
            GpiSetColor(hps, colors[g + 18]);
            Box(hps, x, 1, x, CoordOf(MountainTop(v, g)), DRO_FILL);
        }
    }
}
