// The daily alarm: checked at the end of every statistics run, it rings with
// the tune on the speaker or with a message box.
//
// It rings in the first run whose clock reads the alarm's hour and minute,
// and remembers the day and minute it rang, so a run that missed second 0 (a
// busy run, drift across the second) still rings and the runs after it in
// the same minute do not.
#include <chrono>
#include <thread>

#include "clock/clock.h"
#include "state/state.h"

namespace {

struct Note {
    ULONG frequency;  // Hz
    ULONG duration;   // ms
};
const Note kTune[] = {{100, 150}, {150, 150}, {200, 150}, {100, 150}, {50, 150},
                      {100, 150}, {150, 150}, {100, 150}, {50, 150}};

// Five and six double lines (code page 437) around the name.
const char kMessageTitle[] = "\xCD\xCD\xCD\xCD\xCD Vandrel v1.1 Message \xCD\xCD\xCD\xCD\xCD\xCD";

// No planet image exists for this number.
constexpr LONG kNoPlanet = 260;

bool SameDayAndMinute(const DATETIME& a, const DATETIME& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hours == b.hours && a.minutes == b.minutes;
}

// A planet frame that read the planet before it became kNoPlanet may still be
// drawing; once it is done the square is cleared, so no planet shows while
// the box is open.  Stars, when on, come back over it with the next frame.
void ClearPlanetSquare() {
    for (int i = 0; i < 500 && !VandrelThreadCompleted.Acquire(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    HPS hps = WinGetPS(hwndClient);
    RECTL square = {0, 0, 64, 64};
    WinFillRect(hps, &square, CLR_BLACK);
    WinReleasePS(hps);
}

}  // namespace

void PlayAlarmTune() {
    for (const Note& n : kTune) DosBeep(n.frequency, n.duration);
}

void ShowAlarmMessage() {
    OldPlanet = SHORT(LONG(CurPlanet));
    CurPlanet = kNoPlanet;
    ClearPlanetSquare();
    // Shown by the window thread; this run waits until it is dismissed.
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, AlarmMessage.Get().text, kMessageTitle, 0,
                  MB_OK | MB_INFORMATION | MB_SYSTEMMODAL);
    CurPlanet = LONG(SHORT(OldPlanet));
    WinInvalidateRegion(hwndFrame, 0, FALSE);
}

void AlarmCheck() {
    const DATETIME now = datetime;
    if (AlarmActivated != 1) return;
    if (now.hours != Alarm1.hours || now.minutes != Alarm1.minutes) return;
    if (SameDayAndMinute(now, AlarmRang)) return;
    const BOOL type = AlarmType;
    if (type != 0 && type != 1) return;
    AlarmRang = now;
    if (type == 1) PlayAlarmTune();
    else ShowAlarmMessage();
}
