// Star backgrounds, the six planet pointers and the two icons.
#include <algorithm>
#include <future>

#include "tools/artgen/sphere.h"

namespace artgen {
namespace {

// Pictures are built from small geometric tests (distance, polygon, lit ball) inside functions of
// a point, which RenderShader samples 4 x 4 times per pixel; star image 7007 alone is set pixel by
// pixel. Pointers and icons then go through Outline, which reads the finished coverage and so must
// come last. GenerateAll collects these canvases and the planet frames drawn in parallel, reduces
// each set to its own palette and returns everything in id order. The pictures are repeatable
// because their scatter comes from Hash01 and fixed seeds, not from a random generator.
constexpr double kTwoPi = 2 * kPi;

// Gaussian spot: 1 at its centre and about 0.37 at `radius`, so the visible spot reaches somewhat
// past that distance. The radius must not be zero.
double Glow(double x, double y, double sx, double sy, double radius) {
    double dx = x - sx, dy = y - sy;
    return std::exp(-(dx * dx + dy * dy) / (radius * radius));
}

// Distance from a point to a segment.
double SegDist(double x, double y, double ax, double ay, double bx, double by) {
    // Projects the point onto the line and clamps the position t to the segment, so beyond an end
    // the distance is taken to that end point. The two ends must differ, because the squared
    // length is the divisor.
    double vx = bx - ax, vy = by - ay, wx = x - ax, wy = y - ay;
    double t = Clamp01((wx * vx + wy * vy) / (vx * vx + vy * vy));
    return std::hypot(wx - t * vx, wy - t * vy);
}

// Whether a point lies inside a polygon (even-odd rule).
bool InPolygon(double x, double y, std::initializer_list<std::pair<double, double>> pts) {
    bool in = false;
    // Starting from the last point closes the outline, so callers do not repeat the first one. The
    // list must not be empty.
    auto prev = *(pts.end() - 1);
    for (auto p : pts) {
        // Counts the edges crossed by a ray going right from the point; an odd count means inside.
        // The first test must stay first: it passes only edges with ends on different sides of y,
        // so a horizontal edge never reaches the division by its zero height.
        if ((p.second > y) != (prev.second > y) &&
            x < (prev.first - p.first) * (y - p.second) / (prev.second - p.second) + p.first)
            in = !in;
        prev = p;
    }
    return in;
}

// Lit ball colour at normalised disc coordinates, or coverage 0 outside.
Rgba Shaded(double u, double v, Rgb colour, double shine) {
    double rr = u * u + v * v;
    // Leaving here also keeps the square root below from getting a negative argument.
    if (rr >= 1) return {{}, 0};
    Vec3 n{u, v, std::sqrt(1 - rr)};
    Vec3 L = Normalize({-0.6, 0.6, 0.55});
    // The light comes from the upper left, v being up. The 0.15 offset carries it a little past
    // the edge of the lit half: a point at right angles to the light gets d = 0.15 and brightness
    // 0.1 + 0.9 * 0.15 = 0.235, while the far side stays at 0.1.
    double d = Clamp01(Dot(n, L) * 0.85 + 0.15);
    // Highlight from the half vector between the light and a viewer straight ahead. It is added as
    // white, so a channel can exceed 1 here.
    double sp = std::pow(std::max(0.0, Dot(n, Normalize(L + Vec3{0, 0, 1}))), 24) * shine;
    return {colour * (0.1 + 0.9 * d) + Rgb{1, 1, 1} * sp, 1};
}

// Adds a dark one-pixel border around the drawn part so the pointer shows on
// any background.
void Outline(Canvas& c, Rgb colour) {
    // Neighbours are read from a copy; testing the canvas being changed would let new border
    // pixels count as drawn and spread the border across the picture.
    Canvas src = c;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (src.at(x, y).a >= 0.5) continue;
            bool edge = false;
            // Only the four direct neighbours count, so a pixel touching the shape just at a
            // corner stays clear. A shape that reaches the canvas edge gets no border there, which
            // is why the drawings keep a margin.
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < c.w && ny < c.h && src.at(nx, ny).a >= 0.5) edge = true;
            }
            if (edge) c.at(x, y) = {colour, 1};
        }
}

// Renders a shader given in coordinates -1..1 (y up) over a square of `size`
// pixels, with a margin of one pixel for the outline.
Canvas RenderUnit(int size, const std::function<Rgba(double, double)>& f) {
    // For size 32 half is 16 and scale 14.8, so u = 1 falls at x = 30.8, leaving 1.2 pixels to the
    // edge. The second argument is reversed because canvas rows run downwards.
    double half = size / 2.0, scale = half - 1.2;
    return RenderShader(size, size, 4, [&](double x, double y) { return f((x - half) / scale, (half - y) / scale); });
}

}  // namespace

// ---------------------------------------------------------------- stars
Canvas RenderStars(int id) {
    if (id == 7007) {
        Canvas c(32, 32);
        for (auto& p : c.px) p = {{}, 1};
        for (int i = 0; i < 24; ++i) {
            // The last argument of Hash01 separates the draws for one star: 1 for x, 2 for y, 3
            // for brightness. Changing the numbers moves the stars. Two stars may fall on the same
            // pixel, and then the later one replaces the earlier.
            auto ui = static_cast<std::uint32_t>(i);
            int x = static_cast<int>(Hash01(7007, ui, 1) * 32), y = static_cast<int>(Hash01(7007, ui, 2) * 32);
            double b = 0.35 + 0.65 * Hash01(7007, ui, 3);
            Rgb col = Rgb{1, 1, 1} * b;
            // Tints stars 3, 10 and 17 blue and stars 5, 14 and 23 warm; the two sets do not
            // overlap for 24 stars.
            if (i % 7 == 3) col = Hex(0xa0b8ff) * b;
            if (i % 9 == 5) col = Hex(0xffe0b0) * b;
            c.at(x, y) = {col, 1};
        }
        return c;
    }
    if (id == 7008) {
        return RenderShader(32, 32, 4, [](double x, double y) {
            static const Rgb colours[] = {Hex(0xff3030), Hex(0xffa020), Hex(0xfff040), Hex(0x40ff60),
                                          Hex(0x30d0ff), Hex(0x6060ff), Hex(0xff50ff), Hex(0xffffff)};
            Rgb c;
            for (int i = 0; i < 20; ++i) {
                auto ui = static_cast<std::uint32_t>(i);
                // Each streak has its own 18-degree slot and is shifted by at most 70 percent of
                // it, so streaks keep their order around the centre and do not share an angle.
                double a = kTwoPi * (i + 0.7 * Hash01(7008, ui, 1)) / 20;
                // Streaks start 3 to 10 pixels from the centre and are 5 to 14 long. The far end
                // can lie 24 pixels out, past the square, where it is simply cut off.
                double r0 = 3 + 7 * Hash01(7008, ui, 2), r1 = r0 + 5 + 9 * Hash01(7008, ui, 3);
                double ax = 16 + r0 * std::cos(a), ay = 16 + r0 * std::sin(a);
                double bx = 16 + r1 * std::cos(a), by = 16 + r1 * std::sin(a);
                double d = SegDist(x, y, ax, ay, bx, by);
                // Position along the streak, 0 at the inner end and 1 at the outer, so brightness
                // grows outwards from 0.2 to 1. Contributions are summed, so neighbouring streaks
                // blend.
                double along = Clamp01(((x - 16) * std::cos(a) + (y - 16) * std::sin(a) - r0) / (r1 - r0));
                c = c + colours[i % 8] * (std::exp(-d * d / 0.22) * (0.2 + 0.8 * along));
            }
            return Rgba{c, 1};
        });
    }
    // 7009: bright coloured stars of several sizes.
    return RenderShader(32, 32, 4, [](double x, double y) {
        static const Rgb colours[] = {Hex(0xffffff), Hex(0xfff060), Hex(0xff7040),
                                      Hex(0x60a0ff), Hex(0x60ffff), Hex(0xff80d0)};
        Rgb c;
        // One star in each cell of a 4 x 4 grid, so they spread over the square.
        static const int sizes[16] = {1, 3, 1, 2, 2, 1, 1, 3, 1, 1, 2, 1, 3, 1, 2, 1};
        for (int i = 0; i < 16; ++i) {
            auto ui = static_cast<std::uint32_t>(i);
            // The offset of 2 to 6 keeps each centre at least 2 pixels inside its 8-pixel cell.
            // The integer division i / 4 gives the row.
            double sx = (i % 4) * 8 + 2 + Hash01(7009, ui, 1) * 4, sy = (i / 4) * 8 + 2 + Hash01(7009, ui, 2) * 4;
            int size = sizes[i];
            Rgb col = colours[i % 6];
            double core = Glow(x, y, sx, sy, 0.35 + 0.3 * size);
            double spikes = 0;
            if (size >= 2) {
                double len = size == 3 ? 4.5 : 2.2;
                // Two crossed bars, one along x and one along y: each is narrow across its length
                // and fades linearly to nothing at `len`. Size 1 stars have none.
                spikes = std::exp(-std::pow(y - sy, 2) * 5) * std::max(0.0, 1 - std::fabs(x - sx) / len) +
                         std::exp(-std::pow(x - sx, 2) * 5) * std::max(0.0, 1 - std::fabs(y - sy) / len);
            }
            // The squared core is narrower than the core itself, so the added white stays in the
            // middle and the colour shows around it. Sums above 1 are intended to reach full
            // brightness at the centre.
            c = c + col * (1.4 * core + 0.8 * spikes) + Rgb{1, 1, 1} * (0.6 * core * core);
        }
        return Rgba{c, 1};
    });
}

// ---------------------------------------------------------------- pointers
Canvas RenderPointer(int id, int size) {
    // The shaders answer with coverage 0 or 1 per sample; averaging makes it fractional at the
    // rim, where one half decides between picture and transparent.
    Canvas c;
    switch (id) {
        case 12000:  // a grey sphere
            c = RenderUnit(size, [](double u, double v) { return Shaded(u, v, Hex(0xb0b0b8), 0.7); });
            Outline(c, Hex(0x202020));
            break;
        case 12001:  // an alien face
            c = RenderUnit(size, [](double u, double v) {
                double cu = u / 0.78, cv = (v - 0.22) / 0.76;
                // The jaw narrows to nothing at the chin's tip: no width there, no chin.
                double jaw = 0.5 * Clamp01((v + 0.98) / 0.9);
                double chin = jaw > 0 ? std::fabs(u) / jaw : 2.0;
                // The head joins an ellipse, from v = -0.54 to 0.98, with a chin that tapers from
                // half-width 0.5 at v = -0.08 to a point at -0.98. Halfway, at v = -0.53, it is
                // 0.25 wide on each side.
                bool head = cu * cu + cv * cv < 1 || (v < 0.3 && v > -0.98 && chin < 1);
                if (!head) return Rgba{{}, 0};
                // Shading uses a ball of radius 1 / 0.9 = 1.11 around (0, 0.1), slightly larger
                // than the head, so even the chin tip, 1.08 away, gets a lit colour.
                double su = u * 0.9, sv = (v - 0.1) * 0.9;
                Rgba skin = Shaded(su, sv, Hex(0x98d070), 0.2);
                if (skin.a == 0) skin = {Hex(0x4a7030), 1};
                Rgb col = skin.c;
                for (double side : {-1.0, 1.0}) {
                    double ex = u - side * 0.36, ey = v - 0.02;
                    // Turning by opposite angles mirrors the eyes and raises their outer corners.
                    // The glint below uses the unturned offsets, so it sits to the upper left in
                    // both eyes, matching the light in Shaded.
                    double ca = std::cos(0.55 * side), sa = std::sin(0.55 * side);
                    double ru = (ex * ca + ey * sa) / 0.3, rv = (-ex * sa + ey * ca) / 0.15;
                    if (ru * ru + rv * rv < 1) {
                        col = Hex(0x080810);
                        if (std::hypot(ex + 0.08, ey - 0.05) < 0.06) col = Hex(0xe0f0ff);
                    }
                }
                // The mouth's half-width of 0.18 just fits the jaw, which is 0.2 at this height.
                // Taking the absolute value of u draws both halves, and on the next line both
                // nostrils, with one test.
                if (std::fabs(u) < 0.18 && std::fabs(v + 0.62) < 0.025) col = Hex(0x2a4018);
                if (std::hypot(std::fabs(u) - 0.06, v + 0.35) < 0.035) col = Hex(0x2a4018);
                return Rgba{col, 1};
            });
            Outline(c, Hex(0x183008));
            break;
        case 12002:  // a yellow arrowhead emblem
            c = RenderUnit(size, [](double u, double v) {
                // The third point, (0, -0.4), makes the notch at the back; the even-odd test
                // handles this concave shape.
                if (!InPolygon(u, v, {{0, 0.98}, {0.8, -0.86}, {0, -0.4}, {-0.8, -0.86}})) return Rgba{{}, 0};
                bool inner = InPolygon(u, v, {{0, 0.62}, {0.48, -0.5}, {0, -0.18}, {-0.48, -0.5}});
                // The left half is lighter than the right, in the rim and in the inner shape,
                // which makes the emblem look folded along its middle.
                Rgb col = u < 0 ? Hex(0xfff070) : Hex(0xe8b010);
                if (inner) col = u < 0 ? Hex(0xffd020) : Hex(0xc88808);
                return Rgba{col, 1};
            });
            Outline(c, Hex(0x3a2000));
            break;
        case 12003: {  // an earth-like globe
            SphereSpec s;
            s.cx = s.cy = size / 2.0;
            // The same 1.2-pixel margin as RenderUnit, which is not used here because ShadeSphere
            // is given pixel coordinates.
            s.radius = size / 2.0 - 1.2;
            s.surface = [](const Geo& g) { return EarthLikeSurface(g, 1203, true); };
            s.atmosphere = Hex(0x3a78ff);
            s.ambient = 0.15;
            c = RenderShader(size, size, 4, [&](double x, double y) {
                Rgba p = ShadeSphere(s, x, y, 0);
                double u = x - s.cx, v = y - s.cy;
                // Coverage is replaced by a plain disc test, so the mask and the outline follow
                // the sphere's edge whatever coverage the shading returned.
                p.a = u * u + v * v < s.radius * s.radius ? 1 : 0;
                return p;
            });
            Outline(c, Hex(0x081830));
            break;
        }
        case 12004:  // a planet surface with a rising sun
            c = RenderUnit(size, [](double u, double v) {
                if (u * u + v * v > 1) return Rgba{{}, 0};
                // The ground is the top of a large circle centred at (0, -2.1), its highest point
                // at v = -0.35. It is tested before the sun, whose disc reaches down to -0.68, so
                // the horizon hides the sun's lower part.
                double ground = std::hypot(u, v + 2.1) - 1.75;  // < 0 below the horizon
                if (ground < 0) {
                    Rgb soil = Mix(Hex(0x8a3a18), Hex(0x3a1808), Clamp01(-ground * 2.2));
                    if (ground > -0.08) soil = Hex(0xffa060);
                    // Scaling v by 2.2 flattens the circle into an ellipse 0.14 by about 0.06 in
                    // half-axes, as a crater looks from a low angle.
                    double crater = std::hypot(u + 0.35, (v + 0.62) * 2.2);
                    if (crater < 0.14) soil = soil * 0.6;
                    return Rgba{soil, 1};
                }
                double sun = std::hypot(u - 0.05, v + 0.18);
                if (sun < 0.5) return Rgba{Mix(Hex(0xfff4a0), Hex(0xffa020), Clamp01(sun * 2)), 1};
                // The cosine of ten times the angle peaks ten times per turn, and the threshold
                // leaves rays about 11 degrees wide. The limit on v drops those pointing down.
                double ray = std::cos(std::atan2(v + 0.18, u - 0.05) * 10);
                if (sun < 0.92 && ray > 0.55 && v > -0.15) return Rgba{Hex(0xffc030), 1};
                return Rgba{{}, 0};
            });
            Outline(c, Hex(0x301000));
            break;
        default:  // 12005: a space shuttle seen from above, nose to the upper right
            c = RenderUnit(size, [](double u0, double v0) {
                double ca = std::cos(kPi / 4), sa = std::sin(kPi / 4);
                // For example (0.6, 0.6) becomes u = 0, v = 0.85, a point in the nose, so the
                // upper right of the picture is the shuttle's front.
                double u = u0 * ca - v0 * sa, v = u0 * sa + v0 * ca;  // the shuttle's own axes, nose up
                bool body = std::fabs(u) < 0.19 && v > -0.82 && v < 0.5;
                bool nose = std::hypot(u / 0.19, (v - 0.5) / 0.45) < 1;
                bool wing = InPolygon(u, v, {{-0.66, -0.72}, {0.66, -0.72}, {0.19, 0.18}, {-0.19, 0.18}});
                bool engine = std::fabs(u) < 0.25 && v <= -0.82 && v > -0.96;
                if (!(body || nose || wing || engine)) return Rgba{{}, 0};
                // Later tests override earlier ones, so their order is the stacking order: wings
                // under the body, then nose tip, centre line, engine and windows.
                Rgb col = Hex(0xf4f4f4);
                if (wing && !body) {
                    col = Hex(0xdcdce0);
                    // Black leading edges of the wings.
                    double lead = SegDist(std::fabs(u), v, 0.19, 0.18, 0.66, -0.72);
                    if (lead < 0.09) col = Hex(0x202020);
                }
                if (nose && v > 0.78) col = Hex(0x202020);
                if (body && std::fabs(u) < 0.02 && v < 0.35 && v > -0.6) col = Hex(0xa0a0a8);
                if (engine) col = Hex(0x505058);
                if (std::hypot(u, v - 0.58) < 0.09) col = Hex(0x3050a0);  // cockpit windows
                return Rgba{col, 1};
            });
            Outline(c, Hex(0x101010));
            break;
    }
    return c;
}

// ---------------------------------------------------------------- icons
Canvas RenderIcon(int id) {
    Canvas c;
    if (id == 5555) {
        // The program's icon: a ringed planet with a small dial in front.
        SphereSpec s;
        s.cx = 14;
        s.cy = 13;
        s.radius = 8;
        s.incl = 0.4;
        s.roll = -0.4;
        s.ambient = 0.25;
        s.surface = [](const Geo& g) {
            double t = g.lat * 4 + 0.5 * PFbm(g, 2, 3, 5555);
            return Surface{Mix(Hex(0x3040c0), Hex(0x80d0ff), 0.5 + 0.5 * std::sin(t * 2)), 0.3, {}};
        };
        s.ring.inner = 1.3;
        s.ring.outer = 1.62;
        s.ring.look = [](double r) {
            return Rgba{Mix(Hex(0xffc040), Hex(0xfff0b0), 0.5 + 0.5 * std::sin(r * 30)), 0.95};
        };
        c = RenderShader(32, 32, 4, [&](double x, double y) {
            // The dial is centred at (24.5, 24.5) with radius 6.6, ending 0.9 pixels from the
            // right and bottom edges. It returns before the planet is shaded and therefore covers
            // it.
            double gx = x - 24.5, gy = 24.5 - y;
            double gr = std::hypot(gx, gy);
            if (gr < 6.6) {
                Rgb col = gr > 5.6 ? Hex(0x404850) : Hex(0xf4f4ec);
                double a = std::atan2(gy, gx);
                // Wrapping eight times the angle and dividing by eight gives the angle to the
                // nearest multiple of 45 degrees; times the radius this is a length in pixels, so
                // ticks keep an even width of one pixel. The gy limit drops the three lower ones
                // and leaves five.
                bool tick = gr > 3.8 && gr < 5.4 && std::fabs(WrapAngle(a * 8) / 8) * gr < 0.5 && gy > -2;
                if (tick) col = Hex(0x303030);
                if (SegDist(gx, gy, 0, 0, 4.6 * std::cos(0.6), 4.6 * std::sin(0.6)) < 0.65) col = Hex(0xe02010);
                if (gr < 1.0) col = Hex(0x303030);
                return Rgba{col, 1};
            }
            Rgba p = ShadeSphere(s, x, y, 0);
            p.a = SphereCovers(s, x, y, 0) ? 1 : 0;
            return p;
        });
        Outline(c, Hex(0x101828));
        return c;
    }
    // 7005: a globe with clock hands.
    SphereSpec s;
    // The disc test and the hands below are centred on (16, 16), so the sphere's centre must agree
    // with that point.
    s.radius = 13.6;
    s.surface = [](const Geo& g) { return EarthLikeSurface(g, 7005, false); };
    s.ambient = 0.3;
    s.incl = 0.3;
    c = RenderShader(32, 32, 4, [&](double x, double y) {
        double u = x - 16, v = 16 - y;
        double r = std::hypot(u, v);
        if (r >= s.radius) return Rgba{{}, 0};
        Rgba p = ShadeSphere(s, x, y, 0);
        double a = std::atan2(v, u);
        // The same method as the dial's ticks, with one mark every 60 degrees.
        double tick = std::fabs(WrapAngle(a * 6) / 6) * r;
        if (r > 10.5 && r < 12.8 && tick < 0.55) p.c = Hex(0xffffff);
        auto hand = [&](double ang, double len, double w) {
            return SegDist(u, v, 0, 0, len * std::cos(ang), len * std::sin(ang)) < w;
        };
        // The hands show ten past ten. Angles run anticlockwise from the right, so clock time is
        // subtracted from a quarter turn: the hour hand ends up at 145 degrees and the minute hand
        // at 30.
        double hourA = kPi / 2 - kTwoPi * (10 + 10 / 60.0) / 12, minA = kPi / 2 - kTwoPi * 10 / 60;
        // Both dark, wider hands are drawn before either light one, so no dark edge cuts across a
        // light hand where they meet. The hub then covers the joint.
        if (hand(hourA, 7.5, 1.6) || hand(minA, 11, 1.3)) p.c = Hex(0x101010);
        if (hand(hourA, 7.5, 0.9) || hand(minA, 11, 0.7)) p.c = Hex(0xfff8e0);
        if (r < 1.6) p.c = Hex(0xe02020);
        return Rgba{p.c, 1};
    });
    Outline(c, Hex(0x081828));
    return c;
}

// ---------------------------------------------------------------- everything
std::vector<Art> GenerateAll() {
    std::vector<Art> out;
    // Turns one set of canvases into Art records that share a palette. With `ids` empty each frame
    // gets `id`; otherwise `id` is ignored and `ids` needs one value per frame. `hot` matters only
    // for pointers, and `bodies` is only needed during the call.
    auto add = [&](std::uint32_t id, Kind kind, const std::vector<Canvas>& frames,
                   const std::vector<std::uint32_t>& ids, const std::string& label, int hot,
                   const std::vector<std::vector<std::uint8_t>>* bodies = nullptr) {
        bool masked = kind != Kind::Bitmap;
        Quantized q = Quantize(frames, masked, false, bodies);
        for (size_t i = 0; i < frames.size(); ++i) {
            Art a;
            a.id = ids.empty() ? id : ids[i];
            a.kind = kind;
            a.w = frames[i].w;
            a.h = frames[i].h;
            a.hotX = a.hotY = kind == Kind::Pointer ? hot : 0;
            a.palette = q.palette;
            a.pixels = q.pixels[i];
            if (masked) a.mask = q.masks[i];
            a.label = label;
            out.push_back(std::move(a));
        }
    };
    // Entries are independent, so they are drawn side by side; the result
    // does not depend on the order they finish in.
    std::vector<std::future<std::vector<Canvas>>> jobs;
    for (const Entry& e : kCatalogue) {
        // The launch policy forces real concurrency instead of running the work at get(), so
        // RenderPlanet must tolerate simultaneous calls. Each job takes its entry number by value.
        jobs.push_back(std::async(std::launch::async, [n = e.number] {
            std::vector<Canvas> frames;
            for (int f = 0; f < 3; ++f) frames.push_back(RenderPlanet(n, f));
            return frames;
        }));
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        const Entry& e = kCatalogue[i];
        // Three consecutive ids per entry: number 203 gives 501, 502 and 503.
        auto b = static_cast<std::uint32_t>(FrameBase(e.number));
        // Planet frames go over a star image, which shows through their
        // background but never through a body.
        std::vector<std::vector<std::uint8_t>> bodies;
        for (int f = 0; f < 3; ++f) bodies.push_back(BodyMask(e.number, f));
        // Results are fetched in catalogue order, which keeps job i matched with entry i; get()
        // waits if needed and passes on an exception thrown while drawing.
        add(0, Kind::Bitmap, jobs[i].get(), {b, b + 1, b + 2}, std::to_string(e.number) + " " + e.name, 0, &bodies);
    }
    add(5555, Kind::Icon, {RenderIcon(5555)}, {}, "5555 icon", 0);
    for (int id : {7007, 7008, 7009})
        add(static_cast<std::uint32_t>(id), Kind::Bitmap, {RenderStars(id)}, {}, std::to_string(id) + " stars", 0);
    add(7005, Kind::Icon, {RenderIcon(7005)}, {}, "7005 icon", 0);
    // Both sizes of 12001 carry the same id, the smaller added first. The hot spots 16 and 20 are
    // the centres of the 32 and 40 pixel squares.
    for (int id = 12000; id <= 12005; ++id) {
        add(static_cast<std::uint32_t>(id), Kind::Pointer, {RenderPointer(id, 32)}, {}, std::to_string(id), 16);
        if (id == 12001)
            add(static_cast<std::uint32_t>(id), Kind::Pointer, {RenderPointer(id, 40)}, {}, "12001 40x40", 20);
    }
    // Sorting is needed because 7005 was added after the star images. It must be stable so that
    // the 32-pixel version of 12001 stays ahead of the 40-pixel one.
    std::stable_sort(out.begin(), out.end(), [](const Art& a, const Art& b) { return a.id < b.id; });
    return out;
}

}  // namespace artgen
