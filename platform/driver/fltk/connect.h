// Connecting to the X display, bounded in time, and checking that text can be
// drawn, so that start-up either gets a working display or says in one line
// why not (the toolkit would hang, or end the process with its own words).
#pragma once

#include <string>

struct _XDisplay;

namespace fltkdrv {

// How long a display that took the connection may stay silent.
constexpr int kDisplayAnswerSeconds = 5;

// The display named by DISPLAY, connected and answering; null with `failure`
// set to one line naming it otherwise.
_XDisplay* ConnectToDisplay(std::string& failure);

// True when fontconfig finds a font file to draw the toolkit's text with.
bool UsableFontExists();

}  // namespace fltkdrv
