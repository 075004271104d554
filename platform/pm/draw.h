// The drawing engine: presentation spaces and what they draw (boxes, text,
// bitmaps), and pointers.
//
// A presentation space draws into its window's top-level surface, in the
// window's coordinates (program pixels from its lower-left corner), clipped
// to the window and its ancestors, at the moment of the call and from any
// thread.  A drawing call holds the window table's lock for its whole step,
// so the window cannot go away underneath it; what a space changed reaches
// the display once, when the space is released, with no lock held.
//
// A handle that names nothing of its type makes a call fail without effect.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/pm.h"
#include "platform/pm/surface.h"

namespace pm {

struct Bitmap {
    int cx = 0, cy = 0;
    std::vector<Rgb> pixels;  // bottom row first
    // 1 where the image shows its background (palette entry 0), which
    // DBM_TRANSPARENT leaves out; as pixels.
    std::vector<std::uint8_t> background;
};

// What a bitmap handle holds.  A picture is decoded once for each image and
// size and shared by the handles loaded from it: the planet's frames are
// loaded again every few ticks.
struct BitmapHandle {
    std::shared_ptr<const Bitmap> bitmap;
};

struct Pointer {
    LONG systemId = 0;  // SPTR_* or 0 for a resource image
    ULONG resourceId = 0;
    int size = 32;  // the image size chosen for the display when loaded
};
// The pointer size for a display: 40 x 40 from 1024 x 768 up, else 32 x 32.
int PointerSizeFor(int screenWidth, int screenHeight);

struct PresentationSpace {
    HWND hwnd = 0;
    HWND topLevel = 0;
    bool paint = false;  // from BeginPaint
    POINTL current{0, 0};
    LONG color = CLR_DEFAULT;
    // What this space changed since it was made, in its top-level's surface;
    // handed to the driver once, when the space is released.
    HWND damageTop = 0;
    PixelRect damage;
};

// ---------------------------------------------------------------- spaces
// A space for drawing into the window at any time; 0 when the window is gone.
HPS GetSpace(HWND hwnd);
// Painting: the window counts as painted from now on.  The space (0 when no
// handle was left) and the window's size; nothing when the window is gone.
struct Paint {
    HPS hps = 0;
    int cx = 0, cy = 0;
};
std::optional<Paint> BeginPaint(HWND hwnd);
// Frees the space and shows what it drew.
bool ReleaseSpace(HPS hps);

// ---------------------------------------------------------------- drawing
// Colours are CLR_* indexes.  Rectangles are in window pixels, x0 <= x < x1.
bool FillRect(HPS hps, PixelRect r, LONG color);
bool MoveTo(HPS hps, POINTL to);
bool SetColor(HPS hps, LONG color);
std::optional<LONG> ColorOf(HPS hps);
// A box between the current position and corner, both included: filled,
// outlined or both.
bool DrawBox(HPS hps, POINTL corner, bool fill, bool outline);
// Text in the space's colour with its baseline's start at `at`; the current
// position moves to its end.
bool DrawText(HPS hps, POINTL at, std::string_view text);
// How text lies as DrawText would draw it, from its start on the baseline.
struct TextExtent {
    int width = 0;
    int ascent = 0;
    int descent = 0;
};
std::optional<TextExtent> MeasureText(HPS hps, std::string_view text);

// ---------------------------------------------------------------- bitmaps
// The program's image with the id, at its own size or the one given (> 0).
HBITMAP LoadBitmap(ULONG id, int cx, int cy);
bool DeleteBitmap(HBITMAP hbm);
// The part src of the bitmap (nothing: all of it), at dst's lower-left
// corner, or stretched over dst; transparent leaves its background out.
bool DrawBitmap(HPS hps, HBITMAP hbm, std::optional<PixelRect> src, PixelRect dst, bool stretch, bool transparent);

// ---------------------------------------------------------------- pointers
HPOINTER LoadPointer(ULONG id);
bool DestroyPointer(HPOINTER hptr);  // never a system pointer
// The one handle of a system pointer (SPTR_*); 0 for an unknown one.
HPOINTER SystemPointer(LONG id);
// 0 hides the pointer.
bool SetPointer(HPOINTER hptr);
HPOINTER CurrentPointer();
// The pointer's image for a driver (the window table's lock held).
bool PointerImageLocked(HPOINTER h, model::ImageInfo& out);

}  // namespace pm
