// The demo's resources: ids and the module handed to PmRegisterResources.
#pragma once

#include "platform/pm.h"

namespace demo {

// The frame's menu, accelerator table and icon share this id.
constexpr ULONG kMainId = 100;
constexpr ULONG kBitmapId = 101;
constexpr ULONG kPointerId = 102;
constexpr ULONG kDialogId = 200;

// Menu commands.
enum Command : USHORT {
    kFileMenu = 10,
    kOpenDialog = 11,
    kInformation = 12,
    kWarning = 13,
    kError = 14,
    kWorkerMessage = 15,
    kExit = 16,
    kViewMenu = 20,
    kPlanet = 21,
    kStats = 22,
    kSpeedMenu = 23,
    kSlow = 24,
    kFast = 25,
    kToggleMarks = 26,
    kDetach = 27,
    kPointerMenu = 30,
    kArrowPointer = 31,
    kWaitPointer = 32,
    kCustomPointer = 33,
    kUp = 41,  // accelerators only
    kDown = 42,
};

// Dialog controls.
enum Control : ULONG {
    kEntry = 301,
    kCombo = 302,
    kCheck = 303,
    kRadioA1 = 311,
    kRadioA2 = 312,
    kRadioA3 = 313,
    kRadioB1 = 321,
    kRadioB2 = 322,
    kValueText = 330,
};

// Strings.
enum String : ULONG {
    kTitle = 1,
    kInformationText = 2,
    kWarningText = 3,
    kErrorText = 4,
    kWorkerText = 5,
};

// Draws the images and returns the module (call once, before WinInitialize).
const RESOURCEMODULE* Resources();

}  // namespace demo
