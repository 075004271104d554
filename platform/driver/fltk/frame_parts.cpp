// Frame controls: our own title bar (system menu, title, minimise button),
// the menu bar, and the client area that shows the frame's surface.
#include <algorithm>
#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/driver/fltk/fltk_driver.h"
#include "platform/driver/fltk/parts.h"
#include "platform/driver/fltk/scale.h"
#include "platform/pm.h"

namespace fltkdrv {

using pm::model::WindowInfo;

namespace {

// Pull-down items draw through these label types: a check-mark column on the
// left and the accelerator text on the right.  Sizes in program pixels.
constexpr int kCheckColumn = 18;
// Both values only have a meaning after RegisterMenuLabelTypes has bound them to the drawing and
// measuring functions below. An item turns from plain to checked by switching from one to the
// other.
constexpr Fl_Labeltype kItemLabel = FL_FREE_LABELTYPE;
constexpr Fl_Labeltype kCheckedLabel = Fl_Labeltype(FL_FREE_LABELTYPE + 1);

// Null for a null widget, for one that is in no window and for one whose window is not a TopLevel,
// so callers test the result before they use it.
TopLevel* TopOf(Fl_Widget* w) { return w ? dynamic_cast<TopLevel*>(w->window()) : nullptr; }

// The bar's parts each paint their own stretch of the background through this, so they share one
// pair of colours. A part without a TopLevel is painted as active.
void TitleGradient(const TopLevel* top, int x, int y, int w, int h) {
    bool active = !top || top->Active();
    FillGradient(x, y, w, h, active ? palette::kTitleTop : palette::kTitleIdleTop,
                 active ? palette::kTitleBottom : palette::kTitleIdleBottom);
}

// ---------------------------------------------------------------- title bar
class TitleBarPart : public Fl_Widget, public Part {
public:
    explicit TitleBarPart(HWND h) : Fl_Widget(0, 0, 10, 10), Part(h) {}
    // Fl_Widget and Part are separate bases, so their addresses within one object can differ. This
    // override makes the proper conversion instead of a cast at the caller.
    Fl_Widget* AsWidget() override { return this; }

    void Show(const WindowInfo& info, TopLevel& top) override {
        std::string utf8 = ToUtf8(info.text);
        FlFont f = FontFor(info.font);
        // Repaints only when text, font or activation differs from what was last shown. The
        // activation test matters because a frame gaining or losing focus changes nothing else
        // here, yet needs other colours.
        if (utf8 != text_ || f.face != font_.face || f.size != font_.size || active_ != top.Active()) {
            text_ = utf8;
            font_ = f;
            active_ = top.Active();
            redraw();
        }
    }

    void draw() override {
        TopLevel* top = TopOf(this);
        TitleGradient(top, x(), y(), w(), h());
        // A hairline of light along the top edge gives the bar some depth.
        fl_color(ColorOf(long(Mix(active_ ? palette::kTitleTop : palette::kTitleIdleTop, 0xFFFFFF, 70))));
        fl_rectf(x(), y(), w(), Px(1));
        fl_font(font_.face, font_.size);
        fl_color(ColorOf(long(palette::kTitleText)));
        // The clip must be popped before draw() returns, since FLTK keeps clips on a stack that
        // later widgets would inherit.
        fl_push_clip(x() + Px(2), y(), w() - Px(4), h());
        int tw = int(fl_width(text_.c_str()));
        int tx = x() + (w() - tw) / 2;
        // A title too long to centre starts at the left, so its beginning stays readable and the
        // clip cuts the end. With one pixel per unit and a width of 200, a title of 196 exceeds
        // 192 and starts at 4.
        if (tw > w() - Px(8)) tx = x() + Px(4);
        // fl_draw wants the baseline, not the top of the text. For a bar 24 high, a font height of
        // 16 and a descent of 4, that is 4 + 16 - 4 = 16 below the top edge.
        int ty = y() + (h() - fl_height()) / 2 + fl_height() - fl_descent();
        fl_draw(text_.c_str(), tx, ty);
        fl_pop_clip();
    }

    int handle(int event) override {
        TopLevel* top = TopOf(this);
        if (!top) return 0;
        switch (event) {
            case FL_PUSH:
                // Other buttons are claimed but start no drag.
                if (Fl::event_button() != FL_LEFT_MOUSE) return 1;
                // Remembers where within the window the pointer took hold. A window at x 100
                // pressed at 130 gives 30; dragging to 150 then asks for 120. Screen coordinates
                // are needed because window-relative ones shift as the window itself moves.
                grabX_ = Fl::event_x_root() - top->x();
                grabY_ = Fl::event_y_root() - top->y();
                dragging_ = true;
                return 1;
            case FL_DRAG:
                if (dragging_) top->MoveByUser(Fl::event_x_root() - grabX_, Fl::event_y_root() - grabY_);
                return 1;
            case FL_RELEASE: dragging_ = false; return 1;
            default: return Fl_Widget::handle(event);
        }
    }

private:
    std::string text_;
    FlFont font_;
    bool active_ = true;
    bool dragging_ = false;
    int grabX_ = 0, grabY_ = 0;
};

// ---------------------------------------------------------------- open menus
// FLTK runs a loop of its own while a pull-down is open; the program's
// timers and posted messages go on through pm's pump meanwhile, so the planet
// keeps turning behind an open menu.
class PumpWhileMenuOpen {
public:
    // The zero delay makes the first tick due as soon as FLTK's menu loop runs. The object's
    // address serves only as the key under which the timer is removed again.
    PumpWhileMenuOpen() { Fl::add_timeout(0.0, Tick, this); }
    // Tick re-arms itself every time, so without this it would go on after the menu has closed.
    ~PumpWhileMenuOpen() { Fl::remove_timeout(Tick, this); }
    PumpWhileMenuOpen(const PumpWhileMenuOpen&) = delete;
    PumpWhileMenuOpen& operator=(const PumpWhileMenuOpen&) = delete;

private:
    static void Tick(void* self) {
        // The pump's result sets the delay to the next tick, held between 1 and 250 ms: 0 becomes
        // 1 ms, 40 stays 40 ms, 5000 becomes 250 ms, and a negative value gives 0.25 s. The lower
        // bound keeps the timer from spinning, the upper one keeps the quit test regular.
        std::int64_t ms = pm::input::Pump();
        if (pm::input::QuitPending()) CloseMenu();
        double seconds = ms < 0 ? 0.25 : std::min<double>(std::max<std::int64_t>(ms, 1), 250) / 1000.0;
        Fl::repeat_timeout(seconds, Tick, self);
    }
    // The program is ending (a close signal came): the pull-down goes as
    // Escape takes it, so the loop proper can end.
    static void CloseMenu() {
        // The open pull-down holds FLTK's grab. If nothing holds it there is nothing to close, and
        // the next tick tries again while a quit is pending.
        Fl_Window* menu = Fl::grab();
        if (!menu) return;
        // FLTK's handlers read the key from this global, not from an argument. It is put back
        // afterwards so that code still dealing with the real event does not see Escape.
        const int key = Fl::e_keysym;
        Fl::e_keysym = FL_Escape;
        Fl::handle(FL_KEYBOARD, menu);
        Fl::e_keysym = key;
    }
};

// ---------------------------------------------------------------- minimise button
class MinMaxPart : public Fl_Widget, public Part {
public:
    explicit MinMaxPart(HWND h) : Fl_Widget(0, 0, 10, 10), Part(h) {}
    Fl_Widget* AsWidget() override { return this; }
    void Show(const WindowInfo&, TopLevel&) override { redraw(); }

    void draw() override {
        TopLevel* top = TopOf(this);
        TitleGradient(top, x(), y(), w(), h());
        fl_color(ColorOf(long(Mix(top && top->Active() ? palette::kTitleTop : palette::kTitleIdleTop, 0xFFFFFF, 70))));
        fl_rectf(x(), y(), w(), Px(1));
        // A small raised button with the minimise glyph near its bottom.
        int bw = Px(16), bh = Px(14), o = Px(1);
        int bx = x() + (w() - bw) / 2, by = y() + (h() - bh) / 2;
        // The button looks pressed only while the pointer is over it: dragging off lifts it,
        // dragging back pushes it down again.
        bool down = pressed_ && inside_;
        FillGradient(bx + o, by + o, bw - 2 * o, bh - 2 * o, down ? 0xB9C3D1 : 0xF7F8FA, down ? 0xD6DCE4 : 0xD3D9E1);
        fl_color(ColorOf(0x1D3557));
        ScaledFrame(bx, by, bw, bh, o);
        fl_color(ColorOf(0x1A1A1A));
        // When down, the glyph moves one unit right and one unit lower, which gives the impression
        // of depth.
        fl_rectf(bx + Px(4 + (down ? 1 : 0)), by + bh - Px(5 - (down ? 1 : 0)), bw - Px(8), Px(2));
    }

    int handle(int event) override {
        switch (event) {
            case FL_PUSH:
                if (Fl::event_button() != FL_LEFT_MOUSE) return 1;
                pressed_ = inside_ = true;
                redraw();
                return 1;
            case FL_DRAG: {
                bool in = Fl::event_inside(this);
                // Drag events come in streams, so a repaint is asked for only when the pointer
                // crosses the button's edge.
                if (in != inside_) {
                    inside_ = in;
                    redraw();
                }
                return 1;
            }
            case FL_RELEASE: {
                // Must be worked out before the flags are cleared. Letting go outside the button
                // cancels the click.
                bool fire = pressed_ && Fl::event_inside(this);
                pressed_ = inside_ = false;
                redraw();
                TopLevel* top = TopOf(this);
                // The command comes last, when the button's state is already reset, so nothing in
                // this widget is touched after pm has acted on it.
                if (fire && top) pm::input::SysCommand(top->Hwnd(), SC_MINIMIZE);
                return 1;
            }
            default: return Fl_Widget::handle(event);
        }
    }

private:
    bool pressed_ = false;
    bool inside_ = false;
};

// ---------------------------------------------------------------- menu labels

void DrawCheck(int x, int y, int h, Fl_Color c) {
    int cy = y + h / 2;
    fl_color(c);
    // The line style is global to FLTK's drawing, so it is set back to the default once the mark
    // is drawn; otherwise later lines would come out thick.
    fl_line_style(FL_SOLID | FL_CAP_ROUND | FL_JOIN_ROUND, Px(2));
    fl_begin_line();
    fl_vertex(x + Px(4), cy);
    fl_vertex(x + Px(7), cy + Px(3));
    fl_vertex(x + Px(13), cy - Px(4));
    fl_end_line();
    fl_line_style(0);
}

// An item's text may carry its accelerator after a tab: "~Open...\tF3".
void SplitAccelerator(const char* value, std::string& text, std::string& accel) {
    text = value ? value : "";
    accel.clear();
    if (auto tab = text.find('\t'); tab != std::string::npos) {
        // The accelerator has to be copied out before the text is cut short here.
        accel = text.substr(tab + 1);
        text.resize(tab);
    }
}

constexpr int kAccelGap = 24;

// Lays out one row: check mark in the left column, text from kCheckColumn on, accelerator flush
// right. MeasureItem must reserve the same room, so change the two together.
void DrawItem(const Fl_Label* l, int x, int y, int w, int h, Fl_Align a, bool checked) {
    if (checked) DrawCheck(x - Px(2), y, h, l->color);
    std::string text, accel;
    SplitAccelerator(l->value, text, accel);
    Fl_Label plain = *l;
    // The copy needs the normal type. With its own type, draw() would come straight back to this
    // function without end.
    plain.type = FL_NORMAL_LABEL;
    // Points into the local string, which is enough because the copied label is used only within
    // this call.
    plain.value = text.c_str();
    plain.draw(x + Px(kCheckColumn), y, w - Px(kCheckColumn), h, a);
    if (accel.empty()) return;
    fl_font(l->font, l->size);
    fl_color(l->color);
    char saved = fl_draw_shortcut;
    // With shortcut drawing on, fl_draw would take an ampersand in the accelerator as an underline
    // mark. The last argument of the call below likewise turns off symbols that start with @.
    fl_draw_shortcut = 0;
    fl_draw(accel.c_str(), x, y, w - Px(2), h, FL_ALIGN_RIGHT, nullptr, 0);
    fl_draw_shortcut = saved;
}

void DrawPlainItem(const Fl_Label* l, int x, int y, int w, int h, Fl_Align a) { DrawItem(l, x, y, w, h, a, false); }
void DrawCheckedItem(const Fl_Label* l, int x, int y, int w, int h, Fl_Align a) { DrawItem(l, x, y, w, h, a, true); }

// Tells FLTK how wide a row must be. At one pixel per unit, a text of 60 with an accelerator of 20
// needs 60 + 24 + 20 + 24 = 128; without an accelerator it needs 84.
void MeasureItem(const Fl_Label* l, int& w, int& h) {
    std::string text, accel;
    SplitAccelerator(l->value, text, accel);
    Fl_Label plain = *l;
    plain.type = FL_NORMAL_LABEL;
    plain.value = text.c_str();
    plain.measure(w, h);
    if (!accel.empty()) {
        fl_font(l->font, l->size);
        w += Px(kAccelGap) + int(fl_width(accel.c_str()));
    }
    w += Px(kCheckColumn + 6);
}

// ---------------------------------------------------------------- menu bar
struct MenuStorage {
    // A deque does not move its elements when it grows at the end. In a vector, growth could move
    // short strings and leave the items with dangling text pointers.
    std::deque<std::string> labels;  // stable addresses for the items' texts
    // This array may move while Build fills it, so its address is handed to FLTK only after the
    // final terminator has been added.
    std::vector<Fl_Menu_Item> items;
};

// Holds replaced menu arrays until ReleaseRetiredMenus drops them, so item pointers a running
// pull-down still has remain valid.
std::vector<std::unique_ptr<MenuStorage>>& Retired() {
    static std::vector<std::unique_ptr<MenuStorage>> retired;
    return retired;
}

// Compares two menu trees level by level, order included. Two empty lists count as equal.
bool SameMenu(const std::vector<pm::model::MenuItemInfo>& a, const std::vector<pm::model::MenuItemInfo>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].text != b[i].text || a[i].style != b[i].style || a[i].attr != b[i].attr)
            return false;
        if (!SameMenu(a[i].submenu, b[i].submenu)) return false;
    }
    return true;
}

// Flattens the tree into FLTK's form, where a submenu's items follow its title and end with an
// empty entry. File with Open and Exit, then Help, becomes File, Open, Exit, end, Help. The end of
// the outermost level is left to the caller.
void Build(MenuStorage& st, const std::vector<pm::model::MenuItemInfo>& list, bool bar) {
    int last = -1;  // the previous item of this level, which carries a divider
    for (const auto& it : list) {
        if (it.style & MIS_SEPARATOR) {
            // FLTK has no separator items, so the line becomes a flag on the item before it; a
            // separator that comes first is dropped. The item is found by index because growth of
            // the array would break a pointer.
            if (last >= 0) st.items[std::size_t(last)].flags |= FL_MENU_DIVIDER;
            continue;
        }
        st.labels.push_back(LabelFor(it.text, true));
        Fl_Menu_Item m{};
        m.text = st.labels.back().c_str();
        // The id travels in the pointer-sized user data and is cast back to USHORT when the item
        // is picked.
        m.user_data_ = reinterpret_cast<void*>(std::uintptr_t(it.id));
        if (it.attr & MIA_DISABLED) m.flags |= FL_MENU_INACTIVE;
        // Titles in the bar keep FLTK's normal label, as they need neither check column nor
        // accelerator text.
        if (!bar) m.labeltype_ = (it.attr & MIA_CHECKED) ? kCheckedLabel : kItemLabel;
        // Taken before the push, so it is the index the item is about to get. After a submenu it
        // still names the title, so a following separator is drawn below the title and not inside
        // the submenu.
        last = int(st.items.size());
        if ((it.style & MIS_SUBMENU) || !it.submenu.empty()) {
            m.flags |= FL_SUBMENU;
            st.items.push_back(m);
            Build(st, it.submenu, false);
            st.items.push_back(Fl_Menu_Item{});  // ends the submenu
        } else {
            st.items.push_back(m);
        }
    }
}

// F1 seen while a pull-down tracks the mouse (see AskMenuHelp).
bool g_menuHelpAsked = false;

class MenuBarPart : public Fl_Menu_Bar, public Part {
public:
    explicit MenuBarPart(HWND h) : Fl_Menu_Bar(0, 0, 10, 10), Part(h) {
        box(FL_FLAT_BOX);
        down_box(FL_FLAT_BOX);
        color(ColorOf(long(palette::kFace)));
        selection_color(ColorOf(long(palette::kSelection)));
        callback(Picked);
    }
    ~MenuBarPart() override {
        // The arrays go with a delay: a menu may still be tracking them.
        menu(nullptr);
        // The base class has already been detached from the array, which now waits among the
        // retired ones.
        if (storage_) Retired().push_back(std::move(storage_));
    }
    Fl_Widget* AsWidget() override { return this; }

    void Show(const WindowInfo& info, TopLevel&) override {
        FlFont f = FontFor(info.font);
        if (f.face != textfont() || f.size != textsize()) {
            textfont(f.face);
            textsize(f.size);
            redraw();
        }
        std::vector<pm::model::MenuItemInfo> items = pm::model::MenuItems(hwnd_);
        // An unchanged menu keeps its arrays, and with them any pointer FLTK holds. The test of
        // storage_ forces the first build even for an empty menu, which would otherwise equal the
        // empty shown_.
        if (storage_ && SameMenu(items, shown_)) return;
        auto st = std::make_unique<MenuStorage>();
        Build(*st, items, true);
        st->items.push_back(Fl_Menu_Item{});
        // The bar is switched to the new array before the old one is retired, so it does not point
        // at storage that is on its way out.
        menu(st->items.data());
        if (storage_) Retired().push_back(std::move(storage_));
        storage_ = std::move(st);
        shown_ = std::move(items);
        redraw();
    }

    int handle(int event) override {
        // A press or a shortcut may open a pull-down that runs until it closes.
        if (event == FL_PUSH || event == FL_SHORTCUT || event == FL_KEYBOARD) {
            // Lives until this block returns, and so also covers the base class's handle() call at
            // its end.
            PumpWhileMenuOpen pump;
            if (menu() && menu()->text && (event == FL_PUSH || event == FL_SHORTCUT)) {
                // Fl_Menu_Bar's own tracking, except that F1 (turned into
                // Enter by the dispatcher) asks for the item's help instead
                // of choosing it, and flips no mark.
                const Fl_Menu_Item* v = nullptr;
                // A press starts with no item. A shortcut opens a pull-down only if it belongs to
                // a title with a submenu; otherwise test_shortcut looks for a matching item and
                // runs it directly.
                if (event == FL_SHORTCUT) {
                    if (!visible_r()) return 0;
                    v = menu()->find_shortcut(nullptr, true);
                    if (!v || !v->submenu()) return test_shortcut() != 0;
                }
                // A request left over from earlier must not turn this choice into a call for help.
                g_menuHelpAsked = false;
                // Blocks until the pull-down closes and returns the chosen item, or null. The pump
                // runs meanwhile and Show may replace the menu, so v can point into a retired
                // array, which must still exist when it is read below.
                v = menu()->pulldown(x(), y(), w(), h(), v, this, nullptr, 1);
                if (g_menuHelpAsked) {
                    g_menuHelpAsked = false;
                    TopLevel* top = TopOf(this);
                    auto id = v ? USHORT(reinterpret_cast<std::uintptr_t>(v->user_data())) : USHORT(0);
                    if (top && id) pm::input::MenuItemHelp(top->Hwnd(), id);
                } else {
                    // Does Fl_Menu_'s own bookkeeping and then runs the bar's callback, Picked,
                    // since the items have none of their own. A null item does nothing.
                    picked(v);
                }
                return 1;
            }
            return Fl_Menu_Bar::handle(event);
        }
        return Fl_Menu_Bar::handle(event);
    }

    void draw() override {
        Fl_Menu_Bar::draw();
        // A light line above and a shadow line below separate the bar.
        fl_color(ColorOf(long(Mix(palette::kFace, 0xFFFFFF, 150))));
        fl_rectf(x(), y(), w(), Px(1));
        fl_color(ColorOf(long(Mix(palette::kFace, 0x000000, 70))));
        fl_rectf(x(), y() + h() - Px(1), w(), Px(1));
    }

private:
    static void Picked(Fl_Widget* w, void*) {
        auto* bar = static_cast<MenuBarPart*>(w);
        const Fl_Menu_Item* item = bar->mvalue();
        TopLevel* top = TopOf(bar);
        // A submenu title is no command, and neither is an item whose id is 0.
        if (!item || !top || (item->flags & FL_SUBMENU)) return;
        auto id = USHORT(reinterpret_cast<std::uintptr_t>(item->user_data()));
        if (id) pm::input::MenuCommand(top->Hwnd(), id);
    }

    std::unique_ptr<MenuStorage> storage_;
    std::vector<pm::model::MenuItemInfo> shown_;
};

// ---------------------------------------------------------------- system menu
class SysMenuPart : public Fl_Widget, public Part {
public:
    explicit SysMenuPart(HWND h) : Fl_Widget(0, 0, 10, 10), Part(h) {}
    Fl_Widget* AsWidget() override { return this; }

    void Show(const WindowInfo& info, TopLevel& top) override {
        font_ = FontFor(info.font);
        const pm::model::ImageInfo* img = top.IconImage();
        std::uint64_t sig = 0;
        if (img) {
            sig = 1469598103934665603ull;
            // Folds the pixels into one number, so that the scaled icon is made again only when
            // the picture changes. The unsigned product wraps on overflow, which is harmless here.
            for (std::uint32_t p : img->argb) sig = (sig ^ p) * 1099511628211ull;
        }
        // Without an image, draw() falls back to the bar glyph.
        if (!img) icon_.reset();
        else if (!icon_ || sig != iconSig_) icon_ = MakeScaledImage(*img, 16, 16);
        iconSig_ = sig;
        redraw();
    }

    void draw() override {
        TopLevel* top = TopOf(this);
        TitleGradient(top, x(), y(), w(), h());
        fl_color(ColorOf(long(Mix(top && top->Active() ? palette::kTitleTop : palette::kTitleIdleTop, 0xFFFFFF, 70))));
        fl_rectf(x(), y(), w(), Px(1));
        if (pressed_) {
            fl_color(ColorOf(0x1E3F70));
            fl_rectf(x() + Px(1), y() + Px(2), w() - Px(2), h() - Px(3));
        }
        if (icon_) {
            icon_->draw(x() + (w() - icon_->w()) / 2, y() + (h() - icon_->h()) / 2);
        } else {
            // The classic glyph: a short bar in a small box.
            int bx = x() + w() / 2 - Px(6), by = y() + h() / 2 - Px(2);
            fl_color(FL_WHITE);
            fl_rectf(bx, by, Px(12), Px(3));
        }
    }

    int handle(int event) override {
        // The whole menu runs inside the press, so the drag and release are merely claimed.
        if (event != FL_PUSH) return event == FL_RELEASE || event == FL_DRAG ? 1 : Fl_Widget::handle(event);
        TopLevel* top = TopOf(this);
        if (!top) return 1;
        pressed_ = true;
        redraw();
        // Puts the pressed look on the screen at once, before the menu is fetched and opened.
        Fl::flush();
        // pm says what the system menu holds and which items are enabled.
        const HWND frame = top->Hwnd();
        // A local is enough here: it outlives both the pull-down and the reading of the picked
        // item, so this menu need not be retired.
        MenuStorage st;
        Build(st, pm::model::MenuItems(hwnd_), false);
        st.items.push_back(Fl_Menu_Item{});
        // The pull-down is opened without a menu widget to take a font from, so each item carries
        // its own.
        for (Fl_Menu_Item& m : st.items) {
            m.labelfont_ = font_.face;
            m.labelsize_ = font_.size;
        }
        // The pump can run program code that destroys this part while the menu is open. The
        // tracker notices, and then no member may be touched and the choice is dropped.
        Fl_Widget_Tracker self(this);
        const Fl_Menu_Item* picked;
        {
            // The inner scope stops the pump as soon as the pull-down has closed, before the
            // result is acted on.
            PumpWhileMenuOpen pump;
            picked = st.items.data()->pulldown(x(), y(), w(), h(), nullptr, nullptr, nullptr, 0);
        }
        if (self.deleted()) return 1;
        pressed_ = false;
        redraw();
        if (picked) pm::input::SysCommand(frame, USHORT(reinterpret_cast<std::uintptr_t>(picked->user_data())));
        return 1;
    }

private:
    FlFont font_;
    std::unique_ptr<Fl_RGB_Image> icon_;
    std::uint64_t iconSig_ = 0;
    bool pressed_ = false;
};

// ---------------------------------------------------------------- client
// The client's pixels are the frame's surface, which the window draws under
// its parts; this part only forwards the mouse.
class ClientPart : public Fl_Widget, public Part {
public:
    // Where the pointer rests as the client comes: a window appearing under
    // it is no move.
    explicit ClientPart(HWND h) : Fl_Widget(0, 0, 10, 10), Part(h) { Fl::get_mouse(rootX_, rootY_); }
    Fl_Widget* AsWidget() override { return this; }
    void Show(const WindowInfo&, TopLevel&) override {}
    void draw() override {}

    int handle(int event) override {
        TopLevel* top = TopOf(this);
        if (!top) return 0;
        using M = pm::input::Mouse;
        // FLTK counts y down from the top, pm up from the bottom, so y is flipped before scaling.
        // In a window 200 high, 0 becomes 199 and 199 becomes 0.
        const int mx = Logical(Fl::event_x()), my = Logical(top->h() - 1 - Fl::event_y());
        const bool right = Fl::event_button() == FL_RIGHT_MOUSE;
        const bool left = Fl::event_button() == FL_LEFT_MOUSE;
        switch (event) {
            case FL_ENTER:  // coming in from the title bar in one motion is a move too
            case FL_MOVE:
            case FL_DRAG:
                // FLTK can report a move when the pointer has stayed put, for instance when a
                // window appears under it. Comparing screen positions keeps such events from
                // reaching pm as moves.
                if (Fl::event_x_root() != rootX_ || Fl::event_y_root() != rootY_) {
                    rootX_ = Fl::event_x_root();
                    rootY_ = Fl::event_y_root();
                    pm::input::MouseEvent(top->Hwnd(), mx, my, M::Move);
                }
                return 1;
            case FL_LEAVE: return 1;
            case FL_PUSH: {
                // Every second press in quick succession is a double click;
                // the first arrives as a plain press.
                bool dbl = Fl::event_clicks() % 2 == 1;
                // event_clicks() is 0 for a first press and rises by one with each quick repeat,
                // so 0, 1, 2, 3 give down, double, down, double.
                if (left) pm::input::MouseEvent(top->Hwnd(), mx, my, dbl ? M::Button1DoubleClick : M::Button1Down);
                else if (right)
                    pm::input::MouseEvent(top->Hwnd(), mx, my, dbl ? M::Button2DoubleClick : M::Button2Down);
                // Other buttons are claimed too, but pm hears nothing of them.
                return 1;
            }
            case FL_RELEASE:
                if (left) pm::input::MouseEvent(top->Hwnd(), mx, my, M::Button1Up);
                else if (right) pm::input::MouseEvent(top->Hwnd(), mx, my, M::Button2Up);
                return 1;
            default: return Fl_Widget::handle(event);
        }
    }

private:
    int rootX_ = 0, rootY_ = 0;  // the pointer's last place on the screen
};

}  // namespace

// Has to run before a menu with these label types is measured or drawn. Both types share one
// measuring function, so checking an item does not change the menu's width.
void RegisterMenuLabelTypes() {
    Fl::set_labeltype(kItemLabel, DrawPlainItem, MeasureItem);
    Fl::set_labeltype(kCheckedLabel, DrawCheckedItem, MeasureItem);
}

Fl_Labeltype MenuItemLabel(bool checked) { return checked ? kCheckedLabel : kItemLabel; }

// Frees every retired array at once, so call it only when no pull-down is open: its items, or the
// choice it is about to return, may lie in one of them.
void ReleaseRetiredMenus() { Retired().clear(); }

// Only sets a flag. MenuBarPart::handle reads it once its pull-down has returned, and then asks
// for help on the item instead of running it.
void AskMenuHelp() { g_menuHelpAsked = true; }

// Each of these functions returns a new object that is widget and Part in one, as a bare pointer;
// nothing here keeps or deletes it.
Part* MakeTitleBar(HWND hwnd) { return new TitleBarPart(hwnd); }
Part* MakeSysMenu(HWND hwnd) { return new SysMenuPart(hwnd); }
Part* MakeMinMax(HWND hwnd) { return new MinMaxPart(hwnd); }
Part* MakeMenuBar(HWND hwnd) { return new MenuBarPart(hwnd); }
Part* MakeClient(HWND hwnd) { return new ClientPart(hwnd); }

}  // namespace fltkdrv
