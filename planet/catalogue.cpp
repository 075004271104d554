// The planet catalogue and every way the current planet changes: next,
// previous, the random change of the statistics runs, and the star rule.
#include <cstdint>
#include <cstdlib>

#include "planet/planet.h"
#include "resources/vndrl_11.h"
#include "state/state.h"

namespace {

// The chooser's radio button texts, code page 437, entry 201 first.
// clang-format off
const char* const kPlanetNames[] = {
    "Lithium",      "Xanthra",        "Placq",          "Indigo",       "Osiris",
    "Anascera",     "DogBoy",         "Pain",           "ZitLand",      "BooRadley",
    "Chronys",      "Paladin",        "Stars",          "Huuln",        "Quark",
    "Impedius",     "Plii",           "PoolWorld",      "Life",         "Mondo",
    "Jylarg",       "Lornance",       "Excaliber",      "Noberg",       "Litt-7",
    "Illusion",     "B-Jif",          "Time Distort",   "Hypnotizion",  "Universe",
    "Color Shift \xE0", "Osiris \xE1", "Color Shift \xE1", "Agion",     "Color Shift \xE2",
    "Sea of Death", "Riegion",        "Hynotizion \xE1", "Blolp",       "Piez",
    "Time Warp",    "Scanner",        "Craw",           "Plextry 135",  "Rau Beta Tai",
    "Perosona",     "Greeneria",      "Moddul",         "Vinora",       "Sixso",
    "Statica",      "Knightmare",
};
// clang-format on
static_assert(sizeof kPlanetNames / sizeof kPlanetNames[0] == 52, "one name per entry");

}  // namespace

const char* PlanetName(LONG number) {
    if (number < MinPlanetNum || number > MaxPlanetNum) return nullptr;
    return kPlanetNames[number - MinPlanetNum];
}

// The wrap tests are equality tests on purpose: a number read from the
// profile outside the catalogue steps by one until it meets an end.  At the
// ends of a long's range it wraps as it would at the catalogue's.
void NextPlanet() {
    LONG planet = CurPlanet;
    CurPlanet = planet == MaxPlanetNum || planet == INT32_MAX ? MinPlanetNum : planet + 1;
}

void PreviousPlanet() {
    LONG planet = CurPlanet;
    CurPlanet = planet == MinPlanetNum || planet == INT32_MIN ? MaxPlanetNum : planet - 1;
}

// Called at the end of every statistics run.  The new number is worked out
// in a local and stored once, so the animation never sees a candidate, and
// OldPlanet is left to the chooser and the alarm box that rely on it: a
// change during an open chooser must not become what its "Cancel" restores.
void RandomPlanetChange() {
    if (!RandomPlanet) return;
    if (Planetloop > 60) {
        const LONG current = CurPlanet;
        LONG next;
        do {
            next = MinPlanetNum + (std::rand() % NumberofVandrel);
        } while (next == current);
        CurPlanet = next;
        Planetloop = 0;
    }
    ++Planetloop;
}

BOOL PlanetAcceptsStars(LONG number) {
    switch (number) {
        case 213:
        case 218:
        case 222:
        case 223:
        case 227:
        case 228:
        case 229: return FALSE;
        default: return TRUE;
    }
}

void ShowNoStarsMessage() {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                  "I regret to inform you of the following:\n\nThe current planet running does not support Stars.",
                  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD Vandrel v1.1 Info \xCD\xCD\xCD\xCD\xCD\xCD\xCD", 0,
                  MB_OK | MB_WARNING | MB_SYSTEMMODAL);
}
