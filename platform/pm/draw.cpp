// Presentation spaces and what they draw: boxes, text, bitmaps; and pointers.
//
// A presentation space draws into its window's top-level surface, in the
// window's coordinates, clipped to the window, at the moment of the call and
// from any thread.  The whole drawing call holds the model lock so a window
// cannot go away underneath it; what it changed reaches the display when the
// space is released, with no lock held.
//
// Coordinates are the program's pixels.  On a scaled surface each of them is
// k x k of the surface's: boxes fill the k-times larger rectangle, pictures
// repeat each pixel they would have drawn, and text is rasterised at k times
// its size along the same pen positions, so it stays sharp and lies where it
// was measured.
#include <algorithm>
#include <cstring>

#include "platform/pm/core.h"
#include "platform/pm/text.h"

namespace pm {

namespace {

struct Target {
    Window* top = nullptr;
    Surface* surface = nullptr;
    int dx = 0, dy = 0;  // window origin in the top-level, in program pixels
    PixelRect clip;      // the window's visible part, in program pixels
    int k = 1;           // the surface's pixels per program pixel
};

// A rectangle of program pixels in the surface's pixels.
PixelRect ToSurface(const Target& t, PixelRect r) { return PixelRect{r.x0 * t.k, r.y0 * t.k, r.x1 * t.k, r.y1 * t.k}; }

// Resolves a presentation space to its surface, offset and clip (model lock held).
bool ResolveLocked(PresentationSpace& ps, Target& t) {
    Core& c = TheCore();
    Window* w = c.windows.Find(ps.hwnd);
    if (!w) return false;
    HWND top = TopLevelOfLocked(ps.hwnd);
    Window* tw = c.windows.Find(top);
    if (!tw || !tw->surface) return false;
    t.top = tw;
    t.surface = tw->surface.get();
    t.k = t.surface->Scale();
    OffsetInTopLevelLocked(ps.hwnd, t.dx, t.dy);
    // Clip to the window and each of its ancestors.
    PixelRect clip{t.dx, t.dy, t.dx + w->cx, t.dy + w->cy};
    HWND h = w->parent;
    while (h != HWND_DESKTOP && h != HWND_OBJECT) {
        Window* p = c.windows.Find(h);
        if (!p) break;
        int px, py;
        OffsetInTopLevelLocked(h, px, py);
        clip = clip.Intersect(PixelRect{px, py, px + p->cx, py + p->cy});
        h = p->parent;
    }
    t.clip = clip;
    return true;
}

PresentationSpace* FindPs(HPS hps) {
    return static_cast<PresentationSpace*>(TheCore().windows.FindHandle(hps, HandleType::PresentationSpace));
}

// Collected in the space and presented when it is released: a statistics
// run's clear-then-draw reaches the screen as one picture, and the driver is
// called with no lock of ours held.  r is in the surface's pixels.
void Changed(PresentationSpace& ps, const Target& t, PixelRect r) {
    r = r.Intersect(ToSurface(t, t.clip));
    if (r.Empty()) return;
    if (ps.damageTop != t.top->hwnd) {
        ps.damageTop = t.top->hwnd;
        ps.damage = PixelRect{};
    }
    ps.damage = ps.damage.Union(r);
}

HPS CreatePs(HWND hwnd, bool paint) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    if (!c.windows.Find(hwnd)) return 0;
    auto* ps = new PresentationSpace;
    ps->hwnd = hwnd;
    ps->paint = paint;
    HPS h = c.windows.AddHandle(HandleType::PresentationSpace, ps);
    if (!h) delete ps;
    return h;
}

bool FreePs(HPS hps) {
    Core& c = TheCore();
    HWND top;
    PixelRect damage;
    {
        std::lock_guard lock(c.mu);
        PresentationSpace* ps = FindPs(hps);
        if (!ps) return false;
        top = ps->damageTop;
        damage = ps->damage;
        c.windows.RemoveHandle(hps);
        delete ps;
        if (!c.driver || !c.driverOpen || !c.windows.Find(top)) top = 0;
    }
    if (top && !damage.Empty()) c.driver->SurfaceChanged(top, damage);
    return true;
}

// Fills the inclusive-exclusive window rectangle [x0, x1) x [y0, y1).
void FillWindowRect(PresentationSpace& ps, const Target& t, int x0, int y0, int x1, int y1, Rgb color) {
    PixelRect r{t.dx + x0, t.dy + y0, t.dx + x1, t.dy + y1};
    r = ToSurface(t, r.Intersect(t.clip));
    if (r.Empty()) return;
    {
        std::lock_guard slock(t.surface->Mutex());
        t.surface->FillLocked(r, color);
    }
    Changed(ps, t, r);
}

Bitmap* FindBitmap(HBITMAP h) { return static_cast<Bitmap*>(TheCore().windows.FindHandle(h, HandleType::Bitmap)); }
// The presentation space's default font: no call selects another.
const text::FontSpec& DefaultFont() {
    static const text::FontSpec font = text::ParseFontNameSize("10.System Proportional");
    return font;
}

Pointer* FindPointer(HPOINTER h) { return static_cast<Pointer*>(TheCore().windows.FindHandle(h, HandleType::Pointer)); }

}  // namespace

}  // namespace pm

using namespace pm;

HPS WinGetPS(HWND hwnd) { return CreatePs(hwnd, false); }
BOOL WinReleasePS(HPS hps) { return FreePs(hps); }

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(hwnd);
        if (!w) return 0;
        w->invalid = false;
        if (prclPaint) *prclPaint = RECTL{0, 0, w->cx, w->cy};
    }
    return CreatePs(hwnd, true);
}

BOOL WinEndPaint(HPS hps) { return FreePs(hps); }

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
    if (!prcl) return FALSE;
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    PresentationSpace* ps = FindPs(hps);
    Target t;
    if (!ps || !ResolveLocked(*ps, t)) return FALSE;
    FillWindowRect(*ps, t, prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop, ColorIndexToRgb(lColor));
    return TRUE;
}

BOOL GpiMove(HPS hps, PPOINTL pptl) {
    if (!pptl) return FALSE;
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return FALSE;
    ps->current = *pptl;
    return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return FALSE;
    ps->color = lColor;
    return TRUE;
}

LONG GpiQueryColor(HPS hps) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    PresentationSpace* ps = FindPs(hps);
    return ps ? ps->color : LONG(-255);  // CLR_ERROR
}

// A box between the current position and the corner, both included.
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG, LONG) {
    if (!pptlPoint) return GPI_ERROR;
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    PresentationSpace* ps = FindPs(hps);
    Target t;
    if (!ps || !ResolveLocked(*ps, t)) return GPI_ERROR;
    int x0 = std::min(ps->current.x, pptlPoint->x), x1 = std::max(ps->current.x, pptlPoint->x);
    int y0 = std::min(ps->current.y, pptlPoint->y), y1 = std::max(ps->current.y, pptlPoint->y);
    Rgb color = ColorIndexToRgb(ps->color);
    if (lControl & DRO_FILL) {
        FillWindowRect(*ps, t, x0, y0, x1 + 1, y1 + 1, color);
    }
    if (lControl & DRO_OUTLINE) {
        FillWindowRect(*ps, t, x0, y0, x1 + 1, y0 + 1, color);
        FillWindowRect(*ps, t, x0, y1, x1 + 1, y1 + 1, color);
        FillWindowRect(*ps, t, x0, y0, x0 + 1, y1 + 1, color);
        FillWindowRect(*ps, t, x1, y0, x1 + 1, y1 + 1, color);
    }
    return GPI_OK;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString) {
    if (!pptlPoint || !pchString || lCount < 0) return GPI_ERROR;
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    PresentationSpace* ps = FindPs(hps);
    Target t;
    if (!ps || !ResolveLocked(*ps, t)) return GPI_ERROR;
    std::size_t len = strnlen(pchString, std::size_t(lCount));
    std::string s(pchString, len);
    const text::FontSpec& font = DefaultFont();
    Rgb color = ColorIndexToRgb(ps->color);
    int x = t.dx + pptlPoint->x, y = t.dy + pptlPoint->y;
    int width = text::MeasureText(font, s.data(), s.size());
    text::Metrics m = text::GetMetrics(font);
    PixelRect inked;
    {
        std::lock_guard slock(t.surface->Mutex());
        inked = text::DrawTextLocked(*t.surface, ToSurface(t, t.clip), x * t.k, y * t.k, font, s.data(), s.size(),
                                     color, t.k);
    }
    LogText(t.top->hwnd, ps->hwnd, pptlPoint->x, pptlPoint->y, ps->color, s);
    Changed(*ps, t, ToSurface(t, PixelRect{x, y - m.descent, x + width + 1, y + m.ascent + 1}).Union(inked));
    ps->current = POINTL{pptlPoint->x + width, pptlPoint->y};
    return GPI_OK;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints) {
    if (!pchString || lCount1 < 0 || lCount2 < 0 || (lCount2 > 0 && !aptlPoints)) return FALSE;
    {
        Core& c = TheCore();
        std::lock_guard lock(c.mu);
        if (!FindPs(hps)) return FALSE;
    }
    const text::FontSpec& font = DefaultFont();
    // Measured exactly as GpiCharStringAt lays the text out.
    const LONG width = text::MeasureText(font, pchString, strnlen(pchString, std::size_t(lCount1)));
    const text::Metrics m = text::GetMetrics(font);
    const POINTL box[TXTBOX_COUNT] = {
        {0, m.ascent}, {0, -m.descent}, {width, m.ascent}, {width, -m.descent}, {width, 0}};
    for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptlPoints[i] = box[i];
    return TRUE;
}

HBITMAP GpiLoadBitmap(HPS, HMODULE hmod, ULONG id, LONG lWidth, LONG lHeight) {
    if (hmod != 0) return 0;
    const IMAGEDEF* img = FindImage(id);
    if (!img) return 0;
    std::vector<std::uint32_t> argb;
    DecodeImage(*img, argb);
    auto* bm = new Bitmap;
    bm->cx = lWidth > 0 ? lWidth : img->cx;
    bm->cy = lHeight > 0 ? lHeight : img->cy;
    bm->pixels.resize(std::size_t(bm->cx) * bm->cy);
    bm->background.resize(bm->pixels.size());
    // Stored bottom row first; scaled to the size asked for, if any.
    for (int y = 0; y < bm->cy; ++y)
        for (int x = 0; x < bm->cx; ++x) {
            int sx = x * img->cx / bm->cx, sy = (bm->cy - 1 - y) * img->cy / bm->cy;
            const std::size_t from = std::size_t(sy) * img->cx + sx, to = std::size_t(y) * bm->cx + x;
            bm->pixels[to] = argb[from] & 0xFFFFFF;
            bm->background[to] = (img->pixels[from] & 0x0F) == 0;
        }
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    HBITMAP h = c.windows.AddHandle(HandleType::Bitmap, bm);
    if (!h) delete bm;
    return h;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Bitmap* bm = FindBitmap(hbm);
    if (!bm) return FALSE;
    c.windows.RemoveHandle(hbm);
    delete bm;
    return TRUE;
}

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG, LONG, ULONG fl) {
    if (!pptlDst) return FALSE;
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    PresentationSpace* ps = FindPs(hpsDst);
    Bitmap* bm = FindBitmap(hbm);
    Target t;
    if (!ps || !bm || !ResolveLocked(*ps, t)) return FALSE;
    RECTL src = pwrcSrc ? *pwrcSrc : RECTL{0, 0, bm->cx, bm->cy};
    src.xLeft = std::clamp<LONG>(src.xLeft, 0, bm->cx);
    src.xRight = std::clamp<LONG>(src.xRight, 0, bm->cx);
    src.yBottom = std::clamp<LONG>(src.yBottom, 0, bm->cy);
    src.yTop = std::clamp<LONG>(src.yTop, 0, bm->cy);
    int sw = src.xRight - src.xLeft, sh = src.yTop - src.yBottom;
    if (sw <= 0 || sh <= 0) return FALSE;
    RECTL dst;
    if (fl & DBM_STRETCH) dst = *reinterpret_cast<PRECTL>(pptlDst);
    else dst = RECTL{pptlDst->x, pptlDst->y, pptlDst->x + sw, pptlDst->y + sh};
    int dw = dst.xRight - dst.xLeft, dh = dst.yTop - dst.yBottom;
    if (dw <= 0 || dh <= 0) return FALSE;
    PixelRect area{t.dx + dst.xLeft, t.dy + dst.yBottom, t.dx + dst.xRight, t.dy + dst.yTop};
    // In the surface's pixels; each maps back to the program pixel x / k.
    PixelRect visible = ToSurface(t, area.Intersect(t.clip));
    const int k = t.k;
    {
        std::lock_guard slock(t.surface->Mutex());
        const bool transparent = (fl & DBM_TRANSPARENT) != 0;
        Surface& s = *t.surface;
        visible = visible.Intersect(PixelRect{0, 0, s.WidthLocked(), s.HeightLocked()});
        const int n = visible.x1 - visible.x0;
        // Nearest neighbour: stretching 32 to 64 doubles every source pixel.
        // An opaque source row is stretched once; the rows that repeat it
        // are copies of the first.
        int lastSy = -1;
        const Rgb* last = nullptr;
        for (int y = visible.y0; y < visible.y1; ++y) {
            const int sy = src.yBottom + (y / k - area.y0) * sh / dh;
            Rgb* out = s.RowLocked(y) + visible.x0;
            if (sy == lastSy && !transparent) {
                std::memcpy(out, last, std::size_t(n) * sizeof(Rgb));
                continue;
            }
            const std::size_t row = std::size_t(sy) * bm->cx;
            for (int x = visible.x0; x < visible.x1; ++x) {
                const std::size_t i = row + std::size_t(src.xLeft + (x / k - area.x0) * sw / dw);
                if (transparent && bm->background[i]) continue;
                out[x - visible.x0] = bm->pixels[i];
            }
            lastSy = sy;
            last = out;
        }
    }
    Changed(*ps, t, visible);
    return TRUE;
}

HPOINTER WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
    if (hmod != 0 || !FindImage(idres)) return 0;
    // A pointer drawn in two sizes shows the one meant for this display.
    const int size =
        PointerSizeFor(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    auto* p = new Pointer;
    p->resourceId = idres;
    p->size = size;
    HPOINTER h = c.windows.AddHandle(HandleType::Pointer, p);
    if (!h) delete p;
    return h;
}

BOOL WinDestroyPointer(HPOINTER hptr) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Pointer* p = FindPointer(hptr);
    if (!p || p->systemId) return FALSE;  // system pointers are not ours to destroy
    if (c.pointer == hptr) c.pointer = 0;
    c.windows.RemoveHandle(hptr);
    delete p;
    return TRUE;
}

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    static std::map<LONG, HPOINTER> cache;
    auto it = cache.find(iptr);
    if (it != cache.end() && FindPointer(it->second)) return it->second;
    if (iptr < SPTR_ARROW || iptr > SPTR_ICONQUESTION) return 0;
    auto* p = new Pointer;
    p->systemId = iptr;
    HPOINTER h = c.windows.AddHandle(HandleType::Pointer, p);
    if (!h) {
        delete p;
        return 0;
    }
    cache[iptr] = h;
    return h;
}

BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        if (hptrNew && !FindPointer(hptrNew)) return FALSE;
        if (c.pointer == hptrNew) return TRUE;
        c.pointer = hptrNew;
    }
    if (c.driver && c.driverOpen) c.driver->PointerChanged();
    return TRUE;
}

HPOINTER WinQueryPointer(HWND) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return c.pointer;
}

namespace pm {
int PointerSizeFor(int screenWidth, int screenHeight) { return screenWidth >= 1024 && screenHeight >= 768 ? 40 : 32; }

bool PointerImageLocked(HPOINTER h, model::ImageInfo& out) {
    Pointer* p = FindPointer(h);
    if (!p) return false;
    out = model::ImageInfo{};
    if (p->systemId) {
        out.systemPointer = p->systemId;
        return true;
    }
    const IMAGEDEF* img = FindImage(p->resourceId, p->size);
    if (!img) return false;
    out.cx = img->cx;
    out.cy = img->cy;
    out.xHotspot = img->xHotspot;
    out.yHotspot = img->yHotspot;
    DecodeImage(*img, out.argb);
    return true;
}
}  // namespace pm
