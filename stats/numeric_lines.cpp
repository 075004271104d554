// The numeric statistics line: one figure in Kb with thousands separators,
// its label, and the traffic-light colour of its state.
#include <cstring>

#include "state/state.h"
#include "stats/stats.h"

namespace {

struct Line {
    const char* label;
    std::size_t labelLength;
    LONG fieldWidth;  // the most characters drawn
};

// The blanks are part of the labels: they wipe what a longer line left,
// and the field cuts what does not fit.
constexpr Line kLines[15] = {
    {" Kb resident   ", 15, 20},     {" Kb free       ", 15, 20},   {" Kb avail.         ", 19, 20},
    {" Kb to alloc.    ", 17, 20},   {" Kb swap file  ", 15, 20},   {" Kb Avail on C  ", 16, 21},
    {" Kb Avail on D  ", 16, 21},    {" Kb Avail on E   ", 17, 21}, {" Kb Avail on F  ", 16, 21},
    {" Kb Avail on G   ", 17, 21},   {" Kb Avail on H   ", 17, 21}, {" Kb Avail on I   ", 17, 21},
    {" Kb Avail on J   ", 17, 21},   {" Kb Avail on K   ", 17, 21}, {" Kb Avail on L   ", 17, 21},
};

constexpr bool LabelLengthsHold() {
    for (const Line& l : kLines) {
        std::size_t n = 0;
        while (l.label[n]) ++n;
        if (n != l.labelLength) return false;
    }
    return true;
}
static_assert(LabelLengthsHold(), "a label lost or gained a blank");

constexpr SHORT kLineCount = sizeof kLines / sizeof kLines[0];

// Falling figures (free, available, allocatable): red below a quarter,
// yellow below a half.
LONG ColorOfFalling(float fraction) {
    if (static_cast<double>(fraction) < 0.25) return CLR_RED;
    if (static_cast<double>(fraction) < 0.5) return CLR_YELLOW;
    return CLR_DARKGREEN;
}

}  // namespace

void NumFormatting2(PCHAR pchResult, float ulTempValue) {
    // The routine knows values from 0 to 9,999,999,999; beyond, each digit
    // saturates at 9 instead of running past '9'.
    if (!(ulTempValue >= 0.0f)) ulTempValue = 0.0f;
    bool fDisplay = false;
    ULONGLONG ulDivisor = 1000000000;
    PCHAR p = pchResult;
    for (SHORT sDigit = 0; sDigit < 10; ++sDigit) {
        const double q = static_cast<double>(ulTempValue) / static_cast<double>(ulDivisor);
        const ULONG ulQuotient = q >= 9.0 ? 9u : static_cast<ULONG>(q);
        if (fDisplay || ulQuotient > 0 || sDigit == 9) {
            fDisplay = true;
            *p++ = static_cast<char>('0' + ulQuotient);
            if (sDigit == 0 || sDigit == 3 || sDigit == 6) *p++ = ',';
        }
        ulTempValue = static_cast<float>(static_cast<double>(ulTempValue) -
                                         static_cast<double>(ulDivisor) * static_cast<double>(ulQuotient));
        ulDivisor /= 10;
    }
    *p = '\0';
}

LONG ThresholdColor(SHORT mode, SHORT DriveLevel) {
    switch (mode) {
        case 0: {
            const double f = AmountResGraphSize;
            if (f > 0.5) return CLR_RED;
            if (f > 0.3) return CLR_YELLOW;
            return CLR_DARKGREEN;
        }
        case 1: return ColorOfFalling(AmountFreeGraphSize);
        case 2: return ColorOfFalling(AmountAvailGraphSize);
        case 3: return ColorOfFalling(AmountAllocGraphSize);
        case 4: {
            // Float against float: the levels are floats like the fraction.
            const float f = SwapGraphSize;
            if (f > static_cast<float>(SwapRedLevel)) return CLR_RED;
            if (f > static_cast<float>(SwapYellowLevel)) return CLR_YELLOW;
            return CLR_DARKGREEN;
        }
        default:
            // A drive without a figure raises no alarm.
            if (DriveLevel == kNoDriveLevel) return CLR_DARKGREEN;
            if (DriveLevel <= 10) return CLR_RED;
            if (DriveLevel <= 25) return CLR_YELLOW;
            return CLR_DARKGREEN;
    }
}

void DrawNumericLine(HPS hps, SHORT mode, PCHAR szBuffer) {
    if (mode < 0 || mode >= kLineCount) return;
    const Line& line = kLines[mode];

    SHORT DriveLevel = 0;
    float value = 0.0f;
    bool haveValue = true;
    switch (mode) {
        case 0: value = AmountRes; break;
        case 1: value = AmountFree; break;
        case 2: value = AmountAvail; break;
        case 3: value = AmountAlloc; break;
        case 4: value = ulSwapSize; break;
        default: {
            const SHORT index = static_cast<SHORT>(mode - 5);
            DriveLevel = DriveLevelOf(ComputeFree(static_cast<SHORT>(mode - 2), index));
            haveValue = DriveLevel != kNoDriveLevel;
            value = DriveAvail[index];
            break;
        }
    }

    GpiSetColor(hps, ThresholdColor(mode, DriveLevel));
    if (haveValue)
        NumFormatting2(szBuffer, value);
    else
        std::strcpy(szBuffer, "-");  // a drive that did not answer shows no figure
    std::strcat(szBuffer, line.label);

    POINTL ptl = {74, 5};
    const LONG length = static_cast<LONG>(std::strlen(szBuffer));
    GpiCharStringAt(hps, &ptl, length < line.fieldWidth ? length : line.fieldWidth, szBuffer);
}
