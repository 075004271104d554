// The widgets that show pm's child windows: frame controls (frame_parts.cpp)
// and dialog controls (dialog_parts.cpp).
#pragma once

#include "platform/driver/fltk/toplevel.h"

namespace fltkdrv {

// Frame controls (a dialog's title bar too).
Part* MakeTitleBar(HWND hwnd);
Part* MakeSysMenu(HWND hwnd);
Part* MakeMinMax(HWND hwnd);
Part* MakeMenuBar(HWND hwnd);
Part* MakeClient(HWND hwnd);

// Dialog controls.
Part* MakeStatic(HWND hwnd);
Part* MakeButton(HWND hwnd, ULONG style);
Part* MakeEntry(HWND hwnd);
Part* MakeCombo(HWND hwnd);

// Menu item labels with a check-mark column (pull-downs and the system menu).
void RegisterMenuLabelTypes();
Fl_Labeltype MenuItemLabel(bool checked);

// F1 while a pull-down is open: the item it ends on is asked for help
// rather than chosen (the dispatcher turns the key into Enter).
void AskMenuHelp();

// Frees menu arrays replaced while a menu may still have been tracking them.
void ReleaseRetiredMenus();

}  // namespace fltkdrv
