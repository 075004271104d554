// The command table: every menu item and accelerator arrives here as a
// WM_COMMAND of the client window.  Commands change the settings in memory and
// keep the check marks of their group in line; "Save ~Now" stores them.
#include "clock/clock.h"
#include "help/help.h"
#include "planet/planet.h"
#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/profile.h"
#include "state/state.h"

namespace {

void Invalidate(HWND hwnd) { WinInvalidateRegion(hwnd, 0, FALSE); }

BOOL Flip(BOOL value) { return value ? 0 : 1; }

// "~Numerical Only" to "~Mountainous": one mark among the five and "~Off"
// cleared, then the frame takes the width of the new layout.
void StatisticsMode(HWND hwnd, SHORT chosen, SHORT type, BOOL random, BOOL both) {
    StatsOn = 1;
    CheckMenuItem(hwnd, IDM_STATS_OFF, FALSE);
    for (SHORT item : {IDM_NUMERICAL, IDM_GRAPHICAL, IDM_ROTATE, IDM_BOTH, IDM_MOUNTAINOUS})
        CheckMenuItem(hwnd, item, item == chosen);
    StatsType = type;
    StatsRandom = random;
    StatsBoth = both;
    BothStatsMode(both);
}

SHORT SpeedItem(SHORT period) {
    switch (period) {
        case kFastPlanetTimer: return IDM_FAST;
        case kMediumPlanetTimer: return IDM_MEDIUM;
        case kSlowPlanetTimer: return IDM_SLOW;
        default: return 0;
    }
}

void SpeedChange(HWND hwnd, SHORT period) {
    const SHORT chosen = SpeedItem(period);
    const SHORT current = SpeedItem(PlanetTimer);
    if (current == 0) {
        // A period from the profile that no item stands for: clear the other two.
        for (SHORT item : {IDM_FAST, IDM_MEDIUM, IDM_SLOW})
            if (item != chosen) CheckMenuItem(hwnd, item, FALSE);
    } else if (current != chosen) {
        CheckMenuItem(hwnd, current, FALSE);
    }
    CheckMenuItem(hwnd, chosen, TRUE);
    PlanetTimer = period;
    // Starting the running timer again gives it the new period at once.
    WinStartTimer(hab, hwndClient, ID_PLANET_TIMER, ULONG(PlanetTimer));
}

void StarChoice(HWND hwnd, SHORT chosen) {
    if (!PlanetAcceptsStars(CurPlanet)) {
        ShowNoStarsMessage();
        return;
    }
    StarsActive = 1;
    CheckMenuItem(hwnd, IDM_STARS_NONE, FALSE);
    for (SHORT item : {IDM_STARS_TYPE1, IDM_STARS_TYPE2, IDM_STARS_TYPE3}) CheckMenuItem(hwnd, item, item == chosen);
    StarType = chosen;
}

void FontChoice(HWND hwnd, SHORT chosen) {
    // While the controls are detached there is nothing on screen to set.
    if (TitleBarHidden == 0) ApplyFontSet(chosen);
    CheckMenuItem(hwnd, IDM_FONT_DEFAULT, chosen == IDM_FONT_DEFAULT);
    CheckMenuItem(hwnd, IDM_FONT_VANDREL, chosen == IDM_FONT_VANDREL);
    FontType = chosen;
}

}  // namespace

void CheckMenuItem(HWND hwnd, SHORT sMenuItem, BOOL fEnable) {
    // While the menu is detached the lookup finds nothing and the mark is not set.
    HWND hwndMenuBar = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU);
    WinSendMsg(hwndMenuBar, MM_SETITEMATTR, MPFROM2SHORT(sMenuItem, TRUE),
               MPFROM2SHORT(MIA_CHECKED, fEnable ? MIA_CHECKED : 0));
}

void ClientCommand(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    switch (SHORT1FROMMP(mp1)) {
        case IDM_ALARMS_ACTIVE:
            AlarmActivated = Flip(AlarmActivated);
            CheckMenuItem(hwnd, IDM_ALARMS_ACTIVE, AlarmActivated == 1);
            break;
        case IDM_ALARMS_MENU:
            WinDlgBox(HWND_DESKTOP, hwnd, AlarmDlgProc, 0, IDD_ALARM, nullptr);
            // Its "Cancel" may still have changed the flag: the mark follows it.
            CheckMenuItem(hwnd, IDM_ALARMS_ACTIVE, AlarmActivated == 1);
            Invalidate(hwnd);
            break;

        case IDM_VANDREL_ACTIVE:
            VandrelOn = Flip(VandrelOn);
            CheckMenuItem(hwnd, IDM_VANDREL_ACTIVE, VandrelOn);
            break;
        case IDM_NEXT: NextPlanet(); break;
        case IDM_PREVIOUS: PreviousPlanet(); break;
        case IDM_RANDOM:
            CheckMenuItem(hwnd, IDM_RANDOM, RandomPlanet == 0);
            RandomPlanet = Flip(RandomPlanet);
            break;
        case IDM_VANDREL_MENU: PlanetChooserSequence(hwnd); break;

        case IDM_STATS_OFF:
            // The layout settings and the frame width stay for the next mode.
            StatsOn = 0;
            CheckMenuItem(hwnd, IDM_STATS_OFF, TRUE);
            for (SHORT item : {IDM_NUMERICAL, IDM_GRAPHICAL, IDM_ROTATE, IDM_BOTH, IDM_MOUNTAINOUS})
                CheckMenuItem(hwnd, item, FALSE);
            break;
        case IDM_NUMERICAL: StatisticsMode(hwnd, IDM_NUMERICAL, IDM_NUMERICAL, 0, 0); break;
        case IDM_GRAPHICAL: StatisticsMode(hwnd, IDM_GRAPHICAL, IDM_GRAPHICAL, 0, 0); break;
        case IDM_ROTATE:
            StatisticsMode(hwnd, IDM_ROTATE, StatsType == IDM_NUMERICAL ? IDM_GRAPHICAL : IDM_NUMERICAL, 1, 0);
            break;
        case IDM_BOTH: StatisticsMode(hwnd, IDM_BOTH, IDM_NUMERICAL, 0, 1); break;
        case IDM_MOUNTAINOUS: StatisticsMode(hwnd, IDM_MOUNTAINOUS, IDM_MOUNTAINOUS, 0, 0); break;

        case IDM_TOTAL_MEMORY_METHOD:
            CheckMenuItem(hwnd, IDM_STARTING_SWAP_METHOD, FALSE);
            CheckMenuItem(hwnd, IDM_TOTAL_MEMORY_METHOD, TRUE);
            SwapFileCalcType = 1;
            SwapRedLevel = 0.5f;  // fractions of the total memory
            SwapYellowLevel = 0.33f;
            break;
        case IDM_STARTING_SWAP_METHOD:
            CheckMenuItem(hwnd, IDM_STARTING_SWAP_METHOD, TRUE);
            CheckMenuItem(hwnd, IDM_TOTAL_MEMORY_METHOD, FALSE);
            SwapFileCalcType = 0;
            SwapRedLevel = 6.0f;  // multiples of the swap file's starting size
            SwapYellowLevel = 3.0f;
            break;

        case IDM_SAVE_NOW: SaveINIInfo(); break;

        case IDM_FAST: SpeedChange(hwnd, kFastPlanetTimer); break;
        case IDM_MEDIUM: SpeedChange(hwnd, kMediumPlanetTimer); break;
        case IDM_SLOW: SpeedChange(hwnd, kSlowPlanetTimer); break;

        case IDM_CLOCKWISE:
            Direction = 1;
            CheckMenuItem(hwnd, IDM_COUNTERCLOCKWISE, FALSE);
            CheckMenuItem(hwnd, IDM_CLOCKWISE, TRUE);
            break;
        case IDM_COUNTERCLOCKWISE:
            Direction = 0;
            CheckMenuItem(hwnd, IDM_CLOCKWISE, FALSE);
            CheckMenuItem(hwnd, IDM_COUNTERCLOCKWISE, TRUE);
            break;

        case IDM_STARS_NONE:
            // StarType stays: the next "Type" choice starts from it.
            StarsActive = 0;
            CheckMenuItem(hwnd, IDM_STARS_NONE, TRUE);
            for (SHORT item : {IDM_STARS_TYPE1, IDM_STARS_TYPE2, IDM_STARS_TYPE3}) CheckMenuItem(hwnd, item, FALSE);
            break;
        case IDM_STARS_TYPE1:
        case IDM_STARS_TYPE2:
        case IDM_STARS_TYPE3: StarChoice(hwnd, SHORT(SHORT1FROMMP(mp1))); break;

        case IDM_UNHIDE_ON_EXIT:
            UnHideOnExit = Flip(UnHideOnExit);
            CheckMenuItem(hwnd, IDM_UNHIDE_ON_EXIT, UnHideOnExit);
            break;
        case IDM_STARTUP_DIALOG:
            AboutOn = Flip(AboutOn);
            CheckMenuItem(hwnd, IDM_STARTUP_DIALOG, AboutOn);
            break;

        case IDM_FONT_DEFAULT:
        case IDM_FONT_VANDREL: FontChoice(hwnd, SHORT(SHORT1FROMMP(mp1))); break;

        case IDM_HIDE_CONTROLS:
            ToggleFrameControls(hwndFrame);
            Invalidate(hwnd);
            break;
        case IDM_EXIT:
            // The client's close handling ends the message loop.
            WinPostMsg(hwnd, WM_CLOSE, 0, 0);
            break;

        case IDM_HELP_USING: HelpHelpForHelp(mp2); break;
        case IDM_HELP_GENERAL: HelpExtended(mp2); break;
        case IDM_HELP_KEYS: HelpKeys(mp2); break;
        case IDM_HELP_INDEX: HelpIndex(mp2); break;
        case IDM_PRODUCT_INFO:
            WinDlgBox(HWND_DESKTOP, hwnd, AboutDlgProc, 0, IDD_ABOUT, nullptr);
            Invalidate(hwnd);
            break;

        default: break;  // an id of no command: nothing
    }
}
