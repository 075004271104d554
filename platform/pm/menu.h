// A menu's items: the tree a template describes, and their attributes.
#pragma once

#include <vector>

#include "platform/driver/driver.h"
#include "platform/pmres.h"

namespace pm {

// A menu item as pm keeps it is what a driver reads: one type.
using MenuNode = model::MenuItemInfo;

// The items of one menu (a menu bar and its submenus).  Items are found by
// id; id 0 (separators, or items a template left without one) is never
// found.  Part of its window's state, so the window table's lock guards it.
class Menu {
public:
    // The template's items in their order, each under its parent's id; an
    // item whose parent is not (yet) in the menu is left out.
    void Load(const MENUDEF* def);
    // Sets the bits of mask to those of value; false when no item has the id.
    // With deep the item may be in a submenu, else only the bar's own count.
    bool SetAttr(USHORT id, bool deep, USHORT mask, USHORT value);
    // The bits of mask; false (and value untouched) when no item has the id.
    bool QueryAttr(USHORT id, bool deep, USHORT mask, USHORT& value) const;
    const std::vector<MenuNode>& Items() const { return items_; }

private:
    std::vector<MenuNode> items_;
};

}  // namespace pm
