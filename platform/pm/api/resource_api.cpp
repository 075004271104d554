// The resources' functions of the API around the engine (resources.h).
#include <algorithm>
#include <cstring>

#include "platform/pm.h"
#include "platform/pm/resources.h"

void PmRegisterResources(const RESOURCEMODULE* module) { pm::RegisterResources(module); }

void PmRegisterResourceProvider(const RESOURCEMODULE* (*provider)()) { pm::RegisterResourceProvider(provider); }

LONG WinLoadString(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
    if (!pchBuffer || cchMax <= 0) return 0;
    // Done before the checks that can still fail, so a missing string leaves an empty text in the
    // buffer.
    pchBuffer[0] = '\0';
    if (hmod != 0) return 0;
    const auto text = pm::FindString(id);
    if (!text) return 0;
    // Room is kept for the NUL: a cchMax of 4 turns "Hello" into "Hel" and returns 3.
    const std::size_t n = std::min(text->size(), std::size_t(cchMax - 1));
    std::memcpy(pchBuffer, text->data(), n);
    pchBuffer[n] = '\0';
    return LONG(n);
}
