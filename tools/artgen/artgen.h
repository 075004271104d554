// artgen: draws every picture the program embeds (planet frames, star
// backgrounds, pointers, icons) from code, then reduces each to 16 colours.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

// ---------------------------------------------------------------- colour
struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(double s, Rgb a) { return a * s; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return a + (b - a) * t; }
// 0xRRGGBB to a colour with channels 0..1.
inline Rgb Hex(std::uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
// Hue 0..1 around the wheel, saturation and value 0..1.
Rgb Hsv(double h, double s, double v);

// Piecewise-linear colour ramp over 0..1.
class Ramp {
public:
    Ramp(std::initializer_list<std::pair<double, Rgb>> stops) : stops_(stops) {}
    Rgb operator()(double t) const;

private:
    std::vector<std::pair<double, Rgb>> stops_;
};

// A colour with coverage; colours are not premultiplied.
struct Rgba {
    Rgb c;
    double a = 1;
};

// ---------------------------------------------------------------- vectors
struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 Normalize(Vec3 a) {
    double l = std::sqrt(Dot(a, a));
    return l > 0 ? a * (1 / l) : a;
}

inline constexpr double kPi = 3.14159265358979323846;
inline double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double Smooth(double e0, double e1, double v) {
    double t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Angle difference wrapped to -pi..pi.
double WrapAngle(double a);
// Fractional part in 0..1 (also for negative values).
inline double Fract(double v) { return v - std::floor(v); }

// ---------------------------------------------------------------- noise
// Gradient noise in -1..1 (roughly), and fractal sums of it.  The seed shifts
// the sampling point, so one table serves every image.
double Noise3(Vec3 p);
double Fbm(Vec3 p, int octaves, int seed, double gain = 0.5);
// Deterministic hash of integers to 0..1.
double Hash01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

// ---------------------------------------------------------------- full-colour images
struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgba> px;  // top row first
    Canvas() = default;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_)) {}
    Rgba& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
    const Rgba& at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

// A picture as a function of a point in pixel units (x right, y down, the
// square is 0..w by 0..h).
using Shader = std::function<Rgba(double x, double y)>;
// Averages ss x ss samples per pixel.
Canvas RenderShader(int w, int h, int ss, const Shader& shader);

// ---------------------------------------------------------------- indexed images
enum class Kind : std::uint16_t { Bitmap = 1, Pointer = 2, Icon = 3 };

struct Art {
    std::uint32_t id = 0;
    Kind kind = Kind::Bitmap;
    int w = 32, h = 32;
    int hotX = 0, hotY = 0;  // from the lower-left corner
    std::array<std::uint8_t, 48> palette{};
    std::vector<std::uint8_t> pixels;  // one index per pixel, top row first
    std::vector<std::uint8_t> mask;    // empty for bitmaps; 1 drawn, 0 transparent
    std::string label;                 // for the contact sheet
};

// Reduces a set of canvases that are shown in turn (the frames of one entry)
// to one shared 16-colour palette; palette entry 0 is kept pure black when
// any pixel is black, so black backgrounds stay exactly black.  Pixels with
// coverage below one half become transparent when `masked` is set.  With
// `bodies` (one mask per frame, 1 where the picture's body is) entry 0 is the
// background's: pure black, never taken by a pixel of a body however dark,
// so it can be left out to show what lies behind; a picture that is all
// body leaves it unused.
struct Quantized {
    std::array<std::uint8_t, 48> palette{};
    std::vector<std::vector<std::uint8_t>> pixels;
    std::vector<std::vector<std::uint8_t>> masks;
};
Quantized Quantize(const std::vector<Canvas>& frames, bool masked, bool dither = false,
                   const std::vector<std::vector<std::uint8_t>>* bodies = nullptr);
// The palette entry a planet frame keeps for its background.
inline constexpr std::uint8_t kBackgroundEntry = 0;

// ---------------------------------------------------------------- the catalogue
struct Entry {
    int number;
    const char* name;  // code page 437
};
extern const Entry kCatalogue[52];
inline int FrameBase(int number) { return (number - 200) * 100 + 201; }
// Entries drawn as a picture filling the whole square, not over black.
bool FillsSquare(int number);

// Frame `frame` of a planet entry in full colour.  Frames repeat with period
// three: frame 3 is frame 0 again, so 0, 1, 2, 0 ... turns smoothly.
Canvas RenderPlanet(int number, int frame);
// Whether an entry is a turning sphere whose front moves right to left from
// one frame to the next (the order "clockwise" shows).
bool IsTurningSphere(int number);
// Where frame `frame` of an entry has its body, top row first: the whole
// square for a picture that fills it, the disc and ring of a sphere, nothing
// known (all 0) for the other pictures, whose black is all background.
std::vector<std::uint8_t> BodyMask(int number, int frame);

// Star backgrounds 7007, 7008 and 7009.
Canvas RenderStars(int id);
// Pointers 12000 to 12005 at a size (32, or 40 for 12001's large version)
// and icons 5555 and 7005; coverage gives the mask.
Canvas RenderPointer(int id, int size);
Canvas RenderIcon(int id);

// Everything the program embeds, in id order.
std::vector<Art> GenerateAll();

// ---------------------------------------------------------------- output
// Writes the C++ source that defines VandrelImages and VandrelImageCount.
std::string EmitSource(const std::vector<Art>& art);

struct SheetOptions {
    int scale = 2;
    std::vector<int> only;  // entry numbers or image ids; empty: everything
};
// An RGB picture of every image, labelled.
struct RgbImage {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    int channels = 3;  // 4: rgb holds RGBA, alpha not premultiplied
};
RgbImage ContactSheet(const std::vector<Art>& art, const SheetOptions& options);
bool WritePng(const std::string& path, const RgbImage& image);

// The program's icon 5555 for the desktop: DIR/<n>x<n>/vandrel.png for each
// size of the icon themes (whole multiples of the art pixel-doubled, other
// sizes area-averaged from it) and DIR/vandrel.svg, one square per pixel.
bool WriteDesktopIcons(const std::vector<Art>& art, const std::string& dir);
// The icon as RGBA at a size.
RgbImage IconAtSize(const Art& icon, int size);

// The sheet's built-in 5 x 7 font: draws ASCII and the code page 437 letters
// 0xE0 to 0xE2; returns the width drawn.
int DrawText(RgbImage& image, int x, int y, const std::string& text, Rgb colour, int scale = 1);
int TextWidth(const std::string& text, int scale = 1);

}  // namespace artgen
