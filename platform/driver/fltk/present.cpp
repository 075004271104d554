/*
 * Copies surface pixels to X windows over a connection separate from FLTK's. Open has to come
 * before Publish, which can make the shared GC only once the connection exists; Put then looks up
 * the published target, turns the rectangle into window rows and sends the part inside each client
 * box. One mutex guards the connection, the GC and the targets, so Forget waits for a Put in
 * progress before it drops the window's entry.
 */
#include "platform/driver/fltk/present.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace fltkdrv {

namespace {

// Errors on the presenter's connection come from a window that went away
// between the worker's look and the X server's: nothing to tell.  Others go
// to the handler that was there before.
_XDisplay* g_quietDisplay = nullptr;
XErrorHandler g_previousHandler = nullptr;

int QuietOnPresenter(Display* d, XErrorEvent* e) {
    if (d == g_quietDisplay) return 0;
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

}  // namespace

bool SurfaceImageLocked(const pm::Surface& s, XImage& img) {
    img = XImage{};
    img.width = s.WidthLocked();
    img.height = s.HeightLocked();
    img.format = ZPixmap;
    img.data = reinterpret_cast<char*>(const_cast<pm::Rgb*>(s.PixelsLocked().data()));
    img.byte_order = LSBFirst;
    img.bitmap_unit = 32;
    img.bitmap_bit_order = LSBFirst;
    img.bitmap_pad = 32;
    img.depth = 24;
    img.bytes_per_line = img.width * 4;
    img.bits_per_pixel = 32;
    img.red_mask = 0xFF0000;
    img.green_mask = 0x00FF00;
    img.blue_mask = 0x0000FF;
    return XInitImage(&img) != 0;
}

WorkerPresenter::~WorkerPresenter() { Close(); }

bool WorkerPresenter::Open(const char* displayName) {
    std::lock_guard lock(mu_);
    if (display_) return true;
    display_ = XOpenDisplay(displayName);
    if (!display_) return false;
    g_quietDisplay = display_;
    XErrorHandler previous = XSetErrorHandler(QuietOnPresenter);
    // After a Close and a second Open the handler found may be this one; keeping it as the
    // previous handler would make it call itself without end.
    if (previous != QuietOnPresenter) g_previousHandler = previous;
    return true;
}

void WorkerPresenter::Close() {
    std::lock_guard lock(mu_);
    targets_.clear();
    if (!display_) return;
    if (gc_) XFreeGC(display_, gc_);
    gc_ = nullptr;
    XCloseDisplay(display_);
    display_ = nullptr;
    // Cleared only after the close, because XCloseDisplay still syncs and can deliver late errors.
    g_quietDisplay = nullptr;
}

void WorkerPresenter::Publish(HWND hwnd, const PresentTarget& target) {
    std::lock_guard lock(mu_);
    // One GC for every window: they share the root and the depth.
    if (display_ && !gc_ && target.xid) gc_ = XCreateGC(display_, target.xid, 0, nullptr);
    targets_[hwnd] = target;
}

void WorkerPresenter::Forget(HWND hwnd) {
    std::lock_guard lock(mu_);
    targets_.erase(hwnd);
}

bool WorkerPresenter::Put(HWND hwnd, const pm::PixelRect& r) {
    std::lock_guard lock(mu_);
    auto it = targets_.find(hwnd);
    if (!display_ || !gc_ || it == targets_.end()) return false;
    const PresentTarget& t = it->second;
    // A known window that is hidden or has no surface counts as handled, so the result is true
    // though nothing is sent.
    if (!t.xid || !t.surface || r.Empty()) return true;
    // The surface's lower-left corner is the window's.
    const int H = t.height;
    // Flips to top-left rows: with H = 100, surface rows 10 to 30 become window rows 70 to 90.
    const int x0 = r.x0, x1 = r.x1, y0 = H - r.y1, y1 = H - r.y0;
    bool any = false;
    std::lock_guard slock(t.surface->Mutex());
    const pm::Surface& s = *t.surface;
    const int sw = s.WidthLocked(), sh = s.HeightLocked();
    // Negative when the surface is taller than the window; cy0 - top below is still the right row
    // of the image.
    const int top = H - sh;  // window row of the surface's top row
    for (int i = 0; i < t.clients; ++i) {
        const PresentTarget::Box& c = t.client[i];
        const int cx0 = std::max({x0, c.x, 0}), cx1 = std::min({x1, c.x + c.w, sw});
        const int cy0 = std::max({y0, c.y, top}), cy1 = std::min({y1, c.y + c.h, top + sh});
        if (cx1 <= cx0 || cy1 <= cy0) continue;
        XImage img;
        if (!SurfaceImageLocked(s, img)) break;
        XPutImage(display_, t.xid, gc_, &img, cx0, cy0 - top, cx0, cy0, unsigned(cx1 - cx0), unsigned(cy1 - cy0));
        any = true;
    }
    if (any) XFlush(display_);
    return true;
}

}  // namespace fltkdrv
