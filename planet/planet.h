// The planet: catalogue, selection, the animation worker and the chooser dialogs.
#pragma once

#include "platform/pm.h"

// catalogue.cpp
const char* PlanetName(LONG number);  // code page 437; nullptr outside 201 to 252
void NextPlanet();
void PreviousPlanet();
void RandomPlanetChange();
BOOL PlanetAcceptsStars(LONG number);
// The refusal of a star type on a planet without stars.
void ShowNoStarsMessage();

// animation.cpp: one frame, on its own thread.
void VandrelDisplay(ULONG);
// The bitmap of the frame the animation shows next for a planet, rotation
// state and direction.
ULONG PlanetFrameBitmap(LONG planet, SHORT rotState, BOOL direction);
ULONG StarBitmap(SHORT starType);

// chooser_dialogs.cpp
MRESULT SettingsDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT SettingsDlgProc2(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
