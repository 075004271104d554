// The one interface between the window layer (platform/pm) and a display.
//
// pm keeps every rule; a driver only shows what pm's model holds and forwards
// what the user does.  Three parts:
//   * Driver       — what pm asks of a display (implemented by each driver);
//   * model::      — what a driver may read of pm's windows (implemented by pm);
//   * input::      — what a driver reports back (implemented by pm).
// All calls happen on the main thread unless marked "any thread".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pm/help.h"
#include "platform/pm/surface.h"
#include "platform/pmtypes.h"

namespace pmdrv {

// What changed about a top-level window (bit set for TopLevelChanged).
enum Change : unsigned {
    kGeometry = 1u << 0,    // position or size
    kVisibility = 1u << 1,  // shown, hidden, minimised, restored
    kText = 1u << 2,        // title
    kLayout = 1u << 3,      // frame controls attached or detached
    kFonts = 1u << 4,       // presentation parameters of frame controls or controls
    kMenu = 1u << 5,        // menu items or their attributes
    kControls = 1u << 6,    // state of a dialog control (text, check, list, enabled)
    kIcon = 1u << 7,
    kEnabled = 1u << 8,  // the window became modal-disabled or enabled
    kFocus = 1u << 9,
    kStack = 1u << 10,  // brought to the top / activated
};

class Driver {
public:
    virtual ~Driver() = default;

    // Connects to the display; false when there is none.
    virtual bool Open() = 0;
    // Why the last Open failed, one line naming the display it tried.
    virtual std::string OpenFailure() const { return {}; }
    virtual void Close() = 0;
    // In the program's pixels (the display's divided by Scale()).
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    // Display pixels per program pixel (1, or 2 on a high-density screen),
    // asked once after Open.  Surfaces are made that many times larger.
    virtual int Scale() { return 1; }

    // Milliseconds of a monotonic clock (virtual for the headless driver).
    virtual std::uint64_t NowMs() = 0;
    // Handles display events for up to timeoutMs (negative: until something
    // happens).  Returns early after Wake().
    virtual void Wait(std::int64_t timeoutMs) = 0;
    // Any thread: makes a Wait in progress return soon.
    virtual void Wake() = 0;

    // Top-level windows: frames, dialogs, message boxes.
    virtual void TopLevelCreated(HWND hwnd) = 0;
    virtual void TopLevelChanged(HWND hwnd, unsigned changes) = 0;
    virtual void TopLevelDestroyed(HWND hwnd) = 0;
    // Any thread: pixels of the top-level's surface changed in rect (in the
    // surface's pixels).
    virtual void SurfaceChanged(HWND topLevel, pm::PixelRect rect) = 0;
    // The desktop pointer (model::CurrentPointer) changed.
    virtual void PointerChanged() = 0;
    // Presents everything pending now, without waiting for the loop (used
    // while a dialog procedure runs a long step without returning).
    virtual void Flush() = 0;
    // The help window (model::Help) changed: shown, hidden, a new page.
    virtual void HelpChanged() {}
    // Lets `ms` pass with what is drawn on screen (a dialog procedure
    // pausing inside one message).  Input may be reported meanwhile; pm's
    // queue is not read until the pause is over.
    virtual void Pause(std::int64_t ms) = 0;
};

// Each driver library defines CreateDriver (declared in pm.h); a program
// links exactly one driver and hands it to the layer with PmUseDriver.

}  // namespace pmdrv

// ---------------------------------------------------------------- model
namespace pm::model {

enum class Kind {
    Unknown,
    Frame,   // a standard frame window (the program's main window)
    Client,  // any window created from a registered class
    TitleBar,
    SysMenu,
    MinMax,
    Menu,    // a frame's menu bar
    Dialog,  // a dialog frame (from a template or a message box)
    Static,
    Button,
    Entry,
    Combo,
};

struct ListInfo {
    std::vector<std::string> items;  // code page 437
    int selected = -1;
};

struct WindowInfo {
    HWND hwnd = 0;
    Kind kind = Kind::Unknown;
    HWND parent = 0;  // HWND_DESKTOP for top-level windows, HWND_OBJECT when detached
    HWND owner = 0;
    ULONG id = 0;
    ULONG style = 0;   // WS_* with the class style bits (SS_*, BS_*, ES_*, CBS_*, DT_*)
    std::string text;  // code page 437
    // Position relative to the parent (lower-left), or to the screen for top-levels.
    int x = 0, y = 0, cx = 0, cy = 0;
    bool visible = false;  // shown on screen (top-level: mapped and not minimised)
    bool minimized = false;
    bool enabled = true;   // top-levels: false while a modal window they own is up
    std::string font;      // PP_FONTNAMESIZE, "10.System Proportional"; empty: default
    LONG foreground = -1;  // PP_FOREGROUNDCOLOR as 0xRRGGBB, -1 none
    // Controls
    bool checked = false;    // radio buttons, check boxes
    bool isDefault = false;  // default push button
    int textLimit = 0;       // entry fields and combo boxes; 0 = none
    ListInfo list;           // combo boxes
    ULONG imageId = 0;       // bitmap and icon statics ("#301"), 0 none
    bool focused = false;
    // Top-level windows
    bool modal = false;  // a modal dialog or message box
    bool systemModal = false;
    ULONG frameFlags = 0;  // FCF_* the frame was created with
    ULONG iconId = 0;      // FCF_ICON resource, 0 none
    bool inWindowList = false;
    std::string windowListTitle;
    ULONG messageBoxStyle = 0;  // message boxes: MB_* style
    bool active = false;        // the active top-level: the one that should have the keyboard
    HWND transientFor = 0;      // dialogs: the top-level they stay above on the desktop
};

struct MenuItemInfo {
    USHORT id = 0;
    std::string text;  // code page 437 with '~' before the mnemonic
    USHORT style = 0;  // MIS_*
    USHORT attr = 0;   // MIA_*
    std::vector<MenuItemInfo> submenu;
};

struct ImageInfo {
    int cx = 0, cy = 0;
    int xHotspot = 0, yHotspot = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, top row first; alpha 0 transparent
    LONG systemPointer = 0;           // SPTR_* for system pointers, 0 for images
};

bool Query(HWND hwnd, WindowInfo& info);
std::vector<HWND> Children(HWND hwnd);  // in creation order
// Frames and dialogs in stacking order, bottom first: activating a window
// moves it to the end.
std::vector<HWND> TopLevels();
std::vector<MenuItemInfo> MenuItems(HWND menuWindow);
// The surface of a top-level window; lives as long as the window.
Surface* SurfaceOf(HWND topLevel);
// The pointer for the program's windows, and a resource image (icons, bitmaps).
bool CurrentPointer(ImageInfo& out);
bool ResourceImage(ULONG id, int preferredSize, ImageInfo& out);
// The help window: one page at a time, with its tool bar's state.
struct HelpView {
    enum class Page { Panel, Contents, Index, Search, UsingHelp };
    bool visible = false;
    unsigned serial = 0;      // changes with every change of what is shown
    std::string windowTitle;  // the help instance's title, code page 437
    Page page = Page::Panel;
    std::uint16_t panel = 0;              // Page::Panel: the panel shown
    std::string title;                    // the page's title, UTF-8
    std::string query;                    // Page::Search: the words looked for
    std::vector<pm::help::Block> blocks;  // Bullet blocks of contents carry their level
    bool canBack = false, canForward = false;
};
HelpView Help();
// Any thread: whether it holds the layer's model lock (the window table's).
// The toolkit's lock comes first, so a driver must not take it (or wait for
// events) while this is true.
bool LockHeldHere();
// Any thread: ends the program with a line naming `what` when the calling
// thread holds the model lock; a driver calls it before taking the toolkit's
// lock and before waiting.  A wrong order fails at once, where it would
// otherwise deadlock only on the day two threads meet.
void CheckLockOrder(const char* what);
// Frame layout constants shared by pm and the drivers.
constexpr int kBorder = 1;
constexpr int kTitleBarHeight = 22;
constexpr int kMenuBarHeight = 23;

}  // namespace pm::model

// ---------------------------------------------------------------- input
namespace pm::input {

enum class Mouse { Move, Button1Down, Button1Up, Button1DoubleClick, Button2Down, Button2Up, Button2DoubleClick };
// A mouse event at (x, y) in the top-level's coordinates (lower-left origin).
void MouseEvent(HWND topLevel, int x, int y, Mouse what);

struct Key {
    USHORT vk = 0;  // VK_* for keys without a character (and Enter, Esc, Tab ...)
    USHORT ch = 0;  // character code (code page 437), 0 when none
    bool alt = false, ctrl = false, shift = false;
};
// A key pressed while the top-level has the keyboard.  Returns true when pm
// used it (an accelerator, a dialog key), so the driver does nothing else.
bool KeyEvent(HWND topLevel, const Key& key);

void MenuCommand(HWND frame, USHORT id);                  // a menu item was chosen
void SysCommand(HWND topLevel, USHORT sc);                // SC_CLOSE, SC_MINIMIZE, SC_RESTORE from the frame's controls
void Moved(HWND topLevel, int x, int y);                  // the user moved it (lower-left, desktop coordinates)
void Minimized(HWND topLevel, bool minimized);            // the window manager iconified or restored it
void CloseRequested(HWND topLevel);                       // window-manager close button, Alt+F4
void ButtonClicked(HWND control);                         // push button, radio button, check box
void TextEdited(HWND control, const std::string& cp437);  // entry field or combo box entry
void ListSelected(HWND combo, int index);                 // a combo box list item was chosen
void FocusChanged(HWND control);                          // the user moved the focus to a control

// The help window's tool bar, links and keys.  HelpKey returns true when
// pm used the key (Esc closes the window, Alt+Left and Alt+Right go back
// and forward).
enum class HelpAction { Contents, Index, Back, Forward, UsingHelp, Close };
void HelpCommand(HelpAction action);
void HelpLink(std::uint16_t panel);
void HelpSearch(const std::string& utf8Words);
bool HelpKey(const Key& key);
// F1 on a highlighted menu item of `frame`.
void MenuItemHelp(HWND frame, USHORT item);

// While the toolkit runs a loop of its own (an open menu), the driver calls
// this now and then so timers and posted messages go on.  Returns the time in
// ms until the next timer is due (-1: none).
std::int64_t Pump();
// True once the program is ending (its loop will see WM_QUIT): a loop of the
// toolkit's own, an open menu, should end too.
bool QuitPending();

}  // namespace pm::input
