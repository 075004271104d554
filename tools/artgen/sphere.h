// The lit, turning sphere most planet entries are made of.
#pragma once

#include "tools/artgen/artgen.h"

namespace artgen {

// A point of the body's surface in its own frame (before the view turns it).
struct Geo {
    Vec3 p;      // unit vector; y is the axis, north up
    double lat;  // -pi/2..pi/2
    double lon;  // -pi..pi
    int k;       // the surface repeats every 2 pi / k of longitude
    int frame;   // 0, 1, 2 (3 is 0 again)
};

// Noise coordinates of a surface point that repeat every 2 pi / k of
// longitude and keep features about round (the circle is walked k times).
inline Vec3 PeriodicPoint(const Geo& g, double freq) {
    double c = std::cos(g.lat) / g.k;
    return {freq * c * std::cos(g.k * g.lon), freq * c * std::sin(g.k * g.lon), freq * g.lat};
}
inline double PFbm(const Geo& g, double freq, int octaves, int seed, double gain = 0.5) {
    return Fbm(PeriodicPoint(g, freq), octaves, seed, gain);
}
// Longitude reduced into one repeat, 0..2 pi / k.
inline double PeriodLon(const Geo& g) {
    double period = 2 * kPi / g.k;
    double l = std::fmod(g.lon, period);
    return l < 0 ? l + period : l;
}

struct Surface {
    Rgb albedo;
    double shine = 0;  // specular strength at this point (water, ice, metal)
    Rgb emit;          // light of its own (lava, city lights, a star's glow)
};

struct RingSpec {
    double inner = 0, outer = 0;         // radii in units of the body's radius
    std::function<Rgba(double r)> look;  // colour and opacity across the ring
};

struct SphereSpec {
    double cx = 16, cy = 16, radius = 13.3;
    double roll = -0.25;  // axis tilt in the picture plane (radians, + anticlockwise)
    double incl = 0.35;   // north pole tilted toward the viewer
    int k = 4;            // surface repeats every 2 pi / k; one frame turns a third of that
    std::function<Surface(const Geo&)> surface;
    std::function<double(const Geo&)> height;  // optional relief, lit as bumps
    double bump = 0;
    Vec3 light = Normalize({-0.62, 0.55, 0.56});
    double ambient = 0.04;
    double wrap = 0.12;  // softness of the day-night line
    double limb = 0.45;  // limb darkening strength
    double shininess = 24;
    Rgb atmosphere;  // rim glow colour (black: none)
    double atmosphereWidth = 0.35;
    Rgb halo;  // glow outside the disc (black: none)
    double haloWidth = 0.25;
    RingSpec ring;
    std::function<double(double angle, int frame)> outline;  // radius factor by picture angle
};

// Colour of one picture point (pixel units) of the sphere at a frame.
Rgba ShadeSphere(const SphereSpec& s, double x, double y, int frame);
Canvas RenderSphere(const SphereSpec& s, int frame, int ss = 3);
// Whether the body or its ring covers a picture point (for masks).
bool SphereCovers(const SphereSpec& s, double x, double y, int frame);

// The sphere of a planet entry whose surface visibly turns (most of them);
// false for pictures, moving bodies and face-on discs.
bool TurningSphere(int number, SphereSpec* sphere);

// An earth-like surface: seas, land, ice caps, optionally clouds.
Surface EarthLikeSurface(const Geo& g, int seed, bool clouds);

// Craters scattered over one longitude repeat and copied k times.
struct Crater {
    Vec3 centre;    // unit vector
    double radius;  // angular radius
    double depth;
};
std::vector<Crater> MakeCraters(int count, int k, int seed, double rmin, double rmax);
// Relief of a cratered surface (rims up, floors down).
double CraterHeight(const std::vector<Crater>& craters, const Geo& g);

}  // namespace artgen
