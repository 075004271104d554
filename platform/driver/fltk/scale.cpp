/*
 * Works out the display scale and enlarges drawing by it without smoothing. ScaleFor picks the
 * number, SetUiScale stores it, and the image and box code reads it back through UiScale. Images
 * are enlarged by repeating pixels; FLTK's boxes are enlarged by replacing their entries in the
 * box table with wrappers, which draw the original small off screen and repeat the result.
 */
#include "platform/driver/fltk/scale.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/driver/fltk/look.h"

namespace fltkdrv {

namespace {

int g_scale = 1;

// Accepts trailing white space but no other text after the number. The clamp keeps the conversion
// to int in range, and a huge or negative value still falls outside the scales ScaleFor accepts.
bool WholeNumber(const char* s, int& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (!end || *end != '\0') return false;
    out = int(std::clamp<long>(v, -1, 1000));
    return true;
}

// The value of "Xft.dpi:" in the resource text, 0 when it has none.
double XftDpi(const char* resources) {
    if (!resources) return 0;
    double dpi = 0;
    const char* p = resources;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        if (!end) end = p + std::strlen(p);
        const char* q = p;
        while (q < end && (*q == ' ' || *q == '\t')) ++q;
        static const char kKey[] = "Xft.dpi:";
        // The length test is strict, so a line that ends right after the key is passed over, and
        // the comparison stays within this line.
        if (std::size_t(end - q) > sizeof kKey - 1 && std::strncmp(q, kKey, sizeof kKey - 1) == 0) {
            std::string value(q + sizeof kKey - 1, end);
            char* stop = nullptr;
            double v = std::strtod(value.c_str(), &stop);
            if (stop != value.c_str() && v > 0) dpi = v;  // the last one counts, as in the database
        }
        p = *end ? end + 1 : end;
    }
    return dpi;
}

}  // namespace

int ScaleFor(const char* environment, const char* xResources) {
    int s = 0;
    if (WholeNumber(environment, s) && s >= 1 && s <= kMaxScale) return s;
    const double dpi = XftDpi(xResources);
    if (dpi <= 0) return 1;
    // Halfway between two steps rounds down: 144 dpi stays at 1.
    s = int((dpi - 1) / 96.0 + 0.5);
    // The rounding can leave the range at both ends: 40 dpi gives 0 and becomes 1, 480 dpi gives 5
    // and becomes 4.
    return std::clamp(s, 1, kMaxScale);
}

int UiScale() { return g_scale; }
void SetUiScale(int scale) { g_scale = std::clamp(scale, 1, kMaxScale); }

void ScaledFrame(int x, int y, int w, int h, int t) {
    if (w <= 0 || h <= 0) return;
    // Caps the thickness at half the size, rounded up, so the bars stay inside the rectangle: with
    // h = 5 and t = 4 it becomes 3, and rows 0 to 2 and 2 to 4 cover the height.
    t = std::max(1, std::min({t, (w + 1) / 2, (h + 1) / 2}));
    fl_rectf(x, y, w, t);
    fl_rectf(x, y + h - t, w, t);
    fl_rectf(x, y + t, t, h - 2 * t);
    fl_rectf(x + w - t, y + t, t, h - 2 * t);
}

pm::model::ImageInfo RepeatPixels(const pm::model::ImageInfo& in, int f) {
    // An image with fewer pixels than its size claims is returned as it is, since the loop below
    // would read past its end.
    if (f <= 1 || in.cx <= 0 || in.cy <= 0 || in.argb.size() < std::size_t(in.cx) * std::size_t(in.cy)) return in;
    pm::model::ImageInfo out = in;
    out.cx = in.cx * f;
    out.cy = in.cy * f;
    // Points at the middle of the enlarged pixel: hot spot 5 at factor 3 becomes 16, within
    // columns 15 to 17.
    out.xHotspot = in.xHotspot * f + f / 2;
    out.yHotspot = in.yHotspot * f + f / 2;
    out.argb.assign(std::size_t(out.cx) * std::size_t(out.cy), 0);
    for (int y = 0; y < out.cy; ++y)
        for (int x = 0; x < out.cx; ++x)
            out.argb[std::size_t(y) * out.cx + x] = in.argb[std::size_t(y / f) * in.cx + x / f];
    return out;
}

std::unique_ptr<Fl_RGB_Image> MakeScaledImage(const pm::model::ImageInfo& img, int fitW, int fitH) {
    auto fitted = MakeImage(img, fitW, fitH);
    const int f = UiScale();
    if (!fitted || f == 1) return fitted;
    const int w = fitted->w(), h = fitted->h();
    const auto* in = reinterpret_cast<const uchar*>(fitted->data()[0]);
    auto* out = new uchar[std::size_t(w * f) * std::size_t(h * f) * 4];
    for (int y = 0; y < h * f; ++y)
        for (int x = 0; x < w * f; ++x)
            std::memcpy(out + (std::size_t(y) * w * f + x) * 4, in + (std::size_t(y / f) * w + x / f) * 4, 4);
    auto img2 = std::make_unique<Fl_RGB_Image>(out, w * f, h * f, 4);
    // Hands the array to the image, which frees it with delete[] when destroyed.
    img2->alloc_array = 1;
    return img2;
}

// ---------------------------------------------------------------- boxes
namespace {

// FLTK's box table has 256 entries; the ones we wrap keep their own drawing
// here, and the wrapper draws it small and repeats each pixel.
std::array<Fl_Box_Draw_F*, 256> g_original{};
// Set while an original box draws off screen. If that box draws another wrapped one, the inner
// call must go straight through, or it would be scaled a second time.
bool g_inSmall = false;
// Where the small drawing left the background alone.
constexpr unsigned char kKey[3] = {0x01, 0xFE, 0x03};

void DrawBoxScaled(Fl_Box_Draw_F* original, int x, int y, int w, int h, Fl_Color c) {
    const int s = UiScale();
    if (!original) return;
    if (g_inSmall || s == 1 || w <= 0 || h <= 0) {
        original(x, y, w, h, c);
        return;
    }
    // Rounded up so that the last columns and rows have a source: w = 5 at scale 2 gives lw = 3,
    // and column 4 reads small column 2.
    const int lw = (w + s - 1) / s, lh = (h + s - 1) / s;
    Fl_Offscreen off = fl_create_offscreen(lw, lh);
    if (!off) {
        original(x, y, w, h, c);
        return;
    }
    fl_begin_offscreen(off);
    fl_color(fl_rgb_color(kKey[0], kKey[1], kKey[2]));
    fl_rectf(0, 0, lw, lh);
    g_inSmall = true;
    original(0, 0, lw, lh, c);
    g_inSmall = false;
    // Has to be read before fl_end_offscreen, while the off-screen buffer is still the drawing
    // target. With alpha 0 the result has three bytes a pixel, and the caller frees it.
    uchar* small = fl_read_image(nullptr, 0, 0, lw, lh);
    fl_end_offscreen();
    fl_delete_offscreen(off);
    if (!small) return;
    std::vector<uchar> big(std::size_t(w) * std::size_t(h) * 4);
    bool anyKey = false;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            const uchar* p = small + (std::size_t(yy / s) * lw + xx / s) * 3;
            uchar* o = &big[(std::size_t(yy) * w + xx) * 4];
            const bool key = p[0] == kKey[0] && p[1] == kKey[1] && p[2] == kKey[2];
            anyKey |= key;
            o[0] = p[0];
            o[1] = p[1];
            o[2] = p[2];
            // Pixels still in the key colour were not painted by the box, so they become
            // transparent and what lies under a frame or a round box stays visible.
            o[3] = key ? 0 : 255;
        }
    delete[] small;
    if (anyKey) {
        Fl_RGB_Image img(big.data(), w, h, 4);
        img.draw(x, y);
    } else {
        fl_draw_image(big.data(), x, y, w, h, 4);
    }
}

// A box drawing function is given no box type, so each type gets its own instance with its table
// index built in.
template <int T>
void Wrapped(int x, int y, int w, int h, Fl_Color c) {
    DrawBoxScaled(g_original[T], x, y, w, h, c);
}

template <int T>
void Wrap(int s) {
    const auto t = Fl_Boxtype(T);
    // A second wrap would store the wrapper as its own original, and drawing would then recurse
    // without end.
    if (g_original[T]) return;
    g_original[T] = Fl::get_boxtype(t);
    if (!g_original[T]) return;
    // The insets grow with the lines, 2 becoming 4 at scale 2, so that labels and contents keep
    // clear of the wider bevel. They are fixed here from s, while drawing asks UiScale each time,
    // so both must be the same scale.
    Fl::set_boxtype(t, Wrapped<T>, uchar(Fl::box_dx(t) * s), uchar(Fl::box_dy(t) * s), uchar(Fl::box_dw(t) * s),
                    uchar(Fl::box_dh(t) * s));
}

}  // namespace

void ScaleBoxTypes(int s) {
    if (s <= 1) return;
    // Make sure the round ones exist before their entries are read.
    (void)FL_ROUND_UP_BOX;
    (void)FL_ROUND_DOWN_BOX;
    Wrap<FL_UP_BOX>(s);
    Wrap<FL_DOWN_BOX>(s);
    Wrap<FL_UP_FRAME>(s);
    Wrap<FL_DOWN_FRAME>(s);
    Wrap<FL_THIN_UP_BOX>(s);
    Wrap<FL_THIN_DOWN_BOX>(s);
    Wrap<FL_THIN_UP_FRAME>(s);
    Wrap<FL_THIN_DOWN_FRAME>(s);
    Wrap<FL_ENGRAVED_BOX>(s);
    Wrap<FL_EMBOSSED_BOX>(s);
    Wrap<FL_ENGRAVED_FRAME>(s);
    Wrap<FL_EMBOSSED_FRAME>(s);
    Wrap<FL_BORDER_BOX>(s);
    Wrap<FL_BORDER_FRAME>(s);
    Wrap<_FL_ROUND_UP_BOX>(s);
    Wrap<_FL_ROUND_DOWN_BOX>(s);
}

}  // namespace fltkdrv
