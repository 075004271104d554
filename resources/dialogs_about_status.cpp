// The about box (IDD_ABOUT) and the start-up status dialog (IDD_STATUS): both
// a ring of thirty pictures (the first frame of planets 201 to 227 and the three
// star images) around their own contents.
#include "platform/pm.h"
#include "resources/registry.h"
#include "resources/vndrl_11.h"

namespace {

// Describes two dialogs as constant tables and hands them to the resource registry while the
// program's static objects are initialised. Each control array feeds a template, which carries its
// address and its length, and the last statement passes both templates to vres::Add. The picture
// ring is one macro expanded into both arrays, so the dialogs share a size of 162 by 88 units, and
// moving a picture changes both.
constexpr LONG kBlack = RGB_OF(0, 0, 0);
// The WS_ flags here use the upper 16 bits and the FS_ flags the lower 16, so both fit in one
// style word. FS_SCREENALIGN makes the template positions count from the screen's corner.
constexpr ULONG kBoxStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_NOBYTEALIGN | FS_BORDER | FS_SCREENALIGN;
constexpr ULONG kBottomText = SS_TEXT | DT_LEFT | DT_BOTTOM;
constexpr ULONG kTopText = SS_TEXT | DT_LEFT | DT_TOP;

// Pictures are 32 x 32 pixels: 16 x 12 dialog units.
#define PICTURE(x, y, image) {WC_STATIC, SS_BITMAP | WS_GROUP, x, y, 16, 12, IDC_UNUSED, image, nullptr, RGB_NONE}
// Runs clockwise from the lower-left corner: up the left side, across the top, down the right side
// and back along the bottom. Columns are 16 units apart, the picture width, so the last one ends
// at 145 + 16 = 161, inside the width of 162. PICTURE is expanded where RING is used, so it must
// stay defined until after the second table.
#define RING                                                                                                   \
    PICTURE(1, 1, "#301"), PICTURE(1, 14, "#401"), PICTURE(1, 26, "#501"), PICTURE(1, 38, "#601"),           \
        PICTURE(1, 50, "#701"), PICTURE(1, 62, "#801"), PICTURE(1, 74, "#901"), PICTURE(17, 74, "#1001"),    \
        PICTURE(33, 74, "#1101"), PICTURE(49, 74, "#1201"), PICTURE(65, 74, "#1301"),                        \
        PICTURE(81, 74, "#1401"), PICTURE(97, 74, "#1501"), PICTURE(113, 74, "#1601"),                       \
        PICTURE(129, 74, "#1701"), PICTURE(145, 74, "#1801"), PICTURE(145, 62, "#1901"),                     \
        PICTURE(145, 50, "#2001"), PICTURE(145, 38, "#2101"), PICTURE(145, 26, "#2201"),                     \
        PICTURE(145, 14, "#2301"), PICTURE(145, 1, "#2401"), PICTURE(129, 1, "#2501"),                       \
        PICTURE(113, 1, "#2601"), PICTURE(97, 1, "#2701"), PICTURE(81, 1, "#2801"), PICTURE(65, 1, "#2901"), \
        PICTURE(49, 1, IMAGE_TEXT(IDB_STARS1)), PICTURE(33, 1, IMAGE_TEXT(IDB_STARS2)),                      \
        PICTURE(17, 1, IMAGE_TEXT(IDB_STARS3))

const DLGCONTROLDEF kAboutControls[] = {
    {WC_STATIC, SS_TEXT | DT_CENTER, 40, 60, 80, 10, IDC_UNUSED, "Vandrel v1.1", nullptr, RGB_NONE},
    {WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 25, 17, 35, 15, DID_OK, "~Okay...", nullptr, RGB_NONE},
    {WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 60, 17, 75, 15, IDC_INTERNET_INFO, "~Internet Info", nullptr, RGB_NONE},
    RING,
};

// The bar at 26, 58 lies one unit inside its frame on each side: the frame spans 25 to 130 and the
// bar 26 to 129. The one-unit rectangles below and to the right, shifted by one, form a shadow.
// The status text has a frame and shadow of the same kind.
const DLGCONTROLDEF kStatusControls[] = {
    RING,
    {WC_STATIC, kBottomText, 23, 62, 12, 10, IDC_UNUSED, "0%", nullptr, RGB_NONE},
    {WC_STATIC, kBottomText, 70, 62, 17, 10, 7607, "50%", nullptr, RGB_NONE},
    {WC_STATIC, kBottomText, 115, 62, 21, 8, 7608, "100%", nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDFRAME, 25, 57, 105, 5, 7600, nullptr, nullptr, kBlack},
    {WC_STATIC, kTopText, 26, 58, 103, 3, IDC_STATUS_BAR, "", "8.Helv", kBlack},
    {WC_STATIC, SS_FGNDRECT, 26, 56, 104, 1, 7609, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDRECT, 130, 56, 1, 5, 7610, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, SS_TEXT | DT_LEFT | DT_VCENTER, 22, 30, 40, 10, IDC_UNUSED, "Status:", nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDFRAME, 52, 32, 77, 10, 7602, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, kTopText, 55, 33, 73, 7, IDC_STATUS_TEXT, "Opening INI...", "8.Helv", kBlack},
    {WC_STATIC, SS_FGNDRECT, 53, 31, 77, 1, 7611, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDRECT, 129, 31, 1, 10, 7612, nullptr, nullptr, RGB_NONE},
};

#undef RING
#undef PICTURE

const DLGTEMPLATEDEF kAbout = {
    IDD_ABOUT, "About Vandrel v1.1", kBoxStyle, FCF_TITLEBAR, 25, 50, 162, 88, nullptr,
    kAboutControls, sizeof kAboutControls / sizeof kAboutControls[0]};
const DLGTEMPLATEDEF kStatus = {
    IDD_STATUS, "Vandrel v1.1 Startup Status", kBoxStyle, FCF_TITLEBAR, 68, 38, 162, 88, nullptr,
    kStatusControls, sizeof kStatusControls / sizeof kStatusControls[0]};

// The && stops at the first false result, so the status dialog is added only after the about box
// has been accepted.
const bool registered = vres::Add(kAbout) && vres::Add(kStatus);

}  // namespace
