#include "platform/driver/fltk/wm_hints.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace fltkdrv::wm {

namespace {

Atom A(const char* name) { return XInternAtom(fl_display, name, False); }

}  // namespace

void SetDialogHints(Fl_Window& dialog, Fl_Window* owner) {
    Window xid = fl_xid(&dialog);
    if (!xid) return;
    Atom type = A("_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(fl_display, xid, A("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    Window ownerXid = owner && owner->shown() ? fl_xid(owner) : 0;
    // ICCCM: transient for the root window means "for the whole program".
    XSetTransientForHint(fl_display, xid, ownerXid ? ownerXid : RootWindow(fl_display, fl_screen));
}

void Activate(Fl_Window& w, bool windowManager) {
    Window xid = fl_xid(&w);
    if (!xid) return;
    if (!windowManager) {
        // Nobody else hands out the keyboard.  The window is mapped already:
        // without a window manager a map takes effect at once.
        XSetInputFocus(fl_display, xid, RevertToPointerRoot, CurrentTime);
        return;
    }
    // EWMH: an application asks; the time of the user's last event lets the
    // window manager see that the request follows what the user did.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.message_type = A("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // from an application
    e.xclient.data.l[1] = long(fl_event_time);
    e.xclient.data.l[2] = 0;
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &e);
}

bool Iconic(Fl_Window& w) {
    Window xid = fl_xid(&w);
    if (!xid) return false;
    Atom wmState = A("WM_STATE");
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, xid, wmState, 0, 2, False, wmState, &type, &format, &items, &after, &data) !=
        Success)
        return false;
    // ICCCM 4.1.3.1: the first field is the state; IconicState is 3.
    constexpr unsigned long kIconicState = 3;
    bool iconic =
        type == wmState && format == 32 && items >= 1 && reinterpret_cast<unsigned long*>(data)[0] == kIconicState;
    if (data) XFree(data);
    return iconic;
}

}  // namespace fltkdrv::wm
