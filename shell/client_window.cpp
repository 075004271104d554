// The procedure of the class "FF_Window", the client of Vandrel's frame: the
// baselines at creation, the two timers that start the drawing workers, the
// mouse, and the planet chooser.
#include <cstdlib>

#include "clock/clock.h"
#include "help/help.h"
#include "planet/planet.h"
#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/state.h"
#include "stats/stats.h"

namespace {

// Stack the workers ask for; the platform gives them at least what C++ needs.
constexpr ULONG kWorkerStack = 8192;

// One long-lived worker per kind, asleep on its semaphore between runs, so a
// tick costs a wake-up rather than a thread.  Made at its first tick and
// kept for the life of the process.
struct Worker {
    PFNTHREAD body;
    HEV wake = 0;
    TID tid = 0;
};
Worker PlanetWorker{VandrelDisplay};
Worker StatsWorker{StatsDisplay};

void WorkerLoop(ULONG param) {
    Worker& w = param == 0 ? PlanetWorker : StatsWorker;
    for (;;) {
        if (DosWaitEventSem(w.wake, SEM_INDEFINITE_WAIT) != NO_ERROR) return;
        ULONG posts = 0;
        DosResetEventSem(w.wake, &posts);
        // One run per post: the starter posts only once the last run has ended.
        w.body(0);
    }
}

bool WorkerReady(Worker& w, ULONG which) {
    if (w.tid) return true;
    if (!w.wake && DosCreateEventSem(nullptr, &w.wake, 0, FALSE) != NO_ERROR) {
        w.wake = 0;
        return false;
    }
    TID tid = 0;
    if (DosCreateThread(&tid, WorkerLoop, which, 0, kWorkerStack) != NO_ERROR) return false;
    w.tid = tid;
    return true;
}

// One run per kind at a time: the flag is cleared before the run is asked
// for (the run clears it again and sets it last), and put back at once when
// there is no worker to set it.
void StartWorker(Shared<BOOL>& completed, TID& tid, Worker& w, ULONG which) {
    if (!completed.Acquire()) return;  // the last one is still drawing: skip this tick
    completed = 0;
    const APIRET posted = WorkerReady(w, which) ? DosPostEventSem(w.wake) : ERROR_INVALID_HANDLE;
    if (posted != NO_ERROR && posted != ERROR_ALREADY_POSTED) {
        completed.Release(1);
        return;
    }
    tid = w.tid;
}

void PlanetTick() {
    if (AboutOn) {
        if (!GameRunning) {
            GameRunning = 1;
            WinDlgBox(HWND_DESKTOP, hwndClient, AboutDlgProc, 0, IDD_ABOUT, nullptr);
        }
    } else {
        GameRunning = 1;
    }
    if (VandrelOn) StartWorker(VandrelThreadCompleted, tidVandrelThread, PlanetWorker, 0);
}

// The first planet frame comes with the window's first paint, not a period
// later; the timer's first tick still opens the about box when that is on.
bool FirstPaintDone = false;
void FirstPlanetFrame() {
    if (FirstPaintDone) return;
    FirstPaintDone = true;
    if (VandrelOn) StartWorker(VandrelThreadCompleted, tidVandrelThread, PlanetWorker, 0);
}

void StatsTick() {
    if (StatsOn) {
        StartWorker(StatsThreadCompleted, tidStatsThread, StatsWorker, 1);
        return;
    }
    // Statistics off: this thread clears the right-hand panel and writes the
    // time and date, in frame coordinates.
    HPS hps = WinGetPS(hwndFrame);
    POINTL ptl{74, 1};
    GpiMove(hps, &ptl);
    GpiSetColor(hps, CLR_BLACK);
    ptl.x = cxClient - 1;
    ptl.y = cyClient;
    GpiBox(hps, DRO_FILL, &ptl, 0, 0);
    TimeDateUpdate(hwndFrame, hps);
    WinReleasePS(hps);
}

}  // namespace

void PlanetChooserSequence(HWND hwnd) {
    OldPlanet = SHORT(LONG(CurPlanet));
    // The dialog makes each pick current at once; "Cancel" (0) takes it back.
    ULONG result = WinDlgBox(HWND_DESKTOP, hwnd, SettingsDlgProc, 0, IDD_CHOOSER, nullptr);
    if (result == 0) {
        CurPlanet = LONG(SHORT(OldPlanet));
    } else {
        CheckMenuItem(hwnd, IDM_ROTATE, FALSE);
        StatsRandom = 0;
    }
    if (StatsType == IDM_NUMERICAL) {
        CheckMenuItem(hwnd, IDM_NUMERICAL, TRUE);
        CheckMenuItem(hwnd, IDM_GRAPHICAL, FALSE);
    } else {
        CheckMenuItem(hwnd, IDM_GRAPHICAL, TRUE);
        CheckMenuItem(hwnd, IDM_NUMERICAL, FALSE);
    }
    WinInvalidateRegion(hwnd, 0, FALSE);
}

MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            FirstPaintDone = false;
            std::srand(WinGetCurrentTime(hab));
            PlanetPointer = WinLoadPointer(HWND_DESKTOP, 0, IDP_FIRST_POINTER + std::rand() % NumOfPointers);
            // The wait pointer until the mouse first moves over the window.
            WaitPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
            WinSetPointer(HWND_DESKTOP, WaitPointer);
            CreationBaseline();
            WinDlgBox(HWND_DESKTOP, hwnd, StatusDlgProc, 0, IDD_STATUS, nullptr);
            // All 50 entries of the six histories and their colours.
            InitHistories();
            return 0;

        case WM_SHOW:
            // On every show and hide: the swap size again, and the menu marks,
            // fonts and frame controls in line with the settings.
            ShowBaseline();
            InitMenu(hwnd);
            return 0;

        case WM_SIZE:
            cxClient = LONG(SHORT1FROMMP(mp2));
            cyClient = LONG(SHORT2FROMMP(mp2));
            return 0;

        case WM_PAINT: {
            // Black only: the planet and the panel come back at their next ticks.
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            RECTL rcl;
            WinQueryWindowRect(hwndClient, &rcl);
            WinFillRect(hps, &rcl, CLR_BLACK);
            WinEndPaint(hps);
            FirstPlanetFrame();
            return 0;
        }

        case WM_TIMER:
            switch (SHORT1FROMMP(mp1)) {
                case ID_PLANET_TIMER: PlanetTick(); break;
                case ID_STATS_TIMER: StatsTick(); break;
                default: break;
            }
            return 0;

        case WM_CLOSE:
            // Ends the message loop; main destroys the window afterwards.
            WinPostMsg(hwnd, WM_QUIT, 0, 0);
            return 0;

        case WM_DESTROY: return 0;

        case WM_MOUSEMOVE: WinSetPointer(HWND_DESKTOP, PlanetPointer); return 0;

        case WM_BUTTON1DOWN:
            if (!WinQueryFocus(HWND_DESKTOP)) WinSetFocus(HWND_DESKTOP, hwndClient);
            return 0;

        case WM_BUTTON1DBLCLK:
            // With the controls hidden the double click only brings them back.
            if (TitleBarHidden) ToggleFrameControls(hwndFrame);
            else Direction = Direction ? 0 : 1;
            return 0;

        case WM_BUTTON2DOWN: NextPlanet(); return 0;

        case WM_BUTTON2DBLCLK:
            // The first click of the double click already moved on a planet;
            // step back so the chooser opens on the one that was shown.
            PreviousPlanet();
            PlanetChooserSequence(hwnd);
            return 0;

        case WM_COMMAND: ClientCommand(hwnd, mp1, mp2); return 0;

        case HM_ERROR:
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "The on-line help system has encountered an error...",
                          "Vandrel v1.1", 0, MB_OK | MB_WARNING);
            return 0;

        case HM_QUERY_KEYS_HELP: return PANEL_KEYS_HELP;

        default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
