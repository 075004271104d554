// The numeric statistics line: one figure in Kb with thousands separators,
// its label, and the traffic-light colour of its state.
#include <cstdio>
#include <cstring>

#include "state/state.h"
#include "stats/stats.h"

namespace {

struct Line {
    const char* label;
    std::size_t labelLength;
};

// The blanks are part of the labels: they wipe what a longer line left.
constexpr Line kLines[15] = {
    {" Kb resident   ", 15},   {" Kb free       ", 15},   {" Kb avail.         ", 19}, {" Kb to alloc.    ", 17},
    {" Kb swap file  ", 15},   {" Kb Avail on C  ", 16},  {" Kb Avail on D  ", 16},    {" Kb Avail on E   ", 17},
    {" Kb Avail on F  ", 16},  {" Kb Avail on G   ", 17}, {" Kb Avail on H   ", 17},   {" Kb Avail on I   ", 17},
    {" Kb Avail on J   ", 17}, {" Kb Avail on K   ", 17}, {" Kb Avail on L   ", 17},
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

constexpr LONG kLineX = 74;
// A drive label up to and with its letter: " Kb Avail on C".
constexpr std::size_t kDriveLetterEnd = 14;

// Pixels the first n characters take in the presentation space's font.
LONG TextWidth(HPS hps, PCCH text, std::size_t n) {
    POINTL box[TXTBOX_COUNT];
    if (!GpiQueryTextBox(hps, static_cast<LONG>(n), text, TXTBOX_COUNT, box)) return 0;
    return box[TXTBOX_CONCAT].x;
}

// Where a line must end: a pixel short of the history graph's outline, or
// the client's right edge (in the frame's coordinates, as the line is drawn).
LONG LineRightEdge(BOOL graphFollows) {
    if (graphFollows) return kHistoryGraphLeft - 1;
    SWP swp{};
    if (WinQueryWindowPos(hwndClient, &swp)) return swp.x + swp.cx;
    return 1 + cxClient;
}

}  // namespace

void NumFormatting2(PCHAR pchResult, float ulTempValue) {
    // The whole float, as it holds the value: today's disks and memories
    // pass ten digits.  Below 0 and NaN are 0; beyond 64 bits saturates.
    ULONGLONG value = 0;
    if (ulTempValue >= 18446744073709551616.0f) value = ~0ULL;
    else if (ulTempValue >= 1.0f) value = static_cast<ULONGLONG>(ulTempValue);
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    PCHAR p = pchResult;
    for (int i = count - 1; i >= 0; --i) {
        *p++ = digits[i];
        if (i > 0 && i % 3 == 0) *p++ = ',';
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

void DrawNumericLine(HPS hps, SHORT mode, PCHAR szBuffer, BOOL graphFollows) {
    if (mode < 0 || mode >= kLineCount) return;
    const Line& line = kLines[mode];
    const Figure figure = FigureOf(mode);
    GpiSetColor(hps, FigureColor(mode, figure));

    if (figure.available) NumFormatting2(szBuffer, static_cast<float>(figure.kb));
    else std::strcpy(szBuffer, "-");  // no figure to show
    const std::size_t numberLength = std::strlen(szBuffer);
    std::strcat(szBuffer, line.label);

    const LONG room = LineRightEdge(graphFollows) - kLineX;
    auto fits = [&](std::size_t n) { return TextWidth(hps, szBuffer, n) <= room; };
    const bool drive = mode >= 5;
    const char letter = static_cast<char>('C' + (mode - 5));

    // The label loses its end first; a drive line stops at its letter.
    std::size_t n = std::strlen(szBuffer);
    const std::size_t keep = numberLength + (drive ? kDriveLetterEnd : 0);
    while (n > keep && !fits(n)) --n;
    if (!fits(n) && drive) {
        // Then the words before the letter go, a drive's letter stays.
        for (const char* shorter : {" Kb on ", " Kb ", " "}) {
            std::snprintf(szBuffer + numberLength, 128 - numberLength, "%s%c", shorter, letter);
            n = std::strlen(szBuffer);
            if (fits(n)) break;
        }
    }
    if (!fits(n)) {
        // Only the number is left to cut, from its end; the letter stays.
        char suffix[3] = {' ', letter, '\0'};
        std::size_t digits = numberLength;
        do {
            --digits;
            std::memcpy(szBuffer + digits, drive ? suffix : "", drive ? 3 : 1);
            n = std::strlen(szBuffer);
        } while (digits > 0 && !fits(n));
    }

    POINTL ptl = {kLineX, 5};
    GpiCharStringAt(hps, &ptl, static_cast<LONG>(n), szBuffer);
}
