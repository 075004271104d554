// The drawing engine (draw.h): presentation spaces, a painter over a
// window's part of its top-level's surface, bitmaps and pointers.
//
// Coordinates are the program's pixels.  On a scaled surface each of them is
// k x k of the surface's: boxes fill the k-times larger rectangle, pictures
// repeat each pixel they would have drawn, and text is rasterised at k times
// its size along the same pen positions, so it stays sharp and lies where it
// was measured.
#include "platform/pm/draw.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/pm/core.h"
#include "platform/pm/text.h"

namespace pm {

namespace {

PresentationSpace* FindPs(HPS hps) {
    return static_cast<PresentationSpace*>(TheCore().windows.FindHandle(hps, HandleType::PresentationSpace));
}
const Bitmap* FindBitmap(HBITMAP h) {
    auto* handle = static_cast<BitmapHandle*>(TheCore().windows.FindHandle(h, HandleType::Bitmap));
    return handle ? handle->bitmap.get() : nullptr;
}
Pointer* FindPointer(HPOINTER h) { return static_cast<Pointer*>(TheCore().windows.FindHandle(h, HandleType::Pointer)); }

// The presentation space's default font: no call selects another.
const text::FontSpec& DefaultFont() {
    static const text::FontSpec font = text::ParseFontNameSize("10.System Proportional");
    return font;
}

// Draws for one presentation space into its window's part of the top-level's
// surface: in window coordinates, clipped to the window and its ancestors,
// and noting what changed in the space.  Made and used under the window
// table's lock; each drawing takes the surface's mutex.
class Painter {
public:
    // Nothing when the space's window or its top-level's surface is gone.
    static std::optional<Painter> For(PresentationSpace& ps) {
        Core& c = TheCore();
        Window* w = c.windows.Find(ps.hwnd);
        if (!w) return std::nullopt;
        Window* tw = c.windows.Find(TopLevelOfLocked(ps.hwnd));
        if (!tw || !tw->surface) return std::nullopt;
        Painter p(ps, *tw);
        OffsetInTopLevelLocked(ps.hwnd, p.dx_, p.dy_);
        PixelRect clip{p.dx_, p.dy_, p.dx_ + w->cx, p.dy_ + w->cy};
        for (HWND h = w->parent; h != HWND_DESKTOP && h != HWND_OBJECT;) {
            Window* parent = c.windows.Find(h);
            if (!parent) break;
            int px, py;
            OffsetInTopLevelLocked(h, px, py);
            clip = clip.Intersect(PixelRect{px, py, px + parent->cx, py + parent->cy});
            h = parent->parent;
        }
        p.clip_ = clip;
        return p;
    }

    // Fills [x0, x1) x [y0, y1) of the window.
    void Fill(PixelRect r, Rgb color) {
        r = ToSurface(Shifted(r).Intersect(clip_));
        if (r.Empty()) return;
        {
            std::lock_guard slock(surface_->Mutex());
            surface_->FillLocked(r, color);
        }
        Changed(r);
    }

    // The text's width; its ink and the box it was measured in are changed.
    int Text(POINTL at, std::string_view s, Rgb color) {
        const text::FontSpec& font = DefaultFont();
        const int x = dx_ + at.x, y = dy_ + at.y;
        const int width = text::MeasureText(font, s.data(), s.size());
        const text::Metrics m = text::GetMetrics(font);
        PixelRect inked;
        {
            std::lock_guard slock(surface_->Mutex());
            inked =
                text::DrawTextLocked(*surface_, ToSurface(clip_), x * k_, y * k_, font, s.data(), s.size(), color, k_);
        }
        Changed(ToSurface(PixelRect{x, y - m.descent, x + width + 1, y + m.ascent + 1}).Union(inked));
        return width;
    }

    // Nearest neighbour from src of the bitmap onto dst of the window.
    void Picture(const Bitmap& bm, PixelRect src, PixelRect dst, bool transparent) {
        const int sw = src.x1 - src.x0, sh = src.y1 - src.y0;
        const int dw = dst.x1 - dst.x0, dh = dst.y1 - dst.y0;
        const PixelRect area = Shifted(dst);
        // In the surface's pixels; each maps back to the program pixel x / k.
        PixelRect visible = ToSurface(area.Intersect(clip_));
        const int k = k_;
        {
            std::lock_guard slock(surface_->Mutex());
            Surface& s = *surface_;
            visible = visible.Intersect(PixelRect{0, 0, s.WidthLocked(), s.HeightLocked()});
            const int n = visible.x1 - visible.x0;
            // Stretching 32 to 64 doubles every source pixel.  An opaque
            // source row is stretched once; the rows that repeat it are
            // copies of the first.
            int lastSy = -1;
            const Rgb* last = nullptr;
            for (int y = visible.y0; y < visible.y1; ++y) {
                const int sy = src.y0 + (y / k - area.y0) * sh / dh;
                Rgb* out = s.RowLocked(y) + visible.x0;
                if (sy == lastSy && !transparent) {
                    std::memcpy(out, last, std::size_t(n) * sizeof(Rgb));
                    continue;
                }
                const std::size_t row = std::size_t(sy) * bm.cx;
                for (int x = visible.x0; x < visible.x1; ++x) {
                    const std::size_t i = row + std::size_t(src.x0 + (x / k - area.x0) * sw / dw);
                    if (transparent && bm.background[i]) continue;
                    out[x - visible.x0] = bm.pixels[i];
                }
                lastSy = sy;
                last = out;
            }
        }
        Changed(visible);
    }

    HWND TopLevel() const { return top_->hwnd; }

private:
    Painter(PresentationSpace& ps, Window& top)
        : ps_(&ps), top_(&top), surface_(top.surface.get()), k_(top.surface->Scale()) {}

    PixelRect Shifted(PixelRect r) const { return PixelRect{r.x0 + dx_, r.y0 + dy_, r.x1 + dx_, r.y1 + dy_}; }
    // A rectangle of program pixels in the surface's pixels.
    PixelRect ToSurface(PixelRect r) const { return PixelRect{r.x0 * k_, r.y0 * k_, r.x1 * k_, r.y1 * k_}; }

    // Collected in the space and presented when it is released: a statistics
    // run's clear-then-draw reaches the screen as one picture, and the driver
    // is called with no lock of ours held.  r is in the surface's pixels.
    void Changed(PixelRect r) {
        r = r.Intersect(ToSurface(clip_));
        if (r.Empty()) return;
        if (ps_->damageTop != top_->hwnd) {
            ps_->damageTop = top_->hwnd;
            ps_->damage = PixelRect{};
        }
        ps_->damage = ps_->damage.Union(r);
    }

    PresentationSpace* ps_;
    Window* top_;
    Surface* surface_;
    int k_;                // the surface's pixels per program pixel
    int dx_ = 0, dy_ = 0;  // the window's origin in the top-level, in program pixels
    PixelRect clip_;       // the window's visible part, in program pixels
};

HPS CreateSpace(HWND hwnd, bool paint) {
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

}  // namespace

// ---------------------------------------------------------------- spaces
HPS GetSpace(HWND hwnd) { return CreateSpace(hwnd, false); }

std::optional<Paint> BeginPaint(HWND hwnd) {
    Core& c = TheCore();
    Paint p;
    {
        std::lock_guard lock(c.mu);
        Window* w = c.windows.Find(hwnd);
        if (!w) return std::nullopt;
        w->invalid = false;
        p.cx = w->cx;
        p.cy = w->cy;
    }
    p.hps = CreateSpace(hwnd, true);
    return p;
}

bool ReleaseSpace(HPS hps) {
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

// ---------------------------------------------------------------- drawing
bool FillRect(HPS hps, PixelRect r, LONG color) {
    std::lock_guard lock(TheCore().mu);
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return false;
    auto painter = Painter::For(*ps);
    if (!painter) return false;
    painter->Fill(r, ColorIndexToRgb(color));
    return true;
}

bool MoveTo(HPS hps, POINTL to) {
    std::lock_guard lock(TheCore().mu);
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return false;
    ps->current = to;
    return true;
}

bool SetColor(HPS hps, LONG color) {
    std::lock_guard lock(TheCore().mu);
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return false;
    ps->color = color;
    return true;
}

std::optional<LONG> ColorOf(HPS hps) {
    std::lock_guard lock(TheCore().mu);
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return std::nullopt;
    return ps->color;
}

bool DrawBox(HPS hps, POINTL corner, bool fill, bool outline) {
    std::lock_guard lock(TheCore().mu);
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return false;
    auto painter = Painter::For(*ps);
    if (!painter) return false;
    const int x0 = std::min(ps->current.x, corner.x), x1 = std::max(ps->current.x, corner.x);
    const int y0 = std::min(ps->current.y, corner.y), y1 = std::max(ps->current.y, corner.y);
    const Rgb color = ColorIndexToRgb(ps->color);
    if (fill) painter->Fill(PixelRect{x0, y0, x1 + 1, y1 + 1}, color);
    if (outline) {
        painter->Fill(PixelRect{x0, y0, x1 + 1, y0 + 1}, color);
        painter->Fill(PixelRect{x0, y1, x1 + 1, y1 + 1}, color);
        painter->Fill(PixelRect{x0, y0, x0 + 1, y1 + 1}, color);
        painter->Fill(PixelRect{x1, y0, x1 + 1, y1 + 1}, color);
    }
    return true;
}

bool DrawText(HPS hps, POINTL at, std::string_view text) {
    std::lock_guard lock(TheCore().mu);
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return false;
    auto painter = Painter::For(*ps);
    if (!painter) return false;
    const int width = painter->Text(at, text, ColorIndexToRgb(ps->color));
    LogText(painter->TopLevel(), ps->hwnd, at.x, at.y, ps->color, text);
    ps->current = POINTL{at.x + width, at.y};
    return true;
}

std::optional<TextExtent> MeasureText(HPS hps, std::string_view s) {
    {
        std::lock_guard lock(TheCore().mu);
        if (!FindPs(hps)) return std::nullopt;
    }
    // Measured exactly as DrawText lays the text out.
    const text::FontSpec& font = DefaultFont();
    const text::Metrics m = text::GetMetrics(font);
    return TextExtent{text::MeasureText(font, s.data(), s.size()), m.ascent, m.descent};
}

// ---------------------------------------------------------------- bitmaps
namespace {

// The image at cx x cy, bottom row first, with its background marks.
std::shared_ptr<const Bitmap> Decode(const IMAGEDEF& img, int cx, int cy) {
    std::vector<std::uint32_t> argb;
    DecodeImage(img, argb);
    auto bm = std::make_shared<Bitmap>();
    bm->cx = cx;
    bm->cy = cy;
    bm->pixels.resize(std::size_t(cx) * cy);
    bm->background.resize(bm->pixels.size());
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            const int sx = x * img.cx / cx, sy = (cy - 1 - y) * img.cy / cy;
            const std::size_t from = std::size_t(sy) * img.cx + sx, to = std::size_t(y) * cx + x;
            bm->pixels[to] = argb[from] & 0xFFFFFF;
            bm->background[to] = (img.pixels[from] & 0x0F) == 0;
        }
    return bm;
}

// The pictures decoded last, the least recently loaded making room: enough
// for a planet's frames both ways and the stars behind them.
class PictureCache {
public:
    std::shared_ptr<const Bitmap> Get(const IMAGEDEF& img, int cx, int cy) {
        std::lock_guard lock(mu_);
        ++clock_;
        Entry* oldest = &entries_[0];
        for (Entry& e : entries_) {
            if (e.picture && e.image == &img && e.pixels == img.pixels && e.palette == img.palette && e.cx == cx &&
                e.cy == cy) {
                e.used = clock_;
                return e.picture;
            }
            if (e.used < oldest->used) oldest = &e;
        }
        *oldest = Entry{&img, img.pixels, img.palette, cx, cy, Decode(img, cx, cy), clock_};
        return oldest->picture;
    }

private:
    struct Entry {
        const IMAGEDEF* image = nullptr;
        // A module registered anew may put other data at the same address.
        const BYTE* pixels = nullptr;
        const BYTE* palette = nullptr;
        int cx = 0, cy = 0;
        std::shared_ptr<const Bitmap> picture;
        std::uint64_t used = 0;
    };
    std::mutex mu_;
    std::array<Entry, 12> entries_{};
    std::uint64_t clock_ = 0;
};

PictureCache& Pictures() {
    static auto* cache = new PictureCache;  // workers may load while the process ends
    return *cache;
}

}  // namespace

HBITMAP LoadBitmap(ULONG id, int cx, int cy) {
    const IMAGEDEF* img = FindImage(id);
    if (!img) return 0;
    auto* handle = new BitmapHandle{Pictures().Get(*img, cx > 0 ? cx : img->cx, cy > 0 ? cy : img->cy)};
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    HBITMAP h = c.windows.AddHandle(HandleType::Bitmap, handle);
    if (!h) delete handle;
    return h;
}

bool DeleteBitmap(HBITMAP hbm) {
    Core& c = TheCore();
    BitmapHandle* handle = nullptr;
    {
        std::lock_guard lock(c.mu);
        handle = static_cast<BitmapHandle*>(c.windows.FindHandle(hbm, HandleType::Bitmap));
        if (!handle) return false;
        c.windows.RemoveHandle(hbm);
    }
    delete handle;
    return true;
}

bool DrawBitmap(HPS hps, HBITMAP hbm, std::optional<PixelRect> part, PixelRect dst, bool stretch, bool transparent) {
    std::lock_guard lock(TheCore().mu);
    PresentationSpace* ps = FindPs(hps);
    const Bitmap* bm = FindBitmap(hbm);
    if (!ps || !bm) return false;
    auto painter = Painter::For(*ps);
    if (!painter) return false;
    PixelRect src = part.value_or(PixelRect{0, 0, bm->cx, bm->cy});
    src.x0 = std::clamp(src.x0, 0, bm->cx);
    src.x1 = std::clamp(src.x1, 0, bm->cx);
    src.y0 = std::clamp(src.y0, 0, bm->cy);
    src.y1 = std::clamp(src.y1, 0, bm->cy);
    const int sw = src.x1 - src.x0, sh = src.y1 - src.y0;
    if (sw <= 0 || sh <= 0) return false;
    if (!stretch) dst = PixelRect{dst.x0, dst.y0, dst.x0 + sw, dst.y0 + sh};
    if (dst.x1 - dst.x0 <= 0 || dst.y1 - dst.y0 <= 0) return false;
    painter->Picture(*bm, src, dst, transparent);
    return true;
}

// ---------------------------------------------------------------- pointers
int PointerSizeFor(int screenWidth, int screenHeight) { return screenWidth >= 1024 && screenHeight >= 768 ? 40 : 32; }

HPOINTER LoadPointer(ULONG id) {
    if (!FindImage(id)) return 0;
    // A pointer drawn in two sizes shows the one meant for this display.
    const int size = PointerSizeFor(ScreenWidth(), ScreenHeight());
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    auto* p = new Pointer;
    p->resourceId = id;
    p->size = size;
    HPOINTER h = c.windows.AddHandle(HandleType::Pointer, p);
    if (!h) delete p;
    return h;
}

bool DestroyPointer(HPOINTER hptr) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    Pointer* p = FindPointer(hptr);
    if (!p || p->systemId) return false;  // system pointers are not ours to destroy
    if (c.pointer == hptr) c.pointer = 0;
    c.windows.RemoveHandle(hptr);
    delete p;
    return true;
}

HPOINTER SystemPointer(LONG id) {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    static std::map<LONG, HPOINTER> cache;
    auto it = cache.find(id);
    if (it != cache.end() && FindPointer(it->second)) return it->second;
    if (id < SPTR_ARROW || id > SPTR_ICONQUESTION) return 0;
    auto* p = new Pointer;
    p->systemId = id;
    HPOINTER h = c.windows.AddHandle(HandleType::Pointer, p);
    if (!h) {
        delete p;
        return 0;
    }
    cache[id] = h;
    return h;
}

bool SetPointer(HPOINTER hptr) {
    Core& c = TheCore();
    {
        std::lock_guard lock(c.mu);
        if (hptr && !FindPointer(hptr)) return false;
        if (c.pointer == hptr) return true;
        c.pointer = hptr;
    }
    if (c.driver && c.driverOpen) c.driver->PointerChanged();
    return true;
}

HPOINTER CurrentPointer() {
    Core& c = TheCore();
    std::lock_guard lock(c.mu);
    return c.pointer;
}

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
