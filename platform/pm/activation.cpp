// Which window a dialog belongs to on the desktop, and which window has the
// keyboard once a modal window has gone.
#include "platform/pm/core.h"

namespace pm {

namespace {

bool ShownTopLevel(Core& c, HWND h) {
    Window* w = c.windows.Find(h);
    return w && w->parent == HWND_DESKTOP && w->shown && !w->destroying;
}

// The lowest shown frame in stacking order: the program's main window, as
// the program has one frame.
HWND LowestShownFrameLocked(Core& c) {
    for (HWND h : c.windows.TopLevels())
        if (Window* w = c.windows.Find(h); w && w->kind == Kind::Frame && ShownTopLevel(c, h)) return h;
    return 0;
}

}  // namespace

HWND TransientOwnerLocked(const Window& w) {
    Core& c = TheCore();
    if (!w.isDialog) return 0;
    HWND ownerTop = w.owner ? TopLevelOfLocked(w.owner) : 0;
    if (ownerTop && ownerTop != w.hwnd && c.windows.Find(ownerTop)) return ownerTop;
    // A box the desktop owns still belongs to the program: its main window.
    for (HWND h : c.windows.TopLevels())
        if (Window* f = c.windows.Find(h); f && f->kind == Kind::Frame && !f->destroying) return h;
    return 0;
}

void NoteFocusLocked(HWND control) {
    if (Window* t = TheCore().windows.Find(TopLevelOfLocked(control))) t->lastFocus = control;
}

void ActivateAfterModal(HWND ownerTop, HWND activeBefore) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    // The newest modal window still up keeps the keyboard; then the owner,
    // the window that was active before, the main window.
    HWND target = 0;
    const std::vector<HWND>& modal = c.windows.ModalStack();
    for (auto it = modal.rbegin(); it != modal.rend() && !target; ++it)
        if (Window* m = c.windows.Find(*it); m && !m->dismissed && ShownTopLevel(c, *it)) target = *it;
    if (!target && ShownTopLevel(c, ownerTop)) target = ownerTop;
    if (!target && ShownTopLevel(c, activeBefore)) target = activeBefore;
    if (!target) target = LowestShownFrameLocked(c);
    if (!target) return;
    c.windows.SetActive(target);
    // The control that had the focus there last gets it back.
    Window* t = c.windows.Find(target);
    if (t && t->lastFocus && c.windows.Find(t->lastFocus) && TopLevelOfLocked(t->lastFocus) == target)
        c.windows.SetFocus(t->lastFocus);
    c.Notify(target, pmdrv::kStack | pmdrv::kFocus);
}

}  // namespace pm
