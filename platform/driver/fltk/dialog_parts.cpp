// Dialog controls: statics (text, group boxes, rectangles, pictures), push
// buttons, radio buttons and check boxes, entry fields and drop-down combo
// boxes.  Each shows the model's state; what a click or a keystroke means is
// pm's business, so radio groups and check marks are never toggled here.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/driver/fltk/fltk_driver.h"
#include "platform/driver/fltk/parts.h"
#include "platform/driver/fltk/scale.h"
#include "platform/pm.h"

namespace fltkdrv {

using pm::model::WindowInfo;

namespace {

// Statics have no background of their own: the window repaints the area
// under them, then every part that overlaps it (group boxes frame others).
void RedrawArea(Fl_Widget* w) {
    // The window is damaged rather than the widget, because a redraw of the widget alone would
    // draw new text over the old. FLTK keeps x() and y() relative to the window, so they can be
    // passed on unchanged. A part that is not in a window yet has nothing to repaint.
    if (Fl_Window* win = w->window()) win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
}

// Reads the control's own style bit; info.enabled is about top-levels with a modal window up.
bool Enabled(const WindowInfo& info) { return !(info.style & WS_DISABLED); }

// active() is the widget's own flag, whatever its parents' state. Comparing first means a repeated
// Show with the same state does nothing.
void ShowEnabled(Fl_Widget* w, const WindowInfo& info) {
    bool on = Enabled(info);
    if (on && !w->active()) w->activate();
    else if (!on && w->active()) w->deactivate();
}

// Goes by the control's own WS_VISIBLE bit, not by info.visible, which tells whether it is on
// screen.
void ShowVisible(Fl_Widget* w, const WindowInfo& info) {
    bool on = info.style & WS_VISIBLE;
    if (on && !w->visible()) w->show();
    else if (!on && w->visible()) w->hide();
}

FlFont ControlFontOf(const WindowInfo& info, const TopLevel& top) {
    return info.font.empty() ? top.ControlFont() : FontFor(info.font);
}

// The test is >= 0 because 0 is a real colour, black; only -1 means that none was set.
Fl_Color ForegroundOf(const WindowInfo& info, Fl_Color fallback) {
    return info.foreground >= 0 ? ColorOf(info.foreground) : fallback;
}

// ---------------------------------------------------------------- statics
class StaticPart : public Fl_Widget, public Part {
public:
    explicit StaticPart(HWND h) : Fl_Widget(0, 0, 10, 10), Part(h) {}
    Fl_Widget* AsWidget() override { return this; }

    // Keeps a copy of what was last shown and compares the model with it, so a Show that changes
    // nothing costs no repaint. The style is compared whole, so a new alignment bit counts as a
    // change just as a new kind does.
    void Show(const WindowInfo& info, TopLevel& top) override {
        const ULONG kind = info.style & SS_KINDMASK;
        FlFont f = ControlFontOf(info, top);
        // Filled rectangles and frames fall back to mid grey, everything else to black.
        Fl_Color fg = ForegroundOf(info, kind == SS_FGNDRECT || kind == SS_FGNDFRAME ? ColorOf(0x808080) : FL_BLACK);
        bool changed = info.text != raw_ || f.face != font_.face || f.size != font_.size || fg != fg_ ||
                       info.style != style_ || info.imageId != imageId_ || first_;
        // first_ forces the first call through even when the model's values happen to equal the
        // members' initial ones, such as an empty black text.
        first_ = false;
        ShowVisible(this, info);
        if (!changed) return;
        raw_ = info.text;
        font_ = f;
        fg_ = fg;
        style_ = info.style;
        // This needs the previous id, so imageId_ is updated only afterwards. A picture that could
        // not be had is asked for again at the next change; one already loaded is kept while its
        // id stays the same.
        if (info.imageId != imageId_ || !image_) LoadImage(info, top);
        imageId_ = info.imageId;
        RedrawArea(this);
    }

    void draw() override {
        switch (style_ & SS_KINDMASK) {
            case SS_GROUPBOX: DrawGroupBox(); break;
            case SS_FGNDRECT:
                fl_color(fg_);
                fl_rectf(x(), y(), w(), h());
                break;
            case SS_FGNDFRAME:
                fl_color(fg_);
                ScaledFrame(x(), y(), w(), h(), Px(1));
                break;
            case SS_BITMAP:
            case SS_ICON: DrawPicture(); break;
            default: DrawText(); break;
        }
    }

private:
    // Drops the old picture first, so each early return and each failed lookup leaves image_ null,
    // and DrawPicture then draws nothing.
    void LoadImage(const WindowInfo& info, TopLevel& top) {
        image_.reset();
        question_ = false;
        const ULONG kind = info.style & SS_KINDMASK;
        if (kind != SS_BITMAP && kind != SS_ICON) return;
        // Message box icons are drawn; program pictures come from resources.
        bool messageIcon = kind == SS_ICON && IsMessageIconId(info.imageId);
        pm::model::ImageInfo img;
        // In a message box these ids are the drawn icons. In other dialogs a program resource with
        // the same id wins, and the drawn icon is used only when there is none.
        if (messageIcon && (top.IsMessageBox() || !pm::model::ResourceImage(info.imageId, 32, img))) {
            // The icon takes the shorter side of the control, so a 40 by 32 static gets a 32-pixel
            // icon; Px(8) is the least.
            image_ = MakeMessageIcon(LONG(info.imageId), std::max(Px(8), std::min(w(), h())));
            // The question mark is not part of the image: DrawPicture writes it on top as text.
            question_ = info.imageId == SPTR_ICONQUESTION;
            return;
        }
        if (pm::model::ResourceImage(info.imageId, 32, img)) image_ = MakeScaledImage(img);
    }

    void DrawText() {
        // Without DT_MNEMONIC the text skips LabelFor, and fl_draw_shortcut is 0 below, so an '&'
        // is drawn as an ordinary character.
        std::string s = (style_ & DT_MNEMONIC) ? LabelFor(raw_, true) : ToUtf8(raw_);
        // FLTK centres what has neither a left nor a right bit.
        int align = FL_ALIGN_INSIDE | FL_ALIGN_CLIP;
        // If both bits are set, right wins over centre; with neither, the text goes left. The
        // vertical bits below work alike: bottom first, then centre, else top.
        if (style_ & DT_RIGHT) align |= FL_ALIGN_RIGHT;
        else if (!(style_ & DT_CENTER)) align |= FL_ALIGN_LEFT;
        if (style_ & DT_BOTTOM) align |= FL_ALIGN_BOTTOM;
        else if (!(style_ & DT_VCENTER)) align |= FL_ALIGN_TOP;
        if (style_ & DT_WORDBREAK) align |= FL_ALIGN_WRAP;
        fl_font(font_.face, font_.size);
        fl_color(active_r() ? fg_ : fl_inactive(fg_));
        // fl_draw_shortcut is global to FLTK; left changed, it would alter how later labels are
        // drawn.
        char saved = fl_draw_shortcut;
        fl_draw_shortcut = (style_ & DT_MNEMONIC) ? 1 : 0;
        // The final 0 turns off FLTK's '@' symbols, so a text containing '@' appears as written.
        fl_draw(s.c_str(), x(), y(), w(), h(), Fl_Align(align), nullptr, 0);
        fl_draw_shortcut = saved;
    }

    // The frame's top edge runs through the middle of the caption. With a height of 100 and a font
    // height of 16, the frame starts 8 below y() and is 92 high, so its bottom still meets the
    // control's.
    void DrawGroupBox() {
        std::string caption = ToUtf8(raw_);
        fl_font(font_.face, font_.size);
        int th = fl_height();
        int top = y() + th / 2;
        int fh = h() - th / 2;
        const int o = Px(1);
        // An engraved frame: a shadow line with a light line inside it.
        fl_color(ColorOf(long(Mix(palette::kFace, 0x000000, 90))));
        // Each frame is one line width short in both directions, so the light one, shifted by that
        // width, ends exactly at the control's right and bottom edges.
        ScaledFrame(x(), top, w() - o, fh - o, o);
        fl_color(FL_WHITE);
        ScaledFrame(x() + o, top + o, w() - o, fh - o, o);
        if (caption.empty()) return;
        int tw = int(fl_width(caption.c_str()));
        int tx = x() + Px(8);
        // Leaves Px(8) on either side, so a long caption cannot reach the corners; the clip below
        // cuts off what does not fit.
        tw = std::min(tw, w() - Px(16));
        fl_color(ColorOf(long(palette::kFace)));
        // Opens a gap in the frame for the caption. At scale 1 the strip covers rows top - 1 to
        // top + 1, which takes in both the shadow line at top and the light line under it.
        fl_rectf(tx - Px(3), top - o, tw + Px(6), Px(3));
        fl_color(active_r() ? fg_ : fl_inactive(fg_));
        fl_push_clip(tx, y(), tw, th + 1);
        fl_draw(caption.c_str(), tx, y() + th - fl_descent());
        fl_pop_clip();
    }

    void DrawPicture() {
        if (!image_) return;
        // Centres the picture without stretching it: a 32-pixel image in a 40-pixel control starts
        // 4 pixels in.
        int ix = x() + (w() - image_->w()) / 2, iy = y() + (h() - image_->h()) / 2;
        image_->draw(ix, iy);
        if (question_) {
            FlFont b = BoldOf(font_);
            // Two thirds of the icon's height, so 21 for a 32-pixel icon, and never below 8.
            fl_font(b.face, std::max(8, image_->h() * 2 / 3));
            fl_color(FL_WHITE);
            fl_draw("?", ix, iy, image_->w(), image_->h(), FL_ALIGN_CENTER, nullptr, 0);
        }
    }

    // Kept in code page 437 to compare directly with the model; it is converted only when drawn.
    std::string raw_;
    FlFont font_;
    Fl_Color fg_ = FL_BLACK;
    ULONG style_ = 0;
    ULONG imageId_ = 0;
    std::unique_ptr<Fl_RGB_Image> image_;
    bool question_ = false;
    bool first_ = true;
};

// ---------------------------------------------------------------- buttons
// FLTK gives buttons their own key and radio rules; ours are pm's, so a
// button only reports the click and shows the state pm sets.
template <class Base>
class ButtonPart : public Base, public Part {
public:
    explicit ButtonPart(HWND h) : Base(0, 0, 10, 10), Part(h) {
        // FLTK's check and round buttons toggle by default. A normal button returns to its earlier
        // value on release, so the mark changes only when Show sets it.
        Base::type(FL_NORMAL_BUTTON);
        Base::callback(Clicked, this);
        Base::when(FL_WHEN_RELEASE);
    }
    Fl_Widget* AsWidget() override { return this; }

    void Show(const WindowInfo& info, TopLevel& top) override {
        bool changed = false;
        std::string label = LabelFor(info.text, true);
        if (label != label_) {
            label_ = label;
            // copy_label gives the widget its own copy; label_ serves the comparison.
            Base::copy_label(label_.c_str());
            changed = true;
        }
        FlFont f = ControlFontOf(info, top);
        Fl_Color fg = ForegroundOf(info, FL_BLACK);
        if (f.face != Base::labelfont() || f.size != Base::labelsize() || fg != Base::labelcolor() ||
            info.isDefault != isDefault_) {
            Base::labelfont(f.face);
            Base::labelsize(f.size);
            Base::labelcolor(fg);
            isDefault_ = info.isDefault;
            changed = true;
        }
        // Called on every Show, outside `changed`, as both do their own comparing.
        ShowEnabled(this, info);
        ShowVisible(this, info);
        // Push buttons have no state to show; setting one would undo a press
        // that is under way.
        if constexpr (!std::is_same_v<Base, Fl_Button>) Base::value(info.checked ? 1 : 0);
        if (changed) Base::redraw();
    }

    int handle(int event) override {
        // Mnemonics and Enter are pm's dialog keys.
        if (event == FL_SHORTCUT) return 0;
        return Base::handle(event);
    }

    void draw() override {
        // The base goes first, or its box would cover the outline.
        Base::draw();
        if (!isDefault_) return;
        // The default button carries a dark outline.
        fl_color(ColorOf(0x1D3557));
        ScaledFrame(Base::x(), Base::y(), Base::w(), Base::h(), Px(1));
    }

private:
    static void Clicked(Fl_Widget*, void* data) {
        // The constructor passed `this` as a ButtonPart pointer. The class has two bases, so the
        // void pointer must be cast back to exactly that type.
        auto* self = static_cast<ButtonPart*>(data);
        pm::input::ButtonClicked(self->hwnd_);
    }

    std::string label_;
    bool isDefault_ = false;
};

// ---------------------------------------------------------------- entry fields
class EntryPart : public Fl_Input, public Part {
public:
    explicit EntryPart(HWND h) : Fl_Input(0, 0, 10, 10), Part(h) {
        // Reports each edit as it happens, not only when the field loses the focus. Setting
        // value() from Show does not run the callback, so pm gets no echo of its own text.
        when(FL_WHEN_CHANGED);
        callback(Edited, this);
    }
    Fl_Widget* AsWidget() override { return this; }

    void Show(const WindowInfo& info, TopLevel& top) override {
        FlFont f = ControlFontOf(info, top);
        textfont(f.face);
        textsize(f.size);
        textcolor(ForegroundOf(info, FL_BLACK));
        maximum_size(info.textLimit > 0 ? info.textLimit : 32767);
        // Only a different text is set: setting it moves the cursor.
        if (FromUtf8(value()) != info.text) value(ToUtf8(info.text).c_str());
        ShowEnabled(this, info);
        ShowVisible(this, info);
    }

    int handle(int event) override {
        if (event == FL_SHORTCUT) return 0;
        return Fl_Input::handle(event);
    }

private:
    static void Edited(Fl_Widget*, void* data) {
        auto* self = static_cast<EntryPart*>(data);
        pm::input::TextEdited(self->hwnd_, FromUtf8(self->value()));
    }
};

// ---------------------------------------------------------------- combo boxes
class ComboPart : public Fl_Input_Choice, public Part {
public:
    explicit ComboPart(HWND h) : Fl_Input_Choice(0, 0, 10, 10), Part(h) {
        // Our callbacks replace FLTK's, which would copy the chosen item into
        // the field past its limit: pm sets the text.
        input()->when(FL_WHEN_CHANGED);
        input()->callback(Typed, this);
        menubutton()->callback(Chosen, this);
    }
    Fl_Widget* AsWidget() override { return this; }

    void Show(const WindowInfo& info, TopLevel& top) override {
        FlFont f = ControlFontOf(info, top);
        textfont(f.face);
        textsize(f.size);
        menubutton()->textfont(f.face);
        menubutton()->textsize(f.size);
        input()->maximum_size(info.textLimit > 0 ? info.textLimit : 32767);
        // The menu is rebuilt only when the items differ.
        if (info.list.items != items_) {
            items_ = info.list.items;
            labels_.clear();
            std::vector<Fl_Menu_Item> menu;
            for (std::size_t i = 0; i < items_.size(); ++i) {
                labels_.push_back(LabelFor(items_[i], false));
                Fl_Menu_Item m{};
                m.text = labels_.back().c_str();
                // The item's index travels in its user data and comes back in Chosen. The first
                // item therefore carries a null pointer, which is a valid index and not a missing
                // value.
                m.user_data_ = reinterpret_cast<void*>(i);
                menu.push_back(m);
            }
            // FLTK finds the end of a menu array by an item whose text is null.
            menu.push_back(Fl_Menu_Item{});
            // FLTK uses the array in place without copying it. The button is detached before the
            // swap, since the old array is freed at the end of this block.
            menubutton()->menu(nullptr);
            menu_.swap(menu);
            menubutton()->menu(menu_.data());
        }
        std::string text = info.text;
        // Cuts in code page 437, where one byte is one character: with a limit of 5, "10.System"
        // becomes "10.Sy". The field is then compared with the cut text.
        if (info.textLimit > 0 && text.size() > std::size_t(info.textLimit)) text.resize(std::size_t(info.textLimit));
        if (FromUtf8(input()->value()) != text) input()->value(ToUtf8(text).c_str());
        ShowEnabled(this, info);
        ShowVisible(this, info);
    }

    int handle(int event) override {
        if (event == FL_SHORTCUT) return 0;
        return Fl_Input_Choice::handle(event);
    }

    // A drop-down's rectangle includes the room of its open list; the field
    // with its button is the top row of it.
    bool Place(int x, int y, int w, int h) override {
        // The row height follows the text size, so it depends on the font Show last set. At scale
        // 1 with 13-pixel text a row is 24: a height of 80 shrinks to 24, while 40 is kept, being
        // no more than two rows.
        int row = textsize() + Px(11);
        if (h > 2 * row) h = row;
        return Part::Place(x, y, w, h);
    }

private:
    static void Typed(Fl_Widget*, void* data) {
        auto* self = static_cast<ComboPart*>(data);
        pm::input::TextEdited(self->hwnd_, FromUtf8(self->input()->value()));
    }
    static void Chosen(Fl_Widget*, void* data) {
        auto* self = static_cast<ComboPart*>(data);
        // Null when nothing has been picked. The field is not touched here; the chosen text
        // appears once pm has set it and Show runs again.
        const Fl_Menu_Item* m = self->menubutton()->mvalue();
        if (!m) return;
        pm::input::ListSelected(self->hwnd_, int(reinterpret_cast<std::size_t>(m->user_data())));
    }

    std::vector<std::string> items_;
    // menu_ points into these strings. A deque leaves its elements where they are as it grows; a
    // vector would move them and leave the earlier pointers dangling.
    std::deque<std::string> labels_;
    std::vector<Fl_Menu_Item> menu_;
};

}  // namespace

Part* MakeStatic(HWND hwnd) { return new StaticPart(hwnd); }

// The automatic and plain kinds share a widget, because checking is left to pm either way. Any
// other kind becomes a push button.
Part* MakeButton(HWND hwnd, ULONG style) {
    switch (style & BS_KINDMASK) {
        case BS_AUTORADIOBUTTON:
        case BS_RADIOBUTTON: return new ButtonPart<Fl_Round_Button>(hwnd);
        case BS_AUTOCHECKBOX:
        case BS_CHECKBOX: return new ButtonPart<Fl_Check_Button>(hwnd);
        default: return new ButtonPart<Fl_Button>(hwnd);
    }
}

Part* MakeEntry(HWND hwnd) { return new EntryPart(hwnd); }
Part* MakeCombo(HWND hwnd) { return new ComboPart(hwnd); }

}  // namespace fltkdrv
