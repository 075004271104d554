// The embedded images as the program finds them, and the generator's promises
// about them: ids, kinds, sizes and hot spots; valid palette images; frames
// that move and cycle; distinct entries; black where the square shows through.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "resources/images.h"
#include "tools/artgen/artgen.h"
#include "tools/artgen/sphere.h"

namespace {

struct Required {
    ULONG id;
    IMAGEKIND kind;
    USHORT size;
    SHORT hot;  // hot spot x and y (pointers)
};

std::vector<Required> RequiredImages() {
    std::vector<Required> r;
    for (ULONG n = 201; n <= 252; ++n)
        for (ULONG f = 0; f < 3; ++f) r.push_back({(n - 200) * 100 + 201 + f, IMG_BITMAP, 32, 0});
    for (ULONG id : {7007u, 7008u, 7009u}) r.push_back({id, IMG_BITMAP, 32, 0});
    for (ULONG id = 12000; id <= 12005; ++id) r.push_back({id, IMG_POINTER, 32, 16});
    r.push_back({12001, IMG_POINTER, 40, 20});
    r.push_back({5555, IMG_ICON, 32, 0});
    r.push_back({7005, IMG_ICON, 32, 0});
    return r;
}

const IMAGEDEF* Find(ULONG id, USHORT size = 32) {
    for (ULONG i = 0; i < VandrelImageCount; ++i)
        if (VandrelImages[i].id == id && VandrelImages[i].cx == size) return &VandrelImages[i];
    return nullptr;
}

// The colour shown at a pixel, as 0xRRGGBB.
ULONG Colour(const IMAGEDEF& img, int x, int y) {
    const BYTE* p = img.palette + 3 * img.pixels[y * img.cx + x];
    return (ULONG(p[0]) << 16) | (ULONG(p[1]) << 8) | p[2];
}

// Mean absolute channel difference of two same-sized images, 0..255.
double MeanDifference(const IMAGEDEF& a, const IMAGEDEF& b) {
    double sum = 0;
    for (int i = 0; i < a.cx * a.cy; ++i)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(a.palette[3 * a.pixels[i] + c]) - int(b.palette[3 * b.pixels[i] + c]));
    return sum / (a.cx * a.cy * 3);
}

int FrameBase(int n) { return (n - 200) * 100 + 201; }

bool Fills(int n) {
    static const std::set<int> fills = {223, 227, 228, 229, 231, 233, 234, 235, 236};
    return fills.count(n) != 0;
}

// The entries that can be shown over a star image.
bool TakesStars(int n) {
    static const std::set<int> refuse = {213, 218, 222, 223, 227, 228, 229};
    return refuse.count(n) == 0;
}

TEST(EmbeddedImages, EveryRequiredImageExistsOnceWithItsKindSizeAndHotSpot) {
    const auto required = RequiredImages();
    EXPECT_EQ(VandrelImageCount, required.size()) << "an image too many or too few";
    for (const Required& r : required) {
        int copies = 0;
        for (ULONG i = 0; i < VandrelImageCount; ++i)
            copies += VandrelImages[i].id == r.id && VandrelImages[i].cx == r.size;
        ASSERT_EQ(copies, 1) << "image " << r.id << " at " << r.size;
        const IMAGEDEF* img = Find(r.id, r.size);
        EXPECT_EQ(img->kind, r.kind) << r.id;
        EXPECT_EQ(img->cy, r.size) << r.id;
        if (r.kind == IMG_POINTER) {
            EXPECT_EQ(img->xHotspot, r.hot) << r.id;
            EXPECT_EQ(img->yHotspot, r.hot) << r.id;
        }
    }
}

TEST(EmbeddedImages, TheDialogRingFindsFirstFramesAndStarImages) {
    // The start-up and about dialogs border themselves with these thirty.
    std::vector<ULONG> ring;
    for (ULONG id = 301; id <= 2901; id += 100) ring.push_back(id);
    ring.insert(ring.end(), {7007, 7008, 7009});
    ASSERT_EQ(ring.size(), 30u);
    for (ULONG id : ring) {
        const IMAGEDEF* img = Find(id);
        ASSERT_NE(img, nullptr) << id;
        EXPECT_EQ(img->kind, IMG_BITMAP) << id;
        EXPECT_EQ(img->cy, 32) << id;
    }
    EXPECT_EQ(Find(5403 + 1), nullptr) << "nothing past the last entry's frames";
    EXPECT_EQ(Find(FrameBase(260)), nullptr) << "a number outside the catalogue names no image";
}

TEST(EmbeddedImages, PalettesIndexesAndMasksAreWellFormed) {
    for (ULONG i = 0; i < VandrelImageCount; ++i) {
        const IMAGEDEF& img = VandrelImages[i];
        SCOPED_TRACE(img.id);
        ASSERT_NE(img.palette, nullptr);
        ASSERT_NE(img.pixels, nullptr);
        const int n = img.cx * img.cy;
        std::set<ULONG> used;
        for (int p = 0; p < n; ++p) {
            ASSERT_LT(img.pixels[p], 16) << "pixel " << p;
            used.insert(Colour(img, p % img.cx, p / img.cx));
        }
        EXPECT_LE(used.size(), 16u);
        if (img.kind == IMG_BITMAP) {
            EXPECT_EQ(img.mask, nullptr) << "bitmaps are opaque";
            // A shaded picture needs more than a handful of shades.
            EXPECT_GE(used.size(), 6u);
            continue;
        }
        ASSERT_NE(img.mask, nullptr) << "pointers and icons need a mask";
        int drawn = 0;
        for (int p = 0; p < n; ++p) {
            ASSERT_LE(img.mask[p], 1);
            drawn += img.mask[p];
        }
        EXPECT_GT(drawn, n / 4) << "too little is drawn";
        for (int corner : {0, img.cx - 1, n - img.cx, n - 1})
            EXPECT_EQ(img.mask[corner], 0) << "a shaped image shows through at its corners";
    }
}

TEST(EmbeddedImages, ThreeFramesOfEachEntryDifferVisibly) {
    for (int n = 201; n <= 252; ++n) {
        const IMAGEDEF* f[3] = {Find(FrameBase(n)), Find(FrameBase(n) + 1), Find(FrameBase(n) + 2)};
        ASSERT_TRUE(f[0] && f[1] && f[2]) << n;
        for (int a = 0; a < 3; ++a) {
            const IMAGEDEF& x = *f[a];
            const IMAGEDEF& y = *f[(a + 1) % 3];
            int changed = 0;
            for (int p = 0; p < 32 * 32; ++p) changed += Colour(x, p % 32, p / 32) != Colour(y, p % 32, p / 32);
            // At least 3% of the square changes from one frame to the next.
            EXPECT_GE(changed, 32) << "entry " << n << " frames " << a + 1 << " and " << (a + 1) % 3 + 1;
        }
    }
}

TEST(EmbeddedImages, NoTwoEntriesShareAFirstFrame) {
    for (int a = 201; a <= 252; ++a)
        for (int b = a + 1; b <= 252; ++b)
            EXPECT_GT(MeanDifference(*Find(FrameBase(a)), *Find(FrameBase(b))), 6.0)
                << "entries " << a << " and " << b << " look alike";
}

TEST(EmbeddedImages, BodiesSitOnBlackAndFilledPicturesCoverTheSquare) {
    // Frames go over a star image unchanged: around a body that can have
    // stars behind it the square must be exact black, or a tinted box shows.
    for (int n = 201; n <= 252; ++n)
        for (int f = 0; f < 3; ++f) {
            const IMAGEDEF& img = *Find(FrameBase(n) + f);
            int black = 0, borderBlack = 0, border = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    bool isBlack = Colour(img, x, y) == 0;
                    black += isBlack;
                    if (x == 0 || y == 0 || x == 31 || y == 31) border++, borderBlack += isBlack;
                }
            if (Fills(n)) {
                EXPECT_LT(black, 32 * 32 / 20) << "entry " << n << " should fill its square";
            } else if (TakesStars(n)) {
                EXPECT_GE(borderBlack * 10, border * 9) << "entry " << n << " frame " << f + 1;
            }
        }
}

TEST(EmbeddedImages, ThePlanetsOwnShadesKeepOffTheBackgroundEntry) {
    // Entry 0 of a planet frame is left out over a star image: it must be
    // black, and only where the picture draws nothing, never on a body's
    // dark side; a picture that fills the square does not use it at all.
    for (int n = 201; n <= 252; ++n)
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(::testing::Message() << "entry " << n << " frame " << f + 1);
            const IMAGEDEF& img = *Find(FrameBase(n) + f);
            EXPECT_EQ(img.palette[0] | img.palette[1] | img.palette[2], 0);
            const artgen::Canvas drawn = artgen::RenderPlanet(n, f);
            const std::vector<std::uint8_t> body = artgen::BodyMask(n, f);
            int background = 0;
            for (int i = 0; i < 32 * 32; ++i) {
                if (img.pixels[i] != 0) continue;
                ++background;
                ASSERT_EQ(body[i], 0) << "pixel " << i % 32 << ", " << i / 32 << " of the body";
                const artgen::Rgba& p = drawn.px[i];
                // What shows black anyway: nothing drawn, or the last trace of a glow.
                EXPECT_LT(std::max({p.c.r, p.c.g, p.c.b}) * p.a, 9 / 255.0) << i;
            }
            if (Fills(n)) {
                EXPECT_EQ(background, 0);
            }
        }
    // A sphere's night side is body: this one's darkest shades once fell on black.
    int bodyPixels = 0;
    for (std::uint8_t b : artgen::BodyMask(226, 0)) bodyPixels += b;
    EXPECT_GT(bodyPixels, 400);
}

// ---------------------------------------------------------------- the generator itself

TEST(Artgen, EveryEntryCyclesBackToItsFirstFrameAfterThree) {
    // Frame 4 of the cycle is frame 1 again: nothing jumps when the cycle wraps.
    for (int n = 201; n <= 252; ++n) {
        artgen::Canvas first = artgen::RenderPlanet(n, 0), fourth = artgen::RenderPlanet(n, 3);
        double worst = 0;
        for (size_t i = 0; i < first.px.size(); ++i) {
            worst = std::max(worst, std::fabs(first.px[i].c.r - fourth.px[i].c.r));
            worst = std::max(worst, std::fabs(first.px[i].c.g - fourth.px[i].c.g));
            worst = std::max(worst, std::fabs(first.px[i].c.b - fourth.px[i].c.b));
        }
        EXPECT_LT(worst, 1e-6) << "entry " << n;
    }
}

// Mean squared colour difference over the middle of a disc of `b` against
// `a` moved by (dx, dy).
double ShiftError(const artgen::Canvas& a, const artgen::Canvas& b, const artgen::SphereSpec& s, int dx, int dy) {
    double sum = 0;
    int n = 0;
    const double r = 0.6 * s.radius;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (std::hypot(x + 0.5 - s.cx, y + 0.5 - s.cy) > r) continue;
            int sx = x - dx, sy = y - dy;
            if (sx < 0 || sy < 0 || sx > 31 || sy > 31) continue;
            const artgen::Rgb p = b.at(x, y).c, q = a.at(sx, sy).c;
            sum += (p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b);
            ++n;
        }
    return sum / n;
}

TEST(Artgen, TheSphereTurnsItsFrontRightToLeftInFrameOrder) {
    // One bright spot per repeat, starting right of centre: frames 1, 2, 3
    // carry it leftwards (the clockwise order), a third of a repeat each.
    artgen::SphereSpec s;
    s.roll = s.incl = 0;
    s.k = 3;
    s.surface = [](const artgen::Geo& g) {
        double d = std::fabs(artgen::WrapAngle((g.lon - 0.7) * 3) / 3);
        bool spot = d < 0.2 && std::fabs(g.lat) < 0.2;
        return artgen::Surface{spot ? artgen::Rgb{1, 1, 1} : artgen::Rgb{0.1, 0.1, 0.1}, 0, {}};
    };
    s.light = {0, 0, 1};
    double previous = 1e9;
    for (int f = 0; f < 3; ++f) {
        artgen::Canvas c = artgen::RenderSphere(s, f);
        // The spot nearest the centre of the disc.
        double sum = 0, weight = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                double b = c.at(x, y).c.r;
                if (b > 0.5 && std::fabs(x + 0.5 - 16) < 11) sum += (x + 0.5) * b, weight += b;
            }
        ASSERT_GT(weight, 0) << "frame " << f + 1;
        double x = sum / weight;
        EXPECT_LT(x, previous) << "frame " << f + 1;
        if (f > 0) {
            EXPECT_GT(previous - x, 4) << "a step too small to see";
        }
        previous = x;
    }
}

TEST(Artgen, TurningSurfacesReadAsTurningOneWay) {
    // Each surface, seen flat-lit without its ring (both stay put while it
    // turns), matches the frame before moved left better than moved right:
    // 1, 2, 3, 1 reads as one turn and 3, 2, 1 as the other.
    int spheres = 0;
    for (int n = 201; n <= 252; ++n) {
        artgen::SphereSpec sphere;
        if (!artgen::TurningSphere(n, &sphere)) continue;
        ++spheres;
        sphere.ring = {};
        sphere.outline = nullptr;  // a wobbling outline turns in the picture plane, not with the surface
        sphere.halo = sphere.atmosphere = {};
        sphere.ambient = 1;
        sphere.limb = 0;
        sphere.bump = 0;
        auto surface = sphere.surface;
        sphere.surface = [surface](const artgen::Geo& g) {
            artgen::Surface s = surface(g);
            s.shine = 0;
            return s;
        };
        artgen::Canvas frames[3] = {artgen::RenderSphere(sphere, 0), artgen::RenderSphere(sphere, 1),
                                    artgen::RenderSphere(sphere, 2)};
        for (int f = 0; f < 3; ++f) {
            double left = 1e9, right = 1e9;
            for (int dy = -4; dy <= 4; ++dy)  // a tilted axis moves the surface aslant
                for (int dx = 1; dx <= 10; ++dx) {
                    left = std::min(left, ShiftError(frames[f], frames[(f + 1) % 3], sphere, -dx, dy));
                    right = std::min(right, ShiftError(frames[f], frames[(f + 1) % 3], sphere, dx, dy));
                }
            EXPECT_LT(left, right * 0.95) << "entry " << n << " from frame " << f + 1;
        }
    }
    EXPECT_GE(spheres, 30);
}

TEST(Artgen, TheBuildEmbedsWhatTheGeneratorDrawsNow) {
    // A second drawing gives the same bytes (fixed seeds, entries drawn in
    // parallel without shared state), and those are the bytes linked in.
    std::vector<artgen::Art> art = artgen::GenerateAll();
    ASSERT_EQ(art.size(), VandrelImageCount);
    for (const artgen::Art& a : art) {
        const IMAGEDEF* img = Find(a.id, static_cast<USHORT>(a.w));
        ASSERT_NE(img, nullptr) << a.id;
        EXPECT_TRUE(std::equal(a.palette.begin(), a.palette.end(), img->palette)) << a.id;
        EXPECT_TRUE(std::equal(a.pixels.begin(), a.pixels.end(), img->pixels)) << a.id;
        if (!a.mask.empty()) {
            ASSERT_NE(img->mask, nullptr) << a.id;
            EXPECT_TRUE(std::equal(a.mask.begin(), a.mask.end(), img->mask)) << a.id;
        }
    }
}

TEST(Artgen, ContactSheetIsAValidPng) {
    std::vector<artgen::Art> art = artgen::GenerateAll();
    artgen::SheetOptions opt;
    opt.only = {207, 7007, 12001};
    artgen::RgbImage sheet = artgen::ContactSheet(art, opt);
    std::string path = testing::TempDir() + "artgen-sheet.png";
    ASSERT_TRUE(artgen::WritePng(path, sheet));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), {});
    std::remove(path.c_str());
    ASSERT_GT(file.size(), 33u);
    EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 4), "PNG");
    // Walk the chunks, check each CRC, gather the image data.
    std::vector<unsigned char> idat;
    size_t pos = 8;
    bool ended = false;
    auto be32 = [&](size_t at) {
        return (ULONG(file[at]) << 24) | (ULONG(file[at + 1]) << 16) | (ULONG(file[at + 2]) << 8) | file[at + 3];
    };
    while (pos + 12 <= file.size() && !ended) {
        ULONG len = be32(pos);
        ASSERT_LE(pos + 12 + len, file.size());
        std::string type(file.begin() + static_cast<long>(pos) + 4, file.begin() + static_cast<long>(pos) + 8);
        EXPECT_EQ(crc32(0, &file[pos + 4], len + 4), be32(pos + 8 + len)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(be32(pos + 8), ULONG(sheet.w));
            EXPECT_EQ(be32(pos + 12), ULONG(sheet.h));
        }
        if (type == "IDAT") idat.insert(idat.end(), &file[pos + 8], &file[pos + 8] + len);
        ended = type == "IEND";
        pos += 12 + len;
    }
    EXPECT_TRUE(ended);
    std::vector<unsigned char> raw(size_t(sheet.w * 3 + 1) * sheet.h);
    uLongf rawLen = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawLen, idat.data(), idat.size()), Z_OK);
    ASSERT_EQ(rawLen, raw.size());
    for (int y = 0; y < sheet.h; ++y) {
        ASSERT_EQ(raw[size_t(y) * (sheet.w * 3 + 1)], 0) << "row filter";
        ASSERT_TRUE(std::equal(sheet.rgb.begin() + y * sheet.w * 3, sheet.rgb.begin() + (y + 1) * sheet.w * 3,
                               raw.begin() + y * (sheet.w * 3 + 1) + 1))
            << "row " << y;
    }
}

}  // namespace

// ---------------------------------------------------------------- desktop icons

namespace {

// A 32 x 32 icon: red left of x = 15, blue right of it, transparent above
// y = 15 on the blue side (edges that fall inside a pixel at 24 px).
artgen::Art TwoColourIcon() {
    artgen::Art a;
    a.id = 5555;
    a.kind = artgen::Kind::Icon;
    a.palette[0] = 255;      // 0: red
    a.palette[3 + 2] = 255;  // 1: blue
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            a.pixels.push_back(x < 15 ? 0 : 1);
            a.mask.push_back(y < 15 && x >= 15 ? 0 : 1);
        }
    return a;
}

std::array<int, 4> At(const artgen::RgbImage& img, int x, int y) {
    const auto* p = &img.rgb[size_t((y * img.w + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(DesktopIcons, WholeMultiplesArePixelDoubledAndOtherSizesAveragedWithoutDarkEdges) {
    const artgen::Art icon = TwoColourIcon();
    const artgen::RgbImage big = artgen::IconAtSize(icon, 256);
    ASSERT_EQ(big.w, 256);
    EXPECT_EQ(At(big, 119, 200), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(big, 120, 200), (std::array<int, 4>{0, 0, 255, 255})) << "a hard edge, no blend";
    EXPECT_EQ(At(big, 200, 10)[3], 0);

    // 24 px: output pixel 11 covers art pixels 14.67 to 16: a red-blue blend.
    const artgen::RgbImage small = artgen::IconAtSize(icon, 24);
    EXPECT_EQ(At(small, 0, 20), (std::array<int, 4>{255, 0, 0, 255}));
    const auto edge = At(small, 11, 20);
    EXPECT_GT(edge[0], 0);
    EXPECT_GT(edge[2], 0);
    EXPECT_EQ(edge[3], 255);
    // Where blue meets transparency the colour stays blue; only coverage falls.
    const auto rim = At(small, 18, 11);
    EXPECT_EQ(rim[2], 255);
    EXPECT_GT(rim[3], 0);
    EXPECT_LT(rim[3], 255);
}

TEST(DesktopIcons, TheScalableIconIsTheArtSquareBySquare) {
    const artgen::Art icon = TwoColourIcon();
    const std::string dir = testing::TempDir() + "vandrel-icons";
    ASSERT_TRUE(artgen::WriteDesktopIcons({icon}, dir));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string s = std::to_string(size);
        EXPECT_TRUE(std::ifstream(dir + "/" + s + "x" + s + "/vandrel.png").good()) << size;
    }
    std::ifstream in(dir + "/vandrel.svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Paint the rectangles onto a grid and compare with the art.
    std::vector<std::string> grid(32 * 32);
    int x, y, w;
    char colour[8];
    for (std::size_t at = svg.find("<rect "); at != std::string::npos; at = svg.find("<rect ", at + 1)) {
        ASSERT_EQ(std::sscanf(svg.c_str() + at, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"%7s", &x, &y,
                              &w, colour),
                  4);
        for (int i = 0; i < w; ++i) grid[size_t(y * 32 + x + i)] = std::string(colour, 7);
    }
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px) {
            const std::string want = icon.mask[size_t(py * 32 + px)] ? (px < 15 ? "#ff0000" : "#0000ff") : "";
            ASSERT_EQ(grid[size_t(py * 32 + px)], want) << px << "," << py;
        }
}
