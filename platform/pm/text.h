// Text for surfaces: fonts by their classic names, code page 437 strings,
// rasterised with FreeType from faces that fontconfig finds.
//
// "System Proportional" and "Helv" are a sans face, "Tms Rmn" a serif face.
// Sizes are points at 96 dpi (10 pt = 13 px).  Every call is thread-safe; a
// machine without fonts draws nothing and still reports plausible metrics.
#pragma once

#include <cstddef>
#include <string>

#include "platform/cp/cp437.h"
#include "platform/pm/surface.h"

namespace pm::text {

struct FontSpec {
    int points = 10;
    std::string face = "System Proportional";
};

// "8.Helv" -> {8, "Helv"}; "12.Tms Rmn" -> {12, "Tms Rmn"}; null or anything
// that does not parse gives the default {10, "System Proportional"}.
FontSpec ParseFontNameSize(const char* s);

// Points at 96 dpi in whole pixels, rounded: 8 pt 11 px, 10 pt 13 px, 12 pt
// 16 px.  Sizes below 1 pt are the default 10 pt; sizes are at most 144 pt.
int PointsToPixels(int points);

// In pixels.  height = ascent + descent; averageCharWidth is the mean advance
// of the 52 Latin letters (what dialog units are measured by); maxCharWidth is
// the widest advance among the 256 code page 437 characters.  Every ASCII
// character's ink lies within ascent and descent of the baseline.
struct Metrics {
    int ascent;
    int descent;
    int height;
    int averageCharWidth;
    int maxCharWidth;
};
Metrics GetMetrics(const FontSpec& f);

// The advance width in pixels of the string as DrawTextLocked lays it out.
int MeasureText(const FontSpec& f, const char* cp437, std::size_t len);

// Draws text with the left end of its baseline at (x, y) in surface pixels
// (y grows upwards: the baseline row y is the lowest row of an "H"), clipped
// to clip and to the surface, in colour c.  The caller holds surface.Mutex().
// With scale k the glyphs are rendered at k times the font's pixel size and
// each pen position is k times the one MeasureText counts, so the text takes
// k times the room it was measured in.  Returns the pixels it touched.
PixelRect DrawTextLocked(Surface& s, const PixelRect& clip, int x, int y, const FontSpec& f, const char* cp437,
                         std::size_t len, Rgb c, int scale = 1);

// On by default; off gives two-colour text (every pixel either untouched or c).
void SetAntialiasing(bool on);

// The platform's one code page 437 codec (platform/cp/cp437.h), under the
// names the drawing code and the drivers use.
inline std::string Cp437ToUtf8(const char* cp437, std::size_t len) {
    return cp437 ? cp::Cp437ToUtf8(std::string_view(cp437, len)) : std::string();
}
inline std::string Utf8ToCp437(const std::string& utf8) { return cp::Utf8ToCp437(utf8); }
inline char32_t Cp437ToUnicode(unsigned char byte) { return cp::Cp437ToUnicode(byte); }

// The face the font name resolves to, so the FLTK driver can use the same.
// family and file are empty when the machine has no usable font.
struct ResolvedFace {
    std::string family;
    std::string file;
    bool serif;
};
ResolvedFace ResolveFace(const FontSpec& f);

}  // namespace pm::text
