// Moving the settings between "VNDRL_11.INI" and the application state.
//
// Every key lives under the application "Vandrel" in one of three forms: a
// number written as a string, a number written as 100 bytes of data (the
// text, its NUL and the rest of the formatting buffer), or a text.
#include "state/profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/vndrl_11.h"
#include "state/state.h"

namespace {

const char kApp[] = "Vandrel";

// atoi as the profile's number-as-string keys were always read: leading
// blanks and a sign, the digits up to the first other character, 0 when
// there are none.  A number too large for a long is clamped instead of
// overflowing, as the profile layer does for its own numbers.
LONG NumberFromText(const char* text) {
    long long n = std::strtoll(text, nullptr, 10);
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return LONG(n);
}

LONG QueryNumberAsString(const char* key, const char* defaultText) {
    CHAR TempBuffer[50] = {};
    PrfQueryProfileString(hini, kApp, key, defaultText, TempBuffer, sizeof TempBuffer);
    return NumberFromText(TempBuffer);
}

LONG QueryNumberAsData(const char* key, LONG defaultValue) { return PrfQueryProfileInt(hini, kApp, key, defaultValue); }

void QueryText(const char* key, const char* defaultText, char* field, std::size_t size) {
    CHAR TempBuffer[50] = {};
    PrfQueryProfileString(hini, kApp, key, defaultText, TempBuffer, sizeof TempBuffer);
    CopyField(field, size, TempBuffer);
}

void WriteNumberAsString(const char* key, LONG value) {
    CHAR TempBuffer[100] = {};
    std::snprintf(TempBuffer, sizeof TempBuffer, "%d", int(value));
    PrfWriteProfileString(hini, kApp, key, TempBuffer);
}

// Always the whole 100-byte buffer: the text, its NUL, then zeros.
void WriteNumberAsData(const char* key, LONG value) {
    CHAR TempBuffer[100] = {};
    std::snprintf(TempBuffer, sizeof TempBuffer, "%d", int(value));
    PrfWriteProfileData(hini, kApp, key, TempBuffer, sizeof TempBuffer);
}

// A stored place that would leave the title bar off every screen (a value
// typed by hand, or a screen that has since become smaller) puts the frame
// wholly on the screen instead, so the program never seems not to have
// started; what is stored changes only with the next "Save ~Now".  Kept as
// stored when the title bar's height and a good grip of its width show.
void PlaceOnScreen(LONG& x, LONG& y) {
    const long long cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const long long cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    if (cx <= 0 || cy <= 0) return;  // no screen to measure against
    const long long width = FrameWidth(StatsBoth);
    const long long height = TitleBarHidden ? kFrameHeightHidden : kFrameHeight;
    constexpr long long kTitleBar = 24, kGrip = 60;
    const long long top = (long long)y + height;
    const bool titleShows = top - kTitleBar >= 0 && top <= cy;
    const bool gripShows = std::min<long long>(x + width, cx) - std::max<long long>(x, 0) >= std::min(kGrip, width);
    if (titleShows && gripShows) return;
    x = LONG(std::clamp<long long>(x, 0, std::max<long long>(cx - width, 0)));
    y = LONG(std::clamp<long long>(y, 0, std::max<long long>(cy - height, 0)));
}

void WriteText(const char* key, const char* text) {
    CHAR TempBuffer[100] = {};
    std::snprintf(TempBuffer, sizeof TempBuffer, "%s", text);
    PrfWriteProfileString(hini, kApp, key, TempBuffer);
}

}  // namespace

void GetINIInfo() {
    InitialXPos = QueryNumberAsString("XPosition", "5");
    InitialYPos = QueryNumberAsString("YPosition", "5");
    AreaSizeX = QueryNumberAsString("XSize", "200");
    AreaSizeY = QueryNumberAsString("YSize", "200");
    VandrelOn = QueryNumberAsString("VandrelOn", "1");
    CurPlanet = QueryNumberAsString("CurPlanet", "207");
    RandomPlanet = QueryNumberAsString("RandomPlanet", "1");
    RandomBorders = QueryNumberAsString("RandomBorders", "1");
    TitleBarHidden = QueryNumberAsString("TitleBarHidden", "0");
    StatsOn = QueryNumberAsString("StatsOn", "1");
    StatsRandom = QueryNumberAsString("StatsRandom", "0");
    StatsBoth = QueryNumberAsData("StatsBoth", 0);
    UnHideOnExit = QueryNumberAsData("UnHideOnExit", 1);
    // "~Unhide on Exit" means the controls come back at every start, whatever
    // the profile says about the last run.
    if (UnHideOnExit) TitleBarHidden = 0;
    // The alarm fields are bytes: only the low 8 bits of the stored number count.
    Alarm1.hours = UCHAR(QueryNumberAsData("AlarmHours", 12));
    Alarm1.minutes = UCHAR(QueryNumberAsData("AlarmMinutes", 0));
    Alarm1Saved.hours = UCHAR(QueryNumberAsData("AlarmSavedHours", 12));
    Alarm1Saved.minutes = UCHAR(QueryNumberAsData("AlarmSavedMinutes", 0));
    AlarmActivated = QueryNumberAsData("AlarmActive", 0);
    Offset = QueryNumberAsData("Offset", 0);
    {
        CHAR TempBuffer[50] = {};
        PrfQueryProfileString(hini, kApp, "AlarmMessage", "Alarm is ringing!", TempBuffer, sizeof TempBuffer);
        AlarmMessage.Set(TempBuffer);  // a hand-edited longer message is cut to the field
    }
    AmPm = QueryNumberAsData("AmPm", 1);
    OffsetType = QueryNumberAsData("OffsetType", 1);
    AlarmType = QueryNumberAsData("AlarmType", 1);
    // A hand-edited period below 50 ms would run the planet flat out (or,
    // at 0 or less, not at all): it turns at 50 ms instead.
    PlanetTimer = SHORT(QueryNumberAsData("PlanetTimer", kMediumPlanetTimer));
    if (PlanetTimer < kShortestPlanetTimer) PlanetTimer = kShortestPlanetTimer;
    Direction = QueryNumberAsData("Direction", 1);
    FontType = QueryNumberAsData("FontType", IDM_FONT_VANDREL);
    StarType = SHORT(QueryNumberAsData("StarType", IDM_STARS_TYPE1));
    StarsActive = QueryNumberAsData("StarsActive", 0);
    StatsType = SHORT(QueryNumberAsData("StatsType", IDM_NUMERICAL));
    SwapFileCalcType = QueryNumberAsData("SwapFileCalcType", 1);
    AboutOn = QueryNumberAsData("AboutActive", 1);
    // Cut to the field; start-up refuses a directory that leaves no room for
    // "\SWAPPER.DAT" and asks for another.
    QueryText("Swapfile", "C:\\os2\\system", SWAPFILE, sizeof SWAPFILE);
    PlaceOnScreen(InitialXPos, InitialYPos);
}

// Every key in one update, so the file never holds half of one save and half
// of another (a kill, or a second copy saving at the same moment).  A save
// that fails is told by the profile layer, through ProfileNotice.
void SaveINIInfo() {
    PrfBeginUpdate(hini);
    WinQueryWindowPos(hwndFrame, &PlanetPosition);
    WriteNumberAsString("XPosition", PlanetPosition.x);
    WriteNumberAsString("YPosition", PlanetPosition.y);
    WriteNumberAsString("XSize", PlanetPosition.cx);
    WriteNumberAsString("YSize", PlanetPosition.cy);
    WriteNumberAsString("VandrelOn", VandrelOn);
    WriteNumberAsString("CurPlanet", CurPlanet);
    WriteNumberAsString("RandomPlanet", RandomPlanet);
    WriteNumberAsString("RandomBorders", RandomBorders);
    // With "~Unhide on Exit" the next start shows the controls, so the
    // profile records them as shown; the window itself keeps its state.
    WriteNumberAsString("TitleBarHidden", UnHideOnExit ? 0 : TitleBarHidden);
    WriteNumberAsString("StatsOn", StatsOn);
    WriteNumberAsString("StatsRandom", StatsRandom);
    WriteNumberAsData("StatsBoth", StatsBoth);
    WriteNumberAsData("StatsType", StatsType);
    WriteNumberAsData("SwapFileCalcType", SwapFileCalcType);
    WriteNumberAsData("UnHideOnExit", UnHideOnExit);
    WriteNumberAsData("AlarmHours", UCHAR(Alarm1.hours));
    WriteNumberAsData("AlarmMinutes", UCHAR(Alarm1.minutes));
    WriteNumberAsData("AlarmSavedHours", Alarm1Saved.hours);
    WriteNumberAsData("AlarmSavedMinutes", Alarm1Saved.minutes);
    WriteNumberAsData("AlarmActive", AlarmActivated);
    WriteNumberAsData("Offset", Offset);
    WriteNumberAsData("AmPm", AmPm);
    WriteNumberAsData("OffsetType", OffsetType);
    WriteNumberAsData("AlarmType", AlarmType);
    WriteNumberAsData("PlanetTimer", PlanetTimer);
    WriteText("AlarmMessage", AlarmMessage.Get().text);
    WriteNumberAsData("Direction", Direction);
    WriteNumberAsData("FontType", FontType);
    WriteNumberAsData("StarType", StarType);
    WriteNumberAsData("StarsActive", StarsActive);
    WriteNumberAsData("AboutActive", AboutOn);
    PrfEndUpdate(hini);
}

void SaveSwapInINI() { WriteText("Swapfile", SWAPFILE); }

// What the profile layer has to say (lines it could not read, a file kept
// aside, a save that could not be made), in a box with the program's title
// even before InitTitle has run.
void ProfileNotice(const char* message) {
    CHAR title[MAXNAMEL + 1] = "";
    if (szAppName[0]) CopyField(title, sizeof title, szAppName);
    else WinLoadString(hab, 0, IDS_APP_NAME, sizeof title, title);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, message, title, 256, MB_OK | MB_WARNING | MB_MOVEABLE);
}
