// What the user does, as a driver reports it, turned into messages.
#include <algorithm>

#include "platform/pm/core.h"

namespace pm::input {

namespace {

// True when a window may receive input; a handle that no longer resolves gives null and counts as
// not usable. Callers hold the model's lock, as the pointer is only good under it.
bool Usable(Window* top) { return top && top->disabledByModal == 0 && !top->destroying; }

// The deepest visible child under (x, y), in that child's coordinates.
HWND HitTestLocked(HWND top, int& x, int& y) {
    Core& c = TheCore();
    HWND current = top;
    for (;;) {
        Window* w = c.windows.Find(current);
        if (!w) return current;
        HWND next = 0;
        // Searched from the last child back, so where siblings overlap the later one gets the hit.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
            Window* ch = c.windows.Find(*it);
            // Skipping a hidden child also skips everything inside it.
            if (!ch || !(ch->style & WS_VISIBLE)) continue;
            // The right and far edges are exclusive: a child at x 10 with width 20 covers 10 to
            // 29, so adjoining children never both claim a point.
            if (x >= ch->x && x < ch->x + ch->cx && y >= ch->y && y < ch->y + ch->cy) {
                next = *it;
                x -= ch->x;
                y -= ch->y;
                break;
            }
        }
        if (!next) return current;
        current = next;
    }
}

}  // namespace

void MouseEvent(HWND topLevel, int x, int y, Mouse what) {
    Core& c = TheCore();
    HWND target;
    {
        std::lock_guard lock(c.mu);
        Window* top = c.windows.Find(topLevel);
        if (!Usable(top)) return;
        target = HitTestLocked(topLevel, x, y);
        // Controls handle their own clicks in the driver; the dialog hears moves.
        Window* t = c.windows.Find(target);
        if (t && t->kind != Kind::Client && top->isDialog) target = topLevel;
    }
    ULONG msg = WM_MOUSEMOVE;
    switch (what) {
        case Mouse::Move: msg = WM_MOUSEMOVE; break;
        case Mouse::Button1Down: msg = WM_BUTTON1DOWN; break;
        case Mouse::Button1Up: msg = WM_BUTTON1UP; break;
        case Mouse::Button1DoubleClick: msg = WM_BUTTON1DBLCLK; break;
        case Mouse::Button2Down: msg = WM_BUTTON2DOWN; break;
        case Mouse::Button2Up: msg = WM_BUTTON2UP; break;
        case Mouse::Button2DoubleClick: msg = WM_BUTTON2DBLCLK; break;
    }
    // Posted after the lock is released, like the other messages in these functions.
    PostInternal(target, msg, MPFROM2SHORT(x, y), 0);
}

bool KeyEvent(HWND topLevel, const Key& key) { return HandleKey(topLevel, key); }

// A driver may report a choice just after a modal dialog opened or the frame began to close; the
// check drops it.
void MenuCommand(HWND frame, USHORT id) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        if (!Usable(c.windows.Find(frame))) return;
    }
    PostInternal(frame, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

void SysCommand(HWND topLevel, USHORT sc) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(topLevel);
        if (!w) return;
        // A window under a modal one may still be restored or minimised.
        if (!Usable(w) && sc != SC_RESTORE && sc != SC_MINIMIZE) return;
        // What the system menu shows disabled is refused from anywhere.
        if (w->kind == Kind::Frame && !SystemCommandEnabledLocked(*w, sc)) return;
    }
    PostInternal(topLevel, WM_SYSCOMMAND, MPFROMSHORT(sc), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// Only records where the driver has put the window. No message is posted, and windows that are not
// children of the desktop are ignored.
void Moved(HWND topLevel, int x, int y) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(topLevel);
    if (!w || w->parent != HWND_DESKTOP) return;
    w->x = x;
    w->y = y;
}

void Minimized(HWND topLevel, bool minimized) {
    {
        Core& c = TheCore();
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(topLevel);
        // A repeated report of the same state stops here, so UpdateShownState runs only on a real
        // change.
        if (!w || w->minimized == minimized) return;
        w->minimized = minimized;
    }
    UpdateShownState(topLevel);
}

// A dialog is closed as if Cancel had been chosen, other windows by SC_CLOSE. Either way this is a
// posted request, and the window stays until the message is handled.
void CloseRequested(HWND topLevel) {
    Core& c = TheCore();
    bool dialog;
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(topLevel);
        if (!Usable(w)) return;
        dialog = w->isDialog;
    }
    if (dialog) PostInternal(topLevel, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    else PostInternal(topLevel, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

void ButtonClicked(HWND control) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        // The control's top-level window decides, since that is where modal disabling is recorded.
        if (!Usable(c.windows.Find(TopLevelOfLocked(control)))) return;
    }
    ClickButton(control);
}

void TextEdited(HWND control, const std::string& cp437) {
    Core& c = TheCore();
    HWND dialog;
    ULONG id;
    Kind kind;
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(control);
        if (!w || (w->kind != Kind::Entry && w->kind != Kind::Combo)) return;
        std::string text = cp437;
        // Cut before comparing. With a limit of 3 and "ABC" stored, typing "ABCD" is cut to "ABC",
        // found equal and posts no change message.
        if (w->textLimit > 0 && text.size() > std::size_t(w->textLimit)) text.resize(std::size_t(w->textLimit));
        if (text == w->text) return;
        w->text = text;
        // Copied under the lock, because the control may be gone by the time the message is
        // posted.
        dialog = w->parent;
        id = w->id;
        kind = w->kind;
    }
    PostInternal(dialog, WM_CONTROL, MPFROM2SHORT(id, kind == Kind::Combo ? CBN_EFCHANGE : EN_CHANGE),
                 MPFROMHWND(control));
}

void ListSelected(HWND combo, int index) {
    Core& c = TheCore();
    HWND dialog;
    ULONG id;
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(combo);
        // The negative test must come before the cast, which would turn -1 into a huge index.
        if (!w || w->kind != Kind::Combo || index < 0 || std::size_t(index) >= w->list.items.size()) return;
        w->list.selected = index;
        w->text = w->list.items[std::size_t(index)];
        // A chosen item obeys the field's limit as typed text does.
        if (w->textLimit > 0 && w->text.size() > std::size_t(w->textLimit)) w->text.resize(std::size_t(w->textLimit));
        dialog = w->parent;
        id = w->id;
        // The item's text was set here and may have been shortened, so the driver is told to bring
        // its controls up to date.
        c.Notify(TopLevelOfLocked(combo), pmdrv::kControls);
    }
    PostInternal(dialog, WM_CONTROL, MPFROM2SHORT(id, CBN_LBSELECT), MPFROMHWND(combo));
}

// Records a focus change that the driver has already made. A control destroyed in the meantime is
// ignored, so the focus never points to a missing window.
void FocusChanged(HWND control) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (!c.windows.Find(control)) return;
    c.windows.SetFocus(control);
    NoteFocusLocked(control);
}

}  // namespace pm::input
