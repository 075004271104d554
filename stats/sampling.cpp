// What the statistics measure: memory, the swap file and the drives, in Kb,
// and the fractions behind the colours, bars and histories.
#include "stats/stats.h"

#include <cmath>

#include "state/state.h"

namespace {

// Positions in ulFreeMemory: system value QSV_x lands at QSV_x - QSV_PAGE_SIZE.
constexpr int kPageSize = QSV_PAGE_SIZE - QSV_PAGE_SIZE;
constexpr int kTotPhys = QSV_TOTPHYSMEM - QSV_PAGE_SIZE;
constexpr int kTotRes = QSV_TOTRESMEM - QSV_PAGE_SIZE;
constexpr int kTotAvail = QSV_TOTAVAILMEM - QSV_PAGE_SIZE;
constexpr int kMaxShMem = QSV_MAXSHMEM - QSV_PAGE_SIZE;

// A system value, NaN when the system could not read it: the figure made of
// it is then unavailable (shown grey, no number, a gap in its history).
double Value(int position) {
    const ULONGLONG v = ulFreeMemory[position];
    return v == QSV_UNAVAILABLE ? std::nan("") : static_cast<double>(v);
}

// The share behind a figure's bar, colour and history; none for a figure
// that could not be read.
double ShareOf(double kb, double share) { return std::isnan(kb) ? std::nan("") : share; }

void QuerySystemValues() { DosQuerySysInfo(QSV_PAGE_SIZE, QSV_MAXSHMEM, ulFreeMemory, ulFreeMemoryLen); }

// Bytes into Kb by a divisor.  A divisor that is not positive (no page size
// was ever read) gives nothing rather than an infinite figure.
double Kb(double bytes, double divisor) { return divisor > 0.0 ? bytes / divisor : 0.0; }

// A share that may not exceed 1.0: whatever is not below it, a division by
// zero included, is 1.0.  Written as a comparison that fails for an
// undefined value, so no NaN gets through either, unless a figure it is
// made of could not be read.
double Capped(double numerator, double denominator) {
    if (std::isnan(numerator) || std::isnan(denominator)) return std::nan("");  // a figure that could not be read
    if (denominator == 0.0) return 1.0;
    const double f = numerator / denominator;
    return f < 1.0 ? f : 1.0;
}

// The swap file's status into fs; a failed query keeps what fs held, and
// says so: the size is then unavailable rather than an old figure.
bool QuerySwapFile() {
    FILESTATUS copy = fs;
    if (DosQueryPathInfo(SWAPFILE, FIL_STANDARD, &copy, sizeof copy) != NO_ERROR) return false;
    fs = copy;
    return true;
}

double SwapFileKb() { return static_cast<double>(fs.Get().cbFile) / 1024.0; }

// The starting-size method: how much the swap file grew since the window was
// shown, as a share of its current size.  A file that has gone to nothing is
// taken at 1 Kb, and 0 Kb at both ends is "unchanged".
double StartingSizeFraction(double start, double current) {
    if (current == 0.0) {
        if (start == 0.0) return 0.01;
        current = 1.0;
    }
    const double f = 1.0 - start / current;
    return f == 0.0 ? 0.01 : f;
}

}  // namespace

void CreationBaseline() {
    QuerySystemValues();
    PageSize = static_cast<float>(Value(kPageSize) / 4.096);
    StartingAmountAvail = static_cast<float>(Kb(Value(kTotAvail), PageSize));
    StartingAmountAlloc = static_cast<float>(Value(kMaxShMem) / 1024.0);
}

void ShowBaseline() {
    QuerySwapFile();
    StartingSwapSize = static_cast<float>(SwapFileKb());
}

void MemoryAndSwapSample() {
    ulSwapSize = static_cast<float>(QuerySwapFile() ? SwapFileKb() : std::nan(""));

    QuerySystemValues();
    PageSize = static_cast<float>(Value(kPageSize) / 4.096);
    const double pageSize = PageSize;

    AmountTotal = static_cast<float>(Kb(Value(kTotPhys), pageSize));
    AmountRes = static_cast<float>(Kb(Value(kTotRes), pageSize));
    AmountFree = static_cast<float>((static_cast<double>(AmountTotal) - AmountRes) * 0.66);
    AmountAvail = static_cast<float>(Kb(Value(kTotAvail), pageSize));
    AmountAlloc = static_cast<float>(Value(kMaxShMem) / 1024.0);

    AmountResGraphSize = static_cast<float>(ShareOf(AmountRes, Capped(AmountRes, AmountTotal)));
    AmountFreeGraphSize = static_cast<float>(ShareOf(AmountFree, Capped(AmountFree, AmountTotal)));
    AmountAvailGraphSize = static_cast<float>(ShareOf(AmountAvail, Capped(AmountAvail, StartingAmountAvail)));
    AmountAllocGraphSize = static_cast<float>(ShareOf(AmountAlloc, Capped(AmountAlloc, StartingAmountAlloc)));

    if (SwapFileCalcType) SwapGraphSize = static_cast<float>(ShareOf(ulSwapSize, Capped(ulSwapSize, AmountTotal)));
    else SwapGraphSize = static_cast<float>(ShareOf(ulSwapSize, StartingSizeFraction(StartingSwapSize, ulSwapSize)));
}

float ComputeFree(SHORT DriveNum, SHORT Index) {
    if (Index < 0 || Index >= static_cast<SHORT>(sizeof DriveAvail / sizeof DriveAvail[0])) return kNoDriveFigure;
    FSALLOCATE fsa{};
    const APIRET rc = DosQueryFSInfo(static_cast<ULONG>(DriveNum), FSIL_ALLOC, &fsa, sizeof fsa);
    // No drive, no medium, no answer, or a filesystem without units: there is
    // no figure to show, and the last one would be stale.
    if (rc != NO_ERROR || fsa.cUnit == 0) {
        DriveAvail[Index] = 0.0f;
        return kNoDriveFigure;
    }
    const double freeBytes =
        static_cast<double>(fsa.cbSector) * static_cast<double>(fsa.cSectorUnit) * static_cast<double>(fsa.cUnitAvail);
    DriveAvail[Index] = static_cast<float>(freeBytes / 1000.0);
    return static_cast<float>(static_cast<double>(fsa.cUnitAvail) / static_cast<double>(fsa.cUnit) * 100.0);
}

SHORT DriveLevelOf(float percentFree) {
    if (!(percentFree >= 0.0f)) return kNoDriveLevel;
    // More free units than units is a garbled answer; keep it a percentage.
    if (percentFree > 100.0f) return 100;
    return static_cast<SHORT>(percentFree);
}
