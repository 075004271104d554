// The help manager's functions of the API: the HELPINIT structure and the
// argument checks around the engine (help.h).
#include <cstdint>

#include "platform/pm/help.h"
#include "platform/pm/loop.h"

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
    if (!phinit) return 0;
    if (phinit->cb < sizeof(HELPINIT) || !pm::IsAnchor(hab)) {
        phinit->ulReturnCode = HMERR_INVALID_INIT;
        return 0;
    }
    pm::help::InstanceRequest request;
    request.title = phinit->pszHelpWindowTitle ? phinit->pszHelpWindowTitle : "";
    request.library = phinit->pszHelpLibraryName ? phinit->pszHelpLibraryName : "";
    // Only tables of the program's own resources, named by id.
    if (const auto table = reinterpret_cast<std::uintptr_t>(phinit->phtHelpTable)) {
        if ((table & 0xFFFF0000u) != 0xFFFF0000u || (table >> 32) != 0 || phinit->hmodHelpTableModule != 0)
            request.foreignHelpTable = true;
        else request.helpTable = ULONG(table & 0xFFFF);
    }
    const pm::help::NewInstance made = pm::help::CreateInstance(request);
    phinit->ulReturnCode = made.error;
    return made.instance;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    return pm::help::Associate(hwndHelpInstance, hwndApp);
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) { return pm::help::DestroyInstance(hwndHelpInstance); }
