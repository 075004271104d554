// The windows' functions of the API: argument checks and the API's types
// around the engine (window.h).
#include <algorithm>
#include <cstring>

#include "platform/pm/loop.h"
#include "platform/pm/window.h"

namespace {

// Copies text into a caller's buffer of max bytes, cut and NUL-terminated;
// the bytes copied.
LONG CopyText(const std::string& text, LONG max, char* buffer) {
    // max must be at least 1: at 0 the subtraction would turn into a huge size and the cut would
    // be lost. WinQueryWindowText checks this before it calls. With max 6, "Untitled" becomes
    // "Untit" and 5 is returned.
    const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(max - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return LONG(n);
}

}  // namespace

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return pm::DefaultWindowProc(hwnd, msg, mp1, mp2);
}

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
    // The class needs a live connection, a name that is not empty and a procedure; the engine is
    // not called without all three.
    if (!pm::IsAnchor(hab) || !pszClassName || !*pszClassName || !pfnWndProc) return FALSE;
    return pm::RegisterWindowClass(pszClassName, pfnWndProc, flStyle, cbWindowData);
}

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flStyleClient, HMODULE, ULONG idResources, PHWND phwndClient) {
    // Cleared before any check, so a call refused here leaves 0 and not an old handle in the
    // caller's variable.
    if (phwndClient) *phwndClient = 0;
    // Standard windows are made only on the desktop, and only once WinInitialize and
    // WinCreateMsgQueue have both succeeded.
    if (!pm::IsConnected() || !pm::HasQueue() || hwndParent != HWND_DESKTOP) return 0;
    pm::StdWindowRequest request;
    request.frameStyle = flStyle;
    // A null pointer means no frame flags; the caller's flags are read but not written back here.
    request.frameFlags = pflCreateFlags ? *pflCreateFlags : 0;
    request.clientClass = pszClientClass ? pszClientClass : "";
    request.title = pszTitle ? pszTitle : "";
    request.clientStyle = flStyleClient;
    request.resources = idResources;
    return pm::CreateStdWindow(request, phwndClient);
}

BOOL WinDestroyWindow(HWND hwnd) { return pm::DestroyWindow(hwnd); }

// The window to be placed behind is ignored; only the position, the size and the flags reach the
// engine.
BOOL WinSetWindowPos(HWND hwnd, HWND, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    return pm::SetWindowPos(hwnd, x, y, cx, cy, fl);
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    if (!pswp) return FALSE;
    const auto p = pm::PlacementOf(hwnd);
    if (!p) return FALSE;
    *pswp = SWP{};
    pswp->hwnd = hwnd;
    pswp->x = p->x;
    pswp->y = p->y;
    pswp->cx = p->cx;
    pswp->cy = p->cy;
    // The structure was zeroed, so fl holds just these two states. A hidden window shows by the
    // absence of SWP_SHOW; SWP_HIDE is not set for it.
    if (p->minimized) pswp->fl |= SWP_MINIMIZE;
    if (p->visible) pswp->fl |= SWP_SHOW;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    if (!prclDest) return FALSE;
    // Only the size is used, as the rectangle is in the window's own coordinates: a window of 640
    // by 480 placed at (100, 50) gives {0, 0, 640, 480}.
    const auto p = pm::PlacementOf(hwnd);
    if (!p) return FALSE;
    *prclDest = RECTL{0, 0, p->cx, p->cy};
    return TRUE;
}

// The zeros are fillers: the flags ask only for showing or hiding, not for a move or a new size.
BOOL WinShowWindow(HWND hwnd, BOOL fShow) { return pm::SetWindowPos(hwnd, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE); }

BOOL WinIsWindowVisible(HWND hwnd) { return pm::IsShowing(hwnd); }

BOOL WinIsWindow(HAB, HWND hwnd) { return pm::IsLiveWindow(hwnd); }

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) { return pm::SetWindowText(hwnd, pszText ? pszText : ""); }

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    // A window that is not found leaves an empty text as well as the result 0, which an empty
    // title also gives.
    pchBuffer[0] = '\0';
    const auto text = pm::WindowText(hwnd);
    return text ? CopyText(*text, cchBufferMax, pchBuffer) : 0;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    switch (cmd) {
        case QW_PARENT: return pm::ParentOf(hwnd);
        // Both commands get the same answer, the owner as the engine keeps it.
        case QW_OWNER:
        case QW_FRAMEOWNER: return pm::OwnerOf(hwnd);
        default: return 0;
    }
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) { return pm::ChildWithId(hwndParent, id); }

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    // The id is the only window word kept here; any other index reads as 0.
    if (index != QWS_ID) return 0;
    // A window that is not found also gives 0, so the result alone does not prove that the window
    // exists.
    return USHORT(pm::WindowId(hwnd).value_or(0));
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) { return pm::SetParent(hwnd, hwndNewParent); }

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    // A value must have between 1 and 4096 bytes, both included.
    if (!pbParam || cbParam == 0 || cbParam > 4096) return FALSE;
    // The bytes are copied with their length, so values with NULs inside stay whole and the caller
    // may reuse the buffer after the call.
    return pm::SetPresParam(hwnd, id, std::string(static_cast<const char*>(pbParam), cbParam));
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG) {
    if (!pbBuf) return 0;
    const auto found = pm::FindPresParam(hwnd, id1, id2);
    if (!found) return 0;
    // The value is cut to the buffer without a sign of it: 12 bytes into room for 8 copy 8 and
    // return 8. No NUL is added.
    const ULONG n = std::min<ULONG>(cbBuf, ULONG(found->bytes.size()));
    std::memcpy(pbBuf, found->bytes.data(), n);
    // Either id may have matched, so this tells the caller which one the bytes belong to.
    if (pulId) *pulId = found->id;
    return n;
}

HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl) {
    if (!pswctl) return 0;
    // The title may fill its array without a NUL, so the search for its end stops at the array's
    // size.
    const std::string title(pswctl->szSwtitle, strnlen(pswctl->szSwtitle, sizeof pswctl->szSwtitle));
    if (!pm::SetWindowListEntry(pswctl->hwnd, pswctl->uchVisibility != SWL_INVISIBLE, title)) return 0;
    // The window's own handle serves as the switch handle, so there is no separate one to keep or
    // free.
    return pswctl->hwnd;
}

HWND WinQueryFocus(HWND) { return pm::FocusWindow(); }

BOOL WinSetFocus(HWND, HWND hwndNewFocus) { return pm::SetFocus(hwndNewFocus); }

HWND WinQueryActiveWindow(HWND) { return pm::ActiveWindow(); }

// The region is ignored and the whole window is invalidated. This fits the loop, which keeps one
// invalid mark for a window, and WinBeginPaint, which reports the full window as the area to
// paint.
BOOL WinInvalidateRegion(HWND hwnd, HRGN, BOOL fIncludeChildren) { return pm::Invalidate(hwnd, fIncludeChildren); }

// As with a region, the rectangle does not narrow what is repainted.
BOOL WinInvalidateRect(HWND hwnd, PRECTL, BOOL fIncludeChildren) { return pm::Invalidate(hwnd, fIncludeChildren); }

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) { return pm::EnableWindow(hwnd, fEnable); }

LONG WinQuerySysValue(HWND, LONG iSysValue) {
    switch (iSysValue) {
        // Both sizes are 0 until WinInitialize has opened the display, and again after
        // WinTerminate.
        case SV_CXSCREEN: return pm::ScreenWidth();
        case SV_CYSCREEN: return pm::ScreenHeight();
        default: return 0;
    }
}
