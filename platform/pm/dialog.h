// The dialogs' engine: dialogs made from templates, run modally and
// dismissed, the default dialog procedure, the controls' texts and messages,
// and message boxes.
//
// Dialogs and message boxes run a nested loop on the main thread, so timers
// keep ticking behind them; a message box asked for on another thread is
// handed to the main thread, and the caller waits for its answer.
#pragma once

#include <optional>
#include <string>

#include "platform/pm.h"

namespace pm {

// Makes the dialog of the template (its controls, title bar and fonts), has
// its procedure hear WM_INITDLG with createParams, runs it until it is
// dismissed and destroys it.  What DismissDialog was given; DID_ERROR when
// there is no such template, no queue, or the dialog could not be made.
ULONG RunDialog(HWND owner, PFNWP proc, ULONG templateId, PVOID createParams);
// Ends a dialog's modal loop with its result; false for a window that is no
// dialog.
bool DismissDialog(HWND dialog, ULONG result);
// Commands dismiss the dialog; closing it is a Cancel.
MRESULT DefaultDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// A control's text by its id; a new one shows at once on the main thread,
// even while the dialog's procedure does not return to the loop.
bool SetControlText(HWND dialog, ULONG id, const std::string& text);
std::optional<std::string> ControlText(HWND dialog, ULONG id);
// Sends to the control with the id; 0 when there is none.
MRESULT SendToControl(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);

// A message box with the text, the caption, the buttons and the icon its
// MB_* style asks for; the button chosen (MBID_*), MBID_ERROR when there is no
// queue or the box could not be made.
ULONG MessageBox(HWND owner, const std::string& text, const std::string& caption, ULONG id, ULONG style);

}  // namespace pm
