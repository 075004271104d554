// The demo's menu, accelerators, dialog template, strings and images.  The
// images are drawn here at start-up from simple shapes.
#include "tools/pmdemo/demo_resources.h"

#include <array>
#include <cmath>

namespace demo {

namespace {

// Builds in memory the resource module that the demo hands to the window layer. The static tables
// hold the menu, accelerator, dialog and string definitions, and three drawing functions fill
// global pixel arrays with the images. Resources() runs the drawing functions, wraps their arrays
// in image records and points the module at all of it. The module holds pointers, not copies, so
// everything it refers to has static storage. Ids from the header tie the parts together: a menu
// item and its accelerator carry the same command.
const MENUITEMDEF kMenuItems[] = {
    {kFileMenu, 0, "~File", MIS_TEXT | MIS_SUBMENU, 0},
    {kOpenDialog, kFileMenu, "~Dialog...\tF3", MIS_TEXT, 0},
    {kInformation, kFileMenu, "~Information...\tF12", MIS_TEXT, 0},
    {kWarning, kFileMenu, "~Warning...", MIS_TEXT, 0},
    {kError, kFileMenu, "~Error...", MIS_TEXT, 0},
    {kWorkerMessage, kFileMenu, "Message from a w~orker", MIS_TEXT, 0},
    {0, kFileMenu, nullptr, MIS_SEPARATOR, 0},
    {kExit, kFileMenu, "E~xit\tAlt+F4", MIS_TEXT, 0},
    {kViewMenu, 0, "~View", MIS_TEXT | MIS_SUBMENU, 0},
    {kPlanet, kViewMenu, "~Planet", MIS_TEXT, MIA_CHECKED},
    {kStats, kViewMenu, "~Statistics", MIS_TEXT, 0},
    {0, kViewMenu, nullptr, MIS_SEPARATOR, 0},
    {kSpeedMenu, kViewMenu, "S~peed", MIS_TEXT | MIS_SUBMENU, 0},
    {kSlow, kSpeedMenu, "~Slow", MIS_TEXT, 0},
    {kFast, kSpeedMenu, "~Fast", MIS_TEXT, MIA_CHECKED},
    {0, kViewMenu, nullptr, MIS_SEPARATOR, 0},
    {kToggleMarks, kViewMenu, "~Toggle marks\tAlt+T", MIS_TEXT, 0},
    {kDetach, kViewMenu, "~Detach controls\tAlt+D", MIS_TEXT, 0},
    {99, kViewMenu, "~Unavailable", MIS_TEXT, MIA_DISABLED},
    {kPointerMenu, 0, "P~ointer", MIS_TEXT | MIS_SUBMENU, 0},
    {kArrowPointer, kPointerMenu, "~Arrow", MIS_TEXT, 0},
    {kWaitPointer, kPointerMenu, "~Wait", MIS_TEXT, 0},
    {kCustomPointer, kPointerMenu, "~Cross hair", MIS_TEXT, 0},
};
// The item count comes from the array, so a new row needs no change here. Items form a flat tree:
// the second field names the parent item, and 0 puts an item on the menu bar.
const MENUDEF kMenus[] = {{kMainId, kMenuItems, sizeof kMenuItems / sizeof kMenuItems[0]}};

// AF_CHAR entries match the character itself, so each letter is listed in both cases to work with
// Shift or Caps Lock. The arrow keys send kUp and kDown, which no menu item carries.
const ACCELDEF kAccels[] = {
    {AF_VIRTUALKEY, VK_F3, kOpenDialog},   {AF_VIRTUALKEY, VK_F12, kInformation}, {AF_CHAR | AF_ALT, 't', kToggleMarks},
    {AF_CHAR | AF_ALT, 'T', kToggleMarks}, {AF_CHAR | AF_ALT, 'd', kDetach},      {AF_CHAR | AF_ALT, 'D', kDetach},
    {AF_VIRTUALKEY, VK_UP, kUp},           {AF_VIRTUALKEY, VK_DOWN, kDown},
};
const ACCELTABLEDEF kAccelTables[] = {{kMainId, kAccels, sizeof kAccels / sizeof kAccels[0]}};

// Shared by the text controls in the dialog; each adds its own DT_ alignment flags.
constexpr ULONG kText = SS_TEXT | WS_VISIBLE;
constexpr LONG kBlue = RGB_OF(0, 0, 160);
constexpr LONG kDarkRed = RGB_OF(150, 0, 0);

// Dialog units, origin at the lower-left corner of the client area.
const DLGCONTROLDEF kControls[] = {
    {WC_STATIC, SS_GROUPBOX | WS_VISIBLE, 6, 62, 92, 46, -1, "Size", nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 14, 90, 80, 9, kRadioA1, "~Small", nullptr,
     RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON | WS_VISIBLE, 14, 79, 80, 9, kRadioA2, "~Medium", nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON | WS_VISIBLE, 14, 68, 80, 9, kRadioA3, "~Large", nullptr, RGB_NONE},
    {WC_STATIC, SS_GROUPBOX | WS_VISIBLE, 102, 74, 92, 34, -1, "Speed", nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 110, 90, 80, 9, kRadioB1, "S~low", nullptr,
     RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON | WS_VISIBLE, 110, 79, 80, 9, kRadioB2, "~Fast", nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTOCHECKBOX | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 104, 63, 90, 9, kCheck, "Show s~econds", nullptr,
     RGB_NONE},
    {WC_STATIC, kText | DT_RIGHT | DT_VCENTER, 6, 48, 28, 9, -1, "Name:", nullptr, RGB_NONE},
    {WC_ENTRYFIELD, ES_MARGIN | ES_AUTOSCROLL | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 36, 48, 62, 9, kEntry, "", nullptr,
     RGB_NONE},
    {WC_STATIC, kText | DT_RIGHT | DT_VCENTER, 102, 48, 30, 9, -1, "Planet:", nullptr, RGB_NONE},
    {WC_COMBOBOX, CBS_DROPDOWN | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 134, 17, 60, 40, kCombo, "", nullptr, RGB_NONE},
    {WC_STATIC, kText | DT_CENTER | DT_VCENTER, 6, 36, 188, 9, kValueText, "Centred text in blue, Tms Rmn",
     "10.Tms Rmn", kBlue},
    {WC_STATIC, kText | DT_LEFT | DT_TOP | DT_WORDBREAK, 6, 4, 64, 28, -1,
     "Left-aligned text that breaks between words when the line is full.", nullptr, kDarkRed},
    {WC_STATIC, SS_FGNDRECT | WS_VISIBLE, 74, 20, 10, 12, -1, "", nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDFRAME | WS_VISIBLE, 74, 4, 10, 12, -1, "", nullptr, RGB_OF(0, 96, 0)},
    {WC_STATIC, SS_BITMAP | WS_VISIBLE, 88, 12, 16, 12, -1, "#101", nullptr, RGB_NONE},
    {WC_STATIC, SS_ICON | WS_VISIBLE, 108, 12, 16, 12, -1, "#100", nullptr, RGB_NONE},
    {WC_STATIC, kText | DT_RIGHT | DT_BOTTOM, 86, 2, 60, 9, -1, "Bottom right", "8.Helv", RGB_OF(96, 96, 96)},
    {WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 150, 18, 44, 11, DID_OK, "OK", nullptr,
     RGB_NONE},
    {WC_BUTTON, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 150, 4, 44, 11, DID_CANCEL, "Cancel", nullptr, RGB_NONE},
};
// Controls must fit the 200 x 112 units given here: the right-hand group boxes end at 102 + 92 =
// 194. The order of kControls matters too, since WS_GROUP starts a group that runs to the next
// control with that style. This makes the three size buttons one radio group and the two speed
// buttons another, so choosing in one leaves the other alone.
const DLGTEMPLATEDEF kDialogs[] = {
    {kDialogId, "Every control", FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU, 20, -50, 200, 112, "8.Helv", kControls,
     sizeof kControls / sizeof kControls[0]},
};

// The demo loads these through a 256-byte buffer, so a text must stay shorter than that, its
// terminator included.
const STRINGDEF kStrings[] = {
    {kTitle, "Window layer demo"},
    {kInformationText, "Frames, menus, dialogs and message boxes\nare shown by the FLTK driver."},
    {kWarningText, "This is a warning.\nThe frame behind waits until the box closes."},
    {kErrorText, "Something went wrong (not really)."},
    {kWorkerText, "A worker thread asked for this box\nand waits until it is dismissed."},
};

// ---------------------------------------------------------------- images
// Palette: 0 black, 1 navy, 2 blue, 3 sky, 4 green, 5 dark green, 6 white,
// 7 yellow, 8 orange, 9 grey, 10 dark grey, 11 red; the rest unused.
const BYTE kPalette[16 * 3] = {
    0,   0,   0,  20,  40,  110, 40, 90, 200, 120, 180, 240, 60, 170, 70, 20, 100, 40, 255, 255, 255, 250, 220, 60,
    240, 150, 40, 170, 170, 170, 90, 90, 90,  210, 40,  40,  0,  0,   0,  0,  0,   0,  0,   0,   0,   0,   0,   0,
};

// Width and height of all three images; the arrays, loops and image records depend on it.
constexpr int kSize = 32;
// One byte per pixel, rows from the top down. Pixel bytes are indexes into kPalette; in a mask, 1
// marks a pixel that belongs to the shape and 0 one that does not.
std::array<BYTE, kSize * kSize> g_iconPixels, g_iconMask, g_bitmapPixels, g_pointerPixels, g_pointerMask;

// A small planet with a ring, the demo's icon.
void DrawIcon() {
    // The midpoint of columns 0 to 31, which falls between two pixels and keeps the disc
    // symmetrical.
    const double c = 15.5;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Row-major index: x = 3, y = 2 gives 2 * 32 + 3 = 67.
            std::size_t i = std::size_t(y) * kSize + x;
            double dx = x - c, dy = y - c;
            double r = std::sqrt(dx * dx + dy * dy);
            // The ring: an ellipse tilted a little, in front of the lower half.
            double rx = dx * 0.97 + dy * 0.24, ry = -dx * 0.24 + dy * 0.97;
            // e is 1 on an ellipse with half-axes 15 and 4.2, and smaller inside it.
            double e = (rx * rx) / (15.0 * 15.0) + (ry * ry) / (4.2 * 4.2);
            // The band from 0.62 to 1.0 leaves a hollow ring. y grows downwards, so ry > 0 is the
            // lower, front half; the upper half shows only outside the planet's radius of 10.5, as
            // if it passed behind.
            bool ring = e > 0.62 && e < 1.0 && (ry > 0 || r > 10.5);
            BYTE p = 0, m = 0;
            if (r <= 10.5) {
                m = 1;
                // Two waves added together give irregular patches of land. Pixel (15, 15) gets
                // about -0.88 + 0.66 = -0.22, below both limits, so it stays blue.
                double land = std::sin(x * 0.7) + std::cos(y * 0.9 + x * 0.3);
                p = land > 0.9 ? 4 : (land > 0.6 ? 5 : 2);
                if (dx + dy < -8) p = 3;            // lit edge
                if (dx + dy > 10 && p == 2) p = 1;  // shadow
            }
            // Comes after the planet so that the front of the ring overwrites it. The inner part,
            // with e under 0.8, is yellow and the outer part orange.
            if (ring) {
                m = 1;
                p = e < 0.8 ? 7 : 8;
            }
            g_iconPixels[i] = p;
            g_iconMask[i] = m;
        }
    }
}

// A star field with a crescent moon.
void DrawBitmap() {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            std::size_t i = std::size_t(y) * kSize + x;
            BYTE p = 1;
            // Unsigned arithmetic makes overflow wrap in a defined way, and with no random source
            // the same stars appear on every run. Pixel (0, 0) hashes to 0, which divides by both
            // 23 and 3, so it is a yellow star.
            unsigned h = unsigned(x * 73856093u) ^ unsigned(y * 19349663u);
            if (h % 23 == 0) p = (h % 3 == 0) ? 7 : 6;
            // The crescent is a disc of radius 7 with a second disc of radius 6 cut out of it.
            // Pixel (15, 10) has d1 = 6 and d2 about 9.7, so it is moon; (21, 10) has d2 about 4.0
            // and keeps the sky.
            double d1 = std::hypot(x - 21.0, y - 10.0), d2 = std::hypot(x - 24.5, y - 8.0);
            if (d1 <= 7.0 && d2 > 6.0) p = 7;
            g_bitmapPixels[i] = p;
        }
    }
}

// A cross hair: white lines edged in black, hot spot at the centre.
void DrawPointer() {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            std::size_t i = std::size_t(y) * kSize + x;
            // One pixel wide, with a gap around the centre so that the point aimed at stays
            // visible.
            bool line =
                (std::abs(x - 15) <= 0 && std::abs(y - 16) >= 3) || (std::abs(y - 16) <= 0 && std::abs(x - 15) >= 3);
            // One pixel wider on each side and one pixel nearer the centre than the line, so it
            // contains every line pixel. In column 15, row 19 is white, row 18 is black edge and
            // row 16 is left out by the mask.
            bool edge =
                (std::abs(x - 15) <= 1 && std::abs(y - 16) >= 2) || (std::abs(y - 16) <= 1 && std::abs(x - 15) >= 2);
            g_pointerPixels[i] = line ? 6 : 0;
            g_pointerMask[i] = edge ? 1 : 0;
        }
    }
}

// Static because the module keeps a pointer to this array after Resources() returns.
IMAGEDEF g_images[3];
RESOURCEMODULE g_module;

}  // namespace

// The caller gets a pointer to static storage and must not free it. Drawing comes first because
// the pixel arrays start as zeros; another call would redraw and refill the same storage.
const RESOURCEMODULE* Resources() {
    DrawIcon();
    DrawBitmap();
    DrawPointer();
    g_images[0] = IMAGEDEF{kMainId, IMG_ICON, kSize, kSize, 0, 0, kPalette, g_iconPixels.data(), g_iconMask.data()};
    // The bitmap is a full rectangle, so it has no mask.
    g_images[1] = IMAGEDEF{kBitmapId, IMG_BITMAP, kSize, kSize, 0, 0, kPalette, g_bitmapPixels.data(), nullptr};
    // Hot spot from the lower-left corner: column 15, row 16 from the top.
    g_images[2] =
        IMAGEDEF{kPointerId,          IMG_POINTER, kSize, kSize, 15, kSize - 1 - 16, kPalette, g_pointerPixels.data(),
                 g_pointerMask.data()};
    // Clears the fields that are not set below.
    g_module = RESOURCEMODULE{};
    g_module.menus = kMenus;
    g_module.menuCount = 1;
    g_module.accelTables = kAccelTables;
    g_module.accelTableCount = 1;
    g_module.dialogs = kDialogs;
    g_module.dialogCount = 1;
    g_module.strings = kStrings;
    g_module.stringCount = sizeof kStrings / sizeof kStrings[0];
    g_module.images = g_images;
    // Must match the number of g_images entries filled above.
    g_module.imageCount = 3;
    return &g_module;
}

}  // namespace demo
