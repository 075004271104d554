// Resource declarations: the program's menus, accelerator tables, dialog
// templates, strings, images and help tables, compiled in as plain tables.
//
// A program fills one RESOURCEMODULE and hands it to PmRegisterResources before
// WinInitialize; every call that takes a module handle of 0 ("the program's own
// module") then finds its resources there by id.
#pragma once

#include "platform/pmtypes.h"

// ---------------------------------------------------------------- menus
// Menu item styles and attributes.
#define MIS_TEXT 0x0001
#define MIS_SUBMENU 0x0010
#define MIS_SEPARATOR 0x0004
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

// One item of a menu template.  Items are listed in template order; `parent` is
// the id of the submenu item they belong to, 0 for the menu bar.  Separators
// have id 0.  Texts use '~' before the mnemonic letter.
struct MENUITEMDEF {
    USHORT id;
    USHORT parent;
    const char* text;
    USHORT style;
    USHORT attr;
};
struct MENUDEF {
    ULONG id;
    const MENUITEMDEF* items;
    ULONG count;
};

// ---------------------------------------------------------------- accelerators
#define AF_CHAR 0x0001
#define AF_VIRTUALKEY 0x0002
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020

// Virtual keys.
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_ENTER 0x1E
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

struct ACCELDEF {
    USHORT fs;   // AF_* flags
    USHORT key;  // a character code with AF_CHAR, a VK_* with AF_VIRTUALKEY
    USHORT cmd;  // the WM_COMMAND id it sends
};
struct ACCELTABLEDEF {
    ULONG id;
    const ACCELDEF* entries;
    ULONG count;
};

// ---------------------------------------------------------------- dialogs
// Window styles common to all windows.
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_SAVEBITS 0x04000000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u

// Frame styles (dialog frames).
#define FS_ICON 0x0001u
#define FS_ACCELTABLE 0x0002u
#define FS_SHELLPOSITION 0x0004u
#define FS_TASKLIST 0x0008u
#define FS_NOBYTEALIGN 0x0010u
#define FS_NOMOVEWITHOWNER 0x0020u
#define FS_SYSMODAL 0x0040u
#define FS_DLGBORDER 0x0080u
#define FS_BORDER 0x0100u
#define FS_SCREENALIGN 0x0200u
#define FS_MOUSEALIGN 0x0400u

// Control classes.
enum CONTROLCLASS : USHORT {
    WC_STATIC = 1,
    WC_BUTTON = 2,
    WC_ENTRYFIELD = 3,
    WC_COMBOBOX = 4,
};

// Static control styles (the low bits choose the kind).
#define SS_TEXT 0x0001u
#define SS_GROUPBOX 0x0002u
#define SS_ICON 0x0003u
#define SS_BITMAP 0x0004u
#define SS_FGNDRECT 0x0005u
#define SS_FGNDFRAME 0x0008u
#define SS_KINDMASK 0x000Fu
// Text alignment flags for SS_TEXT.
#define DT_LEFT 0x0000u
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u
#define DT_WORDBREAK 0x4000u
#define DT_MNEMONIC 0x2000u

// Button styles.
#define BS_PUSHBUTTON 0x0000u
#define BS_CHECKBOX 0x0001u
#define BS_AUTOCHECKBOX 0x0002u
#define BS_RADIOBUTTON 0x0003u
#define BS_AUTORADIOBUTTON 0x0004u
#define BS_KINDMASK 0x000Fu
#define BS_DEFAULT 0x0400u

// Entry field and combo box styles.
#define ES_LEFT 0x0000u
#define ES_AUTOSCROLL 0x0004u
#define ES_MARGIN 0x0008u
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0004u

// A colour given as red, green, blue, or none.
#define RGB_NONE (-1)
#define RGB_OF(r, g, b) ((LONG)(((ULONG)(r) << 16) | ((ULONG)(g) << 8) | (ULONG)(b)))

// One control of a dialog template.  Positions and sizes are dialog units
// with the origin at the lower-left corner of the dialog's client area.
// Bitmap and icon statics name their image as "#<resource id>".
struct DLGCONTROLDEF {
    CONTROLCLASS cls;
    ULONG style;  // WS_* | SS_*/BS_*/ES_*/CBS_* | DT_*
    SHORT x, y, cx, cy;
    LONG id;  // may be -1 or a repeated 9999 for controls nobody addresses
    const char* text;
    const char* font;  // presentation parameter "8.Helv", or nullptr
    LONG foreground;   // presentation parameter colour, RGB_OF(...) or RGB_NONE
};

// A dialog template.  Without FS_SCREENALIGN the position is relative to the
// lower-left corner of the owner window, with it relative to the screen.
struct DLGTEMPLATEDEF {
    ULONG id;
    const char* title;
    ULONG style;  // WS_* and FS_* of the frame
    ULONG fcf;    // frame creation flags (FCF_TITLEBAR, FCF_SYSMENU)
    SHORT x, y, cx, cy;
    const char* font;  // the dialog's font, "8.Helv"; nullptr for the default
    const DLGCONTROLDEF* controls;
    ULONG count;
};

// ---------------------------------------------------------------- strings
struct STRINGDEF {
    ULONG id;
    const char* text;  // code page 437
};

// ---------------------------------------------------------------- images
enum IMAGEKIND : USHORT {
    IMG_BITMAP = 1,
    IMG_POINTER = 2,
    IMG_ICON = 3,
};

// A palette image of up to 16 colours.  `pixels` holds one palette index per
// pixel, row by row, TOP row first; `mask` (may be null) holds one byte per
// pixel, 1 where the pixel is drawn and 0 where it is transparent (pointers
// and icons).  Several images may share an id when they are sizes of one
// pointer or icon (the 40 x 40 version of a pointer, say).
struct IMAGEDEF {
    ULONG id;
    IMAGEKIND kind;
    USHORT cx, cy;
    SHORT xHotspot, yHotspot;  // pointers: hot spot from the lower-left corner
    const BYTE* palette;       // 16 entries of red, green, blue
    const BYTE* pixels;
    const BYTE* mask;
};

// ---------------------------------------------------------------- help tables
struct HELPSUBITEMDEF {
    USHORT item;
    USHORT panel;
};
struct HELPSUBTABLEDEF {
    ULONG id;
    const HELPSUBITEMDEF* items;
    ULONG count;
};
struct HELPTABLEENTRYDEF {
    USHORT window;
    USHORT subtable;
    USHORT extendedPanel;
};
struct HELPTABLEDEF {
    ULONG id;
    const HELPTABLEENTRYDEF* entries;
    ULONG count;
};

// ---------------------------------------------------------------- the module
struct RESOURCEMODULE {
    const MENUDEF* menus;
    ULONG menuCount;
    const ACCELTABLEDEF* accelTables;
    ULONG accelTableCount;
    const DLGTEMPLATEDEF* dialogs;
    ULONG dialogCount;
    const STRINGDEF* strings;
    ULONG stringCount;
    const IMAGEDEF* images;
    ULONG imageCount;
    const HELPTABLEDEF* helpTables;
    ULONG helpTableCount;
    const HELPSUBTABLEDEF* helpSubtables;
    ULONG helpSubtableCount;
};

// Makes `module` the program's own resources (module handle 0).  The tables
// must live for the rest of the process.  Calling it again replaces them
// (tests use their own small modules).
void PmRegisterResources(const RESOURCEMODULE* module);
// Or names a function that builds the module when it is first needed (the
// program's resource tables register themselves during static
// initialisation, in no fixed order).
void PmRegisterResourceProvider(const RESOURCEMODULE* (*provider)());
