// The application state: every variable the program shares between its
// routines, declared once, with its initial value and meaning in state.cpp.
//
// Three threads use these without locks: the main thread, the planet worker
// and the statistics worker.  Whatever two threads touch is Shared<> (a whole
// word read or written at once); the rest belongs to one thread.
#pragma once

#include "platform/cp.h"
#include "platform/pm.h"
#include "state/shared.h"

// ---------------------------------------------------------------- connection and main window
extern HAB hab;                // anchor block of the main thread
extern HMQ hmq;                // message queue of the main thread
extern HINI hini;              // the open profile; 0 when it could not be opened
extern HWND hwndFrame;         // the frame window
extern HWND hwndClient;        // the client window, class "FF_Window"
extern CHAR szAppName[61];     // window title, string IDS_APP_NAME; title of the program's message boxes
extern Shared<LONG> cxClient;  // client width from the last WM_SIZE
extern Shared<LONG> cyClient;  // client height from the last WM_SIZE
extern LONG AreaSizeX;         // frame width: FrameWidth(StatsBoth) ("XSize")
extern LONG AreaSizeY;         // frame height with the controls shown: kFrameHeight ("YSize")
extern LONG InitialXPos;       // lower-left corner of the frame at start-up ("XPosition")
extern LONG InitialYPos;       // ("YPosition")
extern SWP PlanetPosition;     // the frame's place and size when the settings are saved
// The frame's sizes: narrow, or wider with "~Both" to make room for the
// history graph; high with the frame controls shown, low with them hidden.
inline constexpr LONG kFrameWidth = 260;
inline constexpr LONG kFrameWidthBoth = 309;
inline constexpr LONG kFrameHeight = 111;
inline constexpr LONG kFrameHeightHidden = 66;
inline constexpr LONG FrameWidth(BOOL both) { return both ? kFrameWidthBoth : kFrameWidth; }

// ---------------------------------------------------------------- frame controls, fonts, pointers
extern BOOL TitleBarHidden;  // 1 while the frame controls are detached ("TitleBarHidden")
extern BOOL UnHideOnExit;    // "~Unhide on Exit": store the controls as shown ("UnHideOnExit")
extern HWND hwndTitle;       // the frame controls, kept while they are detached
extern HWND hwndSys;
extern HWND hwndMin;
extern HWND hwndMenu;
extern BOOL FontType;           // font set: IDM_FONT_DEFAULT or IDM_FONT_VANDREL ("FontType")
extern HPOINTER PlanetPointer;  // pointer over the client, one of the six from IDP_FIRST_POINTER
extern HPOINTER WaitPointer;    // the system wait pointer, shown during start-up
extern SHORT NumOfPointers;     // number of pointer resources to pick from
extern BOOL AboutOn;            // "~Startup Dialog": about box on the first planet tick ("AboutActive")
extern BOOL GameRunning;        // 1 from the first tick of ID_PLANET_TIMER on

// ---------------------------------------------------------------- worker threads
extern TID tidVandrelThread;                 // id of the planet worker last started
extern TID tidStatsThread;                   // id of the statistics worker last started
extern Shared<BOOL> VandrelThreadCompleted;  // 1 when no planet worker runs
extern Shared<BOOL> StatsThreadCompleted;    // 1 when no statistics worker runs

// ---------------------------------------------------------------- planet display
extern BOOL VandrelOn;              // planet animation on ("~Active", "VandrelOn")
extern Shared<LONG> CurPlanet;      // current planet 201 to 252; 260 while the alarm box is open ("CurPlanet")
extern const LONG MinPlanetNum;     // first catalogue entry, 201
extern const LONG MaxPlanetNum;     // last catalogue entry, 252
extern const LONG NumberofVandrel;  // number of entries, 52
extern Shared<SHORT> OldPlanet;     // CurPlanet saved before a tentative or passing change
extern Shared<BOOL> RandomPlanet;   // "~Random": a random planet every 61 statistics runs ("RandomPlanet")
extern SHORT Planetloop;            // statistics runs since the last random change
extern BOOL RandomBorders;          // stored in the profile; nothing else uses it ("RandomBorders")
extern Shared<BOOL> Direction;      // 1 "~Clockwise", 0 "Coun~terclockwise" ("Direction")
extern SHORT CurRotState;           // rotation frame of the next animation step, 1 to 3
extern SHORT PlanetTimer;           // period of ID_PLANET_TIMER in ms, one of the three below ("PlanetTimer")
inline constexpr SHORT kFastPlanetTimer = 259;     // "~Fast"
inline constexpr SHORT kMediumPlanetTimer = 500;   // "~Medium", the default
inline constexpr SHORT kSlowPlanetTimer = 1000;    // "~Slow"
inline constexpr SHORT kShortestPlanetTimer = 50;  // a stored period is never shorter
extern Shared<BOOL> StarsActive;                   // a star image behind the planet ("StarsActive")
extern Shared<SHORT> StarType;                     // IDM_STARS_TYPE1, IDM_STARS_TYPE2 or IDM_STARS_TYPE3 ("StarType")

// ---------------------------------------------------------------- statistics settings and counters
extern BOOL StatsOn;                   // statistics shown; 0 shows the time and date line ("StatsOn")
extern Shared<SHORT> StatsType;        // IDM_NUMERICAL line, IDM_GRAPHICAL bar, IDM_MOUNTAINOUS ("StatsType")
extern Shared<BOOL> StatsRandom;       // "~Rotate Num/Graph" ("StatsRandom")
extern Shared<BOOL> StatsBoth;         // "~Both": line and history graph, frame kFrameWidthBoth wide ("StatsBoth")
extern SHORT DisplayMode;              // quantity of the next run: 0 resident ... 4 swap, 5.. drives C: to L:
extern SHORT InfoLoop;                 // sample gate: a memory sample every fourth run
extern SHORT BothStatsLoop;            // history gate: a history step every 61st run
extern SHORT HighDriveLetter;          // last drive shown, 3 = C: to 12 = L:
extern Shared<BOOL> SwapFileCalcType;  // 1 "~Total Memory Method", 0 "~Starting Swap Size Method"
extern Shared<float> SwapRedLevel;     // red threshold of the swap gauge
extern Shared<float> SwapYellowLevel;  // yellow threshold of the swap gauge
extern CHAR SWAPFILE[29];              // swap directory; after start-up the swap file's path ("Swapfile")
extern CHAR OrigSwapFilePath[256];     // the rejected swap directory, shown by the swap-path dialog
extern CHAR OrigDriveLetter[10];       // the rejected argument, shown by the drive-limit dialog
// The swap file's name as start-up appends it to the directory in SWAPFILE.
inline constexpr char szSwapFileName[] = "\\SWAPPER.DAT";
// Whether a swap directory leaves room in SWAPFILE for "\SWAPPER.DAT"
// (at most 16 characters).
bool SwapDirectoryFits(const char* dir);

// ---------------------------------------------------------------- measured values
extern ULONGLONG ulFreeMemory[50];   // system values 10 to 21 in its first twelve entries
extern const ULONG ulFreeMemoryLen;  // size of ulFreeMemory in bytes
extern Shared<FILESTATUS> fs;        // status of the swap file; cbFile is used
extern Shared<float> PageSize;       // page size / 4.096: divisor from bytes to Kb
extern float AmountTotal, AmountRes, AmountFree, AmountAvail, AmountAlloc;  // memory, Kb
extern float ulSwapSize;                                                    // swap file size, Kb
extern Shared<float> StartingAmountAvail;                                   // baselines taken at window creation
extern Shared<float> StartingAmountAlloc;
extern Shared<float> StartingSwapSize;  // taken whenever the window is shown or hidden
extern float AmountResGraphSize, AmountFreeGraphSize, AmountAvailGraphSize, AmountAllocGraphSize,
    SwapGraphSize;            // the fractions behind bars, graphs and colours
extern float DriveAvail[10];  // free space per drive in Kb, 0 = C: to 9 = L:

// ---------------------------------------------------------------- histories (entry 0 oldest, 49 newest)
extern float AmtResGraphArray[50], AmtFreeGraphArray[50], AmtAvailGraphArray[50], AmtAllocGraphArray[50],
    SwapGraphArray[50], DriveCGraphArray[50];
extern SHORT AmtResColorArray[50], AmtFreeColorArray[50], AmtAvailColorArray[50], AmtAllocColorArray[50],
    SwapColorArray[50], DriveCColorArray[50];

// ---------------------------------------------------------------- clock and alarm
// The alarm time: only hours and minutes are used.
struct AlarmTime {
    Shared<UCHAR> hours;
    Shared<UCHAR> minutes;
};
extern Shared<DATETIME> datetime;    // date and time read each time the time line is drawn
extern AlarmTime Alarm1;             // the ringing time after the offset ("AlarmHours", "AlarmMinutes")
extern DATETIME Alarm1Saved;         // the time as entered ("AlarmSavedHours", "AlarmSavedMinutes")
extern Shared<BOOL> AlarmActivated;  // "~Alarms Active" ("AlarmActive")
extern Shared<BOOL> AlarmType;       // 1 a tune, 0 a message box ("AlarmType")
extern SharedText<40> AlarmMessage;  // text of the alarm message box ("AlarmMessage")
extern DATETIME AlarmRang;           // day and minute the alarm last rang (statistics worker only)
extern BOOL AmPm;                    // the hour was entered as a.m. (1) or p.m. (0) ("AmPm")
extern LONG Offset;                  // offset in minutes, 0 to 59 ("Offset")
extern BOOL OffsetType;              // the offset lies before (1) or after (0) ("OffsetType")

// ---------------------------------------------------------------- help
extern BOOL fHelpEnabled;       // 1 once the help instance exists and is associated
extern HWND hwndHelpInstance;   // the help instance
extern CHAR szWindowTitle[20];  // title of the help window, string IDS_HELP_TITLE
extern CHAR szLibName[20];      // name of the help library, string IDS_HELP_LIBRARY

// Copies src into a field of `size` bytes, cutting what does not fit.
void CopyField(char* field, std::size_t size, const char* src);

// A text of the string table in a system-modal box titled with the window
// title (so boxes shown before InitTitle has run have an empty title).  Every
// part of the program reports its failures with it.
void DisplayMessage(HAB hab, ULONG ulStringNum);

// Puts every variable back to its initial value (tests start each case fresh).
void ResetState();
