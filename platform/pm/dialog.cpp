// Dialogs from templates, their controls, the default dialog procedure and
// message boxes.  Dialogs and message boxes are modal: each runs a nested
// message loop on the main thread, so timers keep ticking behind them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/pm/dialog.h"

#include "platform/pm/core.h"
#include "platform/pm/text.h"

namespace pm {

// Dialog units are those of the classic dialog cell (8 x 21 1/3 pixels, a
// unit a quarter of its width and an eighth of its height), so that every
// template looks as designed whatever fonts the machine has: rows of 32-pixel
// pictures 16 units apart across and 12 units apart up and down touch exactly.
int DialogUnitsToPixelsX(int du) { return du * 2; }
// Multiples of 3 come out exact (12 units give 32 pixels); others go to the nearest pixel, so 10
// units, 26.67, give 27. Callers convert a position and a height separately, so two controls of 1
// unit each (3 + 3 pixels) take one pixel more than a single one of 2 units (5).
int DialogUnitsToPixelsY(int du) { return int(std::lround(du * 8.0 / 3.0)); }

namespace {

// Or-ed into the stored style of a message box, so that messageBoxStyle is nonzero even when the
// caller's style is 0.
constexpr ULONG kMessageBoxMarker = 0x80000000u;
constexpr ULONG kIconControlId = 0x7F01;
constexpr ULONG kTextControlId = 0x7F02;

// A class outside the four cases becomes a static, a kind that FocusFirstTabStop never gives the
// focus.
Kind KindOf(CONTROLCLASS cls) {
    switch (cls) {
        case WC_STATIC: return Kind::Static;
        case WC_BUTTON: return Kind::Button;
        case WC_ENTRYFIELD: return Kind::Entry;
        case WC_COMBOBOX: return Kind::Combo;
    }
    return Kind::Static;
}

// Reads a picture's number from a control's text: "#12" gives 12. Null, a text without the leading
// '#' and one with no digits after it all give 0.
ULONG ImageIdFromText(const char* text) {
    if (!text || text[0] != '#') return 0;
    return ULONG(std::strtoul(text + 1, nullptr, 10));
}

// The radio buttons of the group `control` belongs to: from the nearest
// WS_GROUP control at or before it up to the next WS_GROUP control.
std::vector<Window*> RadioGroupLocked(Window& dialog, HWND control) {
    Core& c = TheCore();
    std::vector<Window*> group;
    auto& kids = dialog.children;
    auto pos = std::find(kids.begin(), kids.end(), control);
    // A control that is not a child of this dialog has no group, and the caller then finds nothing
    // to clear.
    if (pos == kids.end()) return group;
    auto start = pos;
    // Walks back to the control that opens the group, testing `control` itself first. If no
    // WS_GROUP turns up, the group starts at the first child.
    while (start != kids.begin()) {
        Window* w = c.windows.Find(*start);
        if (w && (w->style & WS_GROUP)) break;
        --start;
    }
    for (auto it = start; it != kids.end(); ++it) {
        Window* w = c.windows.Find(*it);
        if (!w) continue;
        // Only a WS_GROUP control after `pos` ends the group. With children A (WS_GROUP), B, C, D
        // (WS_GROUP) and control C, the walk back stops at A, and this loop takes A, B and C and
        // stops at D. Members that are not radio buttons are passed over without ending the group.
        if (it != start && it > pos && (w->style & WS_GROUP)) break;
        if (IsRadioButton(*w)) group.push_back(w);
    }
    return group;
}

// Sets a button's check mark and tells the driver. Checking an auto radio button first clears its
// whole group, itself included, so its own mark has to be set after that loop. Plain radio buttons
// and check boxes change alone.
void SetCheckLocked(Window& w, bool checked) {
    Core& c = TheCore();
    if (checked && IsRadioButton(w) && (w.style & BS_KINDMASK) == BS_AUTORADIOBUTTON) {
        if (Window* dlg = c.windows.Find(w.parent))
            for (Window* other : RadioGroupLocked(*dlg, w.hwnd)) other->checked = false;
    }
    w.checked = checked;
    c.Notify(TopLevelOfLocked(w.hwnd), pmdrv::kControls);
}

// Adds `delta` to the modal count of the windows a dialog blocks: every other top-level if it is
// system modal, otherwise just its owner's. It is a count and not a flag because modal dialogs
// nest: an owner blocked by two stays blocked when the inner one closes. Each +1 therefore needs
// its -1 with the same arguments.
void DisableForModal(HWND dialog, bool systemModal, HWND ownerTop, int delta) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    for (HWND top : c.windows.TopLevels()) {
        if (top == dialog) continue;
        if (!systemModal && top != ownerTop) continue;
        Window* w = c.windows.Find(top);
        if (!w) continue;
        // A top-level created while the dialog ran gets the -1 without having had the +1; the
        // floor of 0 keeps its count from going negative.
        w->disabledByModal = std::max(0, w->disabledByModal + delta);
        c.Notify(top, pmdrv::kEnabled);
    }
}

// Shows a dialog window that already has its controls, runs it modally and
// destroys it.  Returns what WinDismissDlg was given.
ULONG RunModal(HWND dialog, HWND ownerTop, bool systemModal) {
    Core& c = TheCore();
    HWND activeBefore;
    {
        std::lock_guard lock(c.mu);
        // Must be read before the dialog is shown and activated, or the dialog itself would be
        // remembered as the window to return to.
        activeBefore = c.windows.Active();
        c.windows.PushModal(dialog);
        if (Window* w = c.windows.Find(dialog)) w->style |= WS_VISIBLE;
    }
    DisableForModal(dialog, systemModal, ownerTop, +1);
    SetWindowPos(dialog, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
    // This answer stands if the loop ends without a dismissal, because the window was destroyed or
    // WM_QUIT arrived.
    ULONG result = DID_ERROR;
    for (;;) {
        {
            // The window is looked up afresh on each round, since a procedure run by PumpOne may
            // have destroyed it. The lock ends with this block, before PumpOne runs any procedure.
            // Testing before pumping also means that a dialog dismissed while it was being shown
            // does not wait for another message.
            std::lock_guard lock(c.mu);
            Window* w = c.windows.Find(dialog);
            if (!w) break;
            if (w->dismissed) {
                result = w->result;
                break;
            }
        }
        if (!PumpOne()) break;  // WM_QUIT ends every modal loop
    }
    // The owner is enabled again before the dialog goes and before ActivateAfterModal, so that the
    // window due to get the keyboard back is no longer blocked by this dialog.
    DisableForModal(dialog, systemModal, ownerTop, -1);
    {
        std::lock_guard lock(c.mu);
        c.windows.RemoveModal(dialog);
    }
    DestroyWindow(dialog);
    ActivateAfterModal(ownerTop, activeBefore);
    return result;
}

// Gives the focus to the first entry field, combo box or button with WS_TABSTOP, in the order of
// creation. If none has that style, the first control of those kinds gets it, and if there are
// none the focus stays where it was.
void FocusFirstTabStop(HWND dialog) {
    Core& c = TheCore();
    HWND target = 0;
    {
        std::lock_guard lock(c.mu);
        Window* d = c.windows.Find(dialog);
        if (!d) return;
        for (HWND h : d->children) {
            Window* w = c.windows.Find(h);
            if (!w) continue;
            bool focusable = w->kind == Kind::Entry || w->kind == Kind::Combo || w->kind == Kind::Button;
            if (focusable && (w->style & WS_TABSTOP)) {
                target = h;
                break;
            }
            // Remembers the first candidate without a tab stop, but the search goes on, as a later
            // tab stop takes precedence.
            if (focusable && !target) target = h;
        }
    }
    // Called after the lock is released, because SetFocus takes it itself.
    if (target) SetFocus(target);
}

// Creates one control from its template entry. The offsets are in pixels and lead from the
// dialog's lower-left corner past its border; the entry's own position and size are in dialog
// units. Returns 0 if the window could not be created.
HWND CreateControl(HWND dialog, const DLGCONTROLDEF& def, int offsetX, int offsetY) {
    Kind kind = KindOf(def.cls);
    int x = offsetX + DialogUnitsToPixelsX(def.x);
    int y = offsetY + DialogUnitsToPixelsY(def.y);
    int cx = DialogUnitsToPixelsX(def.cx);
    int cy = DialogUnitsToPixelsY(def.cy);
    ULONG imageId = 0;
    std::string text = def.text ? def.text : "";
    if (kind == Kind::Static && ((def.style & SS_KINDMASK) == SS_BITMAP || (def.style & SS_KINDMASK) == SS_ICON)) {
        imageId = ImageIdFromText(def.text);
        // The text was only the picture's number, so it is cleared and not kept as a caption. If
        // the number finds no picture, the template's size stays.
        text.clear();
        // A picture static takes its picture's size.
        if (const IMAGEDEF* img = FindImage(imageId)) {
            cx = img->cx;
            cy = img->cy;
        }
    }
    // The control is visible from the start, but nothing shows until RunModal shows the dialog
    // around it.
    HWND h = CreateWindowInternal(dialog, dialog, kind, ControlProc, 0, def.style | WS_VISIBLE, ULONG(def.id), text, x,
                                  y, cx, cy, nullptr);
    if (!h) return 0;
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(h);
    w->imageId = imageId;
    w->isDefault = kind == Kind::Button && (def.style & BS_DEFAULT);
    // Presentation parameters hold raw bytes, so the font name is stored with its terminating zero
    // as part of the value, and the colour below as the bytes of a ULONG.
    if (def.font) w->presParams[PP_FONTNAMESIZE] = std::string(def.font) + '\0';
    if (def.foreground != RGB_NONE) {
        ULONG v = ULONG(def.foreground);
        w->presParams[PP_FOREGROUNDCOLOR] = std::string(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return h;
}

// A message box's text in lines of about 60 characters, broken at blanks.
// A word wider than that (a file name) gets a line of its own, as wide as it
// needs, so it is shown whole.
std::vector<std::string> WrapMessage(const text::FontSpec& font, const std::string& message) {
    static const char kSample[] = "the quick brown fox jumps over the lazy dog";
    // The average width of a character in this font, from a sample of 43 characters. The minimum
    // of 1 keeps the limit above zero. An average of 6 pixels makes lines of up to 360.
    const int perChar = std::max(1, text::MeasureText(font, kSample, sizeof kSample - 1) / int(sizeof kSample - 1));
    const int limit = 60 * perChar;
    auto width = [&](const std::string& t) { return text::MeasureText(font, t.data(), t.size()); };
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = message.find('\n', start);
        const std::string para = message.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        // The `<=` lets an empty paragraph through once, so a blank line in the message stays a
        // blank line and an empty message still gives one line. After the last word i is size + 1,
        // which ends the loop.
        while (i <= para.size()) {
            std::size_t j = para.find(' ', i);
            if (j == std::string::npos) j = para.size();
            const std::string word = para.substr(i, j - i);
            const std::string joined = line.empty() ? word : line + " " + word;
            // A line is closed only if it already holds something. A word wider than the limit
            // therefore never leaves an empty line before it and is never split.
            if (!line.empty() && width(joined) > limit) {
                lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            i = j + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// A titled dialog's title bar is a frame control like a frame's, across the
// top inside the border; it shows the dialog's text in the dialog's font.
void AddTitleBar(HWND dialog, const char* font) {
    // Does nothing unless the dialog's frameFlags contain FCF_TITLEBAR, so callers must set the
    // flags first. The size and title are copied out because the lock has to be free again when
    // CreateWindowInternal is called.
    Core& c = TheCore();
    int cx, cy;
    std::string title;
    {
        std::lock_guard lock(c.mu);
        Window* d = c.windows.Find(dialog);
        if (!d || !(d->frameFlags & FCF_TITLEBAR)) return;
        cx = d->cx;
        cy = d->cy;
        title = d->text;
    }
    const int b = model::kBorder, th = model::kTitleBarHeight;
    // Positions count from the lower-left corner, so the bar's lower edge lies one border and one
    // bar height below the dialog's top.
    HWND bar = CreateWindowInternal(dialog, dialog, Kind::TitleBar, ControlProc, 0, WS_VISIBLE, FID_TITLEBAR, title, b,
                                    cy - b - th, std::max(cx - 2 * b, 0), th, nullptr);
    std::lock_guard lock(c.mu);
    if (Window* w = c.windows.Find(bar); w && font) w->presParams[PP_FONTNAMESIZE] = std::string(font) + '\0';
}

// The message box's own procedure.
MRESULT MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Dismisses the box with the id of the button pressed. An id that belongs to none of its
    // buttons is replaced by that of the first button created. Closing the box also ends here,
    // since DefaultDialogProc turns WM_CLOSE into a WM_COMMAND.
    if (msg == WM_COMMAND) {
        USHORT id = SHORT1FROMMP(mp1);
        Core& c = TheCore();
        bool hasButton = false;
        USHORT first = 0;
        {
            std::lock_guard lock(c.mu);
            if (Window* w = c.windows.Find(hwnd)) {
                for (HWND h : w->children) {
                    Window* b = c.windows.Find(h);
                    if (!b || b->kind != Kind::Button) continue;
                    if (!first) first = USHORT(b->id);
                    if (b->id == id) hasButton = true;
                }
            }
        }
        // Esc on a box without a Cancel button answers with its only button.
        DismissDialog(hwnd, hasButton ? id : first);
        return 0;
    }
    return DefaultDialogProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// The kind has to be tested as well as the style, because the same low style bits mean something
// else on a control that is not a button.
bool IsRadioButton(const Window& w) {
    ULONG k = w.style & BS_KINDMASK;
    return w.kind == Kind::Button && (k == BS_AUTORADIOBUTTON || k == BS_RADIOBUTTON);
}

// Carries out a click on a button that is not disabled: changes its check mark, gives it the focus
// and tells the dialog. The state is changed under the lock, and the dialog hears of it after the
// lock is released, so its procedure already sees the new state.
void ClickButton(HWND control) {
    Core& c = TheCore();
    HWND dialog = 0;
    ULONG id = 0;
    bool push = false, notify = false;
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(control);
        if (!w || w->kind != Kind::Button || (w->style & WS_DISABLED)) return;
        dialog = w->parent;
        id = w->id;
        switch (w->style & BS_KINDMASK) {
            case BS_PUSHBUTTON: push = true; break;
            case BS_AUTORADIOBUTTON:
                SetCheckLocked(*w, true);
                notify = true;
                break;
            case BS_AUTOCHECKBOX:
                SetCheckLocked(*w, !w->checked);
                notify = true;
                break;
            // Buttons that are not automatic only report the click; their check mark stays as it
            // is until someone sends BM_SETCHECK.
            default: notify = true; break;
        }
        c.windows.SetFocus(control);
        NoteFocusLocked(control);
    }
    // A push button's command is queued and handled later by the loop, while WM_CONTROL is sent
    // and has been handled when this returns.
    if (push) PostInternal(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    else if (notify) SendMsg(dialog, WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMHWND(control));
}

// Messages every control and frame control understands.
MRESULT ControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Handled before the lock is taken, because ClickButton takes it itself and may send a message
    // to the dialog's procedure.
    if (msg == BM_CLICK) {
        ClickButton(hwnd);
        return 0;
    }
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return 0;
    HWND top = TopLevelOfLocked(hwnd);
    switch (msg) {
        case BM_SETCHECK: {
            if (w->kind != Kind::Button) return 0;
            BOOL old = w->checked;
            // Goes through SetCheckLocked, so checking an auto radio button by message clears the
            // rest of its group, just as a click does. The reply is the state before the change.
            SetCheckLocked(*w, SHORT1FROMMP(mp1) != 0);
            return old;
        }
        case BM_QUERYCHECK: return w->kind == Kind::Button && w->checked ? 1 : 0;
        case EM_SETTEXTLIMIT:
            if (w->kind != Kind::Entry && w->kind != Kind::Combo) return FALSE;
            w->textLimit = SHORT1FROMMP(mp1);
            c.Notify(top, pmdrv::kControls);
            return TRUE;
        case LM_DELETEALL:
            w->list.items.clear();
            w->list.selected = -1;
            c.Notify(top, pmdrv::kControls);
            return TRUE;
        case LM_INSERTITEM: {
            const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
            SHORT index = SHORT(SHORT1FROMMP(mp1));
            std::string item = text ? text : "";
            LONG at;
            // Tested before the range check, as this value is negative and would otherwise count
            // as "at the end". The binary search relies on the items being in order already and
            // compares bytes, so capitals come before small letters. "B" goes into {"A", "C"} at
            // 1, and a duplicate goes before its equal.
            if (index == LIT_SORTASCENDING) {
                auto pos = std::lower_bound(w->list.items.begin(), w->list.items.end(), item);
                at = LONG(pos - w->list.items.begin());
            } else if (index < 0 || std::size_t(index) > w->list.items.size()) {
                at = LONG(w->list.items.size());
            } else {
                at = index;
            }
            w->list.items.insert(w->list.items.begin() + at, item);
            c.Notify(top, pmdrv::kControls);
            return MRESULT(at);
        }
        case LM_QUERYITEMCOUNT: return MRESULT(w->list.items.size());
        case LM_SELECTITEM: {
            SHORT index = SHORT(SHORT1FROMMP(mp1));
            if (index < 0 || std::size_t(index) >= w->list.items.size()) return FALSE;
            // A zero mp2 takes the selection away, and the index must be valid even then.
            // Selecting in a combo box also copies the item into its text; deselecting leaves the
            // text alone.
            w->list.selected = SHORT2FROMMP(mp2) || LONGFROMMP(mp2) ? index : -1;
            if (w->kind == Kind::Combo && w->list.selected >= 0) w->text = w->list.items[std::size_t(index)];
            c.Notify(top, pmdrv::kControls);
            return TRUE;
        }
        // With nothing selected this is -1, widened with its sign so that the caller reads -1
        // again from the low half.
        case LM_QUERYSELECTION: return MRESULT(ULONG(LONG(w->list.selected)));
        case LM_QUERYITEMTEXT: {
            SHORT index = SHORT(SHORT1FROMMP(mp1));
            USHORT max = SHORT2FROMMP(mp1);
            char* buf = static_cast<char*>(PVOIDFROMMP(mp2));
            if (!buf || max == 0 || index < 0 || std::size_t(index) >= w->list.items.size()) return 0;
            const std::string& s = w->list.items[std::size_t(index)];
            // `max` counts the terminating zero: "Cancel" with a max of 5 gives "Canc" and returns
            // 4. The test for 0 above keeps max - 1 from wrapping round to a huge length.
            std::size_t n = std::min<std::size_t>(s.size(), max - 1u);
            std::memcpy(buf, s.data(), n);
            buf[n] = '\0';
            return MRESULT(n);
        }
        default: return 0;
    }
}

// Builds a dialog from its template while it is hidden, lets its procedure prepare it with
// WM_INITDLG, then runs it until it is dismissed. The result is what DismissDialog was given, or
// DID_ERROR if the dialog could not be built or ended without an answer.
ULONG RunDialog(HWND owner, PFNWP proc, ULONG templateId, PVOID createParams) {
    Core& c = TheCore();
    const DLGTEMPLATEDEF* t = FindDialogTemplate(templateId);
    if (!t || !proc) return DID_ERROR;
    {
        std::lock_guard lock(c.mu);
        if (!c.hmq) return DID_ERROR;
    }
    const int b = model::kBorder;
    // A title text alone is enough for a title bar, even if the template lacks the flag.
    const bool titled = t->fcf & FCF_TITLEBAR || t->title;
    // The template gives the inner size, and the border and title bar are added around it. 100
    // units across become 200 pixels plus two borders.
    int cx = DialogUnitsToPixelsX(t->cx) + 2 * b;
    int cy = DialogUnitsToPixelsY(t->cy) + 2 * b + (titled ? model::kTitleBarHeight : 0);
    int x = DialogUnitsToPixelsX(t->x), y = DialogUnitsToPixelsY(t->y);
    HWND ownerTop = 0;
    {
        std::lock_guard lock(c.mu);
        // An owner that no longer exists leaves ownerTop at 0, so an ordinary dialog then blocks
        // no window.
        if (owner && c.windows.Find(owner)) ownerTop = TopLevelOfLocked(owner);
        // Without FS_SCREENALIGN the position counts from the owner's corner.
        if (!(t->style & FS_SCREENALIGN) && owner && c.windows.Find(owner)) {
            int sx, sy;
            ScreenPositionLocked(owner, sx, sy);
            x += sx;
            y += sy;
        }
    }
    // A dialog that would open off the screen is moved onto it.
    const int sw = ScreenWidth(), sh = ScreenHeight();
    if (sw > 0 && sh > 0) {
        // On a screen 640 wide, a dialog 200 wide at x = 500 moves to 440. One wider than the
        // screen goes to 0; the inner max keeps the upper bound from falling below the lower,
        // which std::clamp does not allow.
        x = std::clamp(x, 0, std::max(0, sw - cx));
        y = std::clamp(y, 0, std::max(0, sh - cy));
    }
    // Created without WS_VISIBLE so that it is not seen half built. createParams is not passed
    // here; the procedure gets it with WM_INITDLG, when the controls exist.
    HWND dlg = CreateWindowInternal(HWND_DESKTOP, owner, Kind::Dialog, proc, 0, t->style & ~WS_VISIBLE, templateId,
                                    t->title ? t->title : "", x, y, cx, cy, nullptr);
    if (!dlg) return DID_ERROR;
    {
        std::lock_guard lock(c.mu);
        Window* d = c.windows.Find(dlg);
        d->isDialog = true;
        d->modal = true;
        d->systemModal = t->style & FS_SYSMODAL;
        // Has to be set before AddTitleBar, which reads it.
        d->frameFlags = t->fcf | FCF_BORDER | (titled ? FCF_TITLEBAR : 0);
        if (t->font) d->presParams[PP_FONTNAMESIZE] = std::string(t->font) + '\0';
    }
    for (ULONG i = 0; i < t->count; ++i) CreateControl(dlg, t->controls[i], b, b);
    // Controls without a font of their own take the dialog's.
    if (t->font) {
        std::lock_guard lock(c.mu);
        Window* d = c.windows.Find(dlg);
        for (HWND h : d->children)
            if (Window* w = c.windows.Find(h); w && !w->presParams.count(PP_FONTNAMESIZE))
                w->presParams[PP_FONTNAMESIZE] = std::string(t->font) + '\0';
    }
    AddTitleBar(dlg, t->font);
    // Called without the lock, since the procedure will fill its controls through this layer. A
    // nonzero reply means it has placed the focus itself.
    MRESULT keepFocus = CallProc(dlg, WM_INITDLG, 0, MPFROMP(createParams));
    if (!keepFocus) FocusFirstTabStop(dlg);
    bool systemModal;
    {
        std::unique_lock lock(c.mu);
        Window* d = c.windows.Find(dlg);
        // The procedure may have destroyed the dialog or dismissed it during WM_INITDLG. A
        // dismissed one is destroyed here with its result kept, without being shown or blocking
        // its owner.
        if (!d) return DID_ERROR;
        if (d->dismissed) {
            ULONG r = d->result;
            lock.unlock();
            DestroyWindow(dlg);
            return r;
        }
        systemModal = d->systemModal;
    }
    return RunModal(dlg, ownerTop, systemModal);
}

// Only marks and hides the dialog; RunModal, or RunDialog during WM_INITDLG, destroys it later.
// The window thus still exists when the calling procedure returns. If it is called twice before
// then, the later result counts. Returns false for a window that is gone or is not a dialog.
bool DismissDialog(HWND dialog, ULONG result) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        Window* d = c.windows.Find(dialog);
        if (!d || !d->isDialog) return false;
        d->dismissed = true;
        d->result = result;
        d->style &= ~WS_VISIBLE;
    }
    UpdateShownState(dialog);
    // The loop may be waiting for input, and RunModal sees the mark only once PumpOne returns.
    c.Wake();
    return true;
}

// Any command ends the dialog with the command's id as its result. Closing is posted as a cancel
// command and does not dismiss directly, so a procedure that handles WM_COMMAND itself gets to see
// it first.
MRESULT DefaultDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM) {
    switch (msg) {
        case WM_COMMAND: DismissDialog(dialog, SHORT1FROMMP(mp1)); return 0;
        case WM_CLOSE:
            PostInternal(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return 0;
        case WM_SYSCOMMAND:
            if (SHORT1FROMMP(mp1) == SC_CLOSE)
                PostInternal(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return 0;
        // FALSE tells RunDialog to put the focus on the first tab stop.
        case WM_INITDLG: return FALSE;
        default: return 0;
    }
}

bool SetControlText(HWND dialog, ULONG id, const std::string& text) {
    HWND h = ChildWithId(dialog, id);
    if (!h || !SetWindowText(h, text)) return false;
    // A dialog procedure may run a long step without returning to the loop;
    // show the new text now.
    Core& c = TheCore();
    if (c.driver && c.driverOpen && c.IsMainThread()) c.driver->Flush();
    return true;
}

// A missing control gives nullopt, which keeps it apart from a control whose text is empty.
std::optional<std::string> ControlText(HWND dialog, ULONG id) {
    HWND h = ChildWithId(dialog, id);
    if (!h) return std::nullopt;
    return WindowText(h);
}

MRESULT SendToControl(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND h = ChildWithId(dialog, id);
    // A missing control answers 0, which the caller cannot tell from a control's own reply of 0.
    return h ? SendMsg(h, msg, mp1, mp2) : 0;
}

ULONG MessageBox(HWND owner, const std::string& message, const std::string& caption, ULONG id, ULONG style) {
    Core& c = TheCore();
    if (!c.IsMainThread()) {
        // Boxes belong to the main thread; the worker waits for the answer.
        ULONG result = MBID_ERROR;
        // The call comes back into this function on the main thread and takes the path below. The
        // result stays MBID_ERROR if the box never runs.
        RunOnMainThread([&] { result = MessageBox(owner, message, caption, id, style); });
        return result;
    }
    {
        std::lock_guard lock(c.mu);
        if (!c.hmq) return MBID_ERROR;
    }
    struct ButtonDef {
        ULONG id;
        const char* text;
    };
    std::vector<ButtonDef> buttons;
    // The low four bits choose the buttons, listed from left to right; the first one is the
    // default. A value without a case gets a single OK.
    switch (style & 0x000F) {
        case MB_OKCANCEL: buttons = {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}}; break;
        case MB_RETRYCANCEL: buttons = {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}}; break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
            break;
        case MB_YESNO: buttons = {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}}; break;
        case MB_YESNOCANCEL: buttons = {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}}; break;
        case MB_CANCEL: buttons = {{MBID_CANCEL, "Cancel"}}; break;
        case MB_ENTER: buttons = {{MBID_ENTER, "~Enter"}}; break;
        default: buttons = {{MBID_OK, "OK"}}; break;
    }
    // Layout from the text's size: icon on the left, text beside it, buttons
    // centred below.
    text::FontSpec font = text::ParseFontNameSize("9.System Proportional");
    text::Metrics m = text::GetMetrics(font);
    const int sw = ScreenWidth(), sh = ScreenHeight();
    std::vector<std::string> lines = WrapMessage(font, message);
    int textWidth = 0;
    for (const std::string& l : lines) textWidth = std::max(textWidth, text::MeasureText(font, l.data(), l.size()));
    // Room for the display's own measure of the same face to differ a little,
    // so its wrap never needs a line more than counted here; never wider than
    // the screen.
    textWidth += textWidth / 16 + 4;
    // Narrowing the text here adds no lines to those already counted. A screen 640 wide allows
    // 520; a very narrow or unknown one sets no limit.
    if (sw > 240) textWidth = std::min(textWidth, sw - 120);
    const int pad = 14, iconSize = 32, buttonW = 80, buttonH = 26, gap = 10;
    const bool hasIcon = (style & MB_ICONMASK) != 0;
    int lineH = std::max(m.height, 14);
    int textHeight = int(lines.size()) * lineH;
    int contentW = (hasIcon ? iconSize + pad : 0) + textWidth;
    // Three buttons take 3 * 80 + 2 * 10 = 260 pixels.
    int buttonsW = int(buttons.size()) * buttonW + int(buttons.size() - 1) * gap;
    // The title bar shows the caption whole, in the default font.
    int titleW = text::MeasureText(text::FontSpec{}, caption.data(), caption.size());
    int clientW = std::max({contentW, buttonsW, titleW, 180}) + 2 * pad;
    // A caption too long for the screen is cut by the title bar instead.
    if (sw > 2 * model::kBorder + 200) clientW = std::min(clientW, sw - 2 * model::kBorder);
    int contentH = std::max(textHeight, hasIcon ? iconSize : 0);
    // From the top: padding, content, padding, buttons, padding. With an icon and at most 32
    // pixels of text that is 14 + 32 + 14 + 26 + 14 = 100.
    int clientH = pad + contentH + pad + buttonH + pad;
    const int b = model::kBorder;
    int cx = clientW + 2 * b, cy = clientH + 2 * b + model::kTitleBarHeight;
    int x = std::max(0, (sw - cx) / 2), y = std::max(0, (sh - cy) / 2);
    HWND box = CreateWindowInternal(HWND_DESKTOP, owner, Kind::Dialog, MessageBoxProc, 0, 0, id, caption, x, y, cx, cy,
                                    nullptr);
    if (!box) return MBID_ERROR;
    HWND ownerTop = 0;
    {
        std::lock_guard lock(c.mu);
        Window* d = c.windows.Find(box);
        d->isDialog = true;
        d->modal = true;
        d->systemModal = style & MB_SYSTEMMODAL;
        // Keeps the style with its marker bit, which sets a message box apart from a dialog made
        // from a template.
        d->messageBoxStyle = style | kMessageBoxMarker;
        d->frameFlags = FCF_TITLEBAR | FCF_BORDER;
        if (owner && owner != HWND_DESKTOP && c.windows.Find(owner)) ownerTop = TopLevelOfLocked(owner);
    }
    AddTitleBar(box, nullptr);
    // The upper edge of the content, counted from the bottom. For a clientH of 100 it is b + 86;
    // an icon then reaches down to b + 54 and the buttons up to b + 40, which leaves the 14 pixels
    // of padding between them.
    int top = b + clientH - pad;
    if (hasIcon) {
        LONG sptr = SPTR_ICONINFORMATION;
        switch (style & MB_ICONMASK) {
            case MB_WARNING: sptr = SPTR_ICONWARNING; break;
            case MB_ICONHAND: sptr = SPTR_ICONERROR; break;
            case MB_ICONQUESTION: sptr = SPTR_ICONQUESTION; break;
            default: break;
        }
        HWND icon = CreateWindowInternal(box, box, Kind::Static, ControlProc, 0, WS_VISIBLE | SS_ICON, kIconControlId,
                                         "", b + pad, top - iconSize, iconSize, iconSize, nullptr);
        std::lock_guard lock(c.mu);
        // For this static the picture is a system pointer's number, not the number of a picture
        // among the program's resources.
        if (Window* w = c.windows.Find(icon)) w->imageId = ULONG(sptr);
    }
    int textX = b + pad + (hasIcon ? iconSize + pad : 0);
    // Centres the text against a taller icon: one line of 16 pixels beside 32 starts 8 above the
    // content's lower edge. Text taller than the icon fills the content's height.
    int textY = top - contentH + (contentH - textHeight) / 2;
    // The display wraps the text at the control's width as it was measured
    // here; the text itself stays as given.
    CreateWindowInternal(box, box, Kind::Static, ControlProc, 0,
                         WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER | DT_WORDBREAK, kTextControlId, message, textX,
                         textY, clientW - (textX - b) - pad, textHeight, nullptr);
    int bx = b + (clientW - buttonsW) / 2;
    bool first = true;
    for (const ButtonDef& bd : buttons) {
        HWND btn = CreateWindowInternal(box, box, Kind::Button, ControlProc, 0,
                                        WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (first ? BS_DEFAULT : 0u), bd.id,
                                        bd.text, bx, b + pad, buttonW, buttonH, nullptr);
        std::lock_guard lock(c.mu);
        // Only the first button is the default, in its style and in this field alike.
        if (Window* w = c.windows.Find(btn)) w->isDefault = first;
        first = false;
        bx += buttonW + gap;
    }
    // Needs the buttons to exist. The icon and text cannot take the focus and the buttons are all
    // tab stops, so it goes to the first button, which is also the default.
    FocusFirstTabStop(box);
    return RunModal(box, ownerTop, style & MB_SYSTEMMODAL);
}

}  // namespace pm
