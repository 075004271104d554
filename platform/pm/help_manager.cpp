// The help manager: help instances, the requests sent to them, contextual
// help through the help table, and the one help window it shows (its pages
// and history live here; a driver only draws model::Help()).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/pm/core.h"
#include "platform/pm/help.h"

namespace pm {

namespace {

using model::HelpView;

// What one help instance window needs to answer requests. The map in HelpManager keys these by the
// instance's window handle, and CreateInstance adds an entry even when its table or library was
// refused.
struct Instance {
    std::string title;
    // Null when loading failed. Show and Associate both refuse an instance in that state, so they
    // can use the pointer freely after that check.
    std::shared_ptr<const help::Library> library;
    ULONG helpTable = 0;  // resource id, 0 none
    // 0 while the instance is not associated. InstanceFor skips such entries, so F1 never reaches
    // them.
    HWND frame = 0;       // associated window
};

// One stop in the help history. The panel number counts only for the Panel page and the query only
// for the Search page; other pages leave them 0 and empty, so that the defaulted comparison
// recognises the same page again.
struct Location {
    HelpView::Page page = HelpView::Page::Panel;
    std::uint16_t panel = 0;
    std::string query;
    bool operator==(const Location&) const = default;
};

// Everything the help manager knows, under its own lock (taken after the
// model's lock, never before it).
class HelpManager {
public:
    std::mutex mu;
    std::map<HWND, Instance> instances;
    // Stays set after the window is closed, so reopening help for the same instance finds its
    // history. It goes back to 0 when that instance is destroyed.
    HWND shownFor = 0;  // the instance whose pages the window shows
    bool visible = false;
    Location here;
    // Two stacks with the newest entry at the end. The current location is in neither of them.
    std::vector<Location> back, forward;
    // Goes up with each change of location or visibility and is handed out in HelpView, so two
    // snapshots can be told apart by number.
    unsigned serial = 1;

    // Moves to a new location; the caller holds mu. From page A to B, back is [A]. After Back,
    // forward is [B]; going to C then gives back [A] and an empty forward, because the old branch
    // no longer follows from C.
    void GoLocked(HWND instance, const Location& to) {
        // Asking for the page already on show must not add a history entry, or Back would seem to
        // do nothing.
        if (visible && shownFor == instance && here == to) return;
        if (visible && shownFor == instance) {
            back.push_back(here);
            forward.clear();
        } else if (shownFor != instance) {
            // History belongs to one instance: its panel numbers would mean other pages in another
            // library. A hidden window of the same instance takes neither branch, so its stacks
            // survive but the page it was closed on is not pushed.
            back.clear();
            forward.clear();
        }
        shownFor = instance;
        here = to;
        visible = true;
        ++serial;
    }
};

HelpManager& H() {
    // Never deleted, so code that still runs during program exit does not meet a destroyed mutex
    // or map.
    static HelpManager* h = new HelpManager;  // outlives every window
    return *h;
}

// Call this without holding the help manager's lock. That mutex is not recursive, and a driver
// answering HelpChanged with model::Help() on the same thread would wait for itself.
void TellDriver() {
    Core& c = TheCore();
    if (c.driver && c.driverOpen) c.driver->HelpChanged();
}

// The help table entry of a window, from the program's resources.
const HELPTABLEENTRYDEF* TableEntry(ULONG table, ULONG window) {
    const RESOURCEMODULE* m = ProgramResources();
    // Table id 0 means the instance has no help table, so it must not be looked up as a real id.
    if (!m || !table) return nullptr;
    for (ULONG i = 0; i < m->helpTableCount; ++i) {
        const HELPTABLEDEF& t = m->helpTables[i];
        // A table with the right id but no row for the window does not end the search; the first
        // matching row in resource order wins.
        if (t.id != table) continue;
        for (ULONG k = 0; k < t.count; ++k)
            if (t.entries[k].window == window) return &t.entries[k];
    }
    return nullptr;
}

// Finds the panel for a control or menu item id in a subtable. 0 stands for both "no such row" and
// "no resources", and callers then fall back to the extended panel.
USHORT SubtablePanel(ULONG subtable, ULONG item) {
    const RESOURCEMODULE* m = ProgramResources();
    if (!m) return 0;
    for (ULONG i = 0; i < m->helpSubtableCount; ++i) {
        const HELPSUBTABLEDEF& s = m->helpSubtables[i];
        if (s.id != subtable) continue;
        for (ULONG k = 0; k < s.count; ++k)
            if (s.items[k].item == item) return s.items[k].panel;
    }
    return 0;
}

bool HelpTableExists(ULONG table) {
    const RESOURCEMODULE* m = ProgramResources();
    if (!m) return false;
    for (ULONG i = 0; i < m->helpTableCount; ++i)
        if (m->helpTables[i].id == table) return true;
    return false;
}

// The library named by the program, from the first place that has it.
ULONG LoadLibrary(const std::string& name, std::shared_ptr<const help::Library>& out) {
    for (const auto& path : help::LibraryCandidates(name)) {
        std::error_code ec;
        // The error_code overload keeps an unreadable path from throwing; such a candidate is
        // passed over like an absent one.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in.good() && !in.eof()) return HMERR_LOAD_LIBRARY;
        help::ParseResult r = help::ParseLibrary(bytes.str());
        if (!r.library) {
            // The user sees "Failed to load help manager."; whoever edits
            // the library needs to know where it went wrong.
            std::fprintf(stderr, "vandrel: %s: %s\n", path.c_str(), r.error.c_str());
            // A malformed file ends the search. Later candidates are not tried, so a broken
            // library is not hidden behind another copy.
            return HMERR_LIBRARY_FORMAT;
        }
        out = std::make_shared<const help::Library>(std::move(*r.library));
        return 0;
    }
    return HMERR_LOAD_LIBRARY;
}

// The instance that gives help to a top-level window: the one associated
// with it or with the window that owns it, however deep.
HWND InstanceFor(HWND topLevel) {
    Core& c = TheCore();
    std::vector<HWND> chain;
    {
        std::lock_guard lock(c.mu);
        HWND h = topLevel;
        // The limit of 32 steps ends the walk even if owners form a loop.
        for (int depth = 0; h && depth < 32; ++depth) {
            // An owner may itself be a child window, so each step first climbs to its top-level
            // window; frames are what instances are associated with.
            HWND top = TopLevelOfLocked(h);
            if (!top) break;
            chain.push_back(top);
            Window* w = c.windows.Find(top);
            if (!w || !w->owner || w->owner == HWND_DESKTOP || w->owner == top) break;
            h = w->owner;
        }
    }
    HelpManager& m = H();
    std::lock_guard lock(m.mu);
    // The chain runs from the window outwards, so the nearest association wins. For a dialog owned
    // by a frame the chain is [dialog, frame], and an instance tied to the dialog is preferred to
    // one tied to the frame.
    for (HWND top : chain)
        for (const auto& [inst, i] : m.instances)
            if (i.frame && i.frame == top) return inst;
    return 0;
}

// A window without an id counts as id 0, so the table lookups need no separate case for it.
USHORT IdOf(HWND hwnd) { return USHORT(WindowId(hwnd).value_or(0)); }

HWND ClientOf(HWND frame) { return ChildWithId(frame, FID_CLIENT); }

// Tells the program that a panel its help table or a link names is missing.
void ReportError(HWND instance, ULONG code) {
    HWND frame = 0;
    {
        HelpManager& m = H();
        std::lock_guard lock(m.mu);
        auto it = m.instances.find(instance);
        if (it != m.instances.end()) frame = it->second.frame;
    }
    if (HWND client = frame ? ClientOf(frame) : 0) SendMsg(client, HM_ERROR, MPFROMLONG(code), 0);
}

// Shows a location of an instance; 0 or an HMERR_ code.
ULONG Show(HWND instance, const Location& to) {
    HelpManager& m = H();
    {
        std::lock_guard lock(m.mu);
        auto it = m.instances.find(instance);
        if (it == m.instances.end() || !it->second.library) return HMERR_LOAD_LIBRARY;
        // Only Panel locations can name something missing; the other pages are built when
        // model::Help() is called.
        if (to.page == HelpView::Page::Panel && !it->second.library->Find(to.panel)) return HMERR_PANEL_NOT_FOUND;
        m.GoLocked(instance, to);
    }
    TellDriver();
    return 0;
}

ULONG ShowPanel(HWND instance, USHORT panel) { return Show(instance, Location{HelpView::Page::Panel, panel, {}}); }

// The extended help panel of a window from the help table, 0 when it has none.
USHORT ExtendedPanel(HWND instance, HWND topLevel) {
    ULONG table;
    {
        HelpManager& m = H();
        std::lock_guard lock(m.mu);
        auto it = m.instances.find(instance);
        if (it == m.instances.end()) return 0;
        table = it->second.helpTable;
    }
    if (const HELPTABLEENTRYDEF* e = TableEntry(table, IdOf(topLevel))) return e->extendedPanel;
    return 0;
}

// The active window if it gets help from this instance, else the frame.
HWND ActiveFor(HWND instance) {
    HWND active = ActiveWindow();
    // InstanceFor takes the help manager's lock itself, so it has to run before the lock below is
    // taken.
    if (active && InstanceFor(active) == instance) return active;
    HelpManager& m = H();
    std::lock_guard lock(m.mu);
    auto it = m.instances.find(instance);
    return it == m.instances.end() ? 0 : it->second.frame;
}

bool Associated(HWND instance) {
    HelpManager& m = H();
    std::lock_guard lock(m.mu);
    auto it = m.instances.find(instance);
    return it != m.instances.end() && it->second.frame;
}

// Window procedure of an instance. For the help requests the reply is 0 on success or an HMERR_
// code, and a missing panel comes back in that reply, not as HM_ERROR.
MRESULT HelpInstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case HM_DISPLAY_HELP:
            if (LONGFROMMP(mp2) != HM_RESOURCEID) return HMERR_PANEL_NOT_FOUND;
            // Panel 0 is the help manager's own page on using help.
            if (SHORT1FROMMP(mp1) == 0) return Show(hwnd, Location{HelpView::Page::UsingHelp, 0, {}});
            return ShowPanel(hwnd, SHORT1FROMMP(mp1));
        case HM_EXT_HELP: {
            if (!Associated(hwnd)) return HMERR_NO_FRAME_WND_IN_CHAIN;
            // With a dialog active that the associated frame owns, this gives the dialog's
            // extended panel, not the frame's.
            USHORT panel = ExtendedPanel(hwnd, ActiveFor(hwnd));
            return panel ? ShowPanel(hwnd, panel) : HMERR_NO_EXT_HELP;
        }
        case HM_KEYS_HELP: {
            if (!Associated(hwnd)) return HMERR_NO_FRAME_WND_IN_CHAIN;
            HWND frame;
            {
                HelpManager& m = H();
                std::lock_guard lock(m.mu);
                frame = m.instances[hwnd].frame;
            }
            HWND client = ClientOf(frame);
            // The program chooses the keys panel. The lock is already released here, because the
            // client's handler runs before SendMsg returns and may itself ask for help. A reply of
            // 0 means it has none.
            USHORT panel = client ? SHORT1FROMMP(SendMsg(client, HM_QUERY_KEYS_HELP, 0, 0)) : 0;
            return panel ? ShowPanel(hwnd, panel) : HMERR_NO_KEYS_HELP;
        }
        case HM_HELP_INDEX: return Show(hwnd, Location{HelpView::Page::Index, 0, {}});
        default: return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Help for a panel the user asked for without a request of the program's
// (F1, a link): a missing panel is reported to the program by HM_ERROR.
void ShowOrReport(HWND instance, USHORT panel) {
    // Panel 0 means the table has nothing for this spot, which is normal and not reported as an
    // error.
    if (!panel) return;
    if (ULONG rc = ShowPanel(instance, panel)) ReportError(instance, rc);
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the cast. Folding is byte by byte, and queries and page texts go through this same
    // function so that they compare alike.
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// The text that a search looks through: title, index words and all spans, lower-cased. The spaces
// between them stop the end of one piece and the start of the next from forming a false match.
std::string PlainText(const help::Panel& p) {
    std::string all = p.title;
    for (const auto& w : p.indexWords) all += " " + w;
    for (const auto& b : p.blocks)
        for (const auto& s : b.spans) all += " " + s.text;
    return Lower(all);
}

// Builds one line of a generated list: a bullet whose single span links to the panel. The level
// carries the page's depth into Contents; Index and Search leave it at 0.
help::Block LinkEntry(std::string text, std::uint16_t panel, int level = 0) {
    help::Block b;
    b.kind = help::Block::Kind::Bullet;
    b.level = level;
    b.spans.push_back(help::Span{std::move(text), panel});
    return b;
}

help::Block Paragraph(std::string text) {
    help::Block b;
    // Link 0 marks plain text; Help() looks up a target only for spans with a nonzero link.
    b.spans.push_back(help::Span{std::move(text), 0});
    return b;
}

// The help manager's own page.
void UsingHelpPage(HelpView& v) {
    v.title = "Using help";
    auto heading = [&](const char* t) {
        help::Block b = Paragraph(t);
        b.kind = help::Block::Kind::Heading;
        v.blocks.push_back(std::move(b));
    };
    v.blocks.push_back(Paragraph(
        "This window shows help on the program: one page at a time, with links to other pages. It can stay open "
        "beside the program while you work; move it and size it as you like."));
    heading("Finding a page");
    v.blocks.push_back(Paragraph("Contents lists every page, in the order of the program's menus."));
    v.blocks.push_back(Paragraph(
        "Index lists the words that lead to pages, in alphabetical order. Type words in the search field and press "
        "Enter to list the pages that hold all of them."));
    v.blocks.push_back(
        Paragraph("F1 in the program shows help on what you are pointing at: the highlighted menu "
                  "item, or the control or window that has the keyboard."));
    heading("Moving between pages");
    v.blocks.push_back(Paragraph("Click an underlined link to go to its page."));
    v.blocks.push_back(
        Paragraph("Back (Alt+Left) returns to the page you came from; Forward (Alt+Right) goes the "
                  "other way again."));
    heading("Closing");
    v.blocks.push_back(Paragraph("Esc or the window's close button closes help. The program goes on as before."));
}

}  // namespace

namespace help {

// F1 in a frame or dialog: the focused control's panel from the dialog's
// subtable, else the window's extended panel.  True when an instance gives
// help to the window (even when it has nothing to show for it).
bool ContextHelp(HWND topLevel) {
    HWND instance = InstanceFor(topLevel);
    if (!instance) return false;
    ULONG table;
    {
        HelpManager& m = H();
        std::lock_guard lock(m.mu);
        table = m.instances[instance].helpTable;
    }
    const HELPTABLEENTRYDEF* e = TableEntry(table, IdOf(topLevel));
    if (!e) return true;  // no entry: no help of its own
    USHORT panel = 0;
    HWND focus = FocusWindow();
    // Only a direct child of the window is looked up in the subtable. With the focus elsewhere,
    // panel stays 0 and the extended panel is used.
    if (focus && focus != topLevel && ParentOf(focus) == topLevel) panel = SubtablePanel(e->subtable, IdOf(focus));
    ShowOrReport(instance, panel ? panel : e->extendedPanel);
    return true;
}

}  // namespace help

// ---------------------------------------------------------------- model and input
namespace model {

// Builds a full copy of what the window should show, under the lock. Lists and search results are
// worked out anew on each call; only the location is stored.
HelpView Help() {
    HelpView v;
    HelpManager& m = H();
    std::lock_guard lock(m.mu);
    auto it = m.instances.find(m.shownFor);
    // Set before the early return, so that a driver also sees a new number when the shown instance
    // was destroyed.
    v.serial = m.serial;
    if (it == m.instances.end()) return v;
    const Instance& inst = it->second;
    v.visible = m.visible;
    v.windowTitle = inst.title;
    v.page = m.here.page;
    v.panel = m.here.panel;
    v.query = m.here.query;
    v.canBack = !m.back.empty();
    v.canForward = !m.forward.empty();
    const help::Library* lib = inst.library.get();
    if (!lib) return v;
    switch (v.page) {
        case HelpView::Page::Panel:
            if (const help::Panel* p = lib->Find(v.panel)) {
                v.title = p->title;
                // The blocks are copied, so the link texts filled in below change the view and not
                // the shared library.
                v.blocks = p->blocks;
                // A link named by its target's title.
                for (auto& b : v.blocks)
                    for (auto& s : b.spans)
                        if (s.link && s.text.empty()) {
                            const help::Panel* t = lib->Find(s.link);
                            // A link to a missing panel still gets readable text, such as "panel
                            // 12"; following it leads to HM_ERROR through HelpLink.
                            s.text = t ? t->title : "panel " + std::to_string(s.link);
                        }
            }
            break;
        case HelpView::Page::Contents:
            v.title = "Contents";
            for (const auto& p : lib->panels) v.blocks.push_back(LinkEntry(p.title, p.id, p.level));
            break;
        case HelpView::Page::Index: {
            v.title = "Index";
            // keys and entries run in parallel: keys[i] is the lower-case sort text of entries[i].
            // They must grow together, or the sort below would order the wrong lines.
            std::vector<std::string> keys;
            std::vector<help::Block> entries;
            for (const auto& p : lib->panels) {
                keys.push_back(Lower(p.title));
                entries.push_back(LinkEntry(p.title, p.id));
                for (const auto& w : p.indexWords)
                    if (Lower(w) != Lower(p.title)) {
                        keys.push_back(Lower(w));
                        entries.push_back(LinkEntry(w + " \u2013 " + p.title, p.id));
                    }
            }
            std::vector<std::size_t> order(keys.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            // Sorts positions instead of entries. Keys "printing" and "paper" give the order 1, 0.
            // Being stable, it keeps pages with equal keys in library order.
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
            for (std::size_t i : order) v.blocks.push_back(std::move(entries[i]));
            break;
        }
        case HelpView::Page::Search: {
            v.title = "Search: " + v.query;
            std::vector<std::string> words;
            std::istringstream in(Lower(v.query));
            for (std::string w; in >> w;) words.push_back(w);
            for (const auto& p : lib->panels) {
                std::string text = PlainText(p);
                // An empty or blank query matches no page; without this start value it would match
                // all of them.
                bool all = !words.empty();
                // Words match as substrings and in any order, so "print" also finds a page that
                // says "printer".
                for (const auto& w : words) all = all && text.find(w) != std::string::npos;
                if (all) v.blocks.push_back(LinkEntry(p.title, p.id));
            }
            if (v.blocks.empty()) v.blocks.push_back(Paragraph("No page holds all of these words."));
            break;
        }
        case HelpView::Page::UsingHelp: UsingHelpPage(v); break;
    }
    return v;
}

}  // namespace model

namespace input {

// Commands from the help window itself. They do nothing when it is hidden or its instance is gone.
void HelpCommand(HelpAction action) {
    HelpManager& m = H();
    {
        std::lock_guard lock(m.mu);
        if (!m.instances.count(m.shownFor) || !m.visible) return;
        switch (action) {
            case HelpAction::Contents: m.GoLocked(m.shownFor, Location{model::HelpView::Page::Contents, 0, {}}); break;
            case HelpAction::Index: m.GoLocked(m.shownFor, Location{model::HelpView::Page::Index, 0, {}}); break;
            case HelpAction::UsingHelp:
                m.GoLocked(m.shownFor, Location{model::HelpView::Page::UsingHelp, 0, {}});
                break;
            case HelpAction::Back:
                // Returns before the driver is told, since nothing changed.
                if (m.back.empty()) return;
                // The current page moves to the other stack before it is overwritten. With back
                // [A, B] and C shown, the result is back [A], B shown and forward [C].
                m.forward.push_back(m.here);
                m.here = m.back.back();
                m.back.pop_back();
                ++m.serial;
                break;
            case HelpAction::Forward:
                if (m.forward.empty()) return;
                m.back.push_back(m.here);
                m.here = m.forward.back();
                m.forward.pop_back();
                ++m.serial;
                break;
            case HelpAction::Close:
                // Only hides the window; the location and both stacks stay for the next time.
                m.visible = false;
                ++m.serial;
                break;
        }
    }
    TellDriver();
}

void HelpLink(std::uint16_t panel) {
    HWND instance;
    {
        HelpManager& m = H();
        std::lock_guard lock(m.mu);
        if (!m.visible) return;
        // The instance is copied so that the lock is free again before ShowOrReport, which takes
        // it itself.
        instance = m.shownFor;
    }
    ShowOrReport(instance, panel);
}

void HelpSearch(const std::string& utf8Words) {
    HWND instance;
    {
        HelpManager& m = H();
        std::lock_guard lock(m.mu);
        if (!m.visible) return;
        instance = m.shownFor;
    }
    // Only the words are stored, as typed. Matching happens in model::Help(), so each search is
    // also a history entry that Back can return to.
    Show(instance, Location{model::HelpView::Page::Search, 0, utf8Words});
}

// Returns true when the key belongs to help, even if it had no effect, as with Alt+Left on an
// empty history. The arrows need Alt; without it they are left to the caller.
bool HelpKey(const Key& key) {
    if (key.vk == VK_ESC) HelpCommand(HelpAction::Close);
    else if (key.alt && key.vk == VK_LEFT) HelpCommand(HelpAction::Back);
    else if (key.alt && key.vk == VK_RIGHT) HelpCommand(HelpAction::Forward);
    else if (key.vk == VK_F1) HelpCommand(HelpAction::UsingHelp);
    else return false;
    return true;
}

void MenuItemHelp(HWND frame, USHORT item) {
    HWND instance = InstanceFor(frame);
    if (!instance) return;
    ULONG table;
    {
        HelpManager& m = H();
        std::lock_guard lock(m.mu);
        table = m.instances[instance].helpTable;
    }
    const HELPTABLEENTRYDEF* e = TableEntry(table, IdOf(frame));
    if (!e) return;
    USHORT panel = SubtablePanel(e->subtable, item);
    // An item without its own row gets the frame's extended panel, just as a control does in
    // ContextHelp.
    ShowOrReport(instance, panel ? panel : e->extendedPanel);
}

}  // namespace input

namespace help {

// Creates the instance window even when the table or library was refused, and returns its handle
// together with the error. Only a failed window creation gives handle 0.
NewInstance CreateInstance(const InstanceRequest& request) {
    Instance inst;
    inst.title = request.title;
    ULONG rc = 0;
    if (request.foreignHelpTable || (request.helpTable && !HelpTableExists(*request.helpTable)))
        rc = HMERR_NO_HELP_TABLE;
    else if (request.helpTable) inst.helpTable = *request.helpTable;
    // A table error is kept and the library is then not loaded, which leaves the instance unable
    // to show anything.
    if (!rc) rc = LoadLibrary(request.library, inst.library);
    HWND hwnd = CreateWindowInternal(HWND_OBJECT, 0, Kind::Unknown, HelpInstanceProc, 0, 0, 0, "", 0, 0, 0, 0, nullptr);
    if (!hwnd) return NewInstance{0, HMERR_INVALID_INIT};
    {
        HelpManager& m = H();
        std::lock_guard lock(m.mu);
        m.instances[hwnd] = std::move(inst);
    }
    return NewInstance{hwnd, rc};
}

// Ties the instance to a top-level window, replacing an earlier one; 0 removes the tie. The
// model's lock is released at the end of the block, before the help manager's lock is taken.
bool Associate(HWND instance, HWND topLevel) {
    HelpManager& m = H();
    if (topLevel) {
        Core& c = TheCore();
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(topLevel);
        if (!w || w->parent != HWND_DESKTOP) return false;
    }
    std::lock_guard lock(m.mu);
    auto it = m.instances.find(instance);
    if (it == m.instances.end() || !it->second.library) return false;
    it->second.frame = topLevel;
    return true;
}

bool DestroyInstance(HWND instance) {
    bool hidden = false;
    {
        HelpManager& m = H();
        std::lock_guard lock(m.mu);
        // The entry goes before the window does, so a request arriving while the window is being
        // destroyed finds no instance. A handle that is not an instance is not destroyed at all.
        if (!m.instances.erase(instance)) return false;
        if (m.shownFor == instance) {
            hidden = m.visible;
            m.shownFor = 0;
            m.visible = false;
            m.back.clear();
            m.forward.clear();
            ++m.serial;
        }
    }
    DestroyWindow(instance);
    // The driver only needs to hear of this if the help window was on screen.
    if (hidden) TellDriver();
    return true;
}

}  // namespace help

}  // namespace pm
