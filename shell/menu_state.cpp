// The frame's look from the settings: menu check marks, the font sets of the
// frame controls, the width of the statistics layout, and hiding the controls
// so that only the planet and the panel remain.
//
// While the controls are hidden they hang on the object window and the frame
// knows them no more: looked up by frame id they are not found.  The kept
// handles are then the only way back, so nothing here ever replaces a kept
// handle by a failed lookup, and the controls are hidden only when they are
// really attached.  Any order of shows, hides, minimising and restoring
// therefore leaves the next toggle able to bring them back.
#include <cstring>

#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

constexpr ULONG kFrameControls = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON;

// The control of the frame with this id, kept in `kept`; while it is detached
// the lookup fails and `kept` stays as it was.
HWND Keep(HWND frame, ULONG id, HWND& kept) {
    if (HWND h = WinWindowFromID(frame, id)) kept = h;
    return kept;
}

void SetFont(HWND hwnd, const char* font) {
    if (hwnd) WinSetPresParam(hwnd, PP_FONTNAMESIZE, ULONG(std::strlen(font) + 1), PVOID(font));
}

bool ControlsAttached(HWND frame) {
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU})
        if (WinWindowFromID(frame, id)) return true;
    return false;
}

}  // namespace

void ApplyFontSet(BOOL fontSet) {
    const bool vandrel = fontSet == IDM_FONT_VANDREL;
    SetFont(Keep(hwndFrame, FID_TITLEBAR, hwndTitle), vandrel ? "12.Tms Rmn" : "10.System Proportional");
    SetFont(Keep(hwndFrame, FID_MENU, hwndMenu), vandrel ? "8.Tms Rmn" : "10.System Proportional");
    SetFont(Keep(hwndFrame, FID_SYSMENU, hwndSys), vandrel ? "10.Tms Rmn" : "10.System Proportional");
    // The minimise button shows no text.
}

void BothStatsMode(BOOL CurStatsStatus) {
    // SWP_SIZE alone: the lower-left corner stays.
    if (!WinSetWindowPos(hwndFrame, HWND_TOP, InitialXPos, InitialYPos, FrameWidth(CurStatsStatus), AreaSizeY,
                         SWP_SIZE))
        DisplayMessage(hab, IDS_NO_WINDOWS);
}

void ToggleFrameControls(HWND hwndFrame) {
    if (TitleBarHidden == 0) {
        Keep(hwndFrame, FID_TITLEBAR, hwndTitle);
        Keep(hwndFrame, FID_SYSMENU, hwndSys);
        Keep(hwndFrame, FID_MINMAX, hwndMin);
        Keep(hwndFrame, FID_MENU, hwndMenu);
        for (HWND h : {hwndTitle, hwndSys, hwndMin, hwndMenu}) WinSetParent(h, HWND_OBJECT, FALSE);
        WinSendMsg(hwndFrame, WM_UPDATEFRAME, MPFROMLONG(kFrameControls), 0);
        TitleBarHidden = 1;
    } else {
        for (HWND h : {hwndTitle, hwndSys, hwndMin, hwndMenu}) WinSetParent(h, hwndFrame, FALSE);
        WinSendMsg(hwndFrame, WM_UPDATEFRAME, MPFROMLONG(kFrameControls), 0);
        TitleBarHidden = 0;
    }
    // SWP_SIZE alone: the lower-left corner stays, the strip at the top goes or comes.
    if (!WinSetWindowPos(hwndFrame, HWND_TOP, InitialXPos, InitialYPos, FrameWidth(StatsBoth),
                         TitleBarHidden ? kFrameHeightHidden : AreaSizeY, SWP_SIZE))
        DisplayMessage(hab, IDS_NO_WINDOWS);
}

void InitMenu(HWND hwnd) {
    // The on/off settings.
    CheckMenuItem(hwnd, IDM_VANDREL_ACTIVE, VandrelOn != 0);
    CheckMenuItem(hwnd, IDM_STARTUP_DIALOG, AboutOn != 0);
    CheckMenuItem(hwnd, IDM_ALARMS_ACTIVE, AlarmActivated != 0);
    CheckMenuItem(hwnd, IDM_RANDOM, RandomPlanet != 0);

    // The groups below start without marks and the commands keep one mark in
    // each, so here they are only set.  Statistics: the first rule that applies.
    if (StatsOn == 0) CheckMenuItem(hwnd, IDM_STATS_OFF, TRUE);
    else if (StatsRandom) CheckMenuItem(hwnd, IDM_ROTATE, TRUE);
    else if (StatsBoth) CheckMenuItem(hwnd, IDM_BOTH, TRUE);
    else if (StatsType == IDM_NUMERICAL || StatsType == IDM_GRAPHICAL || StatsType == IDM_MOUNTAINOUS)
        CheckMenuItem(hwnd, StatsType, TRUE);

    // A period of no item keeps running but shows as "~Medium".
    switch (PlanetTimer) {
        case kFastPlanetTimer: CheckMenuItem(hwnd, IDM_FAST, TRUE); break;
        case kSlowPlanetTimer: CheckMenuItem(hwnd, IDM_SLOW, TRUE); break;
        default: CheckMenuItem(hwnd, IDM_MEDIUM, TRUE); break;
    }

    // Rotation, both ways.
    CheckMenuItem(hwnd, IDM_CLOCKWISE, Direction != 0);
    CheckMenuItem(hwnd, IDM_COUNTERCLOCKWISE, Direction == 0);

    // A star type that names no image turns the stars off.
    if (StarsActive && (StarType == IDM_STARS_TYPE1 || StarType == IDM_STARS_TYPE2 || StarType == IDM_STARS_TYPE3)) {
        CheckMenuItem(hwnd, StarType, TRUE);
    } else {
        if (StarsActive) StarsActive = 0;
        CheckMenuItem(hwnd, IDM_STARS_NONE, TRUE);
    }

    // Any font set but the program's own is the default one.
    if (FontType == IDM_FONT_VANDREL) {
        ApplyFontSet(IDM_FONT_VANDREL);
        CheckMenuItem(hwnd, IDM_FONT_VANDREL, TRUE);
    } else {
        ApplyFontSet(IDM_FONT_DEFAULT);
        CheckMenuItem(hwnd, IDM_FONT_DEFAULT, TRUE);
    }

    CheckMenuItem(hwnd, IDM_UNHIDE_ON_EXIT, UnHideOnExit != 0);
    if (SwapFileCalcType) CheckMenuItem(hwnd, IDM_TOTAL_MEMORY_METHOD, TRUE);
    else CheckMenuItem(hwnd, IDM_STARTING_SWAP_METHOD, TRUE);

    // The hidden state the profile recorded, last, since a detached menu takes
    // no marks.  Once the controls are detached (a later show, a restore from
    // the minimised state) there is nothing to redo, and hiding them again
    // would lose them.
    if (TitleBarHidden && ControlsAttached(hwndFrame)) {
        TitleBarHidden = 0;
        ToggleFrameControls(hwndFrame);
        WinInvalidateRegion(hwnd, 0, FALSE);
    }
}
