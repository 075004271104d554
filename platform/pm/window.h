// The windows' engine: classes, creating and destroying windows and frames,
// their geometry and visibility, texts, presentation parameters, the window
// list, focus, invalidation.
//
// Each function takes the window table's lock for one step of bookkeeping and
// lets go of it before a window procedure or the driver runs, so procedures
// may call back in.  A window handle that names no window makes a call fail
// (false, 0 or nothing) without effect.
#pragma once

#include <optional>
#include <string>

#include "platform/pm.h"

namespace pm {

// What the default window procedure does: WM_CLOSE ends the loop.
MRESULT DefaultWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Registers (or registers again) a class of windows; false when refused.
bool RegisterWindowClass(const std::string& name, PFNWP proc, ULONG style, ULONG windowData);

// A frame with the controls its FCF_ flags ask for and, with a client class
// registered, a client.
struct StdWindowRequest {
    ULONG frameStyle = 0;
    ULONG frameFlags = 0;     // FCF_*
    std::string clientClass;  // "" for none
    std::string title;
    ULONG clientStyle = 0;
    ULONG resources = 0;  // the id of its menu, accelerators and icon
};
// The frame, or 0 when the class is unknown or a window could not be made.
// *client (if given) names the client (0 for none) as soon as it exists,
// before the frame's layout sends it WM_SIZE and it is shown.
HWND CreateStdWindow(const StdWindowRequest& request, HWND* client);

// Destroys the window with all it holds; false when it is gone or going.
bool DestroyWindow(HWND hwnd);

// Moves, sizes, shows, hides, minimises, restores or activates (SWP_* in
// flags); a frame lays itself out again, a child hears WM_SIZE.
bool SetWindowPos(HWND hwnd, int x, int y, int cx, int cy, ULONG flags);

struct Placement {
    int x = 0, y = 0, cx = 0, cy = 0;  // in the parent's coordinates
    bool minimized = false;
    bool visible = false;  // WS_VISIBLE
};
std::optional<Placement> PlacementOf(HWND hwnd);
// Visible itself and on a top-level that is shown.
bool IsShowing(HWND hwnd);
// A window that is there and not being destroyed.
bool IsLiveWindow(HWND hwnd);

// A frame's or dialog's text and its title bar's are one title.
bool SetWindowText(HWND hwnd, const std::string& text);
std::optional<std::string> WindowText(HWND hwnd);

// 0 for a window that is gone.
HWND ParentOf(HWND hwnd);
HWND OwnerOf(HWND hwnd);
// The child (or, under HWND_DESKTOP, the top-level) with the id; 0 for none.
HWND ChildWithId(HWND parent, ULONG id);
std::optional<ULONG> WindowId(HWND hwnd);
// Moves a child under another parent (HWND_OBJECT: under none); top-levels
// stay where they are.
bool SetParent(HWND hwnd, HWND newParent);

// Presentation parameters are kept as the bytes given.
bool SetPresParam(HWND hwnd, ULONG id, const std::string& bytes);
struct PresParamValue {
    ULONG id = 0;
    std::string bytes;
};
// The first of id1 and id2 (0: none) the window has.
std::optional<PresParamValue> FindPresParam(HWND hwnd, ULONG id1, ULONG id2);

// Puts a top-level in the desktop's window list (or takes it out).
bool SetWindowListEntry(HWND topLevel, bool listed, const std::string& title);

// The focus and the active window (0 when none, or it is gone).
HWND FocusWindow();
// 0 or HWND_DESKTOP takes the focus away.
bool SetFocus(HWND hwnd);
HWND ActiveWindow();

// Marks the window (with children: and all under it; 0 or HWND_DESKTOP:
// every window) to be painted again.
bool Invalidate(HWND hwnd, bool children);
bool EnableWindow(HWND hwnd, bool enable);

}  // namespace pm
