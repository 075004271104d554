// The program's icon for desktop menus and task bars, at the sizes icon
// themes ask for, from the same 32 x 32 art the window shows.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "tools/artgen/artgen.h"

namespace artgen {

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Px {
    double r = 0, g = 0, b = 0, a = 0;
};

Px ArtPixel(const Art& art, int x, int y) {
    const size_t i = static_cast<size_t>(y * art.w + x);
    if (!art.mask.empty() && !art.mask[i]) return {};
    const int p = art.pixels[i];
    return {art.palette[size_t(p * 3)] / 255.0, art.palette[size_t(p * 3 + 1)] / 255.0,
            art.palette[size_t(p * 3 + 2)] / 255.0, 1};
}

std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255)); }

}  // namespace

RgbImage IconAtSize(const Art& icon, int size) {
    RgbImage out;
    out.w = out.h = size;
    out.channels = 4;
    out.rgb.resize(static_cast<size_t>(size * size * 4));
    const double scale = double(icon.w) / size;  // art pixels per output pixel
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Px sum;
            if (size % icon.w == 0) {
                // A whole multiple: each art pixel becomes a square of pixels.
                sum = ArtPixel(icon, x * icon.w / size, y * icon.h / size);
                sum.r *= sum.a, sum.g *= sum.a, sum.b *= sum.a;
            } else {
                // Area average over the art pixels this one covers, colour
                // weighted by coverage so transparent pixels add no black.
                const double x0 = x * scale, x1 = (x + 1) * scale, y0 = y * scale, y1 = (y + 1) * scale;
                for (int sy = int(y0); sy < icon.h && sy < y1; ++sy) {
                    const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                    for (int sx = int(x0); sx < icon.w && sx < x1; ++sx) {
                        const double wx = std::min<double>(sx + 1, x1) - std::max<double>(sx, x0);
                        const Px p = ArtPixel(icon, sx, sy);
                        const double w = wx * wy * p.a;
                        sum.r += p.r * w, sum.g += p.g * w, sum.b += p.b * w, sum.a += w;
                    }
                }
                sum.a /= scale * scale;
                sum.r /= scale * scale, sum.g /= scale * scale, sum.b /= scale * scale;
            }
            std::uint8_t* o = &out.rgb[static_cast<size_t>((y * size + x) * 4)];
            if (sum.a > 0) {
                o[0] = Byte(sum.r / sum.a), o[1] = Byte(sum.g / sum.a), o[2] = Byte(sum.b / sum.a);
            }
            o[3] = Byte(sum.a);
        }
    }
    return out;
}

bool WriteDesktopIcons(const std::vector<Art>& art, const std::string& dir) {
    const Art* icon = nullptr;
    for (const Art& a : art)
        if (a.id == 5555 && a.kind == Kind::Icon) icon = &a;
    if (!icon) return false;
    mkdir(dir.c_str(), 0755);
    for (int size : kSizes) {
        const std::string sub = dir + "/" + std::to_string(size) + "x" + std::to_string(size);
        mkdir(sub.c_str(), 0755);
        if (!WritePng(sub + "/vandrel.png", IconAtSize(*icon, size))) return false;
    }
    // Scalable: the art itself, one square per run of equal pixels in a row,
    // drawn with crisp edges so it stays pixel art at any size.
    std::ofstream svg(dir + "/vandrel.svg", std::ios::trunc);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon->w << "\" height=\"" << icon->h
        << "\" viewBox=\"0 0 " << icon->w << " " << icon->h << "\" shape-rendering=\"crispEdges\" stroke=\"none\">\n";
    for (int y = 0; y < icon->h; ++y) {
        for (int x = 0; x < icon->w;) {
            const size_t i = static_cast<size_t>(y * icon->w + x);
            if (!icon->mask.empty() && !icon->mask[i]) {
                ++x;
                continue;
            }
            int run = 1;
            while (x + run < icon->w && icon->pixels[i + size_t(run)] == icon->pixels[i] &&
                   (icon->mask.empty() || icon->mask[i + size_t(run)]))
                ++run;
            const int p = icon->pixels[i];
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%02x%02x%02x", icon->palette[size_t(p * 3)],
                          icon->palette[size_t(p * 3 + 1)], icon->palette[size_t(p * 3 + 2)]);
            svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run << "\" height=\"1\" fill=\"" << colour
                << "\"/>\n";
            x += run;
        }
    }
    svg << "</svg>\n";
    return static_cast<bool>(svg.flush());
}

}  // namespace artgen
