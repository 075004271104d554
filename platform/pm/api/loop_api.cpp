// The connection's, the loop's and the timers' functions of the API:
// argument checks and the API's types around the engine (loop.h).
#include <algorithm>

#include "platform/pm/loop.h"

// Call this before WinInitialize: once connected the driver stays, and only naming the one already
// in use gives TRUE.
BOOL PmUseDriver(pmdrv::Driver* driver) { return pm::UseDriver(driver); }

HAB WinInitialize(ULONG) { return pm::Initialize(); }

LONG WinQueryInitFailure(LONG cchMax, PSZ pszBuffer) {
    if (!pszBuffer || cchMax <= 0) return 0;
    const std::string why = pm::InitFailure();
    // Leaves room for the NUL, which string::copy does not write: a cchMax of 8 gives 7 characters
    // and the terminator.
    const std::size_t n = std::min(why.size(), std::size_t(cchMax - 1));
    why.copy(pszBuffer, n);
    pszBuffer[n] = '\0';
    return LONG(n);
}

BOOL WinTerminate(HAB hab) { return pm::Terminate(hab); }

HMQ WinCreateMsgQueue(HAB hab, LONG) { return pm::CreateQueue(hab); }

BOOL WinDestroyMsgQueue(HMQ hmq) { return pm::DestroyQueue(hmq); }

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return pm::PostMsg(hwnd, msg, mp1, mp2); }

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return pm::SendMsg(hwnd, msg, mp1, mp2); }

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND, ULONG, ULONG) {
    if (!pqmsg) return FALSE;
    const auto q = pm::GetMsg(hab);
    // A bad anchor or a missing queue also ends the caller's loop, but leaves *pqmsg untouched,
    // whereas WM_QUIT is stored before FALSE is returned.
    if (!q) return FALSE;
    *pqmsg = *q;
    return q->msg != WM_QUIT;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) { return pqmsg ? pm::DispatchMsg(*pqmsg) : 0; }

BOOL WinPause(ULONG ulMilliseconds) { return pm::Pause(std::int64_t(ulMilliseconds)); }

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    if (!pm::IsAnchor(hab)) return 0;
    // Success is reported by handing the caller's own timer id back.
    return pm::StartTimer(hwnd, idTimer, dtTimeout) ? idTimer : 0;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
    if (!pm::IsAnchor(hab)) return FALSE;
    return pm::StopTimer(hwnd, idTimer);
}

// Cut to ULONG just as PostInternal cuts a message's time, so the two can be compared.
ULONG WinGetCurrentTime(HAB) { return ULONG(pm::NowMs()); }
