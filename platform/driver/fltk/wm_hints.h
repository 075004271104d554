// What the driver tells a window manager about our windows, beyond FLTK's
// own hints: which windows are dialogs and whose, and who has the keyboard.
#pragma once

class Fl_Window;

namespace fltkdrv::wm {

// The window is a dialog of `owner` (null: of nobody): the window manager
// keeps it above the owner and hands the keyboard back to it afterwards.
// Called right after show(), in the same request batch as the map.
void SetDialogHints(Fl_Window& dialog, Fl_Window* owner);

// Gives the window the keyboard: through the window manager when there is
// one (it decides what "active" means), directly otherwise.
void Activate(Fl_Window& w, bool windowManager);

// The window manager keeps the window as an icon (its WM_STATE says so).  An
// unmap without it is no iconify: a window manager starting up takes over
// mapped windows by unmapping them into its frames.
bool Iconic(Fl_Window& w);

}  // namespace fltkdrv::wm
