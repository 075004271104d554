// Vandrel's entry point: start-up, the message loop and shutdown, and InitTitle,
// the small routine that goes with them.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

#include "help/help.h"
#include "platform/cp.h"
#include "platform/pm.h"
#include "resources/vndrl_11.h"
#include "shell/command_line.h"
#include "shell/shell.h"
#include "state/profile.h"
#include "state/state.h"
#include "stats/stats.h"

namespace {

constexpr ULONG kStatsTimerPeriod = 1000;  // a statistics run every second

}  // namespace

// The title into szTitle (at most 60 bytes with its NUL), onto the frame and
// into the window list.
void InitTitle(HAB hab, HWND hwnd, PSZ szTitle) {
    SWCNTRL swctl{};
    WinLoadString(hab, 0, IDS_APP_NAME, MAXNAMEL, szTitle);
    WinSetWindowText(hwnd, szTitle);
    swctl.hwnd = hwnd;
    swctl.hwndIcon = 0;
    swctl.hprog = 0;
    swctl.idProcess = 0;
    swctl.idSession = 0;
    swctl.uchVisibility = SWL_VISIBLE;
    swctl.fbJump = SWL_JUMPABLE;
    CopyField(swctl.szSwtitle, sizeof swctl.szSwtitle, szTitle);
    swctl.bProgType = PROG_PM;
    WinAddSwitchEntry(&swctl);
}

int main(int argc, char* argv[]) {
    // Date and time formats follow the user's locale.
    std::setlocale(LC_ALL, "");

    // Answered before any window: a terminal user or a script asks these.
    const CommandLine cl = ParseCommandLine(argc, argv);
    switch (cl.action) {
        case CommandLine::Help: PrintUsage(stdout); return 0;
        case CommandLine::Version: PrintVersion(stdout); return 0;
        case CommandLine::Wrong:
            std::fprintf(stderr, "vandrel: %s\n", cl.error.c_str());
            PrintUsage(stderr);
            return 2;
        case CommandLine::Start: break;
    }
    if (cl.configHome) {
        // Started from a menu or at log-in: the settings go to the desktop's
        // per-user folder, not wherever the launcher happens to stand.
        CHAR where[1024] = "";
        if (CpEnterConfigHome("vandrel", where, sizeof where) != NO_ERROR) {
            std::fprintf(stderr, "vandrel: %s\n", where);
            return 1;
        }
    }

    ULONG flCreate =
        FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
    int rc = 1;
    QMSG qmsg{};
    ULONG DriveNumber = 0, DriveMap = 0;
    // The start folder, however deep: its length is asked for first.
    std::vector<CHAR> DirPath(256);
    ULONG DirPathLen = ULONG(DirPath.size());
    APIRET File_rc = NO_ERROR;
    CHAR ResultBuffer[128] = "";
    BOOL fStoreSwapFile = TRUE;  // the swap directory goes to the profile

    PmUseDriver(pmdrv::CreateDriver());
    hab = WinInitialize(0);
    if (!hab) {
        // No box can be shown without a display: the terminal hears why.
        CHAR why[512] = "";
        WinQueryInitFailure(sizeof why, why);
        std::fprintf(stderr, "vandrel: %s\n", why);
        goto shutdown;
    }
    hmq = WinCreateMsgQueue(hab, 0);
    if (!hmq) goto shutdown;

    if (!WinRegisterClass(hab, "FF_Window", ClientWindowProc, CS_SIZEREDRAW, 0)) {
        DisplayMessage(hab, IDS_NO_CLASS);
        goto shutdown;
    }

    // The profile beside the program: the current directory at start.
    PrfSetNoticeHandler(ProfileNotice);
    hini = PrfOpenProfile(hab, "VNDRL_11.INI");
    if (hini) GetINIInfo();
    else DisplayMessage(hab, IDS_INI_OPEN_FAILED);

    // The client's WM_CREATE runs in here.  The frame has no size yet; it is
    // placed and first shown below, once the swap path is final.
    hwndFrame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flCreate, "FF_Window", nullptr, 4, 0, ID_RESOURCE, &hwndClient);
    if (!hwndFrame) {
        DisplayMessage(hab, IDS_NO_WINDOWS);
        goto shutdown;
    }

    InitTitle(hab, hwndFrame, szAppName);

    // The one optional argument: the last drive to watch.  Only its first
    // character counts.
    if (cl.driveArg) {
        const char c = cl.driveArg[0];
        if (c >= 'C' && c <= 'L') {
            HighDriveLetter = SHORT(c - 64);
        } else if (c >= 'c' && c <= 'l') {
            HighDriveLetter = SHORT(c - 96);
        } else {
            // The field holds 9 characters; a longer argument is cut.
            CopyField(OrigDriveLetter, sizeof OrigDriveLetter, cl.driveArg);
            WinDlgBox(HWND_DESKTOP, hwndFrame, DriveSetDlgProc, 0, IDD_MAX_DRIVE, nullptr);
        }
    }

    // The swap directory must exist and hold SWAPPER.DAT.  The probe moves
    // the current directory, so the drive and directory are put back after.
    DosQueryCurrentDisk(&DriveNumber, &DriveMap);
    if (DosQueryCurrentDir(DriveNumber, reinterpret_cast<PBYTE>(DirPath.data()), &DirPathLen) ==
        ERROR_BUFFER_OVERFLOW) {
        DirPath.resize(DirPathLen);
        DosQueryCurrentDir(DriveNumber, reinterpret_cast<PBYTE>(DirPath.data()), &DirPathLen);
    }
    if (!SwapDirectoryFits(SWAPFILE)) File_rc = ERROR_FILENAME_EXCED_RANGE;  // no room for "\SWAPPER.DAT"
    else File_rc = DosSetCurrentDir(SWAPFILE);
    if (File_rc == NO_ERROR) {
        File_rc = DosSearchPath(SEARCH_CUR_DIRECTORY, SWAPFILE, "SWAPPER.DAT", reinterpret_cast<PBYTE>(ResultBuffer),
                                sizeof ResultBuffer);
        // Found; only its full name was too long for the buffer, which nobody reads.
        if (File_rc == ERROR_BUFFER_OVERFLOW) File_rc = NO_ERROR;
    }
    if (File_rc != NO_ERROR) {
        // Back where we started before the user types: a relative directory
        // typed in the dialog must not be read from inside the rejected one.
        DosSetDefaultDisk(DriveNumber);
        DosSetCurrentDir(DirPath.data());
        CopyField(OrigSwapFilePath, sizeof OrigSwapFilePath, SWAPFILE);
        // Left without a directory (Escape), the profile keeps the one it
        // holds: SWAPFILE may hold only the start of it.
        fStoreSwapFile = WinDlgBox(HWND_DESKTOP, hwndFrame, SwapSetDlgProc, 0, IDD_SWAP_PATH, nullptr) == 1;
        WinInvalidateRegion(hwndFrame, 0, FALSE);
    }
    DosSetDefaultDisk(DriveNumber);
    DosSetCurrentDir(DirPath.data());

    // Written on every start, so a directory corrected in the dialog sticks.
    if (fStoreSwapFile) SaveSwapInINI();
    // A directory too long to take the file name (the dialog was left with
    // Escape) is cut so that the path still fits its field.
    if (!SwapDirectoryFits(SWAPFILE)) SWAPFILE[sizeof SWAPFILE - sizeof szSwapFileName] = '\0';
    std::strcat(SWAPFILE, szSwapFileName);

    AreaSizeX = FrameWidth(StatsBoth);
    AreaSizeY = kFrameHeight;
    if (!WinSetWindowPos(hwndFrame, HWND_TOP, InitialXPos, InitialYPos, AreaSizeX, AreaSizeY,
                         SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE))
        DisplayMessage(hab, IDS_NO_WINDOWS);

    // Both timers or none: the box comes back until the system has room.
    for (;;) {
        if (WinStartTimer(hab, hwndClient, ID_PLANET_TIMER, ULONG(PlanetTimer)) &&
            WinStartTimer(hab, hwndClient, ID_STATS_TIMER, kStatsTimerPeriod))
            break;
        WinMessageBox(HWND_DESKTOP, hwndClient,
                      "I regretfully must notify you of the following:\nToo many clocks or timers!!!", "Vandrel v1.1",
                      0, MB_OK | MB_WARNING);
    }

    InitHelp();

    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);

    WinStopTimer(hab, hwndClient, ID_PLANET_TIMER);
    WinStopTimer(hab, hwndClient, ID_STATS_TIMER);
    rc = 0;

shutdown:
    // Nothing is saved here: only "Save ~Now" and the swap path write the profile.
    // A profile that never opened was told of at start; there is nothing to close.
    if (hini && !PrfCloseProfile(hini)) DisplayMessage(hab, IDS_INI_CLOSE_FAILED);
    DestroyHelpInstance();
    if (hwndFrame) WinDestroyWindow(hwndFrame);
    if (hmq) WinDestroyMsgQueue(hmq);
    if (hab) WinTerminate(hab);
    return rc;
}
