// Windows: classes, creation and destruction, frames and their controls,
// geometry, visibility, texts, presentation parameters, focus, invalidation.
#include <algorithm>
#include <cstring>

#include "platform/pm/core.h"

namespace pm {

// Climbs the parent links until it reaches a window whose parent is the desktop, so a top-level
// window is its own answer. The result is 0 for an unknown handle and for a window parked on the
// object window. The walk gives up after 64 steps, so a ring of parents cannot hang it. The caller
// holds the core lock.
HWND TopLevelOfLocked(HWND hwnd) {
    Core& c = TheCore();
    HWND h = hwnd;
    for (int guard = 0; guard < 64; ++guard) {
        Window* w = c.windows.Find(h);
        if (!w) return 0;
        if (w->parent == HWND_DESKTOP) return h;
        if (w->parent == HWND_OBJECT) return 0;
        h = w->parent;
    }
    return 0;
}

// Adds up the positions of the window and its ancestors but leaves out the top-level's own
// position, which is a place on the screen. A button at (10, 5) in a client at (4, 4) of a frame
// at (100, 200) gives (14, 9). A top-level or unknown window gives (0, 0).
void OffsetInTopLevelLocked(HWND hwnd, int& dx, int& dy) {
    Core& c = TheCore();
    dx = dy = 0;
    HWND h = hwnd;
    for (int guard = 0; guard < 64; ++guard) {
        Window* w = c.windows.Find(h);
        if (!w || w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT) return;
        dx += w->x;
        dy += w->y;
        h = w->parent;
    }
}

// The offset inside the top-level plus the top-level's own position: (14, 9) in a frame at (100,
// 200) is (114, 209). Without a top-level the bare offset is returned.
void ScreenPositionLocked(HWND hwnd, int& sx, int& sy) {
    Core& c = TheCore();
    int dx, dy;
    OffsetInTopLevelLocked(hwnd, dx, dy);
    HWND top = TopLevelOfLocked(hwnd);
    Window* t = c.windows.Find(top);
    sx = dx + (t ? t->x : 0);
    sy = dy + (t ? t->y : 0);
}

std::string PresParamFont(const Window& w) {
    auto it = w.presParams.find(PP_FONTNAMESIZE);
    if (it == w.presParams.end()) return {};
    return std::string(it->second.c_str());  // up to the NUL
}

// Gives -1 when the parameter is missing or shorter than three bytes. A stored colour is masked to
// 24 bits, so it can never be mistaken for that -1.
LONG PresParamColor(const Window& w, ULONG id) {
    auto it = w.presParams.find(id);
    if (it == w.presParams.end() || it->second.size() < 3) return -1;
    const std::string& b = it->second;
    // Stored as a 32-bit 0x00RRGGBB value in the machine's byte order.
    ULONG v = 0;
    // The copy is bounded by both sizes, so a short value leaves the remaining bytes of v zero and
    // a long one cannot overrun it. On a little-endian machine the bytes 33 22 11 00 give
    // 0x112233.
    std::memcpy(&v, b.data(), std::min<std::size_t>(b.size(), sizeof v));
    return LONG(v & 0xFFFFFF);
}

namespace {

// Calls the parent's procedure before those of its children. The child list is copied under the
// lock and the procedures run without it, because a procedure may take the lock itself or change
// the tree. A child destroyed in the meantime is no longer found and is skipped; one added to this
// window during its own call is not visited.
void SendToTree(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    std::vector<HWND> children;
    {
        std::lock_guard lock(TheCore().mu);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return;
        children = w->children;
    }
    CallProc(hwnd, msg, mp1, mp2);
    for (HWND child : children) SendToTree(child, msg, mp1, mp2);
}

// Collects the handles parent first and marks each window as it goes. The mark also keeps a window
// from entering the list twice when it can be reached by more than one route. The core lock must
// be held.
void DestroyTree(HWND hwnd, std::vector<HWND>& order) {
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->destroying) return;
    w->destroying = true;
    order.push_back(hwnd);
    for (HWND child : w->children) DestroyTree(child, order);
}

}  // namespace

// Works out whether a top-level is really on the screen, and acts only when that answer changes.
// Call it without the core lock after anything that alters style, size or the minimised state.
void UpdateShownState(HWND topLevel) {
    Core& c = TheCore();
    bool nowShown;
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(topLevel);
        if (!w || w->parent != HWND_DESKTOP || w->destroying) return;
        // The style bit alone is not enough. A frame created with WS_VISIBLE at size 0 by 0 stays
        // unshown until SetWindowPos gives it a size in both directions.
        nowShown = (w->style & WS_VISIBLE) && w->cx > 0 && w->cy > 0 && !w->minimized;
        if (nowShown == w->shown) return;
        w->shown = nowShown;
        // Everything in a window that comes on the screen paints afresh.
        if (nowShown) {
            std::vector<HWND> stack{topLevel};
            while (!stack.empty()) {
                Window* x = c.windows.Find(stack.back());
                stack.pop_back();
                if (!x) continue;
                c.windows.Invalidate(*x);
                stack.insert(stack.end(), x->children.begin(), x->children.end());
            }
        }
        c.Notify(topLevel, pmdrv::kVisibility);
    }
    // Sent after the lock is released and after the shown flag is set, so a handler that calls
    // IsShowing already gets the new state.
    SendToTree(topLevel, WM_SHOW, MPFROMSHORT(nowShown ? TRUE : FALSE), 0);
}

// Enters the window in the table, tells the driver about a top-level, then lets the procedure
// accept or refuse it. Returns 0 for an unknown parent, a failed insert, a refusal, or a window
// that is gone after WM_CREATE. Call it without the core lock, since it locks for itself and runs
// window procedures.
HWND CreateWindowInternal(HWND parent, HWND owner, Kind kind, PFNWP proc, ULONG classStyle, ULONG style, ULONG id,
                          const std::string& text, int x, int y, int cx, int cy, PVOID createParams) {
    Core& c = TheCore();
    HWND hwnd;
    bool topLevel = parent == HWND_DESKTOP;
    {
        std::lock_guard lock(c.mu);
        if (parent != HWND_DESKTOP && parent != HWND_OBJECT && !c.windows.Find(parent)) return 0;
        auto owned = std::make_unique<Window>();
        Window* w = owned.get();
        w->kind = kind;
        w->proc = proc;
        w->classStyle = classStyle;
        w->parent = parent;
        w->owner = owner;
        w->id = id;
        w->style = style;
        w->text = text;
        w->x = x;
        w->y = y;
        w->cx = std::max(cx, 0);
        w->cy = std::max(cy, 0);
        // Children get no surface of their own here. Window sizes are in unscaled units and
        // surfaces in pixels: 200 by 100 at scale 2 makes a surface of 400 by 200.
        if (topLevel) w->surface = std::make_unique<Surface>(w->cx * c.scale, w->cy * c.scale, 0, c.scale);
        hwnd = c.windows.Insert(std::move(owned));
        if (!hwnd) return 0;
    }
    // The driver hears of the window before its procedure runs, so whatever WM_CREATE does to the
    // window concerns one the driver has already been told about.
    if (topLevel && c.driver && c.driverOpen) c.driver->TopLevelCreated(hwnd);
    // A dialog procedure hears WM_INITDLG instead, once its controls exist.
    if (kind == Kind::Dialog) return hwnd;
    MRESULT refused = CallProc(hwnd, WM_CREATE, MPFROMP(createParams), 0);
    // Any non-zero answer to WM_CREATE is a refusal. The window then goes through the full
    // DestroyWindow path, so its procedure also gets WM_DESTROY.
    if (refused) {
        DestroyWindow(hwnd);
        return 0;
    }
    bool sized;
    {
        std::lock_guard lock(c.mu);
        // The handler ran without the lock and may have resized or destroyed the window, so it is
        // looked up again and the size reported below is the current one.
        Window* w = c.windows.Find(hwnd);
        if (!w) return 0;
        sized = w->cx > 0 || w->cy > 0;
        cx = w->cx;
        cy = w->cy;
    }
    if (sized) CallProc(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
    return hwnd;
}

// Lays the frame out: border, title bar row (system menu, title, minimise
// button), menu bar, and the client in what is left.  Only controls that are
// children of the frame take space.
void LayoutFrame(HWND frame) {
    Core& c = TheCore();
    HWND client = 0;
    int oldCx = 0, oldCy = 0, newCx = 0, newCy = 0;
    {
        std::lock_guard lock(c.mu);
        Window* f = c.windows.Find(frame);
        if (!f) return;
        const int b = f->frameFlags & (FCF_BORDER | FCF_DLGBORDER | FCF_SIZEBORDER) ? model::kBorder : 0;
        // Coordinates grow upwards, so rows are taken off top while bottom stays put. If the
        // border were 4, the title bar 20 and the menu bar 18, a 200 by 150 frame would put the
        // title row at y 126, the menu at y 108, and a client of 192 by 104 at (4, 4).
        int left = b, right = f->cx - b, top = f->cy - b, bottom = b;
        Window* title = nullptr;
        Window* sys = nullptr;
        Window* minmax = nullptr;
        Window* menu = nullptr;
        Window* cl = nullptr;
        for (HWND h : f->children) {
            Window* w = c.windows.Find(h);
            if (!w) continue;
            switch (w->id) {
                case FID_TITLEBAR: title = w; break;
                case FID_SYSMENU: sys = w; break;
                case FID_MINMAX: minmax = w; break;
                case FID_MENU: menu = w; break;
                case FID_CLIENT: cl = w; break;
                default: break;
            }
        }
        const int th = model::kTitleBarHeight;
        // One control is enough to claim the whole row. The title bar gets the width the other two
        // leave, held at zero when the frame is too narrow.
        if (title || sys || minmax) {
            int tl = left, tr = right;
            if (sys) {
                sys->x = left, sys->y = top - th, sys->cx = th, sys->cy = th;
                tl += th;
            }
            if (minmax) {
                minmax->x = right - th, minmax->y = top - th, minmax->cx = th, minmax->cy = th;
                tr -= th;
            }
            if (title) title->x = tl, title->y = top - th, title->cx = std::max(tr - tl, 0), title->cy = th;
            top -= th;
        }
        if (menu) {
            const int mh = model::kMenuBarHeight;
            menu->x = left, menu->y = top - mh, menu->cx = std::max(right - left, 0), menu->cy = mh;
            top -= mh;
        }
        if (cl) {
            // The handle and both sizes are kept for use after the lock is released, when the
            // Window pointer may no longer be valid.
            client = cl->hwnd;
            oldCx = cl->cx;
            oldCy = cl->cy;
            cl->x = left;
            cl->y = bottom;
            cl->cx = std::max(right - left, 0);
            cl->cy = std::max(top - bottom, 0);
            newCx = cl->cx;
            newCy = cl->cy;
            // CS_SIZEREDRAW: a client that changes size paints all of itself
            // again, so nothing of the old layout stays at its edges.
            if ((cl->classStyle & CS_SIZEREDRAW) && (oldCx != newCx || oldCy != newCy)) c.windows.Invalidate(*cl);
        }
        c.windows.Invalidate(*f);
        c.Notify(frame, pmdrv::kLayout | pmdrv::kGeometry);
    }
    // The client is told its old and new size, without the lock so that it can call back into the
    // window functions. A layout that leaves its size alone sends nothing, and the other controls
    // are moved without a message.
    if (client && (oldCx != newCx || oldCy != newCy))
        CallProc(client, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(newCx, newCy));
    c.Wake();
}

// The frame's own procedure: it passes commands and closing on to its client.
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Core& c = TheCore();
    // Takes and releases the lock inside the call, so the messages below are sent to the client
    // without it.
    auto client = [&]() -> HWND {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(hwnd);
        if (!w) return 0;
        for (HWND h : w->children) {
            Window* ch = c.windows.Find(h);
            if (ch && ch->id == FID_CLIENT) return h;
        }
        return 0;
    };
    switch (msg) {
        case WM_UPDATEFRAME: LayoutFrame(hwnd); return 0;
        case WM_COMMAND:
        case WM_HELP:
        case WM_CONTROL: {
            HWND cl = client();
            return cl ? SendMsg(cl, msg, mp1, mp2) : 0;
        }
        case WM_CLOSE: {
            HWND cl = client();
            // The client decides what closing means. A frame without a client falls back to the
            // default, which posts WM_QUIT.
            if (cl) return SendMsg(cl, WM_CLOSE, mp1, mp2);
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
        }
        case WM_SYSCOMMAND:
            switch (SHORT1FROMMP(mp1)) {
                // Posted rather than sent, so the close is handled after this command has
                // returned.
                case SC_CLOSE: PostInternal(hwnd, WM_CLOSE, 0, 0); return 0;
                // The zero position and size are ignored, because neither SWP_MOVE nor SWP_SIZE is
                // given.
                case SC_MINIMIZE: SetWindowPos(hwnd, 0, 0, 0, 0, SWP_MINIMIZE); return 0;
                case SC_RESTORE: SetWindowPos(hwnd, 0, 0, 0, 0, SWP_RESTORE); return 0;
                case SC_MOVE: StartKeyboardMove(hwnd); return 0;
                default: return 0;
            }
        case WM_PAINT: {
            // The frame's own area is its border; the controls and the client
            // cover the rest.
            std::lock_guard lock(c.mu);
            Window* w = c.windows.Find(hwnd);
            if (!w || !w->surface) return 0;
            // The core lock is taken first and the surface mutex second, the same order as in
            // SetWindowPos. Taking them the other way round elsewhere could deadlock.
            std::lock_guard slock(w->surface->Mutex());
            Surface& s = *w->surface;
            Rgb edge = MakeRgb(64, 64, 72);
            int W = s.WidthLocked(), H = s.HeightLocked(), k = s.Scale();
            // Each edge is k pixels thick, one window unit at the surface's scale. Rectangle ends
            // are exclusive, so H - k to H is the top edge.
            s.FillLocked(PixelRect{0, 0, W, k}, edge);
            s.FillLocked(PixelRect{0, H - k, W, H}, edge);
            s.FillLocked(PixelRect{0, 0, k, H}, edge);
            s.FillLocked(PixelRect{W - k, 0, W, H}, edge);
            if (c.driver && c.driverOpen) c.driver->SurfaceChanged(hwnd, PixelRect{0, 0, W, H});
            return 0;
        }
        default: return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Answers 0 to everything, which for WM_CREATE means the window is accepted. Closing has the one
// side effect: WM_QUIT is posted to the window.
MRESULT DefaultWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
    switch (msg) {
        case WM_CLOSE: PostMsg(hwnd, WM_QUIT, 0, 0); return 0;
        default: return 0;
    }
}

// Fails only when a fault has been injected. A class registered with a null procedure gives
// CreateStdWindow no client to make.
bool RegisterWindowClass(const std::string& name, PFNWP proc, ULONG style, ULONG windowData) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (ConsumeFault(Fault::RegisterClass)) return false;
    c.windows.RegisterClass(WindowClass{name, proc, style, windowData});
    return true;
}

// Builds the frame, its controls and then the client, and lays them out once all exist. Returns 0
// on an injected fault, an unknown client class, or a frame or client that could not be created;
// clientOut is not written in those cases.
HWND CreateStdWindow(const StdWindowRequest& request, HWND* clientOut) {
    Core& c = TheCore();
    const ULONG fcf = request.frameFlags;
    WindowClass cls;
    {
        std::lock_guard lock(c.mu);
        if (ConsumeFault(Fault::CreateStdWindow)) return 0;
        if (!request.clientClass.empty()) {
            const WindowClass* found = c.windows.FindClass(request.clientClass);
            if (!found) return 0;
            // Copied, because the pointer into the class table is not to be relied on once the
            // lock is released.
            cls = *found;
        }
    }
    // The frame starts with no size; it is shown once it has one.
    HWND frame = CreateWindowInternal(HWND_DESKTOP, 0, Kind::Frame, FrameProc, 0, request.frameStyle, request.resources,
                                      request.title, 0, 0, 0, 0, nullptr);
    if (!frame) return 0;
    {
        std::lock_guard lock(c.mu);
        Window* f = c.windows.Find(frame);
        f->frameFlags = fcf;
        if (fcf & FCF_ACCELTABLE) f->accelTable = request.resources;
        if (fcf & FCF_ICON) f->iconId = request.resources;
    }
    auto control = [&](ULONG flag, Kind kind, ULONG id, const std::string& text) -> HWND {
        // The flag may be a mask, and one matching bit is enough: a minimise or a maximise button
        // alone still creates the shared control.
        if (!(fcf & flag)) return 0;
        PFNWP proc = kind == Kind::Menu ? MenuProc : ControlProc;
        HWND h = CreateWindowInternal(frame, frame, kind, proc, 0, WS_VISIBLE, id, text, 0, 0, 0, 0, nullptr);
        std::lock_guard lock(c.mu);
        // The frame remembers its controls apart from its child list, so that DestroyWindow can
        // still find one that has been moved to the object window.
        if (Window* f = c.windows.Find(frame); f && h) f->frameControls.push_back(h);
        return h;
    };
    control(FCF_SYSMENU, Kind::SysMenu, FID_SYSMENU, "");
    control(FCF_TITLEBAR, Kind::TitleBar, FID_TITLEBAR, request.title);
    control(FCF_MINBUTTON | FCF_MAXBUTTON, Kind::MinMax, FID_MINMAX, "");
    if (HWND menu = control(FCF_MENU, Kind::Menu, FID_MENU, "")) {
        std::lock_guard lock(c.mu);
        c.windows.Find(menu)->menu.Load(FindMenu(request.resources));
    }
    HWND client = 0;
    // With no client class named, cls keeps its empty procedure and the frame is made without a
    // client, which counts as success.
    if (cls.proc) {
        client = CreateWindowInternal(frame, frame, Kind::Client, cls.proc, cls.style, request.clientStyle | WS_VISIBLE,
                                      FID_CLIENT, "", 0, 0, 0, 0, nullptr);
        // A client that refuses creation takes the frame and the controls already made down with
        // it.
        if (!client) {
            DestroyWindow(frame);
            return 0;
        }
    }
    if (clientOut) *clientOut = client;
    LayoutFrame(frame);
    UpdateShownState(frame);
    return frame;
}

// Works in steps: mark the tree, send WM_DESTROY, unlink, tell the driver, free. During WM_DESTROY
// the windows can still be looked up. A second call on a window already being destroyed returns
// false, so a handler may call it without starting over.
bool DestroyWindow(HWND hwnd) {
    Core& c = TheCore();
    std::vector<HWND> order;
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(hwnd);
        if (!w || w->destroying) return false;
        DestroyTree(hwnd, order);
        // Frame controls parked on the object window go with their frame.
        for (std::size_t i = 0; i < order.size(); ++i) {
            Window* x = c.windows.Find(order[i]);
            if (!x || x->kind != Kind::Frame) continue;
            for (HWND h : x->frameControls)
                if (Window* fc = c.windows.Find(h); fc && fc->parent == HWND_OBJECT) DestroyTree(h, order);
        }
    }
    // Parents hear WM_DESTROY before their children, and without the lock.
    for (HWND h : order) CallProc(h, WM_DESTROY, 0, 0);
    std::vector<HWND> topGone;
    {
        std::lock_guard lock(c.mu);
        // Goes backwards so that children are unlinked before their parents.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            HWND h = *it;
            Window* x = c.windows.Find(h);
            if (!x) continue;
            // Done after WM_DESTROY, so timers and messages a handler created for these windows
            // while it ran are dropped as well.
            c.timers.RemoveFor(h);
            c.queue.RemoveFor(h);
            if (x->parent == HWND_DESKTOP) topGone.push_back(h);
            c.windows.Unlink(h);
        }
    }
    for (HWND h : topGone)
        if (c.driver && c.driverOpen) c.driver->TopLevelDestroyed(h);
    {
        std::lock_guard lock(c.mu);
        // Windows are freed last, after the driver has been told that its top-levels are gone.
        for (HWND h : order) c.windows.Free(h);
    }
    return true;
}

// Each flag bit enables one part of the change, and arguments without their bit are ignored. State
// changes under the lock; the layout, the messages and the visibility update follow after it is
// released.
bool SetWindowPos(HWND hwnd, int x, int y, int cx, int cy, ULONG fl) {
    Core& c = TheCore();
    bool isFrame = false, top = false, sizeChanged = false;
    int oldCx = 0, oldCy = 0;
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(hwnd);
        if (!w) return false;
        // The injected refusal is meant for frames, not the dialogs around them.
        if (w->kind == Kind::Frame && ConsumeFault(Fault::SetWindowPos)) return false;
        top = w->parent == HWND_DESKTOP;
        isFrame = w->kind == Kind::Frame;
        oldCx = w->cx;
        oldCy = w->cy;
        if (fl & SWP_MOVE) {
            w->x = x;
            w->y = y;
        }
        if (fl & SWP_SIZE) {
            // The lower-left corner stays where it is.
            w->cx = std::max(cx, 0);
            w->cy = std::max(cy, 0);
        }
        // Compared after negative sizes were raised to 0, so asking for -5 on a window of width 0
        // is no change.
        sizeChanged = w->cx != oldCx || w->cy != oldCy;
        if (sizeChanged && (w->classStyle & CS_SIZEREDRAW)) c.windows.Invalidate(*w);
        if (fl & SWP_SHOW) w->style |= WS_VISIBLE;
        if (fl & SWP_HIDE) w->style &= ~WS_VISIBLE;
        if (fl & SWP_MINIMIZE) w->minimized = true;
        if (fl & (SWP_RESTORE | SWP_MAXIMIZE)) w->minimized = false;
        // The surface is resized together with its window, in pixels: 300 by 200 at scale 2
        // becomes 600 by 400.
        if (top && sizeChanged && w->surface) {
            std::lock_guard slock(w->surface->Mutex());
            const int k = w->surface->Scale();
            w->surface->ResizeLocked(w->cx * k, w->cy * k, 0);
        }
        if (top && (fl & SWP_ACTIVATE)) {
            c.windows.SetActive(hwnd);
            c.windows.Raise(hwnd);
        }
        if (top)
            c.Notify(hwnd, pmdrv::kGeometry | ((fl & SWP_ACTIVATE) ? pmdrv::kStack : 0u) |
                               ((fl & (SWP_SHOW | SWP_HIDE | SWP_MINIMIZE | SWP_RESTORE)) ? pmdrv::kVisibility : 0u));
        else if (HWND t = TopLevelOfLocked(hwnd)) c.Notify(t, pmdrv::kGeometry | pmdrv::kLayout);
    }
    // A frame passes its new size on through LayoutFrame, while any other child window is sent
    // WM_SIZE directly.
    if (isFrame && sizeChanged) LayoutFrame(hwnd);
    else if (!top && sizeChanged) CallProc(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(cx, cy));
    // Comes after the layout, so the controls and client have their places before WM_SHOW reaches
    // them.
    if (top) UpdateShownState(hwnd);
    c.Wake();
    return true;
}

// The last value is the window's own style bit. It can be true for a window that is not on the
// screen, which is what IsShowing answers.
std::optional<Placement> PlacementOf(HWND hwnd) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return std::nullopt;
    return Placement{w->x, w->y, w->cx, w->cy, w->minimized, (w->style & WS_VISIBLE) != 0};
}

// Needs both the window's own visible bit and a top-level that is shown, so children of a
// minimised frame do not count as showing.
bool IsShowing(HWND hwnd) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return false;
    Window* t = c.windows.Find(TopLevelOfLocked(hwnd));
    return (w->style & WS_VISIBLE) && t && t->shown;
}

bool IsLiveWindow(HWND hwnd) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    return w && !w->destroying;
}

// Keeps a title in step in both directions: setting it on the frame or dialog updates the title
// bar, and setting it on the title bar updates its parent.
bool SetWindowText(HWND hwnd, const std::string& text) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return false;
    w->text = text;
    // A frame's or a dialog's text is its title: the title bar shows it.
    if (w->kind == Kind::Frame || w->kind == Kind::Dialog) {
        for (HWND h : w->children)
            if (Window* t = c.windows.Find(h); t && t->id == FID_TITLEBAR) t->text = w->text;
    }
    if (w->kind == Kind::TitleBar)
        if (Window* f = c.windows.Find(w->parent); f && (f->kind == Kind::Frame || f->kind == Kind::Dialog))
            f->text = w->text;
    HWND top = TopLevelOfLocked(hwnd);
    // A control parked on the object window has no top-level. Its owner, which CreateStdWindow
    // sets to the frame, leads to the window that has to be notified.
    if (!top && w->owner) top = TopLevelOfLocked(w->owner);
    c.Notify(top, w->parent == HWND_DESKTOP || w->kind == Kind::TitleBar ? pmdrv::kText : pmdrv::kControls);
    return true;
}

std::optional<std::string> WindowText(HWND hwnd) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return std::nullopt;
    return w->text;
}

HWND ParentOf(HWND hwnd) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    return w ? w->parent : 0;
}

HWND OwnerOf(HWND hwnd) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    return w ? w->owner : 0;
}

// Looks at direct children only and skips windows being destroyed. With equal ids the first in the
// list wins; 0 means none was found.
HWND ChildWithId(HWND parent, ULONG id) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    const std::vector<HWND>* list = nullptr;
    if (parent == HWND_DESKTOP) list = &c.windows.TopLevels();
    else if (Window* p = c.windows.Find(parent)) list = &p->children;
    if (!list) return 0;
    for (HWND h : *list)
        if (Window* w = c.windows.Find(h); w && w->id == id && !w->destroying) return h;
    return 0;
}

std::optional<ULONG> WindowId(HWND hwnd) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return std::nullopt;
    return w->id;
}

// Moves a child to another window or parks it on the object window. Naming the present parent
// succeeds without notifying anyone.
bool SetParent(HWND hwnd, HWND newParent) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w || w->parent == HWND_DESKTOP) return false;  // top-levels stay where they are
    if (newParent != HWND_OBJECT && (newParent == hwnd || !c.windows.Find(newParent))) return false;
    if (w->parent == newParent) return true;
    // Read before the move, since afterwards the parent links lead to the new top-level. Both are
    // notified when they differ, as each one's layout has changed.
    HWND oldTop = TopLevelOfLocked(hwnd);
    c.windows.Reparent(hwnd, newParent);
    HWND newTop = TopLevelOfLocked(hwnd);
    c.Notify(oldTop, pmdrv::kLayout);
    if (newTop != oldTop) c.Notify(newTop, pmdrv::kLayout);
    // A window with no top-level cannot keep the focus, so it is cleared when the moved window
    // holds it.
    if (c.windows.Focus() == hwnd && !newTop) c.windows.SetFocus(0);
    return true;
}

bool SetPresParam(HWND hwnd, ULONG id, const std::string& bytes) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return false;
    w->presParams[id] = bytes;
    c.Notify(TopLevelOfLocked(hwnd), pmdrv::kFonts);
    return true;
}

// id1 takes precedence over id2, and an id of 0 is skipped. The result carries the id that
// matched, so the caller can tell which it got. Parents and owners are not searched.
std::optional<PresParamValue> FindPresParam(HWND hwnd, ULONG id1, ULONG id2) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return std::nullopt;
    for (ULONG id : {id1, id2}) {
        if (!id) continue;
        auto it = w->presParams.find(id);
        if (it != w->presParams.end()) return PresParamValue{id, it->second};
    }
    return std::nullopt;
}

bool SetWindowListEntry(HWND topLevel, bool listed, const std::string& title) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(topLevel);
    if (!w || w->parent != HWND_DESKTOP) return false;
    w->inWindowList = listed;
    w->windowListTitle = title;
    c.Notify(topLevel, pmdrv::kText | pmdrv::kIcon);
    return true;
}

// The stored handle is checked against the table, so a focus window that no longer exists reads as
// 0.
HWND FocusWindow() {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return c.windows.Find(c.windows.Focus()) ? c.windows.Focus() : 0;
}

bool SetFocus(HWND hwnd) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (hwnd == 0 || hwnd == HWND_DESKTOP) {
        c.windows.SetFocus(0);
        return true;
    }
    if (!c.windows.Find(hwnd)) return false;
    // Read before it is replaced, so that the top-level losing the focus is notified as well as
    // the one gaining it.
    HWND old = c.windows.Focus();
    c.windows.SetFocus(hwnd);
    NoteFocusLocked(hwnd);
    c.Notify(TopLevelOfLocked(hwnd), pmdrv::kFocus);
    if (old && old != hwnd) c.Notify(TopLevelOfLocked(old), pmdrv::kFocus);
    return true;
}

HWND ActiveWindow() {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return c.windows.Find(c.windows.Active()) ? c.windows.Active() : 0;
}

// A handle of 0 or the desktop means every top-level with all its descendants, whatever children
// says. For one window, its descendants are included on request. An unknown handle returns false
// and wakes nobody.
bool Invalidate(HWND hwnd, bool children) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        const bool all = hwnd == 0 || hwnd == HWND_DESKTOP;
        std::vector<HWND> targets;
        if (all) targets = c.windows.TopLevels();
        else if (c.windows.Find(hwnd)) targets.push_back(hwnd);
        else return false;
        while (!targets.empty()) {
            HWND h = targets.back();
            targets.pop_back();
            Window* w = c.windows.Find(h);
            if (!w) continue;
            c.windows.Invalidate(*w);
            if (children || all) targets.insert(targets.end(), w->children.begin(), w->children.end());
        }
    }
    c.Wake();
    return true;
}

// Changes the window's own bit and leaves its children's alone. Repeating a call is harmless,
// though it notifies again.
bool EnableWindow(HWND hwnd, bool enable) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return false;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    c.Notify(TopLevelOfLocked(hwnd), pmdrv::kControls | pmdrv::kEnabled);
    return true;
}

}  // namespace pm
