// The window layer's demonstration: a frame created with the program's flags
// (0xCA17), a menu with a submenu, marks and a separator, accelerators, a
// dialog with every control kind, message boxes (one asked for by a worker
// thread), pointers, detachable frame controls, and a worker that draws into
// the client every 500 ms.
//
// Usage: pmdemo [x y [cx cy]]  (desktop coordinates: lower-left origin)
//
// It reports what it receives on standard output, one line each, for the
// end-to-end tests:
//   ready
//   command <id>
//   mouse <message> <x> <y>
//   control <id> <code>
//   dialog <result> entry=<text> combo=<text> check=<0|1>
//   msgbox <result>
//   worker-msgbox <result>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/pm.h"
#include "tools/pmdemo/demo_resources.h"

namespace {

using namespace demo;

// Runs a small window program on two threads and prints what it receives. The main thread sets up
// the window layer, creates the frame and dispatches messages; ClientProc paints, reports mouse
// buttons and passes commands to Command, which opens dialogs or changes menu marks, pointers and
// the frame. The worker advances the tick, draws the same scene and shows a message box when
// Command has asked for one. They share the atomic tick and request flag, and a stop flag under a
// mutex. The worker starts after the window handles are set and is joined before the windows are
// destroyed.
HAB g_hab = 0;
// The worker reads the frame and client handles without a lock, because main sets them before it
// starts the thread.
HWND g_frame = 0;
HWND g_client = 0;
HWND g_menu = 0;
// Title bar, system menu, minimize button and menu bar, in that order. An entry may be 0, and
// ToggleDetach skips it.
HWND g_frameControls[4] = {};
bool g_detached = false;
// Only the worker counts it up; painting on the main thread just reads it.
std::atomic<int> g_tick{0};
// Set by Command and cleared by the worker when it takes the request.
std::atomic<bool> g_workerBox{false};

// Flushes after each line because output to a pipe is normally held back in blocks, and a test
// waiting for a line would not see it in time.
void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string LoadString(ULONG id) {
    char buf[256];
    WinLoadString(g_hab, 0, id, sizeof buf, buf);
    return buf;
}

// The client: a square that changes colour with each tick, and the tick
// count beside it.  Drawn by WM_PAINT and by the worker alike.
void DrawScene(HPS hps, int tick) {
    RECTL all{0, 0, 0, 0};
    WinQueryWindowRect(g_client, &all);
    // Starts where the 64-pixel square ends, so the two fills do not overlap.
    RECTL rest{64, 0, all.xRight, all.yTop};
    WinFillRect(hps, &rest, CLR_WHITE);
    POINTL corner{0, 0};
    GpiMove(hps, &corner);
    // GpiBox draws from the current position to this corner inclusive, so 0 to 63 covers 64
    // pixels.
    POINTL far{63, 63};
    GpiSetColor(hps, tick % 2 ? CLR_RED : CLR_DARKGREEN);
    GpiBox(hps, DRO_FILL, &far, 0, 0);
    POINTL inner0{16, 16}, inner1{47, 47};
    GpiMove(hps, &inner0);
    GpiSetColor(hps, CLR_YELLOW);
    GpiBox(hps, DRO_OUTLINE, &inner1, 0, 0);
    char text[64];
    std::snprintf(text, sizeof text, "Tick %d", tick);
    GpiSetColor(hps, CLR_BLACK);
    POINTL at{74, 38};
    GpiCharStringAt(hps, &at, LONG(std::strlen(text)), text);
    std::snprintf(text, sizeof text, "Client %ld x %ld", long(all.xRight), long(all.yTop));
    POINTL at2{74, 14};
    GpiSetColor(hps, CLR_DARKGRAY);
    GpiCharStringAt(hps, &at2, LONG(std::strlen(text)), text);
}

// ---------------------------------------------------------------- worker
std::mutex g_workerMutex;
std::condition_variable g_workerWake;
// Guarded by g_workerMutex, so a stop cannot slip in between the worker's test of the flag and its
// wait.
bool g_workerStop = false;

void Worker() {
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock lock(g_workerMutex);
            // The deadline advances from the previous deadline, not from now, so drawing time adds
            // no drift. After a box has held the worker for 2 seconds, four deadlines have already
            // passed and those ticks follow at once.
            next += std::chrono::milliseconds(500);
            // Returns true only when a stop was asked for; a timeout gives false and the tick goes
            // ahead. The block ends before drawing, so main can take the lock meanwhile.
            if (g_workerWake.wait_until(lock, next, [] { return g_workerStop; })) return;
        }
        int tick = ++g_tick;
        if (HPS hps = WinGetPS(g_client)) {
            DrawScene(hps, tick);
            WinReleasePS(hps);
        }
        // Reads and clears the request in one step. Several requests made before this point give
        // one box.
        if (g_workerBox.exchange(false)) {
            std::string text = LoadString(kWorkerText);
            ULONG r = WinMessageBox(HWND_DESKTOP, g_frame, text.c_str(), "From the worker", 0, MB_OK | MB_INFORMATION);
            Say("worker-msgbox %lu", (unsigned long)r);
        }
    }
}

// ---------------------------------------------------------------- menu marks
bool Marked(USHORT id) {
    // TRUE makes the menu search its submenus as well, which is needed because the marked items
    // are not on the bar itself.
    return LONGFROMMR(WinSendMsg(g_menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_CHECKED))) &
           MIA_CHECKED;
}

// The mask limits the change to the check bit, so other attributes such as disabled keep their
// value.
void Mark(USHORT id, bool on) {
    WinSendMsg(g_menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

// Parks the frame controls under HWND_OBJECT, which takes them off the screen but keeps their
// handles valid for putting them back. The frame is told to lay itself out once, after all of them
// have moved.
void ToggleDetach() {
    g_detached = !g_detached;
    for (HWND h : g_frameControls)
        if (h) WinSetParent(h, g_detached ? HWND_OBJECT : g_frame, FALSE);
    WinSendMsg(g_frame, WM_UPDATEFRAME, 0, 0);
    SWP swp;
    // g_detached already holds the new state here: a frame 111 high shrinks to 66 on detaching and
    // returns to 111 on the next call. Without SWP_MOVE the zero position is ignored.
    WinQueryWindowPos(g_frame, &swp);
    // The title bar and menu bar together are 45 pixels; the client keeps its size.
    WinSetWindowPos(g_frame, 0, 0, 0, swp.cx, swp.cy + (g_detached ? -45 : 45), SWP_SIZE);
}

// ---------------------------------------------------------------- dialog
struct DialogValues {
    char entry[64] = "";
    char combo[64] = "";
    bool check = false;
};
// Carries the answers from DialogProc to Command, since the dialog's controls are gone once
// WinDlgBox returns.
DialogValues g_values;

MRESULT DialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: {
            // The limits come before the texts; "Vandrel" with 7 characters fits within 12.
            WinSendDlgItemMsg(hwnd, kEntry, EM_SETTEXTLIMIT, MPFROMSHORT(12), 0);
            WinSendDlgItemMsg(hwnd, kCombo, EM_SETTEXTLIMIT, MPFROMSHORT(10), 0);
            WinSendDlgItemMsg(hwnd, kCombo, LM_DELETEALL, 0, 0);
            for (const char* name : {"Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"})
                WinSendDlgItemMsg(hwnd, kCombo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name));
            WinSetDlgItemText(hwnd, kCombo, "Earth");
            WinSetDlgItemText(hwnd, kEntry, "Vandrel");
            // One button is checked in each radio group, so both groups start with a choice.
            WinSendDlgItemMsg(hwnd, kRadioA2, BM_SETCHECK, MPFROMSHORT(TRUE), 0);
            WinSendDlgItemMsg(hwnd, kRadioB1, BM_SETCHECK, MPFROMSHORT(TRUE), 0);
            WinSendDlgItemMsg(hwnd, kCheck, BM_SETCHECK, MPFROMSHORT(TRUE), 0);
            // FALSE tells the dialog manager that the focus was not moved here, so it applies its
            // own default.
            return FALSE;
        }
        case WM_CONTROL: Say("control %u %u", unsigned(SHORT1FROMMP(mp1)), unsigned(SHORT2FROMMP(mp1))); return 0;
        case WM_COMMAND:
            // Must run before WinDefDlgProc, which dismisses the dialog on a command. OK and
            // Cancel both come this way, so the values are reported for either.
            WinQueryDlgItemText(hwnd, kEntry, sizeof g_values.entry, g_values.entry);
            WinQueryDlgItemText(hwnd, kCombo, sizeof g_values.combo, g_values.combo);
            g_values.check = LONGFROMMR(WinSendDlgItemMsg(hwnd, kCheck, BM_QUERYCHECK, 0, 0)) != 0;
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// Returns only when the box is dismissed, so the result line follows the matching command line.
void MessageBoxCommand(ULONG textId, const char* caption, ULONG style) {
    std::string text = LoadString(textId);
    ULONG r = WinMessageBox(HWND_DESKTOP, g_frame, text.c_str(), caption, 0, style);
    Say("msgbox %lu", (unsigned long)r);
}

// Reports the id before acting, so F3 prints "command 11" ahead of any control lines and the final
// dialog line. Ids without a case, such as kUp and kDown, are only reported.
void Command(USHORT id) {
    Say("command %u", unsigned(id));
    switch (id) {
        case kOpenDialog: {
            // Keeps answers from an earlier dialog out of this report.
            g_values = DialogValues{};
            ULONG r = WinDlgBox(HWND_DESKTOP, g_frame, DialogProc, 0, kDialogId, nullptr);
            Say("dialog %lu entry=%s combo=%s check=%d", (unsigned long)r, g_values.entry, g_values.combo,
                g_values.check ? 1 : 0);
            break;
        }
        case kInformation: MessageBoxCommand(kInformationText, "Information", MB_OK | MB_INFORMATION); break;
        case kWarning: MessageBoxCommand(kWarningText, "Warning", MB_OKCANCEL | MB_WARNING); break;
        case kError: MessageBoxCommand(kErrorText, "Error", MB_OK | MB_ERROR); break;
        // Only raises the flag; the worker sees it on its next tick, normally within 500 ms.
        case kWorkerMessage: g_workerBox = true; break;
        // Posted, so this command finishes first. The default handling of WM_CLOSE then posts
        // WM_QUIT, which ends the loop in main.
        case kExit: WinPostMsg(g_client, WM_CLOSE, 0, 0); break;
        // The menu itself holds the state, so there is no separate copy to keep in step.
        case kPlanet: Mark(kPlanet, !Marked(kPlanet)); break;
        case kStats: Mark(kStats, !Marked(kStats)); break;
        case kSlow:
        case kFast:
            Mark(kSlow, id == kSlow);
            Mark(kFast, id == kFast);
            break;
        case kToggleMarks:
            // Flips each mark by itself: from the initial Planet and Fast, the marks move to
            // Statistics and Slow.
            for (USHORT m : {kPlanet, kStats, kSlow, kFast}) Mark(m, !Marked(m));
            break;
        case kDetach: ToggleDetach(); break;
        case kArrowPointer: WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); break;
        case kWaitPointer: WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)); break;
        case kCustomPointer: WinSetPointer(HWND_DESKTOP, WinLoadPointer(HWND_DESKTOP, 0, kPointerId)); break;
        default: break;
    }
}

const char* MouseName(ULONG msg) {
    switch (msg) {
        case WM_BUTTON1DOWN: return "button1down";
        case WM_BUTTON1UP: return "button1up";
        case WM_BUTTON1DBLCLK: return "button1dblclk";
        case WM_BUTTON2DOWN: return "button2down";
        case WM_BUTTON2UP: return "button2up";
        case WM_BUTTON2DBLCLK: return "button2dblclk";
        default: return nullptr;
    }
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT: {
            RECTL r;
            HPS hps = WinBeginPaint(hwnd, 0, &r);
            // Repaints with the current tick and does not advance it.
            DrawScene(hps, g_tick.load());
            WinEndPaint(hps);
            return 0;
        }
        case WM_COMMAND: Command(SHORT1FROMMP(mp1)); return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON2UP:
        case WM_BUTTON2DBLCLK:
            // The cast to SHORT restores the sign, so a coordinate of 0xFFFF prints as -1.
            Say("mouse %s %d %d", MouseName(msg), int(SHORT(SHORT1FROMMP(mp1))), int(SHORT(SHORT2FROMMP(mp1))));
            return 0;
        default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Does nothing when the frame has no control with this id. The length passed on includes the
// terminating zero.
void SetFont(ULONG id, const char* font) {
    if (HWND h = WinWindowFromID(g_frame, id))
        WinSetPresParam(h, PP_FONTNAMESIZE, ULONG(std::strlen(font) + 1), (PVOID)font);
}

}  // namespace

int main(int argc, char** argv) {
    long pos[4] = {120, 420, 309, 111};
    // Missing arguments keep their defaults: "pmdemo 10 20" moves the window but leaves it 309 x
    // 111. Text that is not a number counts as 0.
    for (int i = 1; i < argc && i <= 4; ++i) pos[i - 1] = std::strtol(argv[i], nullptr, 10);

    // Resources and driver are registered before WinInitialize.
    PmRegisterResources(Resources());
    PmUseDriver(pmdrv::CreateDriver());
    g_hab = WinInitialize(0);
    if (!g_hab) {
        std::fprintf(stderr, "pmdemo: no display to show windows on\n");
        return 1;
    }
    HMQ hmq = WinCreateMsgQueue(g_hab, 0);
    // CS_SIZEREDRAW repaints the whole client when its size changes, which the printed client size
    // relies on.
    WinRegisterClass(g_hab, "PmDemo", ClientProc, CS_SIZEREDRAW, 0);
    ULONG flags =
        FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
    static_assert((FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST | FCF_ICON |
                   FCF_ACCELTABLE) == 0xCA17);
    std::string title = LoadString(kTitle);
    // kMainId selects the menu, accelerator table and icon that the flags ask for. The client
    // handle comes back through the last argument.
    g_frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "PmDemo", title.c_str(), 0, 0, kMainId, &g_client);
    if (!g_frame) {
        std::fprintf(stderr, "pmdemo: the frame could not be created\n");
        return 1;
    }
    g_menu = WinWindowFromID(g_frame, FID_MENU);
    g_frameControls[0] = WinWindowFromID(g_frame, FID_TITLEBAR);
    g_frameControls[1] = WinWindowFromID(g_frame, FID_SYSMENU);
    g_frameControls[2] = WinWindowFromID(g_frame, FID_MINMAX);
    g_frameControls[3] = g_menu;
    SetFont(FID_TITLEBAR, "10.System Proportional");
    SetFont(FID_MENU, "10.System Proportional");

    SWCNTRL entry{};
    entry.hwnd = g_frame;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    std::snprintf(entry.szSwtitle, sizeof entry.szSwtitle, "%s", title.c_str());
    WinAddSwitchEntry(&entry);
    // The frame is created hidden and shown only now, with its fonts and handles in place.
    WinSetWindowPos(g_frame, HWND_TOP, pos[0], pos[1], pos[2], pos[3], SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);

    std::thread worker(Worker);
    Say("ready");
    QMSG q;
    while (WinGetMsg(g_hab, &q, 0, 0, 0)) WinDispatchMsg(g_hab, &q);

    {
        std::lock_guard lock(g_workerMutex);
        g_workerStop = true;
    }
    g_workerWake.notify_all();
    // The worker draws into the client, so it must have ended before the frame is destroyed.
    worker.join();
    WinDestroyWindow(g_frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(g_hab);
    return 0;
}
