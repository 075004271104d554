// The six 50-entry histories behind the history graph and the mountains:
// samples and the colours they were shown in, entry 0 the oldest.
#include <cmath>

#include "state/state.h"
#include "stats/stats.h"

namespace {

constexpr int kQuantities = 6;
constexpr int kEntries = 50;

float* const kSamples[kQuantities] = {AmtResGraphArray,   AmtFreeGraphArray, AmtAvailGraphArray,
                                      AmtAllocGraphArray, SwapGraphArray,    DriveCGraphArray};
SHORT* const kColors[kQuantities] = {AmtResColorArray,   AmtFreeColorArray, AmtAvailColorArray,
                                     AmtAllocColorArray, SwapColorArray,    DriveCColorArray};

// Available and allocatable start just above nothing so that their graphs
// show a pixel from the start.
const float kInitialSamples[kQuantities] = {0.0f, 0.0f, 0.01f, 0.01f, 0.0f, 0.0f};

// The used share of drive C; a drive that did not answer leaves a gap
// (NaN, which the drawing skips) instead of a sample it never took.
float DriveCUsed() {
    const float percentFree = ComputeFree(3, 0);
    if (percentFree < 0.0f) return std::nanf("");
    return static_cast<float>(1.0 - static_cast<double>(percentFree) / 100.0);
}

}  // namespace

float* HistorySamples(int quantity) { return quantity >= 0 && quantity < kQuantities ? kSamples[quantity] : nullptr; }

SHORT* HistoryColors(int quantity) { return quantity >= 0 && quantity < kQuantities ? kColors[quantity] : nullptr; }

void InitHistories() {
    for (int k = 0; k < kQuantities; ++k) {
        for (int i = 0; i < kEntries; ++i) {
            kSamples[k][i] = kInitialSamples[k];
            kColors[k][i] = CLR_DARKGREEN;
        }
    }
}

void HistoryStep() {
    for (int k = 0; k < kQuantities; ++k) {
        for (int i = 0; i < kEntries - 1; ++i) {
            kSamples[k][i] = kSamples[k][i + 1];
            kColors[k][i] = kColors[k][i + 1];
        }
    }
    // Colour entries 49 stay: the next graph of the quantity captures anew.
    AmtResGraphArray[kEntries - 1] = AmountResGraphSize;
    AmtFreeGraphArray[kEntries - 1] = AmountFreeGraphSize;
    AmtAvailGraphArray[kEntries - 1] = AmountAvailGraphSize;
    AmtAllocGraphArray[kEntries - 1] = AmountAllocGraphSize;
    SwapGraphArray[kEntries - 1] = SwapGraphSize;
    DriveCGraphArray[kEntries - 1] = DriveCUsed();
}
