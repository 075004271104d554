// The figure behind each statistics line: its value in Kb, the share the
// bar and the colours judge it on, and whether it could be read at all.
#include <cmath>

#include "state/state.h"
#include "stats/stats.h"

Figure FigureOf(SHORT mode) {
    Figure f;
    switch (mode) {
        case 0: f.kb = AmountRes, f.fraction = AmountResGraphSize; break;
        case 1: f.kb = AmountFree, f.fraction = AmountFreeGraphSize; break;
        case 2: f.kb = AmountAvail, f.fraction = AmountAvailGraphSize; break;
        case 3: f.kb = AmountAlloc, f.fraction = AmountAllocGraphSize; break;
        case 4: f.kb = ulSwapSize, f.fraction = SwapGraphSize; break;
        default: {
            if (mode < 5 || mode > 14) {
                f.available = false;
                return f;
            }
            const SHORT index = static_cast<SHORT>(mode - 5);
            f.DriveLevel = DriveLevelOf(ComputeFree(static_cast<SHORT>(mode - 2), index));
            f.available = f.DriveLevel != kNoDriveLevel;
            f.kb = DriveAvail[index];
            // The bar shows a drive's free share.
            f.fraction = f.available ? f.DriveLevel / 100.0 : 0.0;
            return f;
        }
    }
    f.available = !std::isnan(f.kb);
    return f;
}

LONG FigureColor(SHORT mode, const Figure& f) {
    return f.available ? ThresholdColor(mode, f.DriveLevel) : kUnavailableColor;
}

double ClampedShare(double f) {
    if (!(f > 0.0)) return 0.0;  // NaN too
    return f < 1.0 ? f : 1.0;
}
