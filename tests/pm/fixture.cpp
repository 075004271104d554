/*
 * Supplies the resource tables, the recording client procedure and the session handling that the
 * tests build on. SetUp resets the layer, registers the module and the window class, and MakeFrame
 * then creates frames that draw their menu, accelerators and icon from that module. Every message
 * to a client passes through TestClientProc, which logs it, offers it to the hook and otherwise
 * hands it to the default procedure. The log and the hook are globals, so SetUp clears both before
 * each test. Messages that wait in the queue reach the client only when a test runs Drain or its
 * own loop.
 */
#include "tests/pm/fixture.h"

#include <algorithm>

namespace fixture {

namespace {

// A flat list in which the second field names the parent item and 0 means the menu bar. "Deep
// item" hangs below "More", which hangs below "File", giving three levels.
const MENUITEMDEF kMenuItems[] = {
    {kMenuFile, 0, "~File", MIS_SUBMENU, 0},
    {kMenuOpen, kMenuFile, "~Open", MIS_TEXT, 0},
    {kMenuMore, kMenuFile, "~More", MIS_SUBMENU, 0},
    {kMenuDeep, kMenuMore, "~Deep item", MIS_TEXT, 0},
    {kMenuMarked, kMenuFile, "M~arked", MIS_TEXT, MIA_CHECKED},
    {0, kMenuFile, nullptr, MIS_SEPARATOR, MIA_DISABLED},
    {kMenuExit, kMenuFile, "E~xit", MIS_TEXT, 0},
    {kMenuBarItem, 0, "~Bar", MIS_TEXT, 0},
};
const MENUDEF kMenus[] = {{kFrameId, kMenuItems, sizeof kMenuItems / sizeof kMenuItems[0]}};

// Both cases of the letter are listed, so Alt+X works whether the character arrives as 'x' or 'X'.
// F3 and the up arrow turn into commands too, so tests that want plain key messages must use other
// keys.
const ACCELDEF kAccels[] = {
    {AF_VIRTUALKEY, VK_F3, kMenuExit},
    {AF_VIRTUALKEY, VK_UP, kMenuOpen},
    {AF_CHAR | AF_ALT, 'x', kMenuExit},
    {AF_CHAR | AF_ALT, 'X', kMenuExit},
};
const ACCELTABLEDEF kAccelTables[] = {{kFrameId, kAccels, sizeof kAccels / sizeof kAccels[0]}};

// The order of rows is part of the test data: Tab follows it, and each WS_GROUP starts a group
// that runs to the next one. A, B and C form one group, X and Y another, OK and Cancel the last.
// The texts "#300" and "#400" match kBitmapId and kPointerId.
const DLGCONTROLDEF kControls[] = {
    {WC_STATIC, SS_TEXT | DT_LEFT | DT_BOTTOM, 5, 80, 60, 10, kText, "Label", nullptr, RGB_OF(0, 0, 0)},
    {WC_STATIC, SS_GROUPBOX, 4, 30, 80, 45, kGroup, "Group", nullptr, RGB_NONE},
    {WC_STATIC, SS_BITMAP, 90, 60, 0, 0, kBitmap, "#300", nullptr, RGB_NONE},
    {WC_STATIC, SS_ICON, 110, 60, 0, 0, kIcon, "#400", nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDFRAME, 90, 50, 20, 5, kFrameRect, nullptr, nullptr, RGB_NONE},
    {WC_STATIC, SS_FGNDRECT, 90, 45, 20, 1, kFillRect, nullptr, nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 60, 40, 10, kRadioA, "A", nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON, 8, 50, 40, 10, kRadioB, "B", nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON, 8, 40, 40, 10, kRadioC, "C", nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 50, 60, 30, 10, kRadioX, "X", nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTORADIOBUTTON, 50, 50, 30, 10, kRadioY, "Y", nullptr, RGB_NONE},
    {WC_BUTTON, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 90, 30, 50, 10, kCheck, "Check", nullptr, RGB_NONE},
    {WC_ENTRYFIELD, ES_AUTOSCROLL | WS_TABSTOP, 5, 20, 80, 8, kEntry, "", nullptr, RGB_NONE},
    {WC_COMBOBOX, CBS_DROPDOWN | WS_TABSTOP, 90, 5, 30, 25, kCombo, "00", nullptr, RGB_NONE},
    {WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP, 5, 5, 35, 12, kOk, "~OK", nullptr, RGB_NONE},
    {WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 45, 5, 35, 12, kCancel, "Cancel", nullptr, RGB_NONE},
};
const DLGTEMPLATEDEF kDialogs[] = {
    {kDialogId, "Every control", FS_BORDER, FCF_TITLEBAR, 20, 10, 150, 95, "8.Helv", kControls,
     sizeof kControls / sizeof kControls[0]},
};

const STRINGDEF kStrings[] = {{kStringId, "Hello, world"}, {kStringId + 1, "A string that is rather long"}};

// Sixteen entries of three bytes each. Only the first four are given; the rest are zero, hence
// black.
const BYTE kPalette[48] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
const BYTE kBitmapPixels[4] = {0, 1, 2, 3};  // top row red, green; bottom row blue, white
BYTE g_pointerPixels[32 * 32];
BYTE g_pointerMask[32 * 32];
// The bitmap has to stay first, because a drawing test takes its palette from images[0].
IMAGEDEF g_images[] = {
    {kBitmapId, IMG_BITMAP, 2, 2, 0, 0, kPalette, kBitmapPixels, nullptr},
    {kPointerId, IMG_POINTER, 32, 32, 16, 16, kPalette, g_pointerPixels, g_pointerMask},
    {kFrameId, IMG_ICON, 32, 32, 0, 0, kPalette, g_pointerPixels, g_pointerMask},
};

// The counts are written by hand and must change together with the tables above.
const RESOURCEMODULE kModule = {
    kMenus, 1, kAccelTables, 1, kDialogs, 1, kStrings, 2, g_images, 3, nullptr, 0, nullptr, 0,
};

std::vector<Seen> g_log;

}  // namespace

MRESULT (*g_clientHook)(HWND, ULONG, MPARAM, MPARAM, bool& handled) = nullptr;

const RESOURCEMODULE& Module() {
    // `i % 32` is the column, so the left 16 columns of each row get 1 and the right 16 get 0: i =
    // 40 is column 8 and set, i = 50 is column 18 and clear. Repeated calls write the same values.
    for (int i = 0; i < 32 * 32; ++i) g_pointerMask[i] = (i % 32) < 16;
    return kModule;
}

std::vector<Seen>& Log() { return g_log; }

std::vector<ULONG> MessagesTo(HWND hwnd) {
    std::vector<ULONG> out;
    for (const Seen& s : g_log)
        if (s.hwnd == hwnd) out.push_back(s.msg);
    return out;
}

MRESULT TestClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // A procedure may call back into the layer and the display's toolkit
    // freely: the layer never calls it with its model lock held.
    if (pm::model::LockHeldHere()) ADD_FAILURE() << "message " << msg << " came with the model lock held";
    // Logged before the hook runs, so messages that the hook answers are recorded as well.
    g_log.push_back(Seen{hwnd, msg, mp1, mp2});
    if (g_clientHook) {
        // Starts out false, so a hook that does not touch it lets the message go on to the default
        // procedure and its result is dropped.
        bool handled = false;
        MRESULT r = g_clientHook(hwnd, msg, mp1, mp2, handled);
        if (handled) return r;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void Pm::SetUp() {
    pmtest::Reset();
    g_log.clear();
    g_clientHook = nullptr;
    PmRegisterResources(&Module());
    hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
    ASSERT_TRUE(WinRegisterClass(hab, "TestClient", TestClientProc, CS_SIZEREDRAW, 0));
}

void Pm::TearDown() {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    g_clientHook = nullptr;
}

HWND Pm::MakeFrame(ULONG flags, HWND* client) {
    // A local receives the handle, so callers may pass null when they do not need the client.
    HWND c = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestClient", "", 0, 0, kFrameId, &c);
    if (client) *client = c;
    return frame;
}

void Pm::Drain() {
    // Runs the loop with a limit of "now": everything already due is handled.
    pmtest::SetTimeLimit(pmtest::Now());
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
}

}  // namespace fixture
