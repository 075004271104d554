// Presentation from the drawing workers: a worker that releases its
// presentation space puts the changed rectangle of the surface on the window
// itself, through an X connection of the presenter's own.  So it neither
// wakes the main thread nor waits for the toolkit's lock, which the main
// thread holds whenever it is awake.  Only for displays that take the
// surface's pixels as they are (FltkDriver::DirectPixels).
#pragma once

#include <map>
#include <mutex>

#include "platform/pmtypes.h"
#include "platform/pm/surface.h"

struct _XDisplay;
struct _XGC;
struct _XImage;

namespace fltkdrv {

// Where a top-level's surface shows: its X window, its height, and the
// rectangles of its client parts (FLTK coordinates, top-left origin).
struct PresentTarget {
    unsigned long xid = 0;  // 0: not on the screen
    int height = 0;
    pm::Surface* surface = nullptr;
    static constexpr int kMaxClients = 4;
    int clients = 0;
    struct Box {
        int x, y, w, h;
    } client[kMaxClients]{};
};

// Describes the surface's pixels (held under its mutex) as an X image of the
// display's own format, for XPutImage without a copy.  False if X refuses it.
bool SurfaceImageLocked(const pm::Surface& s, _XImage& img);

class WorkerPresenter {
public:
    ~WorkerPresenter();
    // Main thread: opens the presenter's connection to the display named.
    bool Open(const char* displayName);
    void Close();
    // Main thread: what a top-level shows now; Forget before its surface goes.
    // Allocates only when a top-level is first seen.
    void Publish(HWND hwnd, const PresentTarget& target);
    void Forget(HWND hwnd);
    // Any thread: puts rect (surface pixels, lower-left origin) of hwnd's
    // surface on its window.  False when there is nothing to put it on.
    bool Put(HWND hwnd, const pm::PixelRect& rect);

private:
    std::mutex mu_;  // taken before a surface's mutex, never after
    _XDisplay* display_ = nullptr;
    _XGC* gc_ = nullptr;
    std::map<HWND, PresentTarget> targets_;
};

}  // namespace fltkdrv
