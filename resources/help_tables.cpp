// Help table ID_HELP_TABLE: which panel the help manager shows for each
// window and for each menu item or dialog control.  The status dialog
// (IDD_STATUS) and the two start-up repair dialogs (IDD_SWAP_PATH,
// IDD_MAX_DRIVE) have no entry.
#include "platform/pm.h"
#include "resources/registry.h"
#include "resources/vndrl_11.h"

namespace {

// The subtables, each named once here for the table and its registration.
constexpr USHORT kMainMenuSubtable = 11000;
// Each of these numbers is used twice, in the window's entry and in the subtable it points to; the
// two must agree for the link to hold.
constexpr USHORT kAboutSubtable = 11500;
constexpr USHORT kAlarmSubtable = 11502;
constexpr USHORT kChooserSubtable = 11505;
constexpr USHORT kChooserMoreSubtable = 11506;

// Has a row for every item of the main menu except the separator, whose id is 0, so a new menu
// item needs one here too. Several items may share a panel: the Speed heading and its three
// choices all lead to 11119.
const HELPSUBITEMDEF kMainMenu[] = {
    {IDM_SET, 11100},
    {IDM_ALARMS, 11101},
    {IDM_ALARMS_ACTIVE, 11102},
    {IDM_ALARMS_MENU, 11103},
    {IDM_VANDREL, 11104},
    {IDM_VANDREL_ACTIVE, 11555},
    {IDM_NEXT, 11105},
    {IDM_PREVIOUS, 11106},
    {IDM_RANDOM, 11107},
    {IDM_VANDREL_MENU, 11108},
    {IDM_STATISTICS, 11109},
    {IDM_STATS_OFF, 11115},
    {IDM_NUMERICAL, 11110},
    {IDM_GRAPHICAL, 11111},
    {IDM_ROTATE, 11112},
    {IDM_BOTH, 11900},
    {IDM_MOUNTAINOUS, 11901},
    {IDM_SWAP_OPTIONS, 11902},
    {IDM_TOTAL_MEMORY_METHOD, 11902},
    {IDM_STARTING_SWAP_METHOD, 11902},
    {IDM_DEFAULTS, 11113},
    {IDM_SAVE_NOW, 11114},
    {IDM_SPEED, 11119},
    {IDM_FAST, 11119},
    {IDM_MEDIUM, 11119},
    {IDM_SLOW, 11119},
    {IDM_ROTATION, 11123},
    {IDM_CLOCKWISE, 11123},
    {IDM_COUNTERCLOCKWISE, 11123},
    {IDM_STARS, 11131},
    {IDM_STARS_NONE, 11131},
    {IDM_STARS_TYPE1, 11131},
    {IDM_STARS_TYPE2, 11131},
    {IDM_STARS_TYPE3, 11131},
    {IDM_HIDE, 11139},
    {IDM_UNHIDE_ON_EXIT, 11139},
    {IDM_HIDE_ALL, 11139},
    {IDM_STARTUP_DIALOG, 11156},
    {IDM_FONTS, 11143},
    {IDM_FONT_DEFAULT, 11143},
    {IDM_FONT_VANDREL, 11143},
    {IDM_HIDE_CONTROLS, 11200},
    {IDM_EXIT, 11300},
    {IDM_HELP, 11401},
    {IDM_HELP_USING, 11402},
    {IDM_HELP_GENERAL, 11403},
    {IDM_HELP_KEYS, 11404},
    {IDM_HELP_INDEX, 11405},
    {IDM_PRODUCT_INFO, 11406},
};

// The Okay button leads to 11001, the same panel as the dialog as a whole.
const HELPSUBITEMDEF kAbout[] = {{IDC_INTERNET_INFO, PANEL_INTERNET_INFO}, {DID_OK, 11001}};
// Lists only the push buttons, both with the dialog's own panel, 11101.
const HELPSUBITEMDEF kAlarm[] = {{DID_CANCEL, 11101}, {DID_OK, 11101}};
// All three buttons share 11104, which the Vandrel submenu uses as well.
const HELPSUBITEMDEF kChooser[] = {{DID_CANCEL, 11104}, {DID_OK, 11104}, {IDC_MORE_VANDREL, 11104}};
const HELPSUBITEMDEF kChooserMore[] = {{DID_CANCEL, 11104}, {DID_OK, 11104}};

// The second argument must be the array itself, not a pointer, because the count comes from its
// size: kChooser gives 3.
#define SUBTABLE(id, items) HELPSUBTABLEDEF{id, items, sizeof items / sizeof items[0]}

// Each row gives the window's id, its subtable and its extended panel. The main window goes by
// ID_RESOURCE, the id its menu has.
const HELPTABLEENTRYDEF kEntries[] = {
    {ID_RESOURCE, kMainMenuSubtable, 11001},
    {IDD_ABOUT, kAboutSubtable, 11001},
    {IDD_ALARM, kAlarmSubtable, 11101},
    {IDD_CHOOSER, kChooserSubtable, 11104},
    {IDD_CHOOSER_MORE, kChooserMoreSubtable, 11104},
};

// The structures built here are temporaries that end with this statement; the row arrays they
// point to are static. A false result ends the chain, leaving the later subtables unregistered.
const bool registered = vres::Add(HELPTABLEDEF{ID_HELP_TABLE, kEntries, sizeof kEntries / sizeof kEntries[0]}) &&
                        vres::Add(SUBTABLE(kMainMenuSubtable, kMainMenu)) &&
                        vres::Add(SUBTABLE(kAboutSubtable, kAbout)) && vres::Add(SUBTABLE(kAlarmSubtable, kAlarm)) &&
                        vres::Add(SUBTABLE(kChooserSubtable, kChooser)) &&
                        vres::Add(SUBTABLE(kChooserMoreSubtable, kChooserMore));

}  // namespace
