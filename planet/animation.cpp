// The planet animation: one frame per run of the planet worker, drawn into
// the 64 x 64 square at the client's lower-left corner.
#include "planet/planet.h"
#include "platform/cp.h"
#include "resources/vndrl_11.h"
#include "state/state.h"

// Clockwise shows frames 1, 2, 3, 1 ...; counterclockwise 3, 2, 1, 3 ...
// Frame 2 is the middle step either way.  A number outside the catalogue has
// no frames at all (0 names no image), whatever else the resources hold.
ULONG PlanetFrameBitmap(LONG planet, SHORT rotState, BOOL direction) {
    if (planet < MinPlanetNum || planet > MaxPlanetNum) return 0;
    const ULONG base = ULONG(PLANET_BITMAP(planet));
    switch (rotState) {
        case 1: return direction ? base : base + 2;
        case 2: return base + 1;
        case 3: return direction ? base + 2 : base;
        default: return 0;
    }
}

ULONG StarBitmap(SHORT starType) {
    switch (starType) {
        case IDM_STARS_TYPE2: return IDB_STARS2;
        case IDM_STARS_TYPE3: return IDB_STARS3;
        default: return IDB_STARS1;
    }
}

// One run of the planet worker: draws one frame.  Every image is loaded and
// deleted within the frame; nothing is kept between frames.
void VandrelDisplay(ULONG) {
    VandrelThreadCompleted = 0;
    HPS hps = WinGetPS(hwndClient);

    // Each shared value is read once, so a change shows from the next frame.
    const LONG planet = CurPlanet;
    const BOOL direction = Direction;
    HBITMAP hbmFrame = GpiLoadBitmap(hps, NULLHANDLE, PlanetFrameBitmap(planet, CurRotState, direction), 0, 0);

    RECTL rectl{0, 0, 64, 64};
    bool starsDrawn = false;
    if (StarsActive) {
        HBITMAP hbmStars = GpiLoadBitmap(hps, NULLHANDLE, StarBitmap(StarType), 0, 0);
        if (hbmStars) {
            starsDrawn =
                WinDrawBitmap(hps, hbmStars, nullptr, (PPOINTL)&rectl, CLR_BACKGROUND, CLR_BACKGROUND, DBM_STRETCH);
            GpiDeleteBitmap(hbmStars);
        }
    }
    // The stars show around the planet, through the frame's background; a
    // planet that refuses stars covers them whole, as does every frame
    // without stars.
    if (hbmFrame) {
        const ULONG fl = starsDrawn && PlanetAcceptsStars(planet) ? DBM_STRETCH | DBM_TRANSPARENT : DBM_STRETCH;
        WinDrawBitmap(hps, hbmFrame, nullptr, (PPOINTL)&rectl, CLR_BACKGROUND, CLR_BACKGROUND, fl);
        GpiDeleteBitmap(hbmFrame);
    }

    CurRotState = CurRotState == 3 ? 1 : SHORT(CurRotState + 1);
    WinReleasePS(hps);
    VandrelThreadCompleted.Release(1);
}
