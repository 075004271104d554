// The program's own resources: found by id in the module it registered.
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/pm/resources.h"

#include "platform/pm/core.h"

namespace pm {
namespace {
// The module in use. Null means that none is registered or that the provider has yet to deliver
// one.
std::atomic<const RESOURCEMODULE*> g_module{nullptr};
std::atomic<const RESOURCEMODULE* (*)()> g_provider{nullptr};
std::mutex g_providerMutex;
}  // namespace

const RESOURCEMODULE* ProgramResources() {
    const RESOURCEMODULE* m = g_module.load();
    if (m) return m;
    auto provider = g_provider.load();
    if (!provider) return nullptr;
    // The provider runs with this mutex held. It must not look up resources itself: g_module is
    // still null then, and the lookup would come back here for a mutex its own thread holds.
    std::lock_guard lock(g_providerMutex);
    // Another thread may have stored the module while this one waited for the mutex; without the
    // second look the provider would run twice.
    m = g_module.load();
    if (!m) {
        m = provider();
        // A null from the provider is not remembered as an answer, so the next lookup asks it
        // again.
        g_module.store(m);
    }
    return m;
}

const DLGTEMPLATEDEF* FindDialogTemplate(ULONG id) {
    const RESOURCEMODULE* m = ProgramResources();
    if (!m) return nullptr;
    // The first entry with the id wins. The result points into the module's own table, so it is
    // good only as long as the module is.
    for (ULONG i = 0; i < m->dialogCount; ++i)
        if (m->dialogs[i].id == id) return &m->dialogs[i];
    return nullptr;
}

const MENUDEF* FindMenu(ULONG id) {
    const RESOURCEMODULE* m = ProgramResources();
    if (!m) return nullptr;
    for (ULONG i = 0; i < m->menuCount; ++i)
        if (m->menus[i].id == id) return &m->menus[i];
    return nullptr;
}

const ACCELTABLEDEF* FindAccelTable(ULONG id) {
    const RESOURCEMODULE* m = ProgramResources();
    if (!m) return nullptr;
    for (ULONG i = 0; i < m->accelTableCount; ++i)
        if (m->accelTables[i].id == id) return &m->accelTables[i];
    return nullptr;
}

// Of several images with one id (sizes of a pointer), the one nearest the
// preferred size.
const IMAGEDEF* FindImage(ULONG id, int preferredSize) {
    const RESOURCEMODULE* m = ProgramResources();
    if (!m) return nullptr;
    const IMAGEDEF* best = nullptr;
    for (ULONG i = 0; i < m->imageCount; ++i) {
        const IMAGEDEF& img = m->images[i];
        // Entries that could not be decoded are passed over, so an image returned from here has
        // pixels, a palette and a size that is not zero.
        if (img.id != id || !img.pixels || !img.palette || img.cx == 0 || img.cy == 0) continue;
        // Only widths are compared, and a tie keeps the earlier entry: for a preferred size of 32,
        // widths 24 and 40 are both 8 away, and the one listed first is returned.
        if (!best || std::abs(int(img.cx) - preferredSize) < std::abs(int(best->cx) - preferredSize)) best = &img;
    }
    return best;
}

// Expects one byte per pixel and, if there is a mask, one mask byte per pixel, cx * cy of each. It
// does not test pixels or palette for null; FindImage has done so for the images it returns.
bool DecodeImage(const IMAGEDEF& image, std::vector<std::uint32_t>& argb) {
    std::size_t n = std::size_t(image.cx) * image.cy;
    argb.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // Only the low four bits count, so the palette needs 16 entries of three bytes, red first.
        BYTE index = image.pixels[i] & 0x0F;
        const BYTE* p = image.palette + index * 3;
        bool drawn = !image.mask || image.mask[i];
        // Without a mask every pixel is opaque. A palette entry of 255, 128, 0 gives 0xFFFF8000
        // where drawn and 0x00FF8000 where masked out: the colour stays, only alpha drops to 0.
        argb[i] = (drawn ? 0xFF000000u : 0u) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    return true;
}

// The standard colour indexes.
Rgb ColorIndexToRgb(LONG color) {
    switch (color) {
        case CLR_WHITE: return MakeRgb(255, 255, 255);
        case CLR_BLACK: return MakeRgb(0, 0, 0);
        case CLR_DEFAULT: return MakeRgb(0, 0, 0);
        case CLR_BACKGROUND: return MakeRgb(255, 255, 255);
        case CLR_BLUE: return MakeRgb(0, 0, 255);
        case CLR_RED: return MakeRgb(255, 0, 0);
        case CLR_PINK: return MakeRgb(255, 0, 255);
        case CLR_GREEN: return MakeRgb(0, 255, 0);
        case CLR_CYAN: return MakeRgb(0, 255, 255);
        case CLR_YELLOW: return MakeRgb(255, 255, 0);
        case CLR_NEUTRAL: return MakeRgb(0, 0, 0);
        case CLR_DARKGRAY: return MakeRgb(128, 128, 128);
        case CLR_DARKBLUE: return MakeRgb(0, 0, 128);
        case CLR_DARKRED: return MakeRgb(128, 0, 0);
        case CLR_DARKPINK: return MakeRgb(128, 0, 128);
        case CLR_DARKGREEN: return MakeRgb(0, 128, 0);
        case CLR_DARKCYAN: return MakeRgb(0, 128, 128);
        case CLR_BROWN: return MakeRgb(128, 128, 0);
        case CLR_PALEGRAY: return MakeRgb(204, 204, 204);
        default: return MakeRgb(0, 0, 0);
    }
}

void RegisterResources(const RESOURCEMODULE* module) { g_module.store(module); }

void RegisterResourceProvider(const RESOURCEMODULE* (*provider)()) {
    // The provider goes in before the module is cleared. In the other order a lookup in between
    // could find no module and ask the old provider again.
    g_provider.store(provider);
    g_module.store(nullptr);
}

std::optional<std::string> FindString(ULONG id) {
    const RESOURCEMODULE* m = ProgramResources();
    if (!m) return std::nullopt;
    // An entry without text is skipped and the search goes on, so nullopt means no usable entry,
    // while an empty string is a real result.
    for (ULONG i = 0; i < m->stringCount; ++i)
        if (m->strings[i].id == id && m->strings[i].text) return std::string(m->strings[i].text);
    return std::nullopt;
}

}  // namespace pm
