// Palette choice: median cut for a start, then k-means over the colours of
// all frames of one entry, so the frames share their shades and the turning
// surface does not flicker between palettes.
#include <algorithm>
#include <map>

#include "tools/artgen/artgen.h"

namespace artgen {
namespace {

struct Sample {
    double c[3];
    double weight;
};

// Colours are clustered in OKLab, where equal distances look about equally
// different, so dark shades and saturated spots both get their share.
// Chroma counts extra: small pictures read by their hues, and shading alone
// would otherwise take most of the sixteen entries.
constexpr double kChromaWeight = 3.0;
double Dist(const double* a, const double* b) {
    double dl = a[0] - b[0], da = a[1] - b[1], db = a[2] - b[2];
    return dl * dl + kChromaWeight * (da * da + db * db);
}

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double ToGamma(double c) {
    c = Clamp01(c);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

std::array<double, 3> ToLab(Rgb c) {
    double r = ToLinear(Clamp01(c.r)), g = ToLinear(Clamp01(c.g)), b = ToLinear(Clamp01(c.b));
    double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Rgb FromLab(const std::array<double, 3>& lab) {
    double l = lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2];
    double m = lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2];
    double s = lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2];
    l = l * l * l, m = m * m * m, s = s * s * s;
    return {ToGamma(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
            ToGamma(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
            ToGamma(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)};
}

std::vector<std::array<double, 3>> MedianCut(std::vector<Sample> samples, size_t k) {
    struct Box {
        size_t begin, end;
        double score;
        int axis;
    };
    auto measure = [&](Box& b) {
        double mean[3] = {0, 0, 0}, wsum = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int a = 0; a < 3; ++a) mean[a] += samples[i].c[a] * samples[i].weight;
            wsum += samples[i].weight;
        }
        double var[3] = {0, 0, 0};
        for (int a = 0; a < 3; ++a) mean[a] /= wsum;
        for (size_t i = b.begin; i < b.end; ++i)
            for (int a = 0; a < 3; ++a) {
                double d = samples[i].c[a] - mean[a];
                var[a] += d * d * samples[i].weight;
            }
        const double wts[3] = {1, kChromaWeight, kChromaWeight};
        b.axis = 0;
        for (int a = 1; a < 3; ++a)
            if (var[a] * wts[a] > var[b.axis] * wts[b.axis]) b.axis = a;
        b.score = b.end - b.begin > 1 ? var[b.axis] * wts[b.axis] : -1;
    };
    std::vector<Box> boxes{{0, samples.size(), 0, 0}};
    measure(boxes[0]);
    while (boxes.size() < k) {
        auto it =
            std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.score < b.score; });
        if (it->score <= 0) break;
        Box b = *it;
        std::sort(samples.begin() + static_cast<long>(b.begin), samples.begin() + static_cast<long>(b.end),
                  [&](const Sample& x, const Sample& y) { return x.c[b.axis] < y.c[b.axis]; });
        double half = 0, total = 0;
        for (size_t i = b.begin; i < b.end; ++i) total += samples[i].weight;
        size_t mid = b.begin;
        while (mid < b.end - 1 && half + samples[mid].weight < total / 2) half += samples[mid++].weight;
        if (mid == b.begin) mid = b.begin + 1;
        Box lo{b.begin, mid, 0, 0}, hi{mid, b.end, 0, 0};
        measure(lo);
        measure(hi);
        *it = lo;
        boxes.push_back(hi);
    }
    std::vector<std::array<double, 3>> centres;
    for (const Box& b : boxes) {
        std::array<double, 3> m{0, 0, 0};
        double wsum = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int a = 0; a < 3; ++a) m[static_cast<size_t>(a)] += samples[i].c[a] * samples[i].weight;
            wsum += samples[i].weight;
        }
        for (auto& v : m) v /= wsum;
        centres.push_back(m);
    }
    return centres;
}

void KMeans(const std::vector<Sample>& samples, std::vector<std::array<double, 3>>& centres) {
    std::vector<size_t> owner(samples.size());
    for (int iter = 0; iter < 24; ++iter) {
        std::vector<std::array<double, 4>> acc(centres.size(), {0, 0, 0, 0});
        for (size_t i = 0; i < samples.size(); ++i) {
            double best = 1e30;
            for (size_t c = 0; c < centres.size(); ++c) {
                double d = Dist(samples[i].c, centres[c].data());
                if (d < best) best = d, owner[i] = c;
            }
            auto& a = acc[owner[i]];
            for (int k = 0; k < 3; ++k) a[static_cast<size_t>(k)] += samples[i].c[k] * samples[i].weight;
            a[3] += samples[i].weight;
        }
        bool moved = false;
        for (size_t c = 0; c < centres.size(); ++c) {
            if (acc[c][3] <= 0) continue;
            for (size_t k = 0; k < 3; ++k) {
                double v = acc[c][k] / acc[c][3];
                if (std::fabs(v - centres[c][k]) > 1e-5) moved = true;
                centres[c][k] = v;
            }
        }
        if (!moved) break;
    }
}

std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255)); }

}  // namespace

Quantized Quantize(const std::vector<Canvas>& frames, bool masked, bool dither,
                   const std::vector<std::vector<std::uint8_t>>* bodies) {
    const bool background = bodies != nullptr;
    // Gather distinct 8-bit colours with their counts.
    std::map<std::uint32_t, double> counts;
    // Transparent pixels and the background take index 0, kept black.
    bool anyBlack = masked || background;
    auto key = [](Rgb c) {
        return (static_cast<std::uint32_t>(ToByte(c.r)) << 16) | (static_cast<std::uint32_t>(ToByte(c.g)) << 8) |
               ToByte(c.b);
    };
    for (const Canvas& f : frames) {
        for (const Rgba& p : f.px) {
            if (masked && p.a < 0.5) continue;
            Rgb c = masked ? p.c : p.c * p.a;
            std::uint32_t k = key(c);
            if (k == 0) {
                anyBlack = true;
                continue;
            }
            counts[k] += 1;
        }
    }
    std::vector<Sample> samples;
    for (const auto& [k, n] : counts) {
        auto lab = ToLab({((k >> 16) & 255) / 255.0, ((k >> 8) & 255) / 255.0, (k & 255) / 255.0});
        // Rare colours weigh more than their count, so a small spot keeps its
        // colour; bright and colourful ones more than the dark night side,
        // which would otherwise spend the palette on shades of near-black.
        double chroma = std::hypot(lab[1], lab[2]);
        samples.push_back({{lab[0], lab[1], lab[2]}, std::sqrt(n) * (0.1 + 2 * lab[0] * lab[0] + 6 * chroma)});
    }
    size_t room = anyBlack ? 15 : 16;
    std::vector<std::array<double, 3>> centres;
    if (samples.size() <= room) {
        for (const Sample& s : samples) centres.push_back({s.c[0], s.c[1], s.c[2]});
    } else {
        centres = MedianCut(samples, room);
        KMeans(samples, centres);
    }
    if (anyBlack) centres.push_back(ToLab({}));
    // Dark to light, so index 0 is black whenever black is reserved.
    std::sort(centres.begin(), centres.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    // Round to bytes now so that mapping uses the colours actually shown.
    Quantized q;
    std::vector<std::array<double, 3>> pal;
    for (size_t i = 0; i < centres.size(); ++i) {
        Rgb c = FromLab(centres[i]);
        q.palette[i * 3] = ToByte(c.r);
        q.palette[i * 3 + 1] = ToByte(c.g);
        q.palette[i * 3 + 2] = ToByte(c.b);
        pal.push_back(ToLab({q.palette[i * 3] / 255.0, q.palette[i * 3 + 1] / 255.0, q.palette[i * 3 + 2] / 255.0}));
    }
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (size_t fi = 0; fi < frames.size(); ++fi) {
        const Canvas& f = frames[fi];
        const std::vector<std::uint8_t>* body = background && fi < bodies->size() ? &(*bodies)[fi] : nullptr;
        std::vector<std::uint8_t> idx(f.px.size()), mask;
        if (masked) mask.assign(f.px.size(), 0);
        for (int y = 0; y < f.h; ++y) {
            for (int x = 0; x < f.w; ++x) {
                size_t i = static_cast<size_t>(y * f.w + x);
                const Rgba& p = f.px[i];
                if (masked && p.a < 0.5) continue;
                if (masked) mask[i] = 1;
                Rgb c = masked ? p.c : p.c * p.a;
                const bool inBody = body && i < body->size() && (*body)[i];
                if (key(c) == 0 && !inBody) {
                    // Pure black maps to the reserved entry, never to a dithered neighbour.
                    idx[i] = 0;
                    continue;
                }
                auto lab = ToLab(c);
                double v[3] = {lab[0], lab[1], lab[2]};
                if (dither) v[0] += (bayer[y & 3][x & 3] / 16.0 - 0.47) * 0.05;
                double best = 1e30;
                // The background entry is the background's alone: a body's
                // darkest shade goes to its own darkest entry.
                for (size_t k = inBody ? 1 : 0; k < pal.size(); ++k) {
                    double d = Dist(v, pal[k].data());
                    if (d < best) best = d, idx[i] = static_cast<std::uint8_t>(k);
                }
            }
        }
        q.pixels.push_back(std::move(idx));
        q.masks.push_back(std::move(mask));
    }
    return q;
}

}  // namespace artgen
