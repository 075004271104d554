// Menus built from templates, their item attributes, the system menu, and
// frame accelerators.
#include <algorithm>

#include "platform/pm/core.h"

namespace pm {

namespace {

// The item with the id, in items or (deep) their submenus; const or not as
// the items are.
template <class Items>
auto FindNode(Items& items, USHORT id, bool deep) -> decltype(&*items.begin()) {
    if (id == 0) return nullptr;
    for (auto& n : items) {
        if (n.id == id) return &n;
        if (deep)
            if (auto* m = FindNode(n.submenu, id, true)) return m;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Menu
void Menu::Load(const MENUDEF* def) {
    items_.clear();
    if (!def) return;
    // Items come in template order with their parent's id; build the tree.
    for (ULONG i = 0; i < def->count; ++i) {
        const MENUITEMDEF& item = def->items[i];
        MenuNode node;
        node.id = item.id;
        node.text = item.text ? item.text : "";
        node.style = item.style;
        node.attr = item.attr;
        std::vector<MenuNode>* list = &items_;
        if (item.parent != 0) {
            MenuNode* parent = FindNode(items_, item.parent, true);
            if (!parent) continue;  // a template error: the item has nowhere to go
            list = &parent->submenu;
        }
        list->push_back(std::move(node));
    }
}

bool Menu::SetAttr(USHORT id, bool deep, USHORT mask, USHORT value) {
    MenuNode* n = FindNode(items_, id, deep);
    if (!n) return false;
    n->attr = USHORT((n->attr & ~mask) | (value & mask));
    return true;
}

bool Menu::QueryAttr(USHORT id, bool deep, USHORT mask, USHORT& value) const {
    const MenuNode* n = FindNode(items_, id, deep);
    if (!n) return false;
    value = USHORT(n->attr & mask);
    return true;
}

// A menu bar's procedure: its items' attributes, reached in submenus too.
MRESULT MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != MM_SETITEMATTR && msg != MM_QUERYITEMATTR) return ControlProc(hwnd, msg, mp1, mp2);
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w || w->kind != Kind::Menu) return 0;
    const USHORT id = SHORT1FROMMP(mp1), mask = SHORT1FROMMP(mp2);
    const bool deep = SHORT2FROMMP(mp1) != 0;
    if (msg == MM_QUERYITEMATTR) {
        USHORT value = 0;
        w->menu.QueryAttr(id, deep, mask, value);
        return value;
    }
    if (!w->menu.SetAttr(id, deep, mask, SHORT2FROMMP(mp2))) return FALSE;
    HWND top = TopLevelOfLocked(hwnd);
    c.Notify(top ? top : w->owner, pmdrv::kMenu);  // a detached menu bar is still its frame's
    return TRUE;
}

// The system menu follows the frame's state: Restore only when minimised,
// Move only when not, Minimise only with a minimise button.
std::vector<MenuNode> SystemMenuLocked(const Window& frame) {
    auto item = [&](USHORT sc, const char* text) {
        MenuNode n;
        n.id = sc;
        n.text = text;
        n.style = MIS_TEXT;
        n.attr = SystemCommandEnabledLocked(frame, sc) ? 0 : MIA_DISABLED;
        return n;
    };
    MenuNode separator;
    separator.style = MIS_SEPARATOR;
    return {item(SC_RESTORE, "~Restore"), item(SC_MOVE, "~Move"), item(SC_MINIMIZE, "Mi~nimize"), separator,
            item(SC_CLOSE, "~Close\tAlt+F4")};
}

bool SystemCommandEnabledLocked(const Window& frame, USHORT sc) {
    switch (sc) {
        case SC_RESTORE: return frame.minimized;
        case SC_MOVE: return !frame.minimized;
        case SC_MINIMIZE: return !frame.minimized && (frame.frameFlags & FCF_MINBUTTON);
        default: return true;
    }
}

// Frame accelerators work whether or not the menu bar is attached: they
// belong to the frame.
bool TranslateAccelerator(HWND frame, const input::Key& key) {
    Core& c = TheCore();
    USHORT cmd = 0;
    {
        std::lock_guard lock(c.mu);
        Window* f = c.windows.Find(frame);
        if (!f || !f->accelTable) return false;
        const ACCELTABLEDEF* table = FindAccelTable(f->accelTable);
        if (!table) return false;
        for (ULONG i = 0; i < table->count && !cmd; ++i) {
            const ACCELDEF& a = table->entries[i];
            if (bool(a.fs & AF_ALT) != key.alt || bool(a.fs & AF_CONTROL) != key.ctrl) continue;
            if ((a.fs & AF_SHIFT) && !key.shift) continue;
            if ((a.fs & AF_VIRTUALKEY) && key.vk != 0 && a.key == key.vk) cmd = a.cmd;
            else if ((a.fs & AF_CHAR) && key.ch != 0 && a.key == key.ch) cmd = a.cmd;
        }
    }
    if (!cmd) return false;
    PostInternal(frame, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
}

}  // namespace pm
