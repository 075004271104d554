// The help window: shows pm::model::Help() and reports its tool bar, links,
// search field and keys through pm::input.  It decides nothing: which page
// comes next, what Back holds and what Esc does are the help manager's.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/driver/fltk/fltk_driver.h"
#include "platform/driver/fltk/look.h"
#include "platform/driver/fltk/scale.h"
#include "platform/pm.h"

namespace fltkdrv {

namespace {

// Makes page text fit to stand inside the HTML that Html builds. Each input byte is looked at
// once, so the "&" of an added entity is not escaped again: "a<b & c" becomes "a&lt;b &amp; c".
// Bytes outside the four cases pass through, so multi-byte characters stay whole.
std::string Escape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

// A page as the help view's HTML; links are "p<panel>".  Contents entries
// (blocks with a level) are lines indented by their depth: nested lists
// would put a blank line before and after each level.
std::string Html(const pm::model::HelpView& v) {
    using Kind = pm::help::Block::Kind;
    std::string html = "<html><body>";
    enum class Open { Plain, List, Lines } open = Open::Plain;
    // Switches the container that later output goes into, closing the old one first. Asking for
    // the one already open does nothing, so a run of bullets shares one list.
    auto want = [&](Open o) {
        if (open == o) return;
        if (open == Open::List) html += "</ul>";
        if (open == Open::Lines) html += "</p>";
        if (o == Open::List) html += "<ul>";
        if (o == Open::Lines) html += "<p>";
        open = o;
    };
    for (const auto& b : v.blocks) {
        std::string text;
        for (const auto& s : b.spans) {
            // A span with link 0 is plain text. Link 11114 gives the target "p11114", which Link
            // turns back into the number.
            if (s.link) text += "<a href=\"p" + std::to_string(s.link) + "\">" + Escape(s.text) + "</a>";
            else text += Escape(s.text);
        }
        if (b.kind == Kind::Bullet && b.level > 0) {
            want(Open::Lines);
            // Depth counts from 1, so level 3 runs this twice and is indented by twelve hard
            // spaces; HTML would collapse ordinary ones.
            for (int i = 1; i < b.level; ++i) html += "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
            // Top-level entries in bold: the menus they stand for.
            html += b.level == 1 ? "<b>" : "";
            html += text;
            html += b.level == 1 ? "</b><br>" : "<br>";
            continue;
        }
        want(b.kind == Kind::Bullet ? Open::List : Open::Plain);
        switch (b.kind) {
            // Bold in the title bar's blue, no larger than the text: the
            // page's own title above stays the largest line.
            case Kind::Heading: html += "<p><b><font color=\"#2F5B98\">" + text + "</font></b></p>"; break;
            case Kind::Bullet: html += "<li>" + text + "</li>"; break;
            case Kind::Paragraph: html += "<p>" + text + "</p>"; break;
        }
    }
    // Closes a list or paragraph that the last block left open.
    want(Open::Plain);
    return html + "</body></html>";
}

// The page title in the title bars' colours.
class Heading : public Fl_Box {
public:
    Heading(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
    void Text(const std::string& utf8) {
        text_ = utf8;
        redraw();
    }
    void draw() override {
        FillGradient(x(), y(), w(), h(), palette::kTitleTop, palette::kTitleBottom);
        FlFont f = BoldOf(FontFor("10.Helv"));
        fl_font(f.face, f.size);
        fl_color(ColorOf(long(palette::kTitleText)));
        fl_draw(text_.c_str(), x() + Px(10), y(), w() - Px(20), h(), FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    }

private:
    std::string text_;
};

}  // namespace

// Sync copies the model's state into the widgets; the callbacks and handle send the user's actions
// to pm::input without touching the display. A click therefore shows its result once Sync runs
// again. The widgets are children of the window and are deleted with it.
class HelpWindow : public Fl_Double_Window {
public:
    // Sizes in program pixels, put up at the display's scale.
    HelpWindow() : Fl_Double_Window(Px(560), Px(460)) {
        const FlFont ui = FontFor("9.Helv");
        color(ColorOf(long(palette::kFace)));
        begin();
        const int barH = Px(kBar), headingH = Px(kHeading);
        auto* bar = new Fl_Group(0, 0, w(), barH);
        bar->box(FL_FLAT_BOX);
        bar->color(ColorOf(long(palette::kFace)));
        int bx = Px(6);
        // Places buttons from left to right: bx moves on past each one, so the order of the calls
        // is the order on screen. Widths come in program pixels and are scaled here.
        auto button = [&](const char* label, int width, pm::input::HelpAction action) {
            width = Px(width);
            auto* b = new Fl_Button(bx, Px(4), width, barH - Px(8), label);
            b->labelfont(ui.face);
            b->labelsize(ui.size);
            b->box(FL_THIN_UP_BOX);
            b->color(ColorOf(long(palette::kFace)));
            b->clear_visible_focus();
            // The action travels as a number in FLTK's user data pointer, so nothing is allocated;
            // Act casts it back.
            b->callback(Act, reinterpret_cast<void*>(std::intptr_t(action)));
            bx += width + Px(4);
            return b;
        };
        contents_ = button("Contents", 72, pm::input::HelpAction::Contents);
        index_ = button("Index", 56, pm::input::HelpAction::Index);
        back_ = button("@< Back", 64, pm::input::HelpAction::Back);
        forward_ = button("Forward @>", 80, pm::input::HelpAction::Forward);
        using_ = button("Using help", 80, pm::input::HelpAction::UsingHelp);
        // Takes what the buttons leave. At scale 1 bx ends at 378, so the field starts at 382 and
        // is 172 wide, stopping 6 pixels short of the right edge.
        search_ = new Fl_Input(bx + Px(4), Px(4), w() - bx - Px(4 + 6), barH - Px(8));
        search_->textfont(ui.face);
        search_->textsize(ui.size);
        search_->tooltip("Words to look for; Enter lists the pages that hold them all");
        // Enter reports even when the text is unchanged, so the same search can be repeated.
        search_->when(FL_WHEN_ENTER_KEY_ALWAYS);
        search_->callback(Search, this);
        bar->resizable(search_);
        // Makes the window the current group again; without this the heading and the view would
        // become children of the bar.
        bar->end();
        heading_ = new Heading(0, barH, w(), headingH);
        view_ = new Fl_Help_View(0, barH + headingH, w(), h() - barH - headingH);
        const FlFont text = FontFor("10.Helv");
        view_->textfont(text.face);
        view_->textsize(text.size);
        view_->box(FL_FLAT_BOX);
        view_->color(FL_WHITE);
        view_->link(Link);
        end();
        // The view takes the change in height, while the bar and heading keep theirs.
        resizable(view_);
        size_range(Px(360), Px(240));
        // Replaces FLTK's default, which hides the window at once. Here it stays up until the
        // model says it is not visible.
        callback(Closed);
    }

    void Sync() {
        const pm::model::HelpView v = pm::model::Help();
        if (!v.visible) {
            if (shown()) hide();
            return;
        }
        const std::string label = ToUtf8(v.windowTitle);
        if (label != label_) {
            label_ = label;
            copy_label(label_.c_str());
            xclass("vandrel");
        }
        v.canBack ? back_->activate() : back_->deactivate();
        v.canForward ? forward_->activate() : forward_->deactivate();
        // The page is rebuilt only for a new serial. Doing it on every call would throw the reader
        // back to the top and overwrite a search being typed.
        if (v.serial != serial_) {
            serial_ = v.serial;
            heading_->Text(v.title);
            view_->value(Html(v).c_str());
            view_->topline(0);
            if (v.page == pm::model::HelpView::Page::Search) search_->value(v.query.c_str());
        }
        if (!shown()) {
            // Only the first showing chooses a place, so a window the user has moved comes back
            // where it was. On a 1920 pixel screen at scale 1, x is 1920 - 560 - 24 = 1336; the
            // max keeps the left edge visible on a narrow one.
            if (!placed_) {
                // Beside the program rather than over it: the upper right.
                position(std::max(0, Fl::w() - w() - Px(24)), Px(24));
                placed_ = true;
            }
            show();
        }
    }

    // Offers Esc, F1 and Alt with Left or Right to the help manager first. Returning 1 marks the
    // key as used, so FLTK's own handling is skipped; a key that is declined or not offered takes
    // the normal route.
    int handle(int event) override {
        if (event == FL_SHORTCUT || event == FL_KEYBOARD) {
            pm::input::Key key;
            const int k = Fl::event_key();
            key.alt = Fl::event_state(FL_ALT) != 0;
            key.ctrl = Fl::event_state(FL_CTRL) != 0;
            key.shift = Fl::event_state(FL_SHIFT) != 0;
            if (k == FL_Escape) key.vk = VK_ESC;
            else if (k == FL_Left) key.vk = VK_LEFT;
            else if (k == FL_Right) key.vk = VK_RIGHT;
            else if (k == FL_F + 1) key.vk = VK_F1;
            // Plain arrows belong to the search field and the view.
            if (key.vk && (key.vk == VK_ESC || key.vk == VK_F1 || key.alt) && pm::input::HelpKey(key)) return 1;
        }
        return Fl_Double_Window::handle(event);
    }

private:
    static constexpr int kBar = 32, kHeading = 28;

    static void Act(Fl_Widget*, void* data) {
        pm::input::HelpCommand(pm::input::HelpAction(reinterpret_cast<std::intptr_t>(data)));
    }
    static void Search(Fl_Widget*, void* data) {
        auto* self = static_cast<HelpWindow*>(data);
        pm::input::HelpSearch(self->search_->value());
    }
    static void Closed(Fl_Widget*, void*) { pm::input::HelpCommand(pm::input::HelpAction::Close); }
    // The view hands us "file:<folder>/p11114"; we take the number and load nothing.
    static const char* Link(Fl_Widget*, const char* uri) {
        const char* name = std::strrchr(uri, '/');
        name = name ? name + 1 : uri;
        if (name[0] == 'p') {
            // With no digits strtol gives 0, which the range test drops. The upper limit matters
            // because of the cast: 70000 would otherwise wrap to panel 4464.
            long panel = std::strtol(name + 1, nullptr, 10);
            if (panel > 0 && panel <= 0xFFFF) pm::input::HelpLink(std::uint16_t(panel));
        }
        // Null tells Fl_Help_View to open nothing itself; the new page arrives through Sync.
        return nullptr;
    }

    Fl_Button *contents_, *index_, *back_, *forward_, *using_;
    Fl_Input* search_;
    Heading* heading_;
    Fl_Help_View* view_;
    std::string label_;
    // Zero stands for no page loaded yet, so the first page needs another serial to be drawn.
    unsigned serial_ = 0;
    bool placed_ = false;
};

// The window is built on first need, so a call while help is not visible costs nothing. Once it
// exists, Sync must run even for hidden help, since that is what hides it.
void FltkDriver::ShowHelp() {
    if (!help_) {
        if (!pm::model::Help().visible) return;
        help_ = new HelpWindow;
    }
    help_->Sync();
}

// Clearing the pointer lets the next ShowHelp build a fresh window, which is placed anew and loads
// its page again. Calling this with no window does nothing.
void FltkDriver::CloseHelp() {
    delete help_;
    help_ = nullptr;
}

}  // namespace fltkdrv
