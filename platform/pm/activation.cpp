// Which window a dialog belongs to on the desktop, and which window has the
// keyboard once a modal window has gone.
#include "platform/pm/core.h"

namespace pm {

namespace {

bool ShownTopLevel(Core& c, HWND h) {
    Window* w = c.FindWindow(h);
    return w && w->parent == HWND_DESKTOP && w->shown && !w->destroying;
}

HWND OldestShownFrameLocked(Core& c) {
    for (HWND h : c.topLevels)
        if (Window* w = c.FindWindow(h); w && w->kind == Kind::Frame && ShownTopLevel(c, h)) return h;
    return 0;
}

}  // namespace

HWND TransientOwnerLocked(const Window& w) {
    Core& c = TheCore();
    if (!w.isDialog) return 0;
    HWND ownerTop = w.owner ? TopLevelOfLocked(w.owner) : 0;
    if (ownerTop && ownerTop != w.hwnd && c.FindWindow(ownerTop)) return ownerTop;
    // A box the desktop owns still belongs to the program: its main window.
    for (HWND h : c.topLevels)
        if (Window* f = c.FindWindow(h); f && f->kind == Kind::Frame && !f->destroying) return h;
    return 0;
}

void NoteFocusLocked(HWND control) {
    if (Window* t = TheCore().FindWindow(TopLevelOfLocked(control))) t->lastFocus = control;
}

void ActivateAfterModal(HWND ownerTop, HWND activeBefore) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    // The newest modal window still up keeps the keyboard; then the owner,
    // the window that was active before, the main window.
    HWND target = 0;
    for (auto it = c.modalStack.rbegin(); it != c.modalStack.rend() && !target; ++it)
        if (Window* m = c.FindWindow(*it); m && !m->dismissed && ShownTopLevel(c, *it)) target = *it;
    if (!target && ShownTopLevel(c, ownerTop)) target = ownerTop;
    if (!target && ShownTopLevel(c, activeBefore)) target = activeBefore;
    if (!target) target = OldestShownFrameLocked(c);
    if (!target) return;
    c.active = target;
    // The control that had the focus there last gets it back.
    Window* t = c.FindWindow(target);
    if (t && t->lastFocus && c.FindWindow(t->lastFocus) && TopLevelOfLocked(t->lastFocus) == target)
        c.focus = t->lastFocus;
    c.Notify(target, pmdrv::kStack | pmdrv::kFocus);
}

}  // namespace pm
