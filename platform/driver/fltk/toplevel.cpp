#include "platform/driver/fltk/toplevel.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <set>

#include "platform/driver/fltk/fltk_driver.h"
#include "platform/driver/fltk/parts.h"
#include "platform/driver/fltk/present.h"
#include "platform/driver/fltk/scale.h"
#include "platform/driver/fltk/wm_hints.h"
#include "platform/pm.h"

namespace fltkdrv {

using pm::model::Kind;
using pm::model::WindowInfo;

// ---------------------------------------------------------------- desktop icon
// With no window manager nobody could restore an iconified window, so a
// minimised frame shows as an icon with its title at the screen's lower-left
// corner, the way desktops without task bars did; a click restores it.
class DesktopIcon : public Fl_Double_Window {
public:
    static constexpr int kW = 84, kH = 72;  // program pixels
    explicit DesktopIcon(HWND frame) : Fl_Double_Window(0, 0, Px(kW), Px(kH)), frame_(frame) {
        end();
        border(0);
        xclass("vandrel");
    }
    void Set(const std::string& title, const pm::model::ImageInfo* icon) {
        // No window name: the frame keeps the only one with its title.
        title_ = ToUtf8(title);
        image_ = icon ? MakeScaledImage(*icon, 32, 32) : nullptr;
        redraw();
    }
    void draw() override {
        fl_color(ColorOf(long(palette::kFace)));
        fl_rectf(0, 0, w(), h());
        fl_color(ColorOf(long(palette::kFrameEdge)));
        ScaledFrame(0, 0, w(), h(), Px(1));
        if (image_) image_->draw((w() - image_->w()) / 2, Px(4));
        FlFont f = FontFor("8.Helv");
        fl_font(f.face, f.size);
        fl_color(FL_BLACK);
        fl_draw(title_.c_str(), Px(3), Px(38), w() - Px(6), h() - Px(40),
                Fl_Align(FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_CLIP), nullptr, 0);
    }
    int handle(int event) override {
        if (event == FL_PUSH) return 1;
        if (event == FL_RELEASE && Fl::event_inside(0, 0, w(), h())) {
            pm::input::SysCommand(frame_, SC_RESTORE);
            return 1;
        }
        return Fl_Double_Window::handle(event);
    }

private:
    HWND frame_;
    std::string title_;
    std::unique_ptr<Fl_RGB_Image> image_;
};

bool Part::Place(int x, int y, int w, int h) {
    Fl_Widget* wd = AsWidget();
    if (wd->x() == x && wd->y() == y && wd->w() == w && wd->h() == h) return false;
    wd->resize(x, y, w, h);
    return true;
}

// ---------------------------------------------------------------- the window
TopLevel::TopLevel(HWND hwnd) : Fl_Window(0, 0, 1, 1), hwnd_(hwnd) {
    end();
    surface_ = pm::model::SurfaceOf(hwnd);
    border(0);
    xclass("vandrel");
    // Children keep the rectangles pm gives them when the window resizes.
    resizable(nullptr);
    callback(WindowCallback, this);
}

TopLevel::~TopLevel() {
    FltkDriver::Instance()->ReleaseIconSlot(hwnd_);
    if (desktopIcon_) {
        desktopIcon_->hide();
        Fl::delete_widget(desktopIcon_);
    }
}

bool TopLevel::IsMessageBox() const {
    if (info_.messageBoxStyle) return true;
    for (const auto& [h, p] : parts_)
        if (p->kind == Kind::Static && (p->style & SS_KINDMASK) == SS_ICON) {
            WindowInfo ci;
            if (pm::model::Query(h, ci) && IsMessageIconId(ci.imageId)) return true;
        }
    return false;
}

FlFont TopLevel::ControlFont() const {
    // pm lays message boxes out with 9-point System Proportional.
    if (info_.messageBoxStyle && info_.font.empty()) return FontFor("9.System Proportional");
    return FontFor(info_.font);
}

void TopLevel::WindowCallback(Fl_Widget*, void* data) {
    auto* self = static_cast<TopLevel*>(data);
    // FLTK calls this for Escape too; pm has already seen that key.
    if (Fl::event() == FL_SHORTCUT || Fl::event() == FL_KEYBOARD) return;
    if (!self->info_.enabled) return;
    pm::input::CloseRequested(self->hwnd_);
}

Part* TopLevel::PartOf(const Fl_Widget* w) const {
    for (; w; w = w->parent())
        for (const auto& [h, p] : parts_)
            if (p->AsWidget() == w) return p;
    return nullptr;
}

void TopLevel::Sync(unsigned changes) {
    WindowInfo info;
    if (!pm::model::Query(hwnd_, info)) return;
    info_ = std::move(info);
    SyncWindow(changes);
    SyncParts(changes);
    bool wasShown = shown() && visible();
    SyncVisibility();
    // Brought to the top: raise it (a newly shown window is on top already).
    if ((changes & pmdrv::kStack) && wasShown && shown() && visible()) show();
    // pm handed the keyboard to this window (a modal one above it closed).
    if ((changes & pmdrv::kStack) && info_.active && shown() && visible())
        wm::Activate(*this, FltkDriver::Instance()->WindowManagerPresent());
    if (changes & (kCreated | pmdrv::kFocus | pmdrv::kLayout | pmdrv::kControls)) SyncFocus();
}

void TopLevel::SetGeometry(int x, int y, int w, int h) {
    // On a scaled display a window manager may put the window between two
    // program pixels; where that is the place pm has, it stays.
    if (Logical(x) == Logical(this->x())) x = this->x();
    if (Logical(y) == Logical(this->y()) && h == this->h()) y = this->y();
    if (x == this->x() && y == this->y() && w == this->w() && h == this->h()) return;
    programGeometry_ = true;
    resize(x, y, w, h);
    programGeometry_ = false;
}

void TopLevel::SyncWindow(unsigned changes) {
    // The desktop's origin is its lower-left corner, X11's the top-left.
    int cx = std::max(info_.cx, 1), cy = std::max(info_.cy, 1);
    SetGeometry(Px(info_.x), Fl::h() - Px(info_.y + cy), Px(cx), Px(cy));

    std::string title = info_.inWindowList && !info_.windowListTitle.empty() ? info_.windowListTitle : info_.text;
    std::string utf8 = ToUtf8(title);
    if (!label() || utf8 != label()) copy_label(utf8.c_str());

    if (changes & (kCreated | pmdrv::kIcon)) {
        iconInfo_ = pm::model::ImageInfo{};
        icon_.reset();
        if (info_.iconId && pm::model::ResourceImage(info_.iconId, 32, iconInfo_)) {
            icon_ = MakeImage(iconInfo_);
            if (icon_) icon(icon_.get());
        } else {
            iconInfo_ = pm::model::ImageInfo{};
        }
    }
    if (desktopIcon_) desktopIcon_->Set(title, IconImage());
    if (changes & (kCreated | pmdrv::kEnabled | pmdrv::kText | pmdrv::kFonts)) redraw();
}

Part* TopLevel::MakePart(const WindowInfo& ci) {
    Part* p = nullptr;
    switch (ci.kind) {
        case Kind::TitleBar: p = MakeTitleBar(ci.hwnd); break;
        case Kind::SysMenu: p = MakeSysMenu(ci.hwnd); break;
        case Kind::MinMax: p = MakeMinMax(ci.hwnd); break;
        case Kind::Menu: p = MakeMenuBar(ci.hwnd); break;
        case Kind::Client: p = MakeClient(ci.hwnd); break;
        case Kind::Static: p = MakeStatic(ci.hwnd); break;
        case Kind::Button: p = MakeButton(ci.hwnd, ci.style); break;
        case Kind::Entry: p = MakeEntry(ci.hwnd); break;
        case Kind::Combo: p = MakeCombo(ci.hwnd); break;
        default: return nullptr;
    }
    p->kind = ci.kind;
    p->style = ci.style;
    return p;
}

void TopLevel::SyncParts(unsigned) {
    const int H = h();
    std::set<HWND> seen;
    for (HWND child : pm::model::Children(hwnd_)) {
        WindowInfo ci;
        if (!pm::model::Query(child, ci) || ci.parent != hwnd_) continue;  // detached controls are not shown
        Part* p = parts_.count(child) ? parts_[child] : nullptr;
        // A button whose kind changed needs another widget.
        if (p &&
            (p->kind != ci.kind || (ci.kind == Kind::Button && (p->style & BS_KINDMASK) != (ci.style & BS_KINDMASK)))) {
            FltkDriver::Instance()->ForgetWidget(p->AsWidget());
            remove(p->AsWidget());
            Fl::delete_widget(p->AsWidget());
            parts_.erase(child);
            p = nullptr;
        }
        if (!p) {
            p = MakePart(ci);
            if (!p) continue;
            add(p->AsWidget());
            parts_[child] = p;
        }
        p->style = ci.style;
        seen.insert(child);
        int fx = Px(ci.x), fy = H - Px(ci.y + ci.cy);
        // Placed before Show (pictures fit their rectangle) and again after
        // it (a combo box's row follows its font).
        bool moved = p->Place(fx, fy, Px(ci.cx), Px(ci.cy));
        p->Show(ci, *this);
        moved = p->Place(fx, fy, Px(ci.cx), Px(ci.cy)) || moved;
        if (moved) redraw();
    }
    for (auto it = parts_.begin(); it != parts_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        Fl_Widget* w = it->second->AsWidget();
        FltkDriver::Instance()->ForgetWidget(w);
        remove(w);
        Fl::delete_widget(w);
        it = parts_.erase(it);
        redraw();
    }
}

void TopLevel::SyncFocus() {
    for (const auto& [h, p] : parts_) {
        WindowInfo ci;
        if (!pm::model::Query(h, ci) || !ci.focused) continue;
        Fl_Widget* w = p->AsWidget();
        if (Fl::focus() != w && w->visible() && w->active()) {
            // An input choice takes the focus in its field.
            if (auto* g = w->as_group(); g && g->children() > 0) w = g->child(0);
            Fl::focus(w);
        }
        break;
    }
    FltkDriver::Instance()->NoteFocus();
}

void TopLevel::SyncVisibility() {
    FltkDriver* drv = FltkDriver::Instance();
    const bool styleVisible = info_.style & WS_VISIBLE;
    const bool sized = info_.cx > 0 && info_.cy > 0;
    if (info_.minimized && styleVisible && sized) {
        if (drv->WindowManagerPresent()) {
            if (desktopIcon_) desktopIcon_->hide();
            if (!iconic_) {
                iconic_ = true;
                iconize();
            }
        } else {
            if (shown()) hide();
            if (!desktopIcon_) desktopIcon_ = new DesktopIcon(hwnd_);
            std::string title =
                info_.inWindowList && !info_.windowListTitle.empty() ? info_.windowListTitle : info_.text;
            desktopIcon_->Set(title, IconImage());
            int slot = drv->IconSlot(hwnd_);
            desktopIcon_->position(Px(8 + slot * (DesktopIcon::kW + 8)), Fl::h() - Px(8 + DesktopIcon::kH));
            if (!desktopIcon_->shown()) desktopIcon_->show();
        }
        return;
    }
    drv->ReleaseIconSlot(hwnd_);
    if (desktopIcon_) desktopIcon_->hide();
    if (info_.visible && sized) {
        if (!shown() || iconic_ || !visible()) {
            iconic_ = false;
            show();
            AfterShow();
        }
    } else if (shown()) {
        iconic_ = false;
        hide();
    }
}

void TopLevel::AfterShow() {
    FltkDriver* drv = FltkDriver::Instance();
    // show() pulls the first placement onto the screen without telling
    // x() and y(); pm's position holds, partly off-screen or not.
    int wantX = Px(info_.x), wantY = Fl::h() - Px(info_.y + std::max(info_.cy, 1));
    programGeometry_ = true;
    position(wantX, wantY);
    programGeometry_ = false;
    Window xid = fl_xid(this);
    if (xid) XMoveWindow(fl_display, xid, wantX, wantY);
    if (xid) {
        // FLTK keeps borderless windows out of the task bar; the frame
        // belongs in it.
        Atom state = XInternAtom(fl_display, "_NET_WM_STATE", False);
        Atom skip = XInternAtom(fl_display, "_NET_WM_STATE_SKIP_TASKBAR", False);
        if (!IsDialog()) {
            if (drv->WindowManagerPresent()) {
                XEvent e{};
                e.xclient.type = ClientMessage;
                e.xclient.window = xid;
                e.xclient.message_type = state;
                e.xclient.format = 32;
                e.xclient.data.l[0] = 0;  // remove
                e.xclient.data.l[1] = long(skip);
                e.xclient.data.l[3] = 1;  // from an application
                XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
                           SubstructureNotifyMask | SubstructureRedirectMask, &e);
            }
            // Without a window manager the property is all a task bar reads.
            XDeleteProperty(fl_display, xid, state);
        }
        if (IsDialog()) wm::SetDialogHints(*this, drv->Find(info_.transientFor));
    }
    drv->ApplyPointer(this);
    if (info_.modal) drv->RaiseNewestModal();
}

void TopLevel::PresentSurface(const pm::PixelRect& r) {
    if (!surface_ || IsDialog() || !shown() || !visible() || r.Empty()) return;
    // FLTK coordinates of the rectangle (the surface's lower-left corner is
    // the window's), cut to where the surface shows: the client parts.
    int x0 = std::max(r.x0, 0), x1 = std::min(r.x1, w());
    int y0 = std::max(h() - r.y1, 0), y1 = std::min(h() - r.y0, h());
    bool any = false;
    for (const auto& [hw, p] : parts_) {
        if (p->kind != Kind::Client) continue;
        const Fl_Widget* c = p->AsWidget();
        if (!c->visible()) continue;
        int cx0 = std::max(x0, c->x()), cx1 = std::min(x1, c->x() + c->w());
        int cy0 = std::max(y0, c->y()), cy1 = std::min(y1, c->y() + c->h());
        if (cx1 <= cx0 || cy1 <= cy0) continue;
        PutSurface(cx0, cy0, cx1 - cx0, cy1 - cy0, false);
        any = true;
    }
    if (any) XFlush(fl_display);
}

void TopLevel::PresentTargetNow(PresentTarget& out) {
    out = PresentTarget{};
    if (!surface_ || IsDialog() || !shown() || !visible()) return;
    out.xid = fl_xid(this);
    out.height = h();
    out.surface = surface_;
    for (const auto& [hw, p] : parts_) {
        if (p->kind != Kind::Client || out.clients == PresentTarget::kMaxClients) continue;
        const Fl_Widget* c = p->AsWidget();
        if (!c->visible()) continue;
        out.client[out.clients++] = PresentTarget::Box{c->x(), c->y(), c->w(), c->h()};
    }
}

void TopLevel::PutSurface(int X, int Y, int W, int H, bool inDraw) {
    if (W <= 0 || H <= 0) return;
    FltkDriver* drv = FltkDriver::Instance();
    pm::Surface* s = surface_;
    if (!s) {
        if (!inDraw) return;
        fl_color(FL_BLACK);
        fl_rectf(X, Y, W, H);
        return;
    }
    std::lock_guard lock(s->Mutex());
    const int sw = s->WidthLocked(), sh = s->HeightLocked();
    // Window row Y is surface row (from the top) Y - (h() - sh).
    const int top = h() - sh;
    int x0 = std::max(X, 0), x1 = std::min(X + W, sw);
    int y0 = std::max(Y, top), y1 = std::min(Y + H, top + sh);
    if (inDraw && (x0 > X || y0 > Y || x1 < X + W || y1 < Y + H)) {
        fl_color(FL_BLACK);  // beyond the surface, while it catches up with a resize
        fl_rectf(X, Y, W, H);
    }
    if (x1 <= x0 || y1 <= y0) return;
    if (drv->DirectPixels()) {
        // The surface is already in the display's pixel format: one request,
        // no conversion.
        XImage img;
        if (!SurfaceImageLocked(*s, img)) return;
        XPutImage(fl_display, inDraw ? fl_window : fl_xid(this), inDraw ? fl_gc : drv->PresentGc(fl_xid(this)), &img,
                  x0, y0 - top, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0));
        return;
    }
    const int cw = x1 - x0, ch = y1 - y0;
    rgb_.resize(std::size_t(cw) * std::size_t(ch) * 3);
    const auto& px = s->PixelsLocked();
    for (int row = 0; row < ch; ++row) {
        unsigned char* out = rgb_.data() + std::size_t(row) * cw * 3;
        const pm::Rgb* in = px.data() + std::size_t(y0 - top + row) * sw + x0;
        for (int col = 0; col < cw; ++col) {
            out[col * 3 + 0] = (unsigned char)pm::RedOf(in[col]);
            out[col * 3 + 1] = (unsigned char)pm::GreenOf(in[col]);
            out[col * 3 + 2] = (unsigned char)pm::BlueOf(in[col]);
        }
    }
    if (!inDraw) make_current();
    fl_draw_image(rgb_.data(), x0, y0, cw, ch, 3);
}

void TopLevel::draw() {
    if (damage() & ~FL_DAMAGE_CHILD) {
        int X, Y, W, H;
        fl_clip_box(0, 0, w(), h(), X, Y, W, H);
        if (IsDialog()) {
            fl_color(ColorOf(long(palette::kFace)));
            fl_rectf(X, Y, W, H);
        } else {
            PutSurface(X, Y, W, H, true);
        }
        if (info_.frameFlags & (FCF_BORDER | FCF_DLGBORDER | FCF_SIZEBORDER)) {
            fl_color(ColorOf(long(palette::kFrameEdge)));
            ScaledFrame(0, 0, w(), h(), Px(pm::model::kBorder));
        }
        for (int i = 0; i < children(); ++i) draw_child(*child(i));
    } else {
        for (int i = 0; i < children(); ++i) update_child(*child(i));
    }
}

int TopLevel::handle(int event) {
    switch (event) {
        case FL_PUSH:
        case FL_RELEASE:
        case FL_DRAG:
        case FL_MOVE:
        case FL_MOUSEWHEEL:
        case FL_KEYBOARD:
        case FL_KEYUP:
        case FL_SHORTCUT:
            // While a modal window is up this one takes no input; a click
            // brings the modal window back to the front.
            if (!info_.enabled) {
                if (event == FL_PUSH) FltkDriver::Instance()->RaiseNewestModal();
                return 1;
            }
            // A key no part took has been through pm's keyboard rules already:
            // no traversal of FLTK's own.
            if (event == FL_KEYBOARD) return 0;
            break;
        default: break;
    }
    return Fl_Window::handle(event);
}

void TopLevel::resize(int X, int Y, int W, int H) {
    bool moved = X != x() || Y != y();
    Fl_Window::resize(X, Y, W, H);
    if (programGeometry_ || !shown() || !visible()) return;
    const int cx = Px(std::max(info_.cx, 1)), cy = Px(std::max(info_.cy, 1));
    if (W != cx || H != cy) {
        // The window's sizes are fixed, whatever a window manager or a pager
        // asks (the size hints say so, but not every one listens); a size of
        // an earlier request of ours passing by is put right the same way.
        // A window manager that insists gets its way after a few tries.
        constexpr int kMaxRestores = 3;
        if (++foreignSizes_ <= kMaxRestores) SetGeometry(Px(info_.x), Fl::h() - (Px(info_.y) + cy), cx, cy);
        return;
    }
    foreignSizes_ = 0;
    // A window manager placed or moved the window: pm learns where it is.
    // (Without one only we move windows, and FLTK's own first placement is
    // undone in AfterShow.)  Some pass through the old corner on the way (a
    // resize first, the move after); every step is reported, the last one
    // included, so pm ends where the window is.
    if (!moved || !FltkDriver::Instance()->WindowManagerPresent()) return;
    const int lx = Logical(X), ly = Logical(Fl::h() - (Y + H));
    if (lx != info_.x || ly != info_.y) {
        info_.x = lx;
        info_.y = ly;
        pm::input::Moved(hwnd_, lx, ly);
    }
}

void TopLevel::MoveByUser(int flX, int flY) {
    if (flX == x() && flY == y()) return;
    programGeometry_ = true;
    position(flX, flY);
    programGeometry_ = false;
    info_.x = Logical(flX);
    info_.y = Logical(Fl::h() - (flY + h()));
    pm::input::Moved(hwnd_, info_.x, info_.y);
}

void TopLevel::SeenUnmapped() {
    // Our own hide() destroys the X window, so an unmap we see while shown
    // is the window manager's: iconifying it, or taking it into its frame
    // as it starts (then it is mapped again at once, and stays normal).
    if (!shown() || iconic_ || !wm::Iconic(*this)) return;
    iconic_ = true;
    if (!info_.minimized) pm::input::Minimized(hwnd_, true);
}

void TopLevel::SeenMapped() {
    if (!iconic_) return;
    iconic_ = false;
    if (info_.minimized) pm::input::Minimized(hwnd_, false);
}

}  // namespace fltkdrv
