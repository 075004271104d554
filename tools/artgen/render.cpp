// Shared drawing helpers: colours, noise and the supersampling renderer.
#include "tools/artgen/artgen.h"

namespace artgen {

Rgb Hsv(double h, double s, double v) {
    h = Fract(h) * 6;
    int i = static_cast<int>(h);
    double f = h - i;
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

Rgb Ramp::operator()(double t) const {
    if (t <= stops_.front().first) return stops_.front().second;
    for (size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].first) {
            const auto& a = stops_[i - 1];
            const auto& b = stops_[i];
            return Mix(a.second, b.second, (t - a.first) / (b.first - a.first));
        }
    }
    return stops_.back().second;
}

double WrapAngle(double a) {
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

namespace {

std::uint32_t Mix32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A fixed permutation so that the pictures never change between builds.
struct Perm {
    std::uint8_t p[512];
    Perm() {
        for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
        std::uint32_t s = 0x5eed1234U;
        for (int i = 255; i > 0; --i) {
            s = Mix32(s + static_cast<std::uint32_t>(i));
            int j = static_cast<int>(s % static_cast<std::uint32_t>(i + 1));
            std::swap(p[i], p[j]);
        }
        for (int i = 0; i < 256; ++i) p[256 + i] = p[i];
    }
};
const Perm& Permutation() {
    static const Perm perm;
    return perm;
}

double Grad(int hash, double x, double y, double z) {
    int h = hash & 15;
    double u = h < 8 ? x : y;
    double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

double Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = Mix32(a * 0x9E3779B1U ^ Mix32(b + 0x85EBCA77U) ^ Mix32(c * 0xC2B2AE3DU + 7));
    return (h >> 8) * (1.0 / 16777216.0);
}

double Noise3(Vec3 q) {
    const std::uint8_t* p = Permutation().p;
    double fx = std::floor(q.x), fy = std::floor(q.y), fz = std::floor(q.z);
    int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255, Z = static_cast<int>(fz) & 255;
    double x = q.x - fx, y = q.y - fy, z = q.z - fz;
    double u = Fade(x), v = Fade(y), w = Fade(z);
    int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    auto lerp = [](double t, double a, double b) { return a + t * (b - a); };
    return lerp(w,
                lerp(v, lerp(u, Grad(p[AA], x, y, z), Grad(p[BA], x - 1, y, z)),
                     lerp(u, Grad(p[AB], x, y - 1, z), Grad(p[BB], x - 1, y - 1, z))),
                lerp(v, lerp(u, Grad(p[AA + 1], x, y, z - 1), Grad(p[BA + 1], x - 1, y, z - 1)),
                     lerp(u, Grad(p[AB + 1], x, y - 1, z - 1), Grad(p[BB + 1], x - 1, y - 1, z - 1))));
}

double Fbm(Vec3 p, int octaves, int seed, double gain) {
    Vec3 off{Hash01(static_cast<std::uint32_t>(seed), 1) * 97.0, Hash01(static_cast<std::uint32_t>(seed), 2) * 97.0,
             Hash01(static_cast<std::uint32_t>(seed), 3) * 97.0};
    double sum = 0, amp = 1, norm = 0;
    p = p + off;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise3(p);
        norm += amp;
        amp *= gain;
        p = p * 2.03 + Vec3{1.7, 9.2, 3.1};
    }
    return sum / norm * 1.6;
}

Canvas RenderShader(int w, int h, int ss, const Shader& shader) {
    Canvas c(w, h);
    double inv = 1.0 / (ss * ss);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgb sum;
            double alpha = 0;
            for (int j = 0; j < ss; ++j) {
                for (int i = 0; i < ss; ++i) {
                    Rgba s = shader(x + (i + 0.5) / ss, y + (j + 0.5) / ss);
                    sum = sum + s.c * s.a;
                    alpha += s.a;
                }
            }
            Rgba& out = c.at(x, y);
            out.a = alpha * inv;
            out.c = alpha > 0 ? sum * (1.0 / alpha) : Rgb{};
        }
    }
    return c;
}

}  // namespace artgen
