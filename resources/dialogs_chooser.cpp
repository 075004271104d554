// The planet chooser dialogs IDD_CHOOSER ("Vandrel", entries 201 to 227) and
// IDD_CHOOSER_MORE ("More Vandrel", entries 228 to 252): frame 1 of each entry
// beside its radio button, three columns, nine rows at most.
#include "platform/pm.h"
#include "resources/registry.h"
#include "resources/vndrl_11.h"

namespace {

constexpr ULONG kDialogStyle = FS_NOBYTEALIGN | FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG kDialogFrame = FCF_TITLEBAR | FCF_SYSMENU;
constexpr ULONG kRadio = BS_AUTORADIOBUTTON;
// The first radio button opens the group and is its one tab stop; the push
// buttons each start their own, so the radio group is exactly the planet
// buttons.
constexpr ULONG kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
constexpr ULONG kPush = BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;

// Pictures are 32 x 32 pixels: 16 x 12 dialog units.
#define PICTURE(x, y, image) {WC_STATIC, SS_BITMAP, x, y, 16, 12, IDC_UNUSED, image, nullptr, RGB_NONE}
#define RADIO(style, x, y, cx, id, name) {WC_BUTTON, style, x, y, cx, 10, id, name, nullptr, RGB_NONE}
// One row of the grid: picture at x, radio button 20 units to its right and
// 2 units higher.
#define ENTRY(style, col, row, cx, id, image, name)                                  \
    PICTURE(SHORT(12 + 76 * (col)), SHORT(158 - 15 * (row)), image),                   \
        RADIO(style, SHORT(32 + 76 * (col)), SHORT(160 - 15 * (row)), cx, id, name)

const DLGCONTROLDEF kChooserControls[] = {
    {WC_STATIC, SS_GROUPBOX, 10, 34, 227, 144, IDC_GROUP, "Vandrel", nullptr, RGB_NONE},
    ENTRY(kFirstRadio, 0, 0, 50, 201, "#301", "Lithium"),
    ENTRY(kRadio, 0, 1, 50, 202, "#401", "Xanthra"),
    ENTRY(kRadio, 0, 2, 50, 203, "#501", "Placq"),
    ENTRY(kRadio, 0, 3, 50, 204, "#601", "Indigo"),
    ENTRY(kRadio, 0, 4, 50, 205, "#701", "Osiris"),
    ENTRY(kRadio, 0, 5, 50, 206, "#801", "Anascera"),
    ENTRY(kRadio, 0, 6, 50, 207, "#901", "DogBoy"),
    ENTRY(kRadio, 0, 7, 50, 208, "#1001", "Pain"),
    ENTRY(kRadio, 0, 8, 50, 209, "#1101", "ZitLand"),
    ENTRY(kRadio, 1, 0, 55, 210, "#1201", "BooRadley"),
    ENTRY(kRadio, 1, 1, 50, 211, "#1301", "Chronys"),
    ENTRY(kRadio, 1, 2, 50, 212, "#1401", "Paladin"),
    ENTRY(kRadio, 1, 3, 50, 213, "#1501", "Stars"),
    ENTRY(kRadio, 1, 4, 50, 214, "#1601", "Huuln"),
    ENTRY(kRadio, 1, 5, 50, 215, "#1701", "Quark"),
    ENTRY(kRadio, 1, 6, 50, 216, "#1801", "Impedius"),
    ENTRY(kRadio, 1, 7, 50, 217, "#1901", "Plii"),
    ENTRY(kRadio, 1, 8, 55, 218, "#2001", "PoolWorld"),
    ENTRY(kRadio, 2, 0, 50, 219, "#2101", "Life"),
    ENTRY(kRadio, 2, 1, 50, 220, "#2201", "Mondo"),
    ENTRY(kRadio, 2, 2, 50, 221, "#2301", "Jylarg"),
    ENTRY(kRadio, 2, 3, 50, 222, "#2401", "Lornance"),
    ENTRY(kRadio, 2, 4, 50, 223, "#2501", "Excaliber"),
    ENTRY(kRadio, 2, 5, 50, 224, "#2601", "Noberg"),
    ENTRY(kRadio, 2, 6, 50, 225, "#2701", "Litt-7"),
    ENTRY(kRadio, 2, 7, 50, 226, "#2801", "Illusion"),
    ENTRY(kRadio, 2, 8, 50, 227, "#2901", "B-Jif"),
    {WC_BUTTON, kPush | BS_DEFAULT, 10, 5, 70, 15, DID_OK, "Set", nullptr, RGB_NONE},
    {WC_BUTTON, kPush, 88, 5, 70, 15, DID_CANCEL, "Cancel", nullptr, RGB_NONE},
    {WC_BUTTON, kPush, 166, 5, 70, 15, IDC_MORE_VANDREL, "~More Vandrel", nullptr, RGB_NONE},
};

const DLGCONTROLDEF kChooserMoreControls[] = {
    {WC_STATIC, SS_GROUPBOX, 10, 34, 227, 144, IDC_GROUP, "More Vandrel", nullptr, RGB_NONE},
    ENTRY(kFirstRadio, 0, 0, 50, 228, "#3001", "Time Distort"),
    ENTRY(kRadio, 0, 1, 50, 229, "#3101", "Hypnotizion"),
    ENTRY(kRadio, 0, 2, 50, 230, "#3201", "Universe"),
    ENTRY(kRadio, 0, 3, 50, 231, "#3301", "Color Shift \xE0"),
    ENTRY(kRadio, 0, 4, 50, 232, "#3401", "Osiris \xE1"),
    ENTRY(kRadio, 0, 5, 50, 233, "#3501", "Color Shift \xE1"),
    ENTRY(kRadio, 0, 6, 50, 234, "#3601", "Agion"),
    ENTRY(kRadio, 0, 7, 50, 235, "#3701", "Color Shift \xE2"),
    ENTRY(kRadio, 0, 8, 50, 236, "#3801", "Sea of Death"),
    ENTRY(kRadio, 1, 0, 55, 237, "#3901", "Riegion"),
    ENTRY(kRadio, 1, 1, 50, 238, "#4001", "Hynotizion \xE1"),
    ENTRY(kRadio, 1, 2, 50, 239, "#4101", "Blolp"),
    ENTRY(kRadio, 1, 3, 50, 240, "#4201", "Piez"),
    ENTRY(kRadio, 1, 4, 50, 241, "#4301", "Time Warp"),
    ENTRY(kRadio, 1, 5, 50, 242, "#4401", "Scanner"),
    ENTRY(kRadio, 1, 6, 50, 243, "#4501", "Craw"),
    ENTRY(kRadio, 1, 7, 50, 244, "#4601", "Plextry 135"),
    ENTRY(kRadio, 1, 8, 55, 245, "#4701", "Rau Beta Tai"),
    ENTRY(kRadio, 2, 0, 50, 246, "#4801", "Perosona"),
    ENTRY(kRadio, 2, 1, 44, 247, "#4901", "Greeneria"),
    ENTRY(kRadio, 2, 2, 44, 248, "#5001", "Moddul"),
    ENTRY(kRadio, 2, 3, 44, 249, "#5101", "Vinora"),
    ENTRY(kRadio, 2, 4, 44, 250, "#5201", "Sixso"),
    ENTRY(kRadio, 2, 5, 50, 251, "#5301", "Statica"),
    ENTRY(kRadio, 2, 6, 50, 252, "#5401", "Knightmare"),
    {WC_BUTTON, kPush | BS_DEFAULT, 10, 5, 70, 15, DID_OK, "Set", nullptr, RGB_NONE},
    {WC_BUTTON, kPush, 88, 5, 70, 15, DID_CANCEL, "Cancel", nullptr, RGB_NONE},
};

#undef ENTRY
#undef RADIO
#undef PICTURE

// Placed from the owner's lower-left corner: IDD_CHOOSER to the left of the
// main window's client, IDD_CHOOSER_MORE down and to the left of it.
const DLGTEMPLATEDEF kChooser = {
    IDD_CHOOSER, "Set Vandrel v1.1: Vandrel", kDialogStyle, kDialogFrame, -288, 55, 245, 180, "8.Helv",
    kChooserControls, sizeof kChooserControls / sizeof kChooserControls[0]};
const DLGTEMPLATEDEF kChooserMore = {
    IDD_CHOOSER_MORE, "Set Vandrel v1.1: More Vandrel", kDialogStyle, kDialogFrame, -267, 43, 245, 180, "8.Helv",
    kChooserMoreControls, sizeof kChooserMoreControls / sizeof kChooserMoreControls[0]};

const bool registered = vres::Add(kChooser) && vres::Add(kChooserMore);

}  // namespace
