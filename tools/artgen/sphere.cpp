// Sphere rendering: the view turns the body about its tilted axis by a third
// of the surface's repeat per frame, so three frames close the cycle.
#include "tools/artgen/sphere.h"

namespace artgen {
namespace {

struct View {
    double cr, sr, ci, si, cp, sp;
    Vec3 axis;  // body axis in view coordinates
};

View MakeView(const SphereSpec& s, int frame) {
    // Front surface moves right to left from one frame to the next.
    double phi = -2 * kPi / (3.0 * s.k) * frame;
    View v{std::cos(s.roll), std::sin(s.roll), std::cos(s.incl), std::sin(s.incl), std::cos(phi), std::sin(phi), {}};
    v.axis = {-v.ci * v.sr, v.ci * v.cr, v.si};
    return v;
}

Vec3 ToBody(const View& v, Vec3 n) {
    Vec3 a{n.x * v.cr + n.y * v.sr, -n.x * v.sr + n.y * v.cr, n.z};
    Vec3 b{a.x, a.y * v.ci + a.z * v.si, -a.y * v.si + a.z * v.ci};
    return {b.x * v.cp - b.z * v.sp, b.y, b.x * v.sp + b.z * v.cp};
}

Vec3 ToView(const View& v, Vec3 p) {
    Vec3 a{p.x * v.cp + p.z * v.sp, p.y, -p.x * v.sp + p.z * v.cp};
    Vec3 b{a.x, a.y * v.ci - a.z * v.si, a.y * v.si + a.z * v.ci};
    return {b.x * v.cr - b.y * v.sr, b.x * v.sr + b.y * v.cr, b.z};
}

Geo MakeGeo(Vec3 p, int k, int frame) {
    double y = p.y < -1 ? -1 : (p.y > 1 ? 1 : p.y);
    return {p, std::asin(y), std::atan2(p.x, p.z), k, frame % 3};
}

}  // namespace

Rgba ShadeSphere(const SphereSpec& s, double x, double y, int frame) {
    View view = MakeView(s, frame);
    double u = (x - s.cx) / s.radius, v = (s.cy - y) / s.radius;
    double rr = u * u + v * v;
    double edge = s.outline ? s.outline(std::atan2(v, u), frame) : 1.0;
    Rgb col;
    double zs = -1e9;
    bool inDisc = rr < edge * edge;
    const Vec3 L = s.light;
    if (inDisc) {
        double uu = u / edge, vv = v / edge;
        double z = std::sqrt(std::max(0.0, 1 - uu * uu - vv * vv));
        Vec3 n{uu, vv, z};
        Vec3 p = ToBody(view, n);
        Geo g = MakeGeo(p, s.k, frame);
        Surface sf = s.surface(g);
        Vec3 nl = n;
        if (s.height && s.bump != 0) {
            Vec3 east = Cross({0, 1, 0}, p);
            if (Dot(east, east) < 1e-8) east = {1, 0, 0};
            east = Normalize(east);
            Vec3 north = Cross(p, east);
            const double eps = 0.02;
            double h0 = s.height(g);
            double he = s.height(MakeGeo(Normalize(p + east * eps), s.k, frame));
            double hn = s.height(MakeGeo(Normalize(p + north * eps), s.k, frame));
            Vec3 grad = east * ((he - h0) / eps) + north * ((hn - h0) / eps);
            nl = ToView(view, Normalize(p - grad * s.bump));
        }
        double ndl = Dot(nl, L);
        double diff = Clamp01((ndl + s.wrap) / (1 + s.wrap));
        // Shadow of the ring on the body.
        if (s.ring.outer > 0) {
            double al = Dot(view.axis, L);
            if (std::fabs(al) > 1e-6) {
                double t = -Dot(view.axis, n) / al;
                if (t > 0) {
                    double r = std::sqrt(Dot(n + L * t, n + L * t));
                    if (r > s.ring.inner && r < s.ring.outer) diff *= 1 - 0.75 * s.ring.look(r).a;
                }
            }
        }
        double limb = 1 - s.limb * (1 - z);
        col = sf.albedo * ((s.ambient + (1 - s.ambient) * diff) * limb);
        if (sf.shine > 0 && ndl > 0) {
            Vec3 h = Normalize(L + Vec3{0, 0, 1});
            double sp = std::pow(std::max(0.0, Dot(nl, h)), s.shininess) * sf.shine;
            col = col + Rgb{1, 1, 0.95} * sp;
        }
        col = col + sf.emit;
        if (s.atmosphere.r + s.atmosphere.g + s.atmosphere.b > 0) {
            double rim = std::pow(1 - z, 1 / s.atmosphereWidth);
            col = col + s.atmosphere * (rim * (0.2 + 0.8 * Clamp01(ndl + 0.35)));
        }
        zs = z * edge;
    } else if (s.halo.r + s.halo.g + s.halo.b > 0) {
        double d = std::sqrt(rr) - edge;
        // Fades to exact black before the edge of the square, so no tinted box
        // shows over a star background.
        double px = std::sqrt(rr) * s.radius;
        double fade = Clamp01((15.2 - px) / std::max(0.5, 15.2 - s.radius * edge));
        col = s.halo * (std::exp(-d / s.haloWidth) * fade * fade);
    }
    if (s.ring.outer > 0 && std::fabs(view.axis.z) > 1e-6) {
        double t = -(view.axis.x * u + view.axis.y * v) / view.axis.z;
        Vec3 P{u, v, t};
        double r = std::sqrt(Dot(P, P));
        if (r > s.ring.inner && r < s.ring.outer && t > zs) {
            Rgba look = s.ring.look(r);
            double pl = Dot(P, L);
            Vec3 off = P - L * pl;
            bool shadow = pl < 0 && Dot(off, off) < 1;
            double lit = (0.45 + 0.55 * std::fabs(Dot(view.axis, L))) * (shadow ? 0.18 : 1.0);
            col = Mix(col, look.c * lit, look.a);
        }
    }
    return {col, 1};
}

bool SphereCovers(const SphereSpec& s, double x, double y, int frame) {
    View view = MakeView(s, frame);
    double u = (x - s.cx) / s.radius, v = (s.cy - y) / s.radius;
    double edge = s.outline ? s.outline(std::atan2(v, u), frame) : 1.0;
    if (u * u + v * v < edge * edge) return true;
    if (s.ring.outer <= 0 || std::fabs(view.axis.z) < 1e-6) return false;
    double t = -(view.axis.x * u + view.axis.y * v) / view.axis.z;
    double r = std::sqrt(u * u + v * v + t * t);
    return r > s.ring.inner && r < s.ring.outer && s.ring.look(r).a > 0.3;
}

Canvas RenderSphere(const SphereSpec& s, int frame, int ss) {
    return RenderShader(32, 32, ss, [&](double x, double y) { return ShadeSphere(s, x, y, frame); });
}

std::vector<Crater> MakeCraters(int count, int k, int seed, double rmin, double rmax) {
    std::vector<Crater> out;
    for (int i = 0; i < count; ++i) {
        auto us = static_cast<std::uint32_t>(seed), ui = static_cast<std::uint32_t>(i);
        double lat = std::asin(2 * Hash01(us, ui, 1) - 1) * 0.92;
        double lon = Hash01(us, ui, 2) * 2 * kPi / k;
        double rad = rmin + (rmax - rmin) * std::pow(Hash01(us, ui, 3), 2.0);
        double depth = 0.6 + 0.4 * Hash01(us, ui, 4);
        for (int m = 0; m < k; ++m) {
            double l = lon + m * 2 * kPi / k;
            out.push_back({{std::cos(lat) * std::sin(l), std::sin(lat), std::cos(lat) * std::cos(l)}, rad, depth});
        }
    }
    return out;
}

double CraterHeight(const std::vector<Crater>& craters, const Geo& g) {
    double h = 0;
    for (const Crater& c : craters) {
        double dot = Dot(g.p, c.centre);
        if (dot < std::cos(c.radius * 1.6)) continue;
        double d = std::acos(std::min(1.0, dot)) / c.radius;
        double bowl = d < 1 ? (d * d - 1) : 0;
        double rim = std::exp(-(d - 1) * (d - 1) / 0.05);
        h += c.radius * c.depth * (bowl + 0.35 * rim);
    }
    return h;
}

}  // namespace artgen
