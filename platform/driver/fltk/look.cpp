/*
 * Supplies fonts, colours, converted text and images for FLTK windows. A font name is parsed and
 * resolved by pm::text, then mapped to an FLTK font number remembered in function-local tables;
 * FontFor also records the plain and bold pair that BoldOf looks up later. Scaled model images and
 * computed message icons both end as RGBA arrays handed to OwnedImage, which ties the pixels'
 * lifetime to the image. Colours travel as 0xRRGGBB numbers until ColorOf turns them into FLTK's.
 */
#include "platform/driver/fltk/look.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/driver/fltk/scale.h"
#include "platform/pm.h"
#include "platform/pm/text.h"

namespace fltkdrv {

// ---------------------------------------------------------------- fonts
int PointsToPixels(int points) { return pm::text::PointsToPixels(points); }

namespace {

// FLTK keeps the name pointer it is given, so the names live here for good.
std::deque<std::string>& FontNames() {
    // A deque does not move its elements when it grows at the end. In a vector, short strings
    // would move with their characters and leave FLTK with dangling pointers.
    static std::deque<std::string> names;
    return names;
}

// Gives each pair of family and weight one FLTK font number, counting up from FL_FREE_FONT. Asking
// again returns the same number, so the tables do not grow with repeated use.
Fl_Font Register(const std::string& family, bool bold) {
    static std::map<std::pair<std::string, bool>, Fl_Font> slots;
    static int next = 0;
    auto key = std::make_pair(family, bold);
    if (auto it = slots.find(key); it != slots.end()) return it->second;
    // The first character is FLTK's style code: ' ' plain, 'B' bold.
    FontNames().push_back(std::string(bold ? "B" : " ") + family);
    Fl_Font f = Fl_Font(FL_FREE_FONT + next++);
    Fl::set_font(f, FontNames().back().c_str());
    slots[key] = f;
    return f;
}

struct FaceKey {
    Fl_Font plain;
    Fl_Font bold;
};

// The cache is keyed by face name alone, so every size of a face shares one result and the
// resolution runs once per name. An empty family means nothing to register: FLTK's built-in Times
// or Helvetica serves instead.
FaceKey FaceFor(const pm::text::FontSpec& font) {
    static std::map<std::string, FaceKey> cache;
    if (auto it = cache.find(font.face); it != cache.end()) return it->second;
    pm::text::ResolvedFace rf = pm::text::ResolveFace(font);
    FaceKey k;
    if (rf.family.empty()) {
        k = rf.serif ? FaceKey{FL_TIMES, FL_TIMES_BOLD} : FaceKey{FL_HELVETICA, FL_HELVETICA_BOLD};
    } else {
        k = FaceKey{Register(rf.family, false), Register(rf.family, true)};
    }
    cache[font.face] = k;
    return k;
}

std::map<Fl_Font, Fl_Font>& BoldMap() {
    static std::map<Fl_Font, Fl_Font> m{{FL_HELVETICA, FL_HELVETICA_BOLD}, {FL_TIMES, FL_TIMES_BOLD}};
    return m;
}

}  // namespace

FlFont FontFor(const std::string& fontNameSize) {
    pm::text::FontSpec font = pm::text::ParseFontNameSize(fontNameSize.c_str());
    FaceKey k = FaceFor(font);
    // Must happen before BoldOf is asked about this face, which is why it is done on every lookup.
    BoldMap()[k.plain] = k.bold;
    // The floor of 6 applies before scaling, so tiny point sizes stay legible and still grow with
    // the display.
    return FlFont{k.plain, Px(std::max(PointsToPixels(font.points), 6))};
}

// A face with no recorded partner comes back unchanged, so the text is still drawn, just not
// bolder. The size is kept as it is, already scaled.
FlFont BoldOf(const FlFont& f) {
    auto it = BoldMap().find(f.face);
    return FlFont{it == BoldMap().end() ? f.face : it->second, f.size};
}

// ---------------------------------------------------------------- text
std::string ToUtf8(const std::string& cp437) { return pm::text::Cp437ToUtf8(cp437.data(), cp437.size()); }

// Null counts as empty text.
std::string FromUtf8(const char* utf8) { return pm::text::Utf8ToCp437(utf8 ? utf8 : ""); }

// Works on the code page 437 bytes and converts last; both marks are plain ASCII, so the order
// does no harm. With mnemonics "R&D ~Open" becomes "R&&D &Open"; without them the '~' stays.
std::string LabelFor(const std::string& cp437, bool mnemonics) {
    std::string s;
    s.reserve(cp437.size() + 2);
    for (char ch : cp437) {
        if (ch == '&') s += "&&";
        else if (ch == '~' && mnemonics) s += '&';
        else s += ch;
    }
    return ToUtf8(s);
}

// ---------------------------------------------------------------- colours
Fl_Color ColorOf(long rgb) {
    return fl_rgb_color(uchar((rgb >> 16) & 0xFF), uchar((rgb >> 8) & 0xFF), uchar(rgb & 0xFF));
}

// Blends channel by channel; w runs from 0 (all a) to 255 (all b), and the 127 rounds to nearest.
// For 0x4C and 0x2F at w = 127: (76 * 128 + 47 * 127 + 127) / 255 = 62. The top byte of the result
// is 0, so icon colours need Opaque afterwards.
unsigned Mix(unsigned a, unsigned b, int w) {
    auto ch = [&](int shift) {
        int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
        return unsigned((x * (255 - w) + y * w + 127) / 255) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

void FillGradient(int x, int y, int w, int h, unsigned top, unsigned bottom) {
    if (w <= 0 || h <= 0) return;
    for (int i = 0; i < h; ++i) {
        // The first row is exactly top and the last exactly bottom: three rows get weights 0, 127
        // and 255. A single row takes top, avoiding a division by zero.
        unsigned c = Mix(top, bottom, h > 1 ? i * 255 / (h - 1) : 0);
        fl_color(ColorOf(long(c)));
        // The end column is included in the line, hence the - 1.
        fl_xyline(x, y + i, x + w - 1);
    }
}

// ---------------------------------------------------------------- images
namespace {

// Takes over rgba, which must come from new[] and hold w * h * 4 bytes; the caller must not free
// it.
std::unique_ptr<Fl_RGB_Image> OwnedImage(uchar* rgba, int w, int h) {
    auto img = std::make_unique<Fl_RGB_Image>(rgba, w, h, 4);
    img->alloc_array = 1;  // FLTK frees the pixels with the image
    return img;
}

}  // namespace

std::unique_ptr<Fl_RGB_Image> MakeImage(const pm::model::ImageInfo& in, int fitW, int fitH) {
    // Also turns away an image whose pixel array is shorter than its stated size, since the loops
    // below index by that size.
    if (in.cx <= 0 || in.cy <= 0 || in.argb.size() < std::size_t(in.cx) * std::size_t(in.cy)) return nullptr;
    int w = in.cx, h = in.cy;
    if (fitW > 0 && fitH > 0 && (w > fitW || h > fitH)) {
        // One factor for both sides keeps the proportions: 64 x 32 into 16 x 16 gives 0.25 and so
        // 16 x 8. Images are only shrunk, and a very thin one keeps at least one pixel.
        double s = std::min(double(fitW) / w, double(fitH) / h);
        w = std::max(1, int(std::lround(w * s)));
        h = std::max(1, int(std::lround(h * s)));
    }
    auto* out = new uchar[std::size_t(w) * std::size_t(h) * 4];
    // Area averaging with premultiplied alpha keeps small icons crisp and
    // their transparent edges clean.
    for (int y = 0; y < h; ++y) {
        // The stretch of source rows that this output row covers, with fractions. Shrinking 3 to
        // 2, the first covers 0 to 1.5: all of source row 0 and half of row 1. Columns work the
        // same way.
        double sy0 = double(y) * in.cy / h, sy1 = double(y + 1) * in.cy / h;
        for (int x = 0; x < w; ++x) {
            double sx0 = double(x) * in.cx / w, sx1 = double(x + 1) * in.cx / w;
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int yy = int(sy0); yy < in.cy && yy < sy1; ++yy) {
                double wy = std::min<double>(yy + 1, sy1) - std::max<double>(yy, sy0);
                for (int xx = int(sx0); xx < in.cx && xx < sx1; ++xx) {
                    double wx = std::min<double>(xx + 1, sx1) - std::max<double>(xx, sx0);
                    double wt = wx * wy;
                    std::uint32_t p = in.argb[std::size_t(yy) * in.cx + xx];
                    double pa = double(p >> 24) / 255.0;
                    r += wt * pa * double((p >> 16) & 0xFF);
                    g += wt * pa * double((p >> 8) & 0xFF);
                    b += wt * pa * double(p & 0xFF);
                    a += wt * pa;
                    area += wt;
                }
            }
            uchar* o = out + (std::size_t(y) * w + x) * 4;
            // Nothing visible was gathered, and the colour division below would be by zero.
            if (a <= 0 || area <= 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Dividing by the summed alpha undoes the premultiplication, as FLTK expects straight
            // colour; the alpha itself is averaged over the whole area.
            o[0] = uchar(std::clamp(r / a, 0.0, 255.0));
            o[1] = uchar(std::clamp(g / a, 0.0, 255.0));
            o[2] = uchar(std::clamp(b / a, 0.0, 255.0));
            o[3] = uchar(std::clamp(255.0 * a / area + 0.5, 0.0, 255.0));
        }
    }
    return OwnedImage(out, w, h);
}

// ---------------------------------------------------------------- message icons
bool IsMessageIconId(unsigned long id) {
    return id == SPTR_ICONINFORMATION || id == SPTR_ICONWARNING || id == SPTR_ICONERROR || id == SPTR_ICONQUESTION;
}

namespace {

struct P {
    double x, y;
};

// Projects p onto the line and clamps t to 0..1, so beyond an end the distance is to that end
// point. This gives strokes round caps. A segment of no length is treated as the point a.
double SegmentDistance(P p, P a, P b) {
    double vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    double l2 = vx * vx + vy * vy;
    double t = l2 > 0 ? std::clamp((wx * vx + wy * vy) / l2, 0.0, 1.0) : 0.0;
    double dx = wx - t * vx, dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

// Signed distance to a convex polygon given clockwise on screen (y down).
double PolygonDistance(P p, const std::vector<P>& poly) {
    bool inside = true;
    double edge = -1e9, nearest = 1e9;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        P a = poly[i], b = poly[(i + 1) % poly.size()];
        double ex = b.x - a.x, ey = b.y - a.y, len = std::sqrt(ex * ex + ey * ey);
        // Outward normal of a clockwise polygon (y down) is (ey, -ex).
        double d = ((p.x - a.x) * ey - (p.y - a.y) * ex) / len;
        if (d > 0) inside = false;
        edge = std::max(edge, d);
        nearest = std::min(nearest, SegmentDistance(p, a, b));
    }
    // Inside, the largest edge value is the one nearest to 0, so the result is minus the distance
    // to the closest edge. Outside, the edge lines run on past the corners, so the distance to the
    // segments is used. Neighbouring corners must differ, since each edge is divided by its
    // length.
    return inside ? edge : nearest;
}

// Renders an icon from a colour function sampled 4 x 4 per pixel; the
// function returns 0xAARRGGBB for a point (alpha 0: nothing there).
std::unique_ptr<Fl_RGB_Image> Rasterise(int size, const std::function<std::uint32_t(double, double)>& at) {
    auto* out = new uchar[std::size_t(size) * std::size_t(size) * 4];
    constexpr int kSub = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    // Samples sit at the centres of the sub-cells: 0.125, 0.375, 0.625 and 0.875
                    // into the pixel.
                    std::uint32_t c = at(x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub);
                    double ca = double(c >> 24) / 255.0;
                    r += ca * double((c >> 16) & 0xFF);
                    g += ca * double((c >> 8) & 0xFF);
                    b += ca * double(c & 0xFF);
                    a += ca;
                }
            }
            uchar* o = out + (std::size_t(y) * size + x) * 4;
            if (a <= 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Colour is averaged over the covered samples only, so edges fade without darkening.
            // With 4 of 16 samples opaque, the alpha is 255 * 4 / 16, rounded to 64.
            o[0] = uchar(std::lround(r / a));
            o[1] = uchar(std::lround(g / a));
            o[2] = uchar(std::lround(b / a));
            o[3] = uchar(std::lround(255.0 * a / (kSub * kSub)));
        }
    }
    return OwnedImage(out, size, size);
}

constexpr std::uint32_t Opaque(unsigned rgb) { return 0xFF000000u | rgb; }

}  // namespace

// Each case gives Rasterise a function that tests outside, mark, rim and fill in that order; the
// first match wins, so the mark lies over the rim and the fill. Lengths are fractions of the size,
// which is at least 8.
std::unique_ptr<Fl_RGB_Image> MakeMessageIcon(long sptr, int size) {
    if (size < 8) size = 8;
    const double s = size, c = s / 2.0;
    const double rim = std::max(1.0, s / 32.0);
    // Holds s by reference, which works because Rasterise takes all its samples before this
    // function returns.
    auto vertical = [&](unsigned top, unsigned bottom, double y) {
        return Opaque(Mix(top, bottom, int(std::clamp(y / s, 0.0, 1.0) * 255)));
    };
    switch (sptr) {
        case SPTR_ICONWARNING: {
            const double round = s * 0.07;
            // The corners are pulled in by round, and subtracting round from the distance pushes
            // the outline back out with rounded corners. At size 32 round is 2.24: the apex is at
            // y = 3.24 and the drawn tip at 1.
            std::vector<P> tri{{c, 1.0 + round}, {s - 1.0 - round, s - 2.0 - round}, {1.0 + round, s - 2.0 - round}};
            return Rasterise(size, [=](double x, double y) -> std::uint32_t {
                double d = PolygonDistance({x, y}, tri) - round;
                if (d > 0) return 0;
                // The "!": a bar tapering downwards and a dot.
                double barTop = s * 0.34, barBottom = s * 0.64;
                double t = std::clamp((y - barTop) / (barBottom - barTop), 0.0, 1.0);
                double half = s * (0.062 - 0.022 * t);
                bool bar = y >= barTop && y <= barBottom && std::fabs(x - c) <= half;
                bool capTop = std::hypot(x - c, y - barTop) <= s * 0.062;
                bool dot = std::hypot(x - c, y - s * 0.76) <= s * 0.068;
                if (bar || capTop || dot) return Opaque(0x1A1A1A);
                if (d > -rim) return Opaque(0x9A6A00);
                return vertical(0xFFE066, 0xF2B705, y);
            });
        }
        case SPTR_ICONERROR: {
            const double r = c - 1.0;
            return Rasterise(size, [=](double x, double y) -> std::uint32_t {
                double d = std::hypot(x - c, y - c) - r;
                if (d > 0) return 0;
                // At size 32 the arms run from 9.92 to 22.08 on both axes, 2.08 to either side of
                // their centre line.
                double k = s * 0.19, w = s * 0.065;
                bool cross = SegmentDistance({x, y}, {c - k, c - k}, {c + k, c + k}) <= w ||
                             SegmentDistance({x, y}, {c - k, c + k}, {c + k, c - k}) <= w;
                if (cross) return Opaque(0xFFFFFF);
                if (d > -rim) return Opaque(0x8C1212);
                return vertical(0xF2625A, 0xC41E1E, y);
            });
        }
        case SPTR_ICONQUESTION:
        case SPTR_ICONINFORMATION:
        default: {
            const double r = c - 1.0;
            // An id that matches no case is drawn as information. The question disc gets no mark
            // here.
            const bool info = sptr != SPTR_ICONQUESTION;
            return Rasterise(size, [=](double x, double y) -> std::uint32_t {
                double d = std::hypot(x - c, y - c) - r;
                if (d > 0) return 0;
                if (info) {
                    bool dot = std::hypot(x - c, y - (c - s * 0.25)) <= s * 0.072;
                    bool stem = SegmentDistance({x, y}, {c, c - s * 0.07}, {c, c + s * 0.25}) <= s * 0.068;
                    if (dot || stem) return Opaque(0xFFFFFF);
                }
                if (d > -rim) return Opaque(0x1B4A95);
                return vertical(0x6AA6F0, 0x2360C2, y);
            });
        }
    }
}

}  // namespace fltkdrv
