// What a key does in a frame or a dialog before any window procedure hears
// it, in one place: the keyboard move of a frame, a dialog's Enter, Esc, Tab,
// arrows, Space and mnemonics, a frame's accelerators and Alt+F4.  Whatever
// is left reaches the window with the focus as WM_CHAR.
#include <algorithm>
#include <cctype>

#include "platform/pm/core.h"
#include "platform/pm/help.h"

namespace pm {

namespace {

bool IsEnter(const input::Key& key) { return key.vk == VK_NEWLINE || key.vk == VK_ENTER; }

USHORT CharFlags(const input::Key& key) {
    return USHORT((key.vk ? KC_VIRTUALKEY : 0) | (key.ch ? KC_CHAR : 0) | (key.alt ? KC_ALT : 0) |
                  (key.ctrl ? KC_CTRL : 0) | (key.shift ? KC_SHIFT : 0));
}

void PostChar(HWND target, const input::Key& key) {
    PostInternal(target, WM_CHAR, MPFROM2SHORT(CharFlags(key), 1), MPFROM2SHORT(key.ch, key.vk));
}

// ---------------------------------------------------------------- keyboard move
// Arrows move the frame 8 pixels (1 with Ctrl), Enter keeps the place, Esc
// goes back to where the move began; other keys wait until it ends.
bool MoveKey(HWND frame, const input::Key& key) {
    Core& c = TheCore();
    LONG x, y;
    {
        std::lock_guard lock(c.mu);
        Window* f = c.windows.Find(frame);
        if (!f || !f->keyboardMove) return false;
        if (f->minimized || !f->shown) {
            f->keyboardMove = false;
            return false;
        }
        x = f->x;
        y = f->y;
        const int step = key.ctrl ? 1 : 8;
        switch (key.vk) {
            case VK_LEFT: x -= step; break;
            case VK_RIGHT: x += step; break;
            case VK_UP: y += step; break;  // desktop coordinates count upwards
            case VK_DOWN: y -= step; break;
            case VK_NEWLINE:
            case VK_ENTER: f->keyboardMove = false; return true;
            case VK_ESC:
                f->keyboardMove = false;
                x = f->moveStartX;
                y = f->moveStartY;
                break;
            default: return true;
        }
    }
    SetWindowPos(frame, x, y, 0, 0, SWP_MOVE);
    return true;
}

// ---------------------------------------------------------------- dialogs
bool Focusable(const Window& w) {
    bool kind = w.kind == Kind::Button || w.kind == Kind::Entry || w.kind == Kind::Combo;
    return kind && !w.destroying && (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED);
}

bool IsTextField(const Window* w) { return w && (w->kind == Kind::Entry || w->kind == Kind::Combo); }

// The group of the control at `index`: from the nearest WS_GROUP control at
// or before it up to the next one.
std::pair<std::size_t, std::size_t> GroupOf(const std::vector<Window*>& kids, std::size_t index) {
    std::size_t start = index;
    while (start > 0 && !(kids[start]->style & WS_GROUP)) --start;
    std::size_t end = index + 1;
    while (end < kids.size() && !(kids[end]->style & WS_GROUP)) ++end;
    return {start, end};
}

std::vector<Window*> ControlsLocked(const Window& dialog) {
    Core& c = TheCore();
    std::vector<Window*> kids;
    for (HWND h : dialog.children)
        if (Window* w = c.windows.Find(h); w && w->kind != Kind::TitleBar) kids.push_back(w);
    return kids;
}

// Where Tab (or Backtab) goes from the focused control: the next control with
// WS_TABSTOP, in template order and round; in a radio group, its checked button.
HWND TabTargetLocked(const Window& dialog, HWND focus, bool back) {
    std::vector<Window*> kids = ControlsLocked(dialog);
    const std::size_t n = kids.size();
    if (n == 0) return 0;
    std::size_t at = n;
    for (std::size_t i = 0; i < n; ++i)
        if (kids[i]->hwnd == focus) at = i;
    std::pair<std::size_t, std::size_t> own{n, n};
    if (at < n) own = GroupOf(kids, at);
    for (std::size_t step = 1; step <= n; ++step) {
        std::size_t i = at == n ? (back ? n - step : step - 1) : (back ? (at + n - step) % n : (at + step) % n);
        Window* w = kids[i];
        if (!(w->style & WS_TABSTOP) || !Focusable(*w)) continue;
        auto group = GroupOf(kids, i);
        // Into the focused control's own radio group is no step.
        if (group == own && IsRadioButton(*w)) continue;
        if (IsRadioButton(*w))
            for (std::size_t k = group.first; k < group.second; ++k)
                if (IsRadioButton(*kids[k]) && kids[k]->checked && Focusable(*kids[k])) return kids[k]->hwnd;
        return w->hwnd;
    }
    return 0;
}

// Where an arrow goes: the next or previous control of the focused one's
// group, round.
HWND ArrowTargetLocked(const Window& dialog, HWND focus, bool back) {
    std::vector<Window*> kids = ControlsLocked(dialog);
    std::size_t at = kids.size();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (kids[i]->hwnd == focus) at = i;
    if (at == kids.size()) return 0;
    auto [start, end] = GroupOf(kids, at);
    const std::size_t len = end - start;
    for (std::size_t step = 1; step < len; ++step) {
        std::size_t i = start + (back ? (at - start + len - step) % len : (at - start + step) % len);
        if (Focusable(*kids[i])) return kids[i]->hwnd;
    }
    return 0;
}

// The control whose text marks `ch` as its mnemonic ("~Set..." for s): a
// button, or the control after a static text that has one.
HWND MnemonicTargetLocked(const Window& dialog, USHORT ch) {
    if (ch == 0 || ch > 0x7F) return 0;
    const int want = std::tolower(ch);
    std::vector<Window*> kids = ControlsLocked(dialog);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Window* w = kids[i];
        bool button = w->kind == Kind::Button && Focusable(*w);
        bool label = w->kind == Kind::Static && (w->style & DT_MNEMONIC);
        if (!button && !label) continue;
        std::size_t tilde = w->text.find('~');
        if (tilde == std::string::npos || tilde + 1 >= w->text.size() ||
            std::tolower(static_cast<unsigned char>(w->text[tilde + 1])) != want)
            continue;
        if (button) return w->hwnd;
        for (std::size_t k = i + 1; k < kids.size(); ++k)
            if (Focusable(*kids[k])) return kids[k]->hwnd;
    }
    return 0;
}

// A push button with the focus takes Enter; otherwise the default button.
bool EnterCommandLocked(const Window& dialog, Window* focus, USHORT& cmd) {
    if (focus && focus->parent == dialog.hwnd && focus->kind == Kind::Button &&
        (focus->style & BS_KINDMASK) == BS_PUSHBUTTON) {
        cmd = USHORT(focus->id);
        return true;
    }
    for (Window* w : ControlsLocked(dialog))
        if (w->kind == Kind::Button && w->isDefault && !(w->style & WS_DISABLED)) {
            cmd = USHORT(w->id);
            return true;
        }
    return false;
}

bool DialogKey(HWND dialog, const input::Key& key) {
    Core& c = TheCore();
    enum class Act { None, Focus, Click, Command, Cancel } act = Act::None;
    HWND target = 0;
    USHORT cmd = 0;
    {
        std::lock_guard lock(c.mu);
        Window* d = c.windows.Find(dialog);
        if (!d) return false;
        Window* focus = c.windows.Find(c.windows.Focus());
        if (focus && focus->parent != dialog) focus = nullptr;
        const bool inText = IsTextField(focus);
        const bool back = key.vk == VK_BACKTAB || (key.vk == VK_TAB && key.shift);
        const bool arrow = key.vk == VK_LEFT || key.vk == VK_RIGHT || key.vk == VK_UP || key.vk == VK_DOWN;
        if (key.vk == VK_ESC) {
            act = Act::Cancel;
        } else if (IsEnter(key)) {
            if (EnterCommandLocked(*d, focus, cmd)) act = Act::Command;
        } else if (key.ctrl) {
            // No other dialog key uses Ctrl; the procedure hears it.
        } else if (key.vk == VK_TAB || key.vk == VK_BACKTAB) {
            target = TabTargetLocked(*d, focus ? focus->hwnd : 0, back);
            act = Act::Focus;
        } else if (arrow && focus && !inText) {
            target = ArrowTargetLocked(*d, focus->hwnd, key.vk == VK_LEFT || key.vk == VK_UP);
            Window* t = c.windows.Find(target);
            // Moving through a group of automatic radio buttons chooses as it goes.
            act = t && IsRadioButton(*t) && (t->style & BS_KINDMASK) == BS_AUTORADIOBUTTON ? Act::Click : Act::Focus;
        } else if (key.vk == VK_SPACE && focus && focus->kind == Kind::Button) {
            target = focus->hwnd;
            act = Act::Click;
        } else if (key.ch && (key.alt || (!inText && key.vk == 0))) {
            // Alt and an underlined letter, or the letter alone outside a text field.
            target = MnemonicTargetLocked(*d, key.ch);
            Window* t = c.windows.Find(target);
            if (t) act = t->kind == Kind::Button ? Act::Click : Act::Focus;
        }
    }
    switch (act) {
        case Act::None: break;
        case Act::Cancel:
            PostInternal(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return true;
        case Act::Command:
            PostInternal(dialog, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            return true;
        case Act::Focus:
            if (target) SetFocus(target);
            return true;
        case Act::Click:
            if (target) ClickButton(target);
            return true;
    }
    PostChar(dialog, key);
    return false;
}

// ---------------------------------------------------------------- frames
bool FrameKey(HWND frame, const input::Key& key) {
    Core& c = TheCore();
    HWND focusTarget = 0;
    {
        std::lock_guard lock(c.mu);
        Window* top = c.windows.Find(frame);
        if (!top) return false;
        if (c.windows.Focus() && TopLevelOfLocked(c.windows.Focus()) == frame) focusTarget = c.windows.Focus();
        else
            for (HWND h : top->children)
                if (Window* w = c.windows.Find(h); w && w->id == FID_CLIENT) focusTarget = h;
    }
    if (TranslateAccelerator(frame, key)) return true;
    if (key.alt && key.vk == VK_F4) {
        PostInternal(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return true;
    }
    if (focusTarget) PostChar(focusTarget, key);
    return false;
}

}  // namespace

void StartKeyboardMove(HWND frame) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* f = c.windows.Find(frame);
    if (!f || f->parent != HWND_DESKTOP || f->minimized) return;
    f->keyboardMove = true;
    f->moveStartX = f->x;
    f->moveStartY = f->y;
}

bool HandleKey(HWND topLevel, const input::Key& key) {
    bool dialog;
    {
        Core& c = TheCore();
        std::lock_guard lock(c.mu);
        Window* top = c.windows.Find(topLevel);
        if (!top || top->disabledByModal != 0 || top->destroying) return false;
        dialog = top->isDialog;
    }
    if (MoveKey(topLevel, key)) return true;
    // Keys that mean the same in frames and dialogs (the help keys) go here,
    // before either's own.
    if (key.vk == VK_F1 && !key.alt && !key.ctrl && !key.shift && help::ContextHelp(topLevel)) return true;
    return dialog ? DialogKey(topLevel, key) : FrameKey(topLevel, key);
}

}  // namespace pm
