// What a display driver may read of the layer's windows.
#include <cstdio>
#include <cstdlib>

#include "platform/pm/core.h"

namespace pm::model {

// Answers questions about windows, menus and images with values copied out of the core's tables.
// The window queries hold the core's mutex for the lookup and the copy, so a result stays usable
// after unlocking but may be out of date by then. A handle that names no window gives false, null
// or an empty list. SurfaceOf is the exception to copying: it lends a pointer the window still
// owns.
bool LockHeldHere() { return ModelMutex::HeldHere(); }

void CheckLockOrder(const char* what) {
    if (!ModelMutex::HeldHere()) return;
    std::fprintf(stderr, "vandrel: %s with the window layer's model lock held (lock order)\n", what);
    std::abort();
}

bool Query(HWND hwnd, WindowInfo& info) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    if (!w) return false;
    info = *w;
    // A child reports its own style bit alone, so a visible button in a hidden frame still counts
    // as visible.
    if (w->parent == HWND_DESKTOP) info.visible = w->shown;
    else info.visible = (w->style & WS_VISIBLE) != 0;
    info.enabled = w->disabledByModal == 0 && !(w->style & WS_DISABLED);
    info.font = PresParamFont(*w);
    info.foreground = PresParamColor(*w, PP_FOREGROUNDCOLOR);
    info.focused = c.windows.Focus() == hwnd;
    info.active = c.windows.Active() == hwnd;
    info.transientFor = TransientOwnerLocked(*w);
    return true;
}

std::vector<HWND> Children(HWND hwnd) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(hwnd);
    return w ? w->children : std::vector<HWND>{};
}

std::vector<HWND> TopLevels() {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return c.windows.TopLevels();
}

std::vector<MenuItemInfo> MenuItems(HWND menuWindow) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    std::vector<MenuItemInfo> out;
    Window* w = c.windows.Find(menuWindow);
    if (w && w->kind == Kind::Menu) out = w->menu.Items();
    // System menu items are built afresh from the owner frame's state: while it is minimised,
    // Restore is enabled and Move disabled. With no owner the list stays empty.
    if (w && w->kind == Kind::SysMenu)
        if (Window* frame = c.windows.Find(w->owner)) out = SystemMenuLocked(*frame);
    return out;
}

Surface* SurfaceOf(HWND topLevel) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Window* w = c.windows.Find(topLevel);
    return w ? w->surface.get() : nullptr;
}

bool CurrentPointer(ImageInfo& out) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (!c.pointer) {
        out = ImageInfo{};
        out.systemPointer = SPTR_ARROW;
        return true;
    }
    return PointerImageLocked(c.pointer, out);
}

bool ResourceImage(ULONG id, int preferredSize, ImageInfo& out) {
    const IMAGEDEF* img = FindImage(id, preferredSize);
    if (!img) return false;
    // Clears what an earlier use left in out, such as a systemPointer; a failed lookup leaves out
    // untouched.
    out = ImageInfo{};
    out.cx = img->cx;
    out.cy = img->cy;
    out.xHotspot = img->xHotspot;
    out.yHotspot = img->yHotspot;
    DecodeImage(*img, out.argb);
    return true;
}

}  // namespace pm::model
