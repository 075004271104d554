// The drawing functions of the API (presentation spaces, Gpi*, bitmaps,
// pointers): argument checks and the API's types around the engine (draw.h).
#include <cstring>
#include <string_view>

#include "platform/pm/draw.h"

namespace {

// Keeps RECTL's corner order, lower left and then upper right, and passes the coordinates on
// unchanged.
pm::PixelRect FromRectl(const RECTL& r) { return pm::PixelRect{r.xLeft, r.yBottom, r.xRight, r.yTop}; }

}  // namespace

HPS WinGetPS(HWND hwnd) { return pm::GetSpace(hwnd); }

BOOL WinReleasePS(HPS hps) { return pm::ReleaseSpace(hps); }

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
    const auto p = pm::BeginPaint(hwnd);
    if (!p) return 0;
    // The area reported is the whole window from its own origin, whichever part the caller had
    // invalidated: a window of 300 by 200 gives {0, 0, 300, 200}.
    if (prclPaint) *prclPaint = RECTL{0, 0, p->cx, p->cy};
    return p->hps;
}

// A paint's space ends the same way as one from WinGetPS.
BOOL WinEndPaint(HPS hps) { return pm::ReleaseSpace(hps); }

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
    if (!prcl) return FALSE;
    return pm::FillRect(hps, FromRectl(*prcl), lColor);
}

BOOL GpiMove(HPS hps, PPOINTL pptl) {
    if (!pptl) return FALSE;
    return pm::MoveTo(hps, *pptl);
}

BOOL GpiSetColor(HPS hps, LONG lColor) { return pm::SetColor(hps, lColor); }

LONG GpiQueryColor(HPS hps) { return pm::ColorOf(hps).value_or(LONG(-255)); }  // CLR_ERROR

LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG, LONG) {
    if (!pptlPoint) return GPI_ERROR;
    // The two bits are tested apart, so a control value with both set asks for a filled box with
    // an outline. The corner rounding arguments are ignored.
    return pm::DrawBox(hps, *pptlPoint, lControl & DRO_FILL, lControl & DRO_OUTLINE) ? GPI_OK : GPI_ERROR;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString) {
    if (!pptlPoint || !pchString || lCount < 0) return GPI_ERROR;
    // The text ends at lCount bytes or at a NUL, whichever comes first: a count of 10 over "abc"
    // draws three characters, and nothing past the count is read.
    const std::string_view text(pchString, strnlen(pchString, std::size_t(lCount)));
    return pm::DrawText(hps, *pptlPoint, text) ? GPI_OK : GPI_ERROR;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints) {
    // A null array is accepted only with a count of 0, when no point will be written.
    if (!pchString || lCount1 < 0 || lCount2 < 0 || (lCount2 > 0 && !aptlPoints)) return FALSE;
    const auto e = pm::MeasureText(hps, std::string_view(pchString, strnlen(pchString, std::size_t(lCount1))));
    if (!e) return FALSE;
    // Points relative to the start of the baseline, y upwards: top left, bottom left, top right,
    // bottom right, and where the next text would start. Ascent 12, descent 3 and width 40 give
    // (0,12), (0,-3), (40,12), (40,-3), (40,0). Callers index the array by position, so the order
    // must stay.
    const POINTL box[TXTBOX_COUNT] = {
        {0, e->ascent}, {0, -e->descent}, {e->width, e->ascent}, {e->width, -e->descent}, {e->width, 0}};
    // A shorter array gets the first points only; the extra entries of a longer one are left as
    // they were.
    for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptlPoints[i] = box[i];
    return TRUE;
}

HBITMAP GpiLoadBitmap(HPS, HMODULE hmod, ULONG id, LONG lWidth, LONG lHeight) {
    // Bitmaps come only from the program's own resources, which module handle 0 stands for.
    if (hmod != 0) return 0;
    return pm::LoadBitmap(id, lWidth, lHeight);
}

BOOL GpiDeleteBitmap(HBITMAP hbm) { return pm::DeleteBitmap(hbm); }

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG, LONG, ULONG fl) {
    if (!pptlDst) return FALSE;
    // Stays empty when the caller names no source, which the engine can tell from a rectangle of
    // no size.
    std::optional<pm::PixelRect> src;
    if (pwrcSrc) src = FromRectl(*pwrcSrc);
    // With DBM_STRETCH the point is the first corner of a rectangle.
    const bool stretch = fl & DBM_STRETCH;
    // With DBM_STRETCH four coordinates are read through pptlDst, so the caller must pass a whole
    // RECTL there. Without it both corners are the same point and only the position counts.
    const pm::PixelRect dst = stretch ? FromRectl(*reinterpret_cast<PRECTL>(pptlDst))
                                      : pm::PixelRect{pptlDst->x, pptlDst->y, pptlDst->x, pptlDst->y};
    return pm::DrawBitmap(hpsDst, hbm, src, dst, stretch, fl & DBM_TRANSPARENT);
}

HPOINTER WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
    if (hmod != 0) return 0;
    return pm::LoadPointer(idres);
}

BOOL WinDestroyPointer(HPOINTER hptr) { return pm::DestroyPointer(hptr); }

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL) { return pm::SystemPointer(iptr); }

BOOL WinSetPointer(HWND, HPOINTER hptrNew) { return pm::SetPointer(hptrNew); }

HPOINTER WinQueryPointer(HWND) { return pm::CurrentPointer(); }
