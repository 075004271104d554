#include "platform/driver/fltk/fltk_driver.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_utf8.h>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/driver/fltk/connect.h"
#include "platform/driver/fltk/look.h"
#include "platform/driver/fltk/parts.h"
#include "platform/driver/fltk/scale.h"
#include "platform/driver/fltk/toplevel.h"
#include "platform/pm.h"
#include "platform/pm/text.h"

namespace fltkdrv {

namespace {
FltkDriver* g_instance = nullptr;

// A key as pm sees it; false for keys pm has no use for (lone modifiers).
bool TranslateKey(pm::input::Key& key) {
    const int k = Fl::event_key();
    switch (k) {
        case FL_Shift_L:
        case FL_Shift_R:
        case FL_Control_L:
        case FL_Control_R:
        case FL_Alt_L:
        case FL_Alt_R:
        case FL_Meta_L:
        case FL_Meta_R:
        case FL_Caps_Lock:
        case FL_Num_Lock:
        case FL_Scroll_Lock:
        case 0xfe03 /* AltGr */:
        case 0: return false;
        default: break;
    }
    key = pm::input::Key{};
    key.alt = Fl::event_state(FL_ALT) != 0;
    key.ctrl = Fl::event_state(FL_CTRL) != 0;
    key.shift = Fl::event_state(FL_SHIFT) != 0;
    switch (k) {
        case FL_Enter: key.vk = VK_NEWLINE; return true;
        case FL_KP_Enter: key.vk = VK_ENTER; return true;
        case FL_Escape: key.vk = VK_ESC; return true;
        case FL_Tab: key.vk = VK_TAB; return true;
        case FL_BackSpace: key.vk = VK_BACKSPACE; return true;
        case FL_Delete: key.vk = VK_DELETE; return true;
        case FL_Insert: key.vk = VK_INSERT; return true;
        case FL_Home: key.vk = VK_HOME; return true;
        case FL_End: key.vk = VK_END; return true;
        case FL_Page_Up: key.vk = VK_PAGEUP; return true;
        case FL_Page_Down: key.vk = VK_PAGEDOWN; return true;
        case FL_Left: key.vk = VK_LEFT; return true;
        case FL_Up: key.vk = VK_UP; return true;
        case FL_Right: key.vk = VK_RIGHT; return true;
        case FL_Down: key.vk = VK_DOWN; return true;
        case FL_Pause: key.vk = VK_BREAK; return true;
        case ' ':
            key.vk = VK_SPACE;
            key.ch = ' ';
            return true;
        default: break;
    }
    if (k > FL_F && k <= FL_F + 12) {
        key.vk = USHORT(VK_F1 + (k - FL_F - 1));
        return true;
    }
    // A character: the text FLTK decoded, unless Ctrl turned it into a
    // control code; then the letter of the key, in the case Shift gives.
    const char* text = Fl::event_text();
    int len = Fl::event_length();
    unsigned cp = 0;
    if (len > 0) {
        int n = 0;
        cp = fl_utf8decode(text, text + len, &n);
    }
    if ((cp == 0 || cp < 0x20 || cp == 0x7F) && k < 0x80 && k >= 0x20) {
        cp = unsigned(k);
        if (key.shift && cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
    }
    if (cp == 0 || cp < 0x20 || cp == 0x7F) return false;
    char buf[8];
    int n = fl_utf8encode(cp, buf);
    std::string cp437 = pm::text::Utf8ToCp437(std::string(buf, std::size_t(n)));
    if (cp437.size() != 1 || (cp437[0] == '?' && cp != '?')) return false;  // not in code page 437
    key.ch = USHORT(static_cast<unsigned char>(cp437[0]));
    return true;
}

// 24-bit true colour in 32-bit pixels, 0x00RRGGBB in the host's byte order:
// then pm's surface rows go to the display as they are.
bool DisplayTakesSurfacePixels() {
    if (!fl_display || !fl_visual) return false;
    const Visual* v = fl_visual->visual;
    if (fl_visual->depth != 24 || v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF)
        return false;
    const unsigned probe = 1;
    const bool hostLsb = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    if (hostLsb != (ImageByteOrder(fl_display) == LSBFirst)) return false;
    int n = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(fl_display, &n);
    bool ok = false;
    for (int i = 0; i < n; ++i)
        if (formats[i].depth == 24) ok = formats[i].bits_per_pixel == 32;
    if (formats) XFree(formats);
    return ok;
}

}  // namespace

FltkDriver::FltkDriver() { g_instance = this; }
FltkDriver::~FltkDriver() {
    if (g_instance == this) g_instance = nullptr;
}
FltkDriver* FltkDriver::Instance() { return g_instance; }

bool FltkDriver::Open() {
    if (open_) return true;
    // fl_open_display() ends the program when there is no display, and the
    // toolkit's text does when there is no font; ask first.
    Display* d = ConnectToDisplay(openFailure_);
    if (!d) return false;
    if (!UsableFontExists()) {
        XCloseDisplay(d);
        openFailure_ = "no usable font: fontconfig finds none (install fonts-dejavu-core)";
        return false;
    }
    openFailure_.clear();
    {
        // The toolkit opens the input method with the display, and in a
        // UTF-8 locale that parses a compose table of thousands of lines
        // before the first window can show.  The Latin-1 table has every
        // accented letter of the program's code page; typed text still comes
        // as UTF-8.
        const char* ctype = std::setlocale(LC_CTYPE, nullptr);
        const std::string saved = ctype ? ctype : "C";
        std::setlocale(LC_CTYPE, "C");
        fl_open_display(d);
        std::setlocale(LC_CTYPE, saved.c_str());
    }
    pm::model::CheckLockOrder("the toolkit's lock taken");
    Fl::lock();  // once, before any worker may call Fl::awake
    Fl::visual(FL_RGB);
    Fl::scheme("gtk+");
    Fl::background(0xD6, 0xD3, 0xCE);
    Fl::set_color(FL_SELECTION_COLOR, ColorOf(long(palette::kSelection)));
    // A high-density screen: everything is put up that many times larger.
    SetUiScale(ScaleFor(std::getenv("VANDREL_SCALE"), XResourceManagerString(fl_display)));
    ScaleBoxTypes(UiScale());
    Fl::scrollbar_size(Px(Fl::scrollbar_size()));
    Fl::event_dispatch(Dispatch);
    RegisterMenuLabelTypes();
    mainThread_ = std::this_thread::get_id();
    directPixels_ = DisplayTakesSurfacePixels();
    open_ = true;
    return true;
}

_XGC* FltkDriver::PresentGc(unsigned long drawable) {
    if (!presentGc_) presentGc_ = XCreateGC(fl_display, drawable, 0, nullptr);
    return presentGc_;
}

void FltkDriver::Close() {
    if (!open_) return;
    for (auto& [h, w] : windows_) {
        w->hide();
        Fl::delete_widget(w);
    }
    windows_.clear();
    CloseHelp();
    Fl::event_dispatch(nullptr);
    Fl::flush();
    ReleaseRetiredMenus();
    if (presentGc_) XFreeGC(fl_display, presentGc_);
    presentGc_ = nullptr;
    presenter_.Close();
    presenterTried_ = false;
    open_ = false;
}

int FltkDriver::ScreenWidth() { return Logical(Fl::w()); }
int FltkDriver::ScreenHeight() { return Logical(Fl::h()); }
int FltkDriver::Scale() { return UiScale(); }

std::uint64_t FltkDriver::NowMs() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void FltkDriver::Wait(std::int64_t timeoutMs) {
    // Waiting gives the toolkit's lock up and takes it again.
    pm::model::CheckLockOrder("a wait for events");
    ApplyPending();
    // Menus replaced while one was open can go once nothing tracks them.
    if (!Fl::grab()) ReleaseRetiredMenus();
    if (timeoutMs < 0) Fl::wait();
    else Fl::wait(double(timeoutMs) / 1000.0);
    ApplyPending();
}

void FltkDriver::Wake() { Fl::awake(static_cast<void*>(nullptr)); }

void FltkDriver::Flush() {
    ApplyPending();
    Fl::flush();
}

void FltkDriver::Pause(std::int64_t ms) {
    // The display's own events go on (a window just mapped must be drawn on
    // its first expose); what the user does is only posted to pm's queue,
    // which nobody reads until the pause is over.
    const std::uint64_t until = NowMs() + std::uint64_t(std::max<std::int64_t>(ms, 0));
    for (;;) {
        Flush();
        const std::uint64_t now = NowMs();
        if (now >= until) break;
        Fl::wait(double(until - now) / 1000.0);
    }
}

void FltkDriver::HelpChanged() {
    {
        std::lock_guard lock(mu_);
        helpChanged_ = true;
        pending_ = true;
    }
    Wake();
}

// ---------------------------------------------------------------- hand-over
void FltkDriver::TopLevelCreated(HWND hwnd) {
    {
        std::lock_guard lock(mu_);
        changes_[hwnd] |= kCreated;
        pending_ = true;
    }
    Wake();
}

void FltkDriver::TopLevelChanged(HWND hwnd, unsigned changes) {
    {
        std::lock_guard lock(mu_);
        changes_[hwnd] |= changes;
        pending_ = true;
    }
    Wake();
}

void FltkDriver::TopLevelDestroyed(HWND hwnd) {
    // pm frees the surface next: from now on nobody reads it.  The toolkit's
    // lock keeps a worker that is putting it from being half-way through.
    presenter_.Forget(hwnd);
    pm::model::CheckLockOrder("the toolkit's lock taken");
    Fl::lock();
    if (TopLevel* t = Find(hwnd)) t->SurfaceGone();
    Fl::unlock();
    {
        std::lock_guard lock(mu_);
        destroyed_.push_back(hwnd);
        changes_.erase(hwnd);
        for (auto& d : damage_)
            if (d.first == hwnd) d.second = pm::PixelRect{};
        pending_ = true;
    }
    Wake();
}

void FltkDriver::SurfaceChanged(HWND topLevel, pm::PixelRect rect) {
    if (std::this_thread::get_id() == mainThread_) {
        // Presented before the loop next sleeps, in this same wake-up.
        std::lock_guard lock(mu_);
        for (auto& d : damage_)
            if (d.first == topLevel) {
                d.second = d.second.Union(rect);
                return;
            }
        damage_.emplace_back(topLevel, rect);
        pending_ = true;
        return;
    }
    // A worker puts its own pixels on the display, so the main thread is not
    // woken for them: through the presenter's connection, or where the
    // pixels need converting, under the toolkit's lock (free whenever the
    // main thread sleeps).  pm calls this with none of its locks held.
    pm::model::CheckLockOrder("the toolkit's lock taken");
    if (directPixels_ && presenter_.Put(topLevel, rect)) return;
    Fl::lock();
    if (open_)
        if (TopLevel* t = Find(topLevel)) t->PresentSurface(rect);
    Fl::unlock();
}

void FltkDriver::PointerChanged() {
    {
        std::lock_guard lock(mu_);
        pointerChanged_ = true;
        pending_ = true;
    }
    Wake();
}

void FltkDriver::ApplyDamage() {
    {
        std::lock_guard lock(mu_);
        damage_.swap(damageTaken_);
    }
    for (const auto& [h, r] : damageTaken_)
        if (TopLevel* t = Find(h)) t->PresentSurface(r);
    damageTaken_.clear();
}

void FltkDriver::ApplyPending() {
    if (applying_ || !open_) return;
    {
        std::lock_guard lock(mu_);
        if (!pending_) return;
        pending_ = false;
    }
    applying_ = true;
    std::map<HWND, unsigned> changes;
    std::vector<HWND> destroyed;
    bool pointer, help;
    {
        std::lock_guard lock(mu_);
        help = helpChanged_;
        helpChanged_ = false;
        changes.swap(changes_);
        destroyed.swap(destroyed_);
        pointer = pointerChanged_;
        pointerChanged_ = false;
    }
    for (HWND h : destroyed) {
        auto it = windows_.find(h);
        if (it == windows_.end()) continue;
        TopLevel* w = it->second;
        windows_.erase(it);
        lastFocus_ = nullptr;  // it may have been in that window; it is never read, only compared
        w->hide();
        Fl::delete_widget(w);  // FLTK frees it once no event handler uses it
    }
    bool restack = !destroyed.empty();
    // Oldest first, so a dialog's owner exists before the dialog.
    if (!changes.empty())
        for (HWND h : pm::model::TopLevels()) {
            auto it = changes.find(h);
            if (it == changes.end()) continue;
            unsigned c = it->second;
            changes.erase(it);
            TopLevel* w = Find(h);
            if (!w) {
                w = new TopLevel(h);
                windows_[h] = w;
                c |= kCreated;
            }
            w->Sync(c);
            if (c & (kCreated | pmdrv::kStack | pmdrv::kVisibility | pmdrv::kEnabled)) restack = true;
        }
    if (restack) RaiseNewestModal();
    for (const auto& [h, t] : windows_) PublishTarget(t);
    ApplyDamage();
    if (pointer) ApplyPointerToAll();
    if (help) ShowHelp();
    applying_ = false;
}

void FltkDriver::PublishTarget(TopLevel* t) {
    if (!directPixels_ || !t) return;
    PresentTarget target;
    t->PresentTargetNow(target);
    // The presenter's connection is made once the first window shows, not
    // before the first window can.
    if (target.xid && !presenterTried_) {
        presenterTried_ = true;
        presenter_.Open(DisplayString(fl_display));
    }
    presenter_.Publish(t->Hwnd(), target);
}

// ---------------------------------------------------------------- windows
TopLevel* FltkDriver::Find(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second;
}

TopLevel* FltkDriver::Owning(const Fl_Window* w) const {
    for (; w; w = w->window()) {
        for (const auto& [h, t] : windows_)
            if (t == w) return t;
    }
    return nullptr;
}

bool FltkDriver::WindowManagerPresent() const {
    if (!fl_display) return false;
    // ICCCM: a window manager owns the WM_S<screen> selection.
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", fl_screen);
    Atom a = XInternAtom(fl_display, name, False);
    return XGetSelectionOwner(fl_display, a) != None;
}

void FltkDriver::RaiseNewestModal() {
    std::vector<HWND> tops = pm::model::TopLevels();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        TopLevel* t = Find(*it);
        if (!t || !t->shown() || !t->visible()) continue;
        const auto& info = t->Info();
        if (!info.modal || !info.enabled) continue;
        t->show();  // raises it
        if (!WindowManagerPresent() && fl_xid(t)) {
            // Nobody else hands out the keyboard without a window manager.
            XSetInputFocus(fl_display, fl_xid(t), RevertToPointerRoot, CurrentTime);
        }
        return;
    }
}

int FltkDriver::IconSlot(HWND hwnd) {
    auto it = std::find(iconSlots_.begin(), iconSlots_.end(), hwnd);
    if (it != iconSlots_.end()) return int(it - iconSlots_.begin());
    auto freeSlot = std::find(iconSlots_.begin(), iconSlots_.end(), HWND(0));
    if (freeSlot != iconSlots_.end()) {
        *freeSlot = hwnd;
        return int(freeSlot - iconSlots_.begin());
    }
    iconSlots_.push_back(hwnd);
    return int(iconSlots_.size() - 1);
}

void FltkDriver::ReleaseIconSlot(HWND hwnd) {
    for (HWND& h : iconSlots_)
        if (h == hwnd) h = 0;
}

void FltkDriver::NoteFocus() { lastFocus_ = Fl::focus(); }

void FltkDriver::ForgetWidget(const Fl_Widget* w) {
    if (lastFocus_ == w) lastFocus_ = nullptr;
}

// ---------------------------------------------------------------- pointer
void FltkDriver::ApplyPointer(Fl_Window* w) {
    pm::model::ImageInfo p;
    if (!pm::model::CurrentPointer(p) || (p.systemPointer == 0 && (p.cx <= 0 || p.cy <= 0))) {
        w->cursor(FL_CURSOR_DEFAULT);
        return;
    }
    if (p.systemPointer) {
        Fl_Cursor c = FL_CURSOR_DEFAULT;
        switch (p.systemPointer) {
            case SPTR_WAIT: c = FL_CURSOR_WAIT; break;
            case SPTR_TEXT: c = FL_CURSOR_INSERT; break;
            case SPTR_MOVE: c = FL_CURSOR_MOVE; break;
            default: break;
        }
        w->cursor(c);
        return;
    }
    // On a scaled display the pointer grows with everything else.
    if (UiScale() > 1) p = RepeatPixels(p, UiScale());
    auto img = MakeImage(p);
    if (!img) return;
    // The model's hot spot counts from the lower-left, FLTK's from the top-left.
    int hx = std::clamp(p.xHotspot, 0, p.cx - 1);
    int hy = std::clamp(p.cy - 1 - p.yHotspot, 0, p.cy - 1);
    w->cursor(img.get(), hx, hy);
}

void FltkDriver::ApplyPointerToAll() {
    for (auto& [h, w] : windows_)
        if (w->shown()) ApplyPointer(w);
}

// ---------------------------------------------------------------- events
int FltkDriver::Dispatch(int event, Fl_Window* w) {
    if (!g_instance) return Fl::handle_(event, w);
    return g_instance->DispatchEvent(event, w);
}

int FltkDriver::DispatchEvent(int event, Fl_Window* w) {
    // F1 in an open pull-down: Enter ends the tracking on the highlighted
    // item, whose help the menu bar then asks for.
    if (event == FL_KEYBOARD && Fl::grab() && Fl::event_key() == FL_F + 1) {
        AskMenuHelp();
        Fl::e_keysym = FL_Enter;
    }
    TopLevel* top = Owning(w);
    if (top) {
        switch (event) {
            case FL_KEYBOARD:
            case FL_SHORTCUT: {
                if (Fl::grab()) break;  // an open menu takes its own keys
                // FLTK offers a key nobody took once more as a shortcut;
                // pm has seen it already.
                if (event == FL_SHORTCUT && keyboardDepth_ > 0) break;
                if (!top->Enabled()) return 1;
                pm::input::Key key;
                if (!TranslateKey(key)) break;
                if (pm::input::KeyEvent(top->Hwnd(), key)) return 1;
                if (event == FL_KEYBOARD) {
                    ++keyboardDepth_;
                    int r = Fl::handle_(event, w);
                    --keyboardDepth_;
                    if (Fl::focus() != lastFocus_) {
                        lastFocus_ = Fl::focus();
                        if (TopLevel* t = Owning(lastFocus_ ? lastFocus_->window() : nullptr))
                            if (Part* p = t->PartOf(lastFocus_)) pm::input::FocusChanged(p->Hwnd());
                    }
                    return r;
                }
                break;
            }
            case FL_HIDE:
                top->SeenUnmapped();
                PublishTarget(top);
                break;
            case FL_SHOW:
                top->SeenMapped();
                PublishTarget(top);
                break;
            default: break;
        }
    }
    int r = Fl::handle_(event, w);
    // The user moved the keyboard focus (a click, Tab): pm keeps track.
    if (Fl::focus() != lastFocus_ && (event == FL_PUSH || event == FL_RELEASE || event == FL_KEYBOARD)) {
        lastFocus_ = Fl::focus();
        if (TopLevel* t = Owning(lastFocus_ ? lastFocus_->window() : nullptr))
            if (Part* p = t->PartOf(lastFocus_)) pm::input::FocusChanged(p->Hwnd());
    }
    return r;
}

}  // namespace fltkdrv

pmdrv::Driver* pmdrv::CreateDriver() { return new fltkdrv::FltkDriver(); }
