// One statistics run, on the statistics worker once a second.
#include "clock/clock.h"
#include "planet/planet.h"
#include "resources/vndrl_11.h"
#include "state/state.h"
#include "stats/stats.h"

namespace {

// One more than the last DisplayMode: the five memory lines, then one line
// per drive from C to the last drive.
SHORT CycleLength() {
    SHORT last = HighDriveLetter;
    if (last < 3) last = 3;
    if (last > 12) last = 12;
    return static_cast<SHORT>(last + 3);
}

}  // namespace

void StatsDisplay(ULONG) {
    StatsThreadCompleted = 0;

    if (InfoLoop >= 3) {
        MemoryAndSwapSample();
        InfoLoop = 0;
    } else {
        ++InfoLoop;
    }

    if (BothStatsLoop >= 60) {
        HistoryStep();
        BothStatsLoop = 0;
    } else {
        ++BothStatsLoop;
    }

    if (StatsRandom) StatsType = StatsType == IDM_NUMERICAL ? IDM_GRAPHICAL : IDM_NUMERICAL;

    HPS hps = WinGetPS(hwndFrame);
    POINTL corner = {74, 1};
    GpiMove(hps, &corner);
    GpiSetColor(hps, CLR_BLACK);
    POINTL opposite = {cxClient - 1, cyClient};
    GpiBox(hps, DRO_FILL, &opposite, 0, 0);
    TimeDateUpdate(hwndFrame, hps);

    // A command may change the form while the run draws; the run keeps one.
    CHAR szBuffer[128];
    const SHORT type = StatsType;
    if (DisplayMode < 0 || DisplayMode >= CycleLength()) DisplayMode = 0;
    if (type == IDM_NUMERICAL) {
        const BOOL graph = StatsBoth && DisplayMode <= 5;
        DrawNumericLine(hps, DisplayMode, szBuffer, graph);
        if (graph) HistoryGraph(hps, DisplayMode);
    } else if (type == IDM_GRAPHICAL) {
        StatsBar(hps, DisplayMode, szBuffer);
    } else {
        Mountains(hps);
    }

    if (++DisplayMode >= CycleLength()) DisplayMode = 0;

    WinReleasePS(hps);

    RandomPlanetChange();

    AlarmCheck();

    StatsThreadCompleted.Release(1);
}
