// The application state with its initial values.
#include "state/state.h"

#include <cstring>

#include "resources/vndrl_11.h"

// Holds the program-wide variables that the window code, the settings code and the drawing workers
// have in common, plus small helpers for text fields and message boxes. Values that cross threads
// are wrapped in Shared or SharedText; the rest are plain and have no such protection. ResetState
// gives the variables their starting values, and the static at the end calls it before main. That
// static must stay below the definitions, because AlarmMessage has a run-time constructor that
// would otherwise wipe the text already set.
HAB hab;
HMQ hmq;
HINI hini;
HWND hwndFrame;
HWND hwndClient;
CHAR szAppName[61];
Shared<LONG> cxClient;
Shared<LONG> cyClient;
LONG AreaSizeX;
LONG AreaSizeY;
LONG InitialXPos;
LONG InitialYPos;
SWP PlanetPosition;

BOOL TitleBarHidden;
BOOL UnHideOnExit;
// Handles of the frame controls, the only route back to them while ToggleFrameControls has them
// parented to the object window.
HWND hwndTitle, hwndSys, hwndMin, hwndMenu;
BOOL FontType;
HPOINTER PlanetPointer;
HPOINTER WaitPointer;
SHORT NumOfPointers;
BOOL AboutOn;
BOOL GameRunning;

TID tidVandrelThread;
TID tidStatsThread;
Shared<BOOL> VandrelThreadCompleted;
Shared<BOOL> StatsThreadCompleted;

BOOL VandrelOn;
Shared<LONG> CurPlanet;
const LONG MinPlanetNum = 201;
const LONG MaxPlanetNum = 252;
// Must agree with the inclusive range above: 252 - 201 + 1 = 52.
const LONG NumberofVandrel = 52;
Shared<SHORT> OldPlanet;
Shared<BOOL> RandomPlanet;
SHORT Planetloop;
BOOL RandomBorders;
Shared<BOOL> Direction;
SHORT CurRotState;
SHORT PlanetTimer;
Shared<BOOL> StarsActive;
Shared<SHORT> StarType;

BOOL StatsOn;
Shared<SHORT> StatsType;
Shared<BOOL> StatsRandom;
Shared<BOOL> StatsBoth;
SHORT DisplayMode;
SHORT InfoLoop;
SHORT BothStatsLoop;
SHORT HighDriveLetter;
Shared<BOOL> SwapFileCalcType;
Shared<float> SwapRedLevel;
Shared<float> SwapYellowLevel;
// Room for 28 characters and the NUL; QueryText cuts a longer stored directory to that.
CHAR SWAPFILE[29];
CHAR OrigSwapFilePath[256];
CHAR OrigDriveLetter[10];

ULONGLONG ulFreeMemory[50];
// A size in bytes, not the number of elements.
const ULONG ulFreeMemoryLen = sizeof ulFreeMemory;
Shared<FILESTATUS> fs;
Shared<float> PageSize;
float AmountTotal, AmountRes, AmountFree, AmountAvail, AmountAlloc;
float ulSwapSize;
Shared<float> StartingAmountAvail;
Shared<float> StartingAmountAlloc;
Shared<float> StartingSwapSize;
float AmountResGraphSize, AmountFreeGraphSize, AmountAvailGraphSize, AmountAllocGraphSize, SwapGraphSize;
float DriveAvail[10];

float AmtResGraphArray[50], AmtFreeGraphArray[50], AmtAvailGraphArray[50], AmtAllocGraphArray[50], SwapGraphArray[50],
    DriveCGraphArray[50];
SHORT AmtResColorArray[50], AmtFreeColorArray[50], AmtAvailColorArray[50], AmtAllocColorArray[50], SwapColorArray[50],
    DriveCColorArray[50];

// Stored as one value, so a reader on another thread can't see the hour of one time with the
// minute of another.
Shared<DATETIME> datetime;
AlarmTime Alarm1;
DATETIME Alarm1Saved;
Shared<BOOL> AlarmActivated;
Shared<BOOL> AlarmType;
SharedText<40> AlarmMessage;
DATETIME AlarmRang;
BOOL AmPm;
LONG Offset;
BOOL OffsetType;

BOOL fHelpEnabled;
HWND hwndHelpInstance;
CHAR szWindowTitle[20];
CHAR szLibName[20];

// Cuts src to size - 1 characters and always terminates a field that has room; a null src gives an
// empty text. Bytes after the NUL keep their old contents.
void CopyField(char* field, std::size_t size, const char* src) {
    if (!field || size == 0) return;
    std::size_t n = src ? strnlen(src, size - 1) : 0;
    if (n) std::memcpy(field, src, n);
    field[n] = '\0';
}

// The strict comparison leaves a byte for the NUL: with a 12-character file name, a directory of
// 16 fits (28 < 29) and one of 17 does not. The scan stops at 29 characters, a length that fails
// anyway.
bool SwapDirectoryFits(const char* dir) {
    return dir && strnlen(dir, sizeof SWAPFILE) + (sizeof szSwapFileName - 1) < sizeof SWAPFILE;
}

void DisplayMessage(HAB hab, ULONG ulStringNum) {
    CHAR szTemp[256] = "";
    WinLoadString(hab, 0, ulStringNum, sizeof szTemp, szTemp);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, szTemp, szAppName, 256, MB_OK | MB_INFORMATION | MB_SYSTEMMODAL);
}

void ResetState() {
    hab = 0;
    hmq = 0;
    hini = 0;
    hwndFrame = 0;
    hwndClient = 0;
    szAppName[0] = '\0';
    cxClient = 0;
    cyClient = 0;
    AreaSizeX = 0;
    AreaSizeY = 0;
    InitialXPos = 5;
    InitialYPos = 5;
    PlanetPosition = SWP{};

    TitleBarHidden = 0;
    UnHideOnExit = 1;
    // Forgets detached controls too, so a reset while they are hidden would leave
    // ToggleFrameControls nothing to bring back.
    hwndTitle = hwndSys = hwndMin = hwndMenu = 0;
    FontType = IDM_FONT_VANDREL;
    PlanetPointer = 0;
    WaitPointer = 0;
    NumOfPointers = 6;
    AboutOn = 1;
    GameRunning = 0;

    tidVandrelThread = 0;
    tidStatsThread = 0;
    // Both flags start as completed, since no worker is running yet that could set them.
    VandrelThreadCompleted.Release(1);
    StatsThreadCompleted.Release(1);

    VandrelOn = 1;
    CurPlanet = 207;
    OldPlanet = 0;
    RandomPlanet = 1;
    Planetloop = 0;
    RandomBorders = 1;
    Direction = 1;
    CurRotState = 1;
    PlanetTimer = kMediumPlanetTimer;
    StarsActive = 0;
    StarType = IDM_STARS_TYPE1;

    StatsOn = 1;
    StatsType = IDM_NUMERICAL;
    StatsRandom = 0;
    StatsBoth = 0;
    DisplayMode = 0;
    InfoLoop = 3;
    BothStatsLoop = 60;
    HighDriveLetter = 3;
    SwapFileCalcType = 1;
    SwapRedLevel = 0.5f;
    SwapYellowLevel = 0.33f;
    CopyField(SWAPFILE, sizeof SWAPFILE, "C");
    OrigSwapFilePath[0] = '\0';
    OrigDriveLetter[0] = '\0';

    std::memset(ulFreeMemory, 0, sizeof ulFreeMemory);
    fs = FILESTATUS{};
    PageSize = 1.0f;
    AmountTotal = AmountRes = AmountFree = AmountAvail = AmountAlloc = 0.0f;
    ulSwapSize = 0.0f;
    StartingAmountAvail = 1.0f;
    StartingAmountAlloc = 1.0f;
    StartingSwapSize = 1.0f;
    AmountResGraphSize = AmountFreeGraphSize = AmountAvailGraphSize = AmountAllocGraphSize = SwapGraphSize = 0.0f;
    std::memset(DriveAvail, 0, sizeof DriveAvail);

    // Inside the loop each array is only a pointer, so its size is spelled out; the 50 here and in
    // the next loop must follow the declarations.
    for (float* a : {AmtResGraphArray, AmtFreeGraphArray, AmtAvailGraphArray, AmtAllocGraphArray, SwapGraphArray,
                     DriveCGraphArray})
        std::memset(a, 0, sizeof(float) * 50);
    for (SHORT* a : {AmtResColorArray, AmtFreeColorArray, AmtAvailColorArray, AmtAllocColorArray, SwapColorArray,
                     DriveCColorArray})
        std::memset(a, 0, sizeof(SHORT) * 50);

    datetime = DATETIME{};
    Alarm1.hours = 0;
    Alarm1.minutes = 0;
    Alarm1Saved = DATETIME{};
    AlarmActivated = 0;
    AlarmType = 1;
    // Lasts until GetINIInfo runs, which has a different default text for a missing key.
    AlarmMessage.Set("Your Alarm has gone off!!!");
    AlarmRang = DATETIME{};
    AmPm = 1;
    Offset = 0;
    OffsetType = 1;

    fHelpEnabled = 0;
    hwndHelpInstance = 0;
    szWindowTitle[0] = '\0';
    szLibName[0] = '\0';
}

// The program starts with the initial values.
static const bool g_initialised = (ResetState(), true);
