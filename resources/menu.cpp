// The main window's menu bar and its accelerator table, resource ID_RESOURCE.
#include "resources/registry.h"
#include "resources/vndrl_11.h"

namespace {

// Defines the menu and the keyboard shortcuts as two flat tables and registers each during static
// initialisation. The menu tree exists only in the parent ids: the alarms Menu item names
// IDM_ALARMS, which names IDM_SET, whose parent 0 puts it on the bar. Shortcuts send the same
// command ids as menu items, so one WM_COMMAND case can serve both. Changing an id therefore
// affects the item, its children and any shortcut for it.
constexpr USHORT kSub = MIS_TEXT | MIS_SUBMENU;
// A plain command, 0x0001; kSub adds 0x0010 to mark an item that others may name as parent. Hide
// and Exit use this style with parent 0, so they act straight from the bar.
constexpr USHORT kCmd = MIS_TEXT;

// In template order: every item follows its submenu item, and the items of
// one submenu stand in the order the user sees them.
const MENUITEMDEF kMenuItems[] = {
    {IDM_SET, 0, "~Set", kSub, 0},
    {IDM_ALARMS, IDM_SET, "~Alarms", kSub, 0},
    {IDM_ALARMS_ACTIVE, IDM_ALARMS, "~Alarms Active", kCmd, 0},
    {IDM_ALARMS_MENU, IDM_ALARMS, "~Menu", kCmd, 0},
    {IDM_VANDREL, IDM_SET, "~Vandrel", kSub, 0},
    {IDM_VANDREL_ACTIVE, IDM_VANDREL, "~Active", kCmd, 0},
    {IDM_NEXT, IDM_VANDREL, "~Next", kCmd, 0},
    {IDM_PREVIOUS, IDM_VANDREL, "~Previous", kCmd, 0},
    {IDM_RANDOM, IDM_VANDREL, "~Random", kCmd, 0},
    {IDM_VANDREL_MENU, IDM_VANDREL, "~Menu", kCmd, 0},
    {IDM_STATISTICS, IDM_SET, "~Statistics", kSub, 0},
    {IDM_STATS_OFF, IDM_STATISTICS, "~Off", kCmd, 0},
    {IDM_NUMERICAL, IDM_STATISTICS, "~Numerical Only", kCmd, 0},
    {IDM_GRAPHICAL, IDM_STATISTICS, "~Graphical Only", kCmd, 0},
    {IDM_ROTATE, IDM_STATISTICS, "~Rotate Num/Graph", kCmd, 0},
    {IDM_BOTH, IDM_STATISTICS, "~Both", kCmd, 0},
    {IDM_MOUNTAINOUS, IDM_STATISTICS, "~Mountainous", kCmd, 0},
    {IDM_SWAP_OPTIONS, IDM_STATISTICS, "Swap File Options", kSub, 0},
    {IDM_TOTAL_MEMORY_METHOD, IDM_SWAP_OPTIONS, "~Total Memory Method", kCmd, 0},
    {IDM_STARTING_SWAP_METHOD, IDM_SWAP_OPTIONS, "~Starting Swap Size Method", kCmd, 0},
    {IDM_DEFAULTS, IDM_SET, "~Defaults", kSub, 0},
    {IDM_SAVE_NOW, IDM_DEFAULTS, "Save ~Now", kCmd, 0},
    {IDM_SPEED, IDM_SET, "S~peed", kSub, 0},
    {IDM_FAST, IDM_SPEED, "~Fast", kCmd, 0},
    {IDM_MEDIUM, IDM_SPEED, "~Medium", kCmd, 0},
    {IDM_SLOW, IDM_SPEED, "~Slow", kCmd, 0},
    {IDM_ROTATION, IDM_SET, "~Rotation", kSub, 0},
    {IDM_CLOCKWISE, IDM_ROTATION, "~Clockwise", kCmd, 0},
    {IDM_COUNTERCLOCKWISE, IDM_ROTATION, "Coun~terclockwise", kCmd, 0},
    {IDM_STARS, IDM_SET, "S~tars", kSub, 0},
    {IDM_STARS_NONE, IDM_STARS, "~None", kCmd, 0},
    {IDM_STARS_TYPE1, IDM_STARS, "Type~1", kCmd, 0},
    {IDM_STARS_TYPE2, IDM_STARS, "Type~2", kCmd, 0},
    {IDM_STARS_TYPE3, IDM_STARS, "Type~3", kCmd, 0},
    {IDM_HIDE, IDM_SET, "~Hide", kSub, 0},
    {IDM_UNHIDE_ON_EXIT, IDM_HIDE, "~Unhide on Exit", kCmd, 0},
    // Always marked: hiding takes all the frame controls. No command acts on it.
    {IDM_HIDE_ALL, IDM_HIDE, "~All", kCmd, MIA_CHECKED},
    {IDM_STARTUP_DIALOG, IDM_SET, "~Startup Dialog", kCmd, 0},
    {IDM_FONTS, IDM_SET, "~Fonts", kSub, 0},
    {IDM_FONT_DEFAULT, IDM_FONTS, "~Default", kCmd, 0},
    {IDM_FONT_VANDREL, IDM_FONTS, "~Vandrel v1.1", kCmd, 0},
    {IDM_HIDE_CONTROLS, 0, "Hi~de", kCmd, 0},
    {IDM_EXIT, 0, "E~xit", kCmd, 0},
    {IDM_HELP, 0, "~Help", kSub, 0},
    {IDM_HELP_INDEX, IDM_HELP, "~Help index", kCmd, 0},
    {IDM_HELP_GENERAL, IDM_HELP, "~General help", kCmd, 0},
    {IDM_HELP_KEYS, IDM_HELP, "~Keys help", kCmd, 0},
    {IDM_HELP_USING, IDM_HELP, "~Using help", kCmd, 0},
    {0, IDM_HELP, nullptr, MIS_SEPARATOR, MIA_DISABLED},
    {IDM_PRODUCT_INFO, IDM_HELP, "~Product information", kCmd, 0},
};

// With AF_CHAR the key is a character code, so 'A' (0x41) and 'a' (0x61) are different keys and a
// single row would miss one of them when Shift or Caps Lock changes the case. The virtual key rows
// have no case and are used without Alt.
constexpr USHORT kAlt = AF_CHAR | AF_ALT;

// The frame owns these, so they keep working while the menu bar is detached.
// Each letter comes in both cases.
const ACCELDEF kAccelerators[] = {
    {AF_VIRTUALKEY, VK_F3, IDM_EXIT},
    {AF_VIRTUALKEY, VK_UP, IDM_NEXT},
    {AF_VIRTUALKEY, VK_DOWN, IDM_PREVIOUS},
    {AF_VIRTUALKEY, VK_F12, IDM_VANDREL_ACTIVE},
    {kAlt, 'A', IDM_ALARMS_MENU},
    {kAlt, 'a', IDM_ALARMS_MENU},
    {kAlt, 'p', IDM_VANDREL_MENU},
    {kAlt, 'P', IDM_VANDREL_MENU},
    {kAlt, 'd', IDM_HIDE_CONTROLS},
    {kAlt, 'D', IDM_HIDE_CONTROLS},
    {kAlt, 'm', IDM_HIDE_CONTROLS},
    {kAlt, 'M', IDM_HIDE_CONTROLS},
    {kAlt, 'x', IDM_EXIT},
    {kAlt, 'X', IDM_EXIT},
    {kAlt, 's', IDM_SAVE_NOW},
    {kAlt, 'S', IDM_SAVE_NOW},
};

// The count includes the separator row, 50 items in all, and follows the array when rows are
// added.
const MENUDEF kMenu{ID_RESOURCE, kMenuItems, sizeof kMenuItems / sizeof kMenuItems[0]};
// Shares its id with the menu without a clash, because a module keeps menus and accelerator tables
// in separate lists. Its 16 rows cover fewer commands, since some have several keys: F3 and Alt+X
// both exit.
const ACCELTABLEDEF kAccelTable{ID_RESOURCE, kAccelerators, sizeof kAccelerators / sizeof kAccelerators[0]};

// Two separate variables rather than one && chain, so the accelerator table is added whatever the
// menu's result.
const bool registeredMenu = vres::Add(kMenu);
// The argument's type, not its id, tells this registration from the menu's.
const bool registeredAccelerators = vres::Add(kAccelTable);

}  // namespace
