// The two start-up repair dialogs: "Set Max Drive" (IDD_MAX_DRIVE) for a
// command-line argument that is no drive letter, and "Set Vandrel Path"
// (IDD_SWAP_PATH) for a swap directory that does not hold the swap file.
#include "platform/pm.h"
#include "resources/registry.h"
#include "resources/vndrl_11.h"

namespace {

// Builds two small message-and-entry dialogs as constant tables and registers them during static
// initialisation. Each explains a problem in several one-line texts, offers one entry field for a
// new value and has a single button, DID_OK, with no cancel button. Line breaks are fixed by
// separate controls, so rewording a message means fitting each piece to its own box.
constexpr LONG kBlack = RGB_OF(0, 0, 0);
// Used for the two numbered reasons in the swap path dialog; texts that pass nullptr take the
// dialog's font.
constexpr const char* kSystemFont = "8.System Proportional";
constexpr ULONG kText = SS_TEXT | DT_LEFT | DT_TOP;
// Centres vertically only; DT_LEFT keeps the text at the left edge.
constexpr ULONG kCentredText = SS_TEXT | DT_LEFT | DT_VCENTER;

// Screen order comes from y, which grows upwards: the message reads from y 80 down to 52, although
// the button at y 4 is listed first. The entry field ends at x 5 + 116 = 121, where its right-hand
// shadow strip begins.
const DLGCONTROLDEF kMaxDriveControls[] = {
    {WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT, 6, 4, 129, 14, DID_OK, "~Set...", nullptr, RGB_NONE},
    {WC_STATIC, kText, 5, 80, 132, 10, -1, "You have specified an incorrect", nullptr, kBlack},
    {WC_STATIC, kText, 5, 70, 127, 10, -1, "maximum drive letter.  Vandrel", nullptr, kBlack},
    {WC_STATIC, kText, 5, 60, 117, 10, -1, "can only check Drives C - L.", nullptr, kBlack},
    {WC_ENTRYFIELD, ES_LEFT | ES_AUTOSCROLL | WS_TABSTOP, 5, 37, 116, 10, IDC_DRIVE_ENTRY, "", nullptr, RGB_NONE},
    {WC_STATIC, kText, 5, 52, 120, 8, 5020, "Please try again...", nullptr, kBlack},
    {WC_STATIC, kText, 5, 22, 41, 8, 5021, "Example: ", nullptr, kBlack},
    {WC_STATIC, kText, 45, 22, 7, 8, 5022, "C", nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDRECT, 6, 36, 115, 1, 5023, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDRECT, 121, 36, 1, 11, 5024, nullptr, nullptr, RGB_NONE},
};

// Has no FS_SCREENALIGN, so 21, 36 is measured from the owner window's lower-left corner, unlike
// the swap path dialog.
const DLGTEMPLATEDEF kMaxDrive = {
    IDD_MAX_DRIVE, "Set Max Drive", FS_BORDER, FCF_TITLEBAR, 21, 36, 140, 95, nullptr,
    kMaxDriveControls, sizeof kMaxDriveControls / sizeof kMaxDriveControls[0],
};

// The heading at y 150 stands in the middle of the list but shows at the top. Ids 5022 and 5023
// also occur in the drive dialog; that is no clash, since a control id is looked up within its own
// dialog.
const DLGCONTROLDEF kSwapPathControls[] = {
    {WC_STATIC, kText, 5, 135, 144, 10, IDC_UNUSED, "1. The Swapfile path you specified", kSystemFont, RGB_NONE},
    {WC_STATIC, kText, 16, 125, 59, 10, IDC_UNUSED, "was incorrect.", kSystemFont, RGB_NONE},
    {WC_ENTRYFIELD, ES_LEFT | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP, 4, 89, 144, 10, IDC_SWAP_ENTRY, "", nullptr,
     RGB_NONE},
    {WC_STATIC, kText, 5, 75, 103, 10, IDC_UNUSED, "Default: C:\\OS2\\SYSTEM", nullptr, RGB_NONE},
    {WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT, 5, 5, 140, 15, DID_OK, "~Okay...", nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDRECT, 5, 88, 143, 1, 5022, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDRECT, 148, 88, 1, 11, 5023, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, kText, 5, 150, 144, 8, 5024, "One of the following has occurred:", nullptr, RGB_NONE},
    {WC_STATIC, kText, 5, 115, 130, 8, 5025, "2. Your swap file is not located", kSystemFont, RGB_NONE},
    {WC_STATIC, kText, 16, 105, 81, 8, 5026, "in the default path.", kSystemFont, RGB_NONE},
    {WC_STATIC, kCentredText, 5, 65, 141, 8, 15023, "Help: Usually your swap file is", nullptr, RGB_NONE},
    {WC_STATIC, kCentredText, 5, 55, 141, 8, 15024, "located in the \\OS2\\SYSTEM dir-", nullptr, RGB_NONE},
    {WC_STATIC, kCentredText, 5, 45, 142, 8, 15025, "ectory of the drive you boot on.", nullptr, RGB_NONE},
    {WC_STATIC, kText, 5, 35, 140, 8, 15026, "The default was drive C, thus the", nullptr, RGB_NONE},
    {WC_STATIC, kCentredText, 5, 25, 142, 8, 15027, "default path above.", nullptr, RGB_NONE},
};

const DLGTEMPLATEDEF kSwapPath = {
    IDD_SWAP_PATH, "Set Vandrel Path", FS_BORDER | FS_SCREENALIGN | FS_NOBYTEALIGN, FCF_TITLEBAR, 62, -38, 155, 160,
    nullptr, kSwapPathControls, sizeof kSwapPathControls / sizeof kSwapPathControls[0],
};

// Comes after the tables because objects in one file are initialised from top to bottom.
const bool registered = vres::Add(kMaxDrive) && vres::Add(kSwapPath);

}  // namespace
