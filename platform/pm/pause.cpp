// A pause inside one message: the driver shows what is drawn and lets the
// time pass (the headless driver moves its virtual clock), nothing is
// dispatched meanwhile.
#include "platform/pm/core.h"

BOOL WinPause(ULONG ulMilliseconds) {
    pm::Core& c = pm::TheCore();
    if (!c.IsMainThread() || !c.driver || !c.driverOpen) return FALSE;
    c.driver->Pause(std::int64_t(ulMilliseconds));
    return TRUE;
}
