// The 52 planet entries, one recipe each.  Frames repeat with period three:
// every moving part advances a third of its own repeat per frame, so the
// cycle 1, 2, 3, 1 runs on without a jump and its reverse reads backwards.
#include <map>

#include "tools/artgen/sphere.h"

namespace artgen {

// clang-format off
const Entry kCatalogue[52] = {
    {201, "Lithium"},       {202, "Xanthra"},       {203, "Placq"},         {204, "Indigo"},
    {205, "Osiris"},        {206, "Anascera"},      {207, "DogBoy"},        {208, "Pain"},
    {209, "ZitLand"},       {210, "BooRadley"},     {211, "Chronys"},       {212, "Paladin"},
    {213, "Stars"},         {214, "Huuln"},         {215, "Quark"},         {216, "Impedius"},
    {217, "Plii"},          {218, "PoolWorld"},     {219, "Life"},          {220, "Mondo"},
    {221, "Jylarg"},        {222, "Lornance"},      {223, "Excaliber"},     {224, "Noberg"},
    {225, "Litt-7"},        {226, "Illusion"},      {227, "B-Jif"},         {228, "Time Distort"},
    {229, "Hypnotizion"},   {230, "Universe"},      {231, "Color Shift \xE0"}, {232, "Osiris \xE1"},
    {233, "Color Shift \xE1"}, {234, "Agion"},      {235, "Color Shift \xE2"}, {236, "Sea of Death"},
    {237, "Riegion"},       {238, "Hynotizion \xE1"}, {239, "Blolp"},       {240, "Piez"},
    {241, "Time Warp"},     {242, "Scanner"},       {243, "Craw"},          {244, "Plextry 135"},
    {245, "Rau Beta Tai"},  {246, "Perosona"},      {247, "Greeneria"},     {248, "Moddul"},
    {249, "Vinora"},        {250, "Sixso"},         {251, "Statica"},       {252, "Knightmare"},
};
// clang-format on

bool FillsSquare(int n) {
    // The entries listed here count as body over the whole 32 x 32 square, and BodyMask answers
    // for them before it looks at any recipe.
    switch (n) {
        case 223:
        case 227:
        case 228:
        case 229:
        case 231:
        case 233:
        case 234:
        case 235:
        case 236: return true;
        default: return false;
    }
}

// One noise field, land, decides sea depth, coast and high ground together, so deep water,
// shallows, shore and hills follow one another in order. The other fields use seed + 1 to seed +
// 3, so a caller's seed takes up four numbers in a row: 191 uses 191 to 194.
Surface EarthLikeSurface(const Geo& g, int seed, bool clouds) {
    double land = PFbm(g, 1.6, 5, seed);
    double coast = Smooth(0.02, 0.06, land);
    Rgb sea = Mix(Hex(0x0c2a80), Hex(0x2470c8), Smooth(-0.3, 0.05, land));
    // Dryness is pushed down away from the equator. At a latitude of 1 radian 0.3 is taken off, so
    // the noise must pass 0.3 before any sand shows and 0.6 before the ground is all sand.
    double dry = Smooth(0.0, 0.3, PFbm(g, 2.2, 3, seed + 1) - std::fabs(g.lat) * 0.3);
    Rgb ground = Mix(Hex(0x2a7a24), Hex(0xc8a860), dry);
    ground = Mix(ground, Hex(0x6a5030), Smooth(0.35, 0.55, land));
    Rgb c = Mix(sea, ground, coast);
    // The caps start near 64 degrees (1.12 radians) and are full near 70. The small noise term
    // shifts that limit from place to place, so the ice has a ragged edge and not a ruled line.
    double ice = Smooth(1.12, 1.22, std::fabs(g.lat) + 0.08 * PFbm(g, 4, 2, seed + 2));
    c = Mix(c, Hex(0xf0f8ff), ice);
    // Only open water is glossy: full sea gets 0.7, and land or ice brings it to 0. Clouds then
    // take away the gloss in the measure that they cover the water.
    double shine = 0.7 * (1 - coast) * (1 - ice);
    if (clouds) {
        double cl = Smooth(0.15, 0.45, PFbm(g, 2.6, 4, seed + 3) + 0.15 * std::sin(g.lat * 9));
        c = Mix(c, Hex(0xffffff), 0.9 * cl);
        shine *= 1 - cl;
    }
    return Surface{c, shine, {}};
}

namespace {

constexpr double kTwoPi = 2 * kPi;
// Longitude repeats of most sphere surfaces (SphereSpec's default): a frame
// turns 30 degrees, small enough next to the features for the eye to follow.
constexpr int kRepeat = 4;
const Rgb kBlack{};

// Phase of a cycle that completes every three frames.
double Phase(int frame) { return kTwoPi * (frame % 3) / 3.0; }

// A small lit ball in the picture plane; returns coverage 0 when missed.
Rgba Ball(double x, double y, double bx, double by, double r, Rgb colour, double shine = 0.5) {
    // Offsets are in units of the ball's radius, with v turned over because picture rows run
    // downwards while the light's y points up. The test on rr also keeps the square root below
    // from going negative.
    double u = (x - bx) / r, v = (by - y) / r;
    double rr = u * u + v * v;
    if (rr >= 1) return {{}, 0};
    Vec3 n{u, v, std::sqrt(1 - rr)};
    Vec3 L = Normalize({-0.6, 0.6, 0.55});
    // The 0.1 lift carries the light slightly past the edge of the shadow. A point square to the
    // light gets 0.1, hence 0.12 + 0.088 = 0.208 of its colour, and the dark side never falls
    // below 0.12.
    double d = Clamp01(Dot(n, L) * 0.9 + 0.1);
    Rgb c = colour * (0.12 + 0.88 * d);
    // The highlight compares the normal with the direction halfway between the light and a viewer
    // straight in front. It is added as white on top, so the colour returned may go above 1.
    double sp = std::pow(std::max(0.0, Dot(n, Normalize(L + Vec3{0, 0, 1}))), 20) * shine;
    return {c + Rgb{1, 1, 1} * sp, 1};
}

// Soft round glow of a star or dot.
double Glow(double x, double y, double sx, double sy, double radius) {
    // The value is 1 at the centre, about 0.37 at one radius and about 0.02 at two. There is no
    // cut-off, so callers can add it at each pixel without a visible border.
    double dx = x - sx, dy = y - sy;
    return std::exp(-(dx * dx + dy * dy) / (radius * radius));
}

// Ring colour bands with gaps.
RingSpec Ring(double inner, double outer, Rgb c1, Rgb c2, double opacity, int seed) {
    // Builds a ring whose look is a function of the radius alone, so the ring is the same all the
    // way round and needs no frame. The lambda copies its inputs because it outlives this call.
    RingSpec r;
    r.inner = inner;
    r.outer = outer;
    r.look = [=](double rad) {
        double t = (rad - inner) / (outer - inner);
        // Two sines of different pitch are multiplied, so broad and narrow bands alternate
        // unevenly. The seed shifts both, which gives each ring its own banding.
        double bands = 0.5 + 0.5 * std::sin(t * 23 + seed) * std::sin(t * 7.3 + seed * 2);
        // A dark division where opacity drops to 15 percent. For a ring from 1.35 to 1.62 it is
        // deepest between t = 0.60 and 0.64, that is from about 1.512 to 1.523.
        double gap = Smooth(0.56, 0.6, t) * (1 - Smooth(0.64, 0.68, t));
        double edge = Smooth(0, 0.08, t) * (1 - Smooth(0.92, 1, t));
        return Rgba{Mix(c1, c2, bands), opacity * (0.55 + 0.45 * bands) * (1 - 0.85 * gap) * edge};
    };
    return r;
}

// Distance between two surface points in radians, approximately, for spots.
double SpotDistance(const Geo& g, double lat0, double lon0, double sx, double sy) {
    // Multiplying by k stretches one repeat to a full circle, so the wrap finds the nearest copy
    // of the spot even across the seam. With k = 4 the copies lie 90 degrees apart, and the
    // difference stays within 45 degrees either way.
    double dl = WrapAngle((PeriodLon(g) - lon0) * g.k) / g.k;
    // The cosine undoes the crowding of longitudes towards the poles. Dividing by sx and sy makes
    // the result 1 on the edge of an ellipse with those half-widths in radians, so callers fade a
    // spot out around 1 whatever its size.
    double dx = dl * std::cos(g.lat) / sx, dy = (g.lat - lat0) / sy;
    return std::sqrt(dx * dx + dy * dy);
}

// ------------------------------------------------------------ sphere recipes

SphereSpec Lithium() {
    // The crater list is static, so it is built on the first call and shared by later ones, and
    // the captureless height lambda can still use it. It is made with kRepeat and must match the k
    // of the sphere, or the craters would jump when the cycle starts again.
    SphereSpec s;
    static const auto craters = MakeCraters(9, kRepeat, 2011, 0.07, 0.22);
    Ramp metal{{0, Hex(0x8a8898)}, {0.45, Hex(0xc4c2d0)}, {0.8, Hex(0xe4e2ee)}, {1, Hex(0xf6f0f6)}};
    // The ramp is copied into the lambda, which is called after this function has returned and its
    // locals are gone.
    s.surface = [metal](const Geo& g) {
        double n = PFbm(g, 2.2, 4, 11);
        double flake = PFbm(g, 6, 2, 12);
        Rgb c = metal(0.5 + 0.5 * n + 0.12 * flake);
        double pink = Smooth(0.25, 0.5, PFbm(g, 1.6, 3, 13));
        c = Mix(c, Hex(0xe8b8cc), 0.45 * pink);
        return Surface{c, 0.55, {}};
    };
    s.height = [](const Geo& g) { return CraterHeight(craters, g); };
    s.bump = 1.2;
    s.shininess = 14;
    s.limb = 0.3;
    return s;
}

SphereSpec Xanthra() {
    SphereSpec s;
    Ramp bands{
        {0, Hex(0x9a6010)}, {0.3, Hex(0xe0a828)}, {0.55, Hex(0xfce060)}, {0.8, Hex(0xfff4c0)}, {1, Hex(0xd89020)}};
    s.surface = [bands](const Geo& g) {
        // Latitude bent by noise feeds a sine, which gives wavy bands. The factors 3.4 and 2.2
        // make one light and dark pair about 0.84 radians tall, so between three and four fit from
        // pole to pole.
        double t = g.lat * 3.4 + 0.8 * PFbm(g, 2.0, 4, 21);
        Rgb c = bands(0.5 + 0.5 * std::sin(t * 2.2));
        double d = SpotDistance(g, -0.4, 0.1, 0.42, 0.22);
        // Skips the swirl noise away from the spot. The blend weight has already reached 0 at 1.3,
        // so the branch leaves no edge; raising the fade's upper limit means raising this test
        // too.
        if (d < 1.3) {
            double swirl = 0.5 + 0.5 * std::sin(d * 7 + PFbm(g, 5, 2, 22) * 2);
            Rgb spot = Mix(Hex(0xc04010), Hex(0xf08a30), swirl);
            c = Mix(c, spot, 1 - Smooth(0.8, 1.3, d));
        }
        return Surface{c, 0, {}};
    };
    s.limb = 0.55;
    return s;
}

SphereSpec Placq() {
    SphereSpec s;
    static const auto craters = MakeCraters(9, kRepeat, 203, 0.1, 0.26);
    s.surface = [](const Geo& g) {
        double n = PFbm(g, 2.0, 5, 31);
        Rgb base = Mix(Hex(0xd8cca8), Hex(0xf4ecd4), 0.5 + 0.5 * PFbm(g, 5, 2, 32));
        // The same noise n gives both the crust and its outline, so the two cannot drift apart.
        double plaque = Smooth(0.05, 0.2, n);
        Rgb crust = Mix(Hex(0x9a8848), Hex(0xc2ae68), 0.5 + 0.5 * PFbm(g, 7, 2, 33));
        Rgb c = Mix(base, crust, plaque);
        // A rise times a fall leaves a thin line around n = 0.05, just where the crust begins. It
        // is gone below 0 and above 0.12, so each patch gets a dark border and a clear middle.
        double rim = Smooth(0.0, 0.05, n) * (1 - Smooth(0.05, 0.12, n));
        c = Mix(c, Hex(0x6a5a30), 0.7 * rim);
        return Surface{c, 0, {}};
    };
    s.height = [](const Geo& g) { return CraterHeight(craters, g); };
    s.bump = 1.0;
    return s;
}

SphereSpec Indigo() {
    SphereSpec s;
    // The smaller ball leaves room in the 32 pixel square for the ring added below.
    s.radius = 9.6;
    s.incl = 0.42;
    s.roll = -0.35;
    Ramp ramp{{0, Hex(0x140a50)}, {0.35, Hex(0x2c1c9a)}, {0.65, Hex(0x5a40d8)}, {1, Hex(0xb0a0ff)}};
    s.surface = [ramp](const Geo& g) {
        double w = PFbm(g, 1.8, 3, 41);
        double t = g.lat * 4 + 1.2 * w;
        double v = 0.5 + 0.5 * std::sin(t * 2.5 + 2 * PFbm(g, 3.5, 3, 42));
        Rgb c = ramp(v);
        double storm = SpotDistance(g, 0.3, 0.2, 0.3, 0.13);
        // The inner blend colours the storm from a pale eye at 0.2 to violet at 0.7, and the outer
        // one fades the whole storm into the bands between 0.7 and 1.0.
        c = Mix(c, Mix(Hex(0xe8e0ff), Hex(0x7060e0), Smooth(0.2, 0.7, storm)), 1 - Smooth(0.7, 1.0, storm));
        return Surface{c, 0.2, {}};
    };
    s.atmosphere = Hex(0x6a50ff);
    s.ring = Ring(1.35, 1.62, Hex(0x8878e0), Hex(0xd0c8ff), 0.85, 4);
    return s;
}

// Shared ground for Osiris and OsirisB, which differ in colours and seed. It uses seed to seed +
// 2, so 51 and 55 draw on separate noise fields and the two worlds do not share a map.
Surface DesertWorld(const Geo& g, const Ramp& sand, Rgb green, Rgb water, int seed) {
    double dunes = PFbm(g, 2.2, 4, seed);
    Rgb c = sand(0.5 + 0.5 * dunes + 0.1 * std::sin(PFbm(g, 9, 1, seed + 1) * 6));
    // The absolute value is small only along the lines where the noise crosses zero, and those
    // lines are long, thin and winding. Greenery and water test the same value with different
    // widths, so the water runs down the middle of its valley: at 0.1 the ground is partly green
    // but no longer wet.
    double river = std::fabs(PFbm(g, 1.3, 3, seed + 2));
    double valley = 1 - Smooth(0.05, 0.16, river);
    c = Mix(c, green, valley);
    double wet = 1 - Smooth(0.01, 0.045, river);
    c = Mix(c, water, wet);
    return Surface{c, 0.5 * wet, {}};
}

SphereSpec Osiris() {
    SphereSpec s;
    Ramp sand{{0, Hex(0xa87830)}, {0.5, Hex(0xdcb060)}, {1, Hex(0xf8e4a8)}};
    s.surface = [sand](const Geo& g) {
        Surface sf = DesertWorld(g, sand, Hex(0x3a8a2c), Hex(0x1c4ab0), 51);
        // Adds pale polar caps on top of the shared desert. The blend starts at 0 at the same
        // latitude as the test, so there is no step in colour.
        if (std::fabs(g.lat) > 1.2) sf.albedo = Mix(sf.albedo, Hex(0xfff8e8), Smooth(1.2, 1.3, std::fabs(g.lat)));
        return sf;
    };
    return s;
}

SphereSpec OsirisB() {
    SphereSpec s;
    s.radius = 10;
    s.incl = 0.3;
    s.roll = 0.3;
    Ramp sand{{0, Hex(0x8a3c24)}, {0.5, Hex(0xd07a48)}, {1, Hex(0xf8b888)}};
    s.surface = [sand](const Geo& g) { return DesertWorld(g, sand, Hex(0x1a9a80), Hex(0x40e0d0), 55); };
    s.ring = Ring(1.3, 1.58, Hex(0xc09030), Hex(0xfff0a0), 0.8, 9);
    // The x here is positive, while the other recipes that set a light give it a negative x, so
    // this world is lit from the opposite side. That helps to tell it from Osiris.
    s.light = Normalize({0.6, 0.5, 0.62});
    return s;
}

SphereSpec Anascera() {
    SphereSpec s;
    s.surface = [](const Geo& g) {
        Rgb sea = Mix(Hex(0x0e6a7a), Hex(0x38c8b8), 0.5 + 0.5 * PFbm(g, 2, 3, 61));
        // The sampling point is shifted by a first layer of noise before the second is read, which
        // pulls the clouds into curls. Both layers start from the periodic point, so the warped
        // pattern still repeats with the turn.
        Vec3 q = PeriodicPoint(g, 2.2);
        double warp = Fbm(q, 3, 62);
        double cl = Fbm(q + Vec3{warp * 1.5, warp, 0}, 4, 63);
        double cloud = Smooth(0.05, 0.4, cl + 0.25 * std::sin(g.lat * 7));
        // Gloss belongs to the sea alone and fades out as cloud covers it.
        return Surface{Mix(sea, Hex(0xf4ffff), cloud), 0.6 * (1 - cloud), {}};
    };
    s.atmosphere = Hex(0x40f0e0);
    return s;
}

SphereSpec DogBoy() {
    SphereSpec s;
    s.radius = 10.4;
    s.incl = 0.38;
    s.roll = -0.2;
    s.surface = [](const Geo& g) {
        // A beagle's coat: tan fur, big dark saddle patches, white blazes.
        Rgb fur = Mix(Hex(0xc08040), Hex(0xe0a868), 0.5 + 0.5 * PFbm(g, 3, 2, 71));
        double patch = Smooth(0.12, 0.2, PFbm(g, 1.1, 3, 72));
        Rgb c = Mix(fur, Mix(Hex(0x3a1c08), Hex(0x5a3014), 0.5 + 0.5 * PFbm(g, 4, 2, 74)), patch);
        double white = Smooth(0.22, 0.3, PFbm(g, 1.3, 3, 73));
        // White is held back wherever a dark patch lies, so the patches keep their outline and a
        // blaze never paints over them.
        c = Mix(c, Hex(0xfaf2e4), white * (1 - patch));
        return Surface{c, 0.1, {}};
    };
    // A red collar for a ring, with a line of yellow stitching.
    s.ring.inner = 1.3;
    s.ring.outer = 1.58;
    s.ring.look = [](double r) {
        Rgb c = Mix(Hex(0xb01010), Hex(0xf03828), Smooth(1.3, 1.4, r) * (1 - Smooth(1.48, 1.58, r)));
        if (std::fabs(r - 1.44) < 0.025) c = Hex(0xffd040);
        return Rgba{c, Smooth(1.3, 1.33, r) * (1 - Smooth(1.55, 1.58, r))};
    };
    return s;
}

SphereSpec Pain() {
    SphereSpec s;
    s.surface = [](const Geo& g) {
        double n = PFbm(g, 2.4, 5, 81);
        Rgb rock = Mix(Hex(0x3a0806), Hex(0x8a1410), Smooth(-0.4, 0.4, n));
        // Cracks follow the zero lines of two noise fields, a broad set and a finer one that
        // counts for 0.7. Taking the larger of the two keeps crossings from becoming brighter than
        // a single crack.
        double crack = 1 - Smooth(0.0, 0.09, std::fabs(PFbm(g, 1.8, 4, 82)));
        double crack2 = 1 - Smooth(0.0, 0.06, std::fabs(PFbm(g, 3.5, 3, 83)));
        double hot = std::max(crack, 0.7 * crack2);
        // Only the broad cracks move the glow towards yellow. Where a fine crack runs alone, crack
        // is 0 and the glow stays red.
        Rgb glow = Mix(Hex(0xe02808), Hex(0xffd040), crack);
        return Surface{Mix(rock, Hex(0xc02010), 0.3 * hot), 0, glow * hot};
    };
    s.halo = Hex(0x801000);
    s.haloWidth = 0.12;
    s.ambient = 0.15;
    return s;
}

SphereSpec ZitLand() {
    SphereSpec s;
    static const auto zits = MakeCraters(8, kRepeat, 209, 0.1, 0.2);
    s.surface = [](const Geo& g) {
        Rgb skin = Mix(Hex(0xd8907c), Hex(0xf4c0a8), 0.5 + 0.5 * PFbm(g, 3, 3, 91));
        // The start value of 9 lies beyond every limit used below, so with no zit close by each
        // blend weight comes out 0 and plain skin is left.
        double best = 9;
        for (const Crater& z : zits) {
            // For unit vectors the dot product is the cosine of the angle, so comparing cosines
            // avoids an acos for distant zits. The reach of 1.6 radii must stay above the 1.5
            // where the redness ends. The cap at 1.0 keeps rounding from pushing acos out of its
            // range.
            double dot = Dot(g.p, z.centre);
            if (dot > std::cos(z.radius * 1.6)) best = std::min(best, std::acos(std::min(1.0, dot)) / z.radius);
        }
        Rgb c = skin;
        c = Mix(c, Hex(0xd84848), 1 - Smooth(0.9, 1.5, best));
        c = Mix(c, Hex(0xfff4b0), 1 - Smooth(0.35, 0.5, best));
        return Surface{c, 0.25, {}};
    };
    // The minus sign turns crater bowls into swellings. It reads the same list as the colours, so
    // each bump sits under its own red patch.
    s.height = [](const Geo& g) { return -0.6 * CraterHeight(zits, g); };
    s.bump = 1.2;
    return s;
}

SphereSpec BooRadley() {
    SphereSpec s;
    s.light = Normalize({-0.8, 0.35, 0.48});
    s.wrap = 0.3;
    s.surface = [](const Geo& g) {
        double fog = PFbm(g, 2.5, 4, 101);
        Rgb c = Mix(Hex(0xa8b0c4), Hex(0xeef2fa), 0.5 + 0.5 * fog);
        // One face per repeat, on the lit side in the first frame.
        double lon = WrapAngle((PeriodLon(g) + 0.2) * g.k) / g.k;
        // A soft ellipse, solid inside 0.75 of its size and gone at 1. The cosine keeps its width
        // steady on the curved surface. The mouth is drawn by the same helper.
        auto eye = [&](double lx, double ly, double rx, double ry) {
            double dx = (lon - lx) * std::cos(g.lat) / rx, dy = (g.lat - ly) / ry;
            return 1 - Smooth(0.75, 1.0, std::sqrt(dx * dx + dy * dy));
        };
        // The largest of the three masks joins them without darkening any overlap. With k = 4 a
        // repeat reaches about 0.785 either side of the face, and the eyes end near 0.38, so
        // neighbouring faces stay apart.
        double face = std::max({eye(-0.24, 0.2, 0.14, 0.24), eye(0.24, 0.2, 0.14, 0.24), eye(0, -0.34, 0.15, 0.24)});
        c = Mix(c, Hex(0x20283c), face);
        return Surface{c, 0, {}};
    };
    s.atmosphere = Hex(0x8090c0);
    s.radius = 12.6;
    s.halo = Hex(0x304070);  // a ghostly glow
    s.haloWidth = 0.12;
    return s;
}

SphereSpec Chronys() {
    SphereSpec s;
    s.surface = [](const Geo& g) {
        Rgb bronze = Mix(Hex(0x7a4a1c), Hex(0xd8a058), 0.5 + 0.5 * PFbm(g, 2.5, 4, 111));
        double patina = Smooth(0.2, 0.35, PFbm(g, 2, 3, 112));
        Rgb c = Mix(bronze, Hex(0x4a9a82), patina);
        // The half angle matters: the sine of the full k * lon would cross zero twice in a repeat
        // and double the number of lines.
        double meridian = 1 - Smooth(0.05, 0.12, std::fabs(std::sin(g.k * g.lon / 2)));  // one per repeat
        double ring = 1 - Smooth(0.02, 0.06, std::fabs(g.lat));
        double hour = 1 - Smooth(0.02, 0.05, std::fabs(std::fabs(g.lat) - 0.6));
        double line = std::max({meridian, ring, hour});
        c = Mix(c, Hex(0x2c1804), 0.85 * line);
        // Patina takes the polish off, so only bare bronze shines.
        return Surface{c, 0.5 * (1 - patina), {}};
    };
    s.shininess = 16;
    return s;
}

SphereSpec Paladin() {
    SphereSpec s;
    s.radius = 10;
    s.incl = 0.4;
    s.roll = 0.2;
    s.surface = [](const Geo& g) {
        // Each repeat is split into two halves, and comparing the half with the hemisphere swaps
        // the colours across the equator. With k = 4 there are eight fields, each 45 degrees wide,
        // above and below.
        bool east = std::sin(g.k * g.lon) > 0;
        bool north = g.lat > 0;
        Rgb c = east == north ? Hex(0x2040a8) : Hex(0xd0d8e8);
        double edge = 1 - Smooth(0.03, 0.09, std::fabs(std::sin(g.k * g.lon)));
        c = Mix(c, Hex(0x505870), 0.6 * edge);
        // A gold belt painted over the quarters and their borders. The 24 waves round the globe
        // are a multiple of k, six to a repeat, so the belt closes on the same cycle as the
        // fields; a count that k does not divide would jump.
        if (std::fabs(g.lat) < 0.16) c = Mix(Hex(0xe8b838), Hex(0xfff0a0), 0.5 + 0.5 * std::sin(g.lon * 24));
        return Surface{c, 0.7, {}};
    };
    s.shininess = 20;
    s.ring = Ring(1.3, 1.55, Hex(0xc89020), Hex(0xffe070), 0.9, 5);
    return s;
}

SphereSpec Huuln() {
    SphereSpec s;
    s.radius = 11;
    s.incl = 0.3;
    s.roll = -0.45;
    Ramp ramp{{0, Hex(0x2c2614)}, {0.3, Hex(0x6a5a28)}, {0.6, Hex(0xa89448)}, {1, Hex(0xe0d090)}};
    s.surface = [ramp](const Geo& g) {
        Vec3 q = PeriodicPoint(g, 1.6);
        double w = Fbm(q, 3, 141);
        // The broad noise bends the bands, and the same point scaled by 3 adds a finer ripple
        // without breaking the repeat.
        double t = g.lat * 3.2 + 0.7 * w + 0.25 * Fbm(q * 3, 2, 142);
        Rgb c = ramp(0.5 + 0.5 * std::sin(t * 2.2));
        double d = SpotDistance(g, 0.3, 0.3, 0.4, 0.2);
        c = Mix(c, Mix(Hex(0xf8f0c8), Hex(0xb0a070), Smooth(0.2, 0.6, d)), 1 - Smooth(0.6, 1.0, d));
        return Surface{c, 0, {}};
    };
    s.ring = Ring(1.2, 1.47, Hex(0x8a8060), Hex(0xd0c498), 0.9, 7);
    return s;
}

SphereSpec Quark() {
    SphereSpec s;
    s.radius = 8.2;
    s.surface = [](const Geo& g) {
        Vec3 q = PeriodicPoint(g, 2.0);
        double w = Fbm(q, 3, 151);
        // Two noise fields read as the sides of a triangle give an angle at each point. It runs
        // through a full circle of values, so the three colours meet one another in winding
        // borders and no colour lies only between the other two.
        double a = std::atan2(Fbm(q + Vec3{w, 0, 0}, 3, 152), Fbm(q + Vec3{0, w, 0}, 3, 153));
        double h = Fract(a / kTwoPi);
        Rgb c = h < 1 / 3.0 ? Hex(0xff2a40) : (h < 2 / 3.0 ? Hex(0x30e050) : Hex(0x3060ff));
        // Distance to the nearest colour change. The terms h and 1 - h cover the change where the
        // value wraps from 1 back to 0: at h = 0.97 the distance is 0.03, half of the 0.06 over
        // which white turns to colour.
        double edge = std::min({std::fabs(h - 1 / 3.0), std::fabs(h - 2 / 3.0), h, 1 - h});
        c = Mix(Hex(0xffffff), c, Smooth(0.0, 0.06, edge));
        // The colour is shared out, 70 percent to the lit surface and 30 percent to the glow it
        // gives off.
        return Surface{c * 0.7, 0.4, c * 0.3};
    };
    s.halo = Hex(0x8040ff);
    s.haloWidth = 0.3;
    s.ambient = 0.2;
    return s;
}

SphereSpec Impedius() {
    SphereSpec s;
    static const auto craters = MakeCraters(16, kRepeat, 216, 0.08, 0.42);
    s.surface = [](const Geo& g) {
        double mare = Smooth(0.1, 0.3, PFbm(g, 1.5, 3, 161));
        Rgb c = Mix(Hex(0xccc8c0), Hex(0x747270), mare);
        // Fine mottling scales the brightness around 0.85, so the dark plains and the bright
        // ground get the same grain.
        c = c * (0.85 + 0.15 * PFbm(g, 8, 2, 162));
        return Surface{c, 0, {}};
    };
    s.height = [](const Geo& g) { return CraterHeight(craters, g); };
    s.bump = 1.6;
    // A slightly lumpy outline. The waves add at most 0.06, so the factor lies between 0.88 and
    // 1.0 and never passes the set radius. Whole multiples of the angle make the curve close on
    // itself, and the frame is ignored, so the shape holds still.
    s.outline = [](double a, int) { return 0.94 + 0.04 * std::sin(3 * a + 1) + 0.02 * std::sin(7 * a); };
    return s;
}

SphereSpec Life() {
    SphereSpec s;
    s.surface = [](const Geo& g) { return EarthLikeSurface(g, 191, true); };
    s.atmosphere = Hex(0x3a78ff);
    s.atmosphereWidth = 0.3;
    return s;
}

SphereSpec Mondo() {
    SphereSpec s;
    s.radius = 14.9;
    s.incl = 0.22;
    s.roll = -0.12;
    Ramp ramp{{0, Hex(0x8a4018)}, {0.5, Hex(0xd89050)}, {1, Hex(0xf8e0b8)}};
    s.surface = [ramp](const Geo& g) {
        double t = g.lat * 4.2 + 0.6 * PFbm(g, 2.2, 4, 201);
        // The two waves have unequal lengths, so bands of strong and weak contrast follow one
        // another instead of even stripes.
        Rgb c = ramp(0.5 + 0.5 * std::sin(t * 2.0) * std::cos(t * 0.7));
        double d = SpotDistance(g, -0.22, 0.1, 0.42, 0.19);
        // As with Xanthra's spot, the weight is 0 at this limit, so the test only saves work and
        // cannot be seen.
        if (d < 1.2) {
            Rgb spot = Mix(Hex(0xe03018), Hex(0xff8050), Smooth(0.3, 0.8, d));
            c = Mix(c, spot, 1 - Smooth(0.75, 1.2, d));
        }
        return Surface{c, 0, {}};
    };
    s.limb = 0.6;
    return s;
}

SphereSpec Noberg() {
    SphereSpec s;
    s.surface = [](const Geo& g) {
        Rgb ice = Mix(Hex(0x98bce0), Hex(0xf0f8ff), Smooth(-0.4, 0.4, PFbm(g, 1.8, 4, 241)));
        double crack = 1 - Smooth(0.0, 0.05, std::fabs(PFbm(g, 2.2, 3, 242)));
        double crack2 = 1 - Smooth(0.0, 0.04, std::fabs(PFbm(g, 4.4, 2, 243)));
        // The larger of two crack masks, with the finer set at 0.7, tints the ice brown without
        // doubling the colour where cracks cross.
        Rgb c = Mix(ice, Hex(0x9a5030), std::max(crack, 0.7 * crack2));
        return Surface{c, 0.45, {}};
    };
    s.atmosphere = Hex(0x9ad0ff);
    s.atmosphereWidth = 0.25;
    return s;
}

SphereSpec Litt7() {
    SphereSpec s;
    s.radius = 9.4;
    // The other recipes that set ambient use 0.15 to 0.25. This ball is coloured as a source of
    // light, so shading from one side would look wrong on it.
    s.ambient = 1;
    s.limb = 0.35;
    s.surface = [](const Geo& g) {
        double gran = PFbm(g, 6, 3, 251);
        Rgb c = Mix(Hex(0xff9a18), Hex(0xfff4a0), 0.8 + 0.2 * gran);
        double spot = SpotDistance(g, 0.25, 0.2, 0.24, 0.17);
        c = Mix(c, Hex(0x6a2a04), 1 - Smooth(0.6, 1.0, spot));
        // The second spot is smaller and lies 0.8 radians further round, so the two can be told
        // apart as they turn.
        double spot2 = SpotDistance(g, -0.3, 1.0, 0.13, 0.1);
        c = Mix(c, Hex(0x8a3a08), 1 - Smooth(0.5, 1.0, spot2));
        return Surface{c, 0, {}};
    };
    s.halo = Hex(0xd06008);
    s.haloWidth = 0.3;
    return s;
}

SphereSpec Illusion() {
    SphereSpec s;
    s.incl = 0.25;
    s.k = 6;  // the checks repeat every two columns of 30 degrees
    s.surface = [](const Geo& g) {
        // Adding latitude to longitude slants the columns. A column is 30 degrees wide and two
        // make a repeat of 60 degrees, which is what k = 6 needs; other widths would break the
        // cycle.
        double lonCell = std::floor((g.lon + g.lat * 1.2) / (kPi / 6));
        double latCell = std::floor(g.lat / (kPi / 8));
        // White or dark depends on whether the cell sum is even. The lowest bit also gives the
        // right answer for negative cells: -3 is odd and yields 1, whereas a remainder would give
        // -1.
        bool white = (static_cast<long>(lonCell + latCell) & 1) == 0;
        Rgb c = white ? Hex(0xf4f4f4) : Hex(0x180828);
        if (!white && std::fabs(g.lat) < kPi / 8) c = Hex(0xd01890);
        return Surface{c, 0.3, {}};
    };
    s.limb = 0.25;
    return s;
}

SphereSpec Riegion() {
    SphereSpec s;
    constexpr int kSites = 7;
    // Seven random sites are copied once per repeat, each copy turned by a further quarter circle,
    // so the map looks the same after 90 degrees. The asin spreads the sites evenly by area; plain
    // random latitudes would crowd them at the poles.
    static const std::vector<Vec3> sites = [] {
        std::vector<Vec3> v;
        for (int m = 0; m < kRepeat; ++m)
            for (int i = 0; i < kSites; ++i) {
                double lat = std::asin(2 * Hash01(237, static_cast<std::uint32_t>(i), 1) - 1);
                double lon = (Hash01(237, static_cast<std::uint32_t>(i), 2) + m) * kTwoPi / kRepeat;
                v.push_back({std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)});
            }
        return v;
    }();
    s.surface = [](const Geo& g) {
        // Borders wander a little; the wander repeats with the surface.
        double lat = g.lat + 0.05 * PFbm(g, 3, 2, 371), lon = g.lon + 0.05 * PFbm(g, 3, 2, 372);
        // The point is rebuilt from the shifted angles, so borders wander while the site search
        // itself stays a plain nearest test. A larger dot product means a nearer site.
        Vec3 p{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
        double best = -2, second = -2;
        size_t which = 0;
        for (size_t i = 0; i < sites.size(); ++i) {
            double d = Dot(p, sites[i]);
            // The old best has to move into second before it is replaced. Both start at -2, below
            // the lowest possible dot product of -1, so the first two sites always fill them.
            if (d > best) second = best, best = d, which = i;
            else if (d > second) second = d;
        }
        static const Rgb colours[kSites] = {Hex(0xd86a4a), Hex(0xe8c860), Hex(0x6aa84a), Hex(0x4a88c8),
                                            Hex(0xb070c0), Hex(0xe89a50), Hex(0x58b8a8)};
        // The sites were stored one full set of seven after another, so the remainder gives all
        // copies of a site the same colour: index 9 is the second copy of site 2. The table
        // therefore needs exactly kSites colours.
        Rgb c = colours[which % kSites];
        // Where the nearest two sites are almost equally near, the point lies on a border; below a
        // difference of 0.004 it is fully dark.
        double border = 1 - Smooth(0.004, 0.02, best - second);
        c = Mix(c, Hex(0x201810), border);
        return Surface{c, 0, {}};
    };
    return s;
}

SphereSpec HynotizionB() {
    SphereSpec s;
    // About 60 degrees of inclination brings the pole round towards the viewer, so the spiral is
    // seen nearly from above. That is why its entry in Recipes is not marked as turning.
    s.incl = 1.05;
    s.roll = 0;
    s.k = 2;
    s.light = Normalize({-0.4, 0.45, 0.8});
    s.surface = [](const Geo& g) {
        // Two arms, matching k = 2, whose angle shifts as the distance from the pole grows.
        // Changing the 2 here without changing k would break the repeat.
        double arm = std::sin(2 * g.lon + (kPi / 2 - g.lat) * 9);
        Rgb c = Mix(Hex(0xd81818), Hex(0xfff0f0), Smooth(-0.15, 0.15, arm));
        if (g.lat > 1.35) c = Hex(0x200408);
        return Surface{c, 0.5, {}};
    };
    return s;
}

SphereSpec Blolp() {
    SphereSpec s;
    static const auto bubbles = MakeCraters(3, kRepeat, 2390, 0.16, 0.3);
    s.surface = [](const Geo& g) {
        Rgb goo = Mix(Hex(0x4aa018), Hex(0xb8f050), 0.5 + 0.5 * PFbm(g, 2, 3, 391));
        double best = 9;
        for (const Crater& b : bubbles) {
            double dot = Dot(g.p, b.centre);
            // The same search as in ZitLand. Its reach of 1.3 radii must stay beyond 1.1, where
            // the dark rim below ends.
            if (dot > std::cos(b.radius * 1.3)) best = std::min(best, std::acos(std::min(1.0, dot)) / b.radius);
        }
        goo = Mix(goo, Hex(0xe0ff90), 1 - Smooth(0.7, 1.0, best));
        // A fall times a rise leaves a narrow band between 0.8 and 1.1, strongest at 0.95, which
        // draws a dark edge round each bubble.
        goo = Mix(goo, Hex(0x306808), (1 - Smooth(0.95, 1.1, best)) * Smooth(0.8, 0.95, best));
        return Surface{goo, 0.9, {}};
    };
    s.height = [](const Geo& g) { return -0.5 * CraterHeight(bubbles, g); };
    s.bump = 1.0;
    s.shininess = 30;
    // The outline wobbles with the frame. Phase returns to its start after three frames, and so
    // does twice the phase, so the shape closes its cycle. The factor peaks at 0.9 + 0.07 + 0.03 =
    // 1.0 and stays within the radius.
    s.outline = [](double a, int frame) {
        double ph = Phase(frame);
        return 0.9 + 0.07 * std::sin(3 * a + ph) + 0.03 * std::sin(5 * a + 2 * ph);
    };
    return s;
}

SphereSpec Craw() {
    SphereSpec s;
    // Long winding canyons crawl over a rust-red world; relief lit as bumps.
    auto canyon = [](const Geo& g) {
        // A canyon lies where noise plus a slow wave in latitude crosses zero; the wave makes the
        // line swing north and south. Colour and relief each hold a copy of this helper, so dark
        // floors and lowered ground coincide.
        return 1 - Smooth(0.0, 0.11, std::fabs(PFbm(g, 1.7, 4, 432) + 0.25 * std::sin(g.lat * 4)));
    };
    s.surface = [canyon](const Geo& g) {
        Rgb dust = Mix(Hex(0x8a2c10), Hex(0xd8703a), 0.5 + 0.5 * PFbm(g, 2.5, 4, 431));
        double deep = canyon(g);
        Rgb c = Mix(dust, Hex(0x3a0c04), 0.8 * deep);
        c = Mix(c, Hex(0xf0b070), 0.6 * Smooth(0.35, 0.6, PFbm(g, 3, 2, 433)));
        return Surface{c, 0, {}};
    };
    // Negative, so that the canyon is cut into the ground and does not stand up as a ridge.
    s.height = [canyon](const Geo& g) { return -0.12 * canyon(g); };
    s.bump = 1.0;
    return s;
}

SphereSpec Plextry() {
    SphereSpec s;
    // Circuit traces: rows of latitude cut at uneven longitudes (no regular
    // lattice, which would seem to slide backwards under the turn).
    s.surface = [](const Geo& g) {
        Rgb base = Mix(Hex(0x081428), Hex(0x14284a), 0.5 + 0.5 * PFbm(g, 3, 2, 441));
        const double rowH = kPi / 14;
        // Latitude counted in rows from the south pole, 14 to the globe. The whole part names the
        // row and seeds its hashes; the fraction fy, 0 to 1, is the position across it.
        double rowF = (g.lat + kPi / 2) / rowH;
        int row = static_cast<int>(rowF);
        double fy = rowF - row;
        auto urow = static_cast<std::uint32_t>(row);
        double period = kTwoPi / g.k, lonR = PeriodLon(g);
        // Five cuts per repeat at row-specific places.
        double cuts[6];
        // Each cut stays between 0.15 and 0.85 of its own fifth of the repeat. The cuts are
        // therefore always in rising order and at least 0.3 of a fifth apart, which the search
        // below relies on.
        for (int i = 0; i < 5; ++i)
            cuts[i] = (i + 0.15 + 0.7 * Hash01(447, urow, static_cast<std::uint32_t>(i))) * period / 5;
        // The first cut again, one repeat later, closes the circle so that the last segment has an
        // end.
        cuts[5] = cuts[0] + period;
        // The starting values describe the segment that runs over the seam. A longitude below the
        // first cut is matched by no step of the loop, and belongs to segment 4 begun in the
        // repeat before.
        int seg = 4;
        double segStart = cuts[4] - period, segEnd = cuts[0];
        for (int i = 0; i < 5; ++i)
            if (lonR >= cuts[i] && lonR < cuts[i + 1]) seg = i, segStart = cuts[i], segEnd = cuts[i + 1];
        auto useg = static_cast<std::uint32_t>(seg);
        double cosl = std::cos(g.lat);
        double glow = 0;
        // About six segments in ten carry a trace along the middle of the row; the rest are left
        // as breaks in the circuit.
        if (Hash01(444, urow, useg) < 0.6) glow = 1 - Smooth(0.08, 0.16, std::fabs(fy - 0.5));
        // Vertical links at the cut that starts this segment, and its node.
        double dCut = std::min(lonR - segStart, segEnd - lonR) * cosl / rowH;
        // The cut gets its own number, the same from whichever side it is reached: seg at the
        // start of a segment, the next one at its end, with 4 followed by 0. Both halves of a link
        // or node thus read the same hash and fit together.
        bool linkAtStart = lonR - segStart < segEnd - lonR;
        auto ucut = static_cast<std::uint32_t>(linkAtStart ? seg : (seg + 1) % 5);
        if (Hash01(445, urow, ucut) < 0.5) glow = std::max(glow, 1 - Smooth(0.08, 0.16, dCut));
        // The distance to the cut was scaled to row heights like fy, so the node comes out round.
        // It has its own hash number, so a node may sit on a cut with or without a link.
        double node = Hash01(446, urow, ucut) < 0.45 ? 1 - Smooth(0.14, 0.24, std::hypot(dCut, fy - 0.5)) : 0;
        Rgb emit = Hex(0x20c8ff) * (glow * 0.8) + Hex(0xc0ffff) * node;
        // One chip per repeat, a glowing block the eye can follow round.
        double chip =
            std::max(std::fabs(WrapAngle((lonR - 0.5) * g.k) / g.k) * cosl / 0.2, std::fabs(g.lat - 0.25) / 0.16);
        // The larger of the two scaled distances is below 1 inside a rectangle 0.2 by 0.16 in
        // half-size. The chip replaces the glow beneath it, so traces do not show through.
        if (chip < 1) emit = Mix(Hex(0xffa040), Hex(0x402008), Smooth(0.6, 0.9, chip));
        return Surface{base, 0.3, emit};
    };
    s.atmosphere = Hex(0x1060a0);
    return s;
}

SphereSpec RauBetaTai() {
    SphereSpec s;
    s.radius = 9.4;
    s.roll = 0.85;
    s.incl = 0.3;
    s.surface = [](const Geo& g) {
        Rgb c = Mix(Hex(0x8a5018), Hex(0xe0a040), 0.5 + 0.5 * PFbm(g, 2.2, 4, 451));
        // Follows the line where the noise equals 0.1 and not 0, so the swirls are closed loops
        // around the higher patches more often than one winding line.
        double swirl = 1 - Smooth(0.0, 0.1, std::fabs(PFbm(g, 1.5, 3, 452) - 0.1));
        c = Mix(c, Hex(0x4a2008), 0.8 * swirl);
        c = Mix(c, Hex(0x6a3010), 0.8 * Smooth(0.2, 0.35, PFbm(g, 1.2, 3, 453)));
        c = Mix(c, Hex(0xfff8f0), Smooth(1.0, 1.12, std::fabs(g.lat)));
        return Surface{c, 0, {}};
    };
    s.ring = Ring(1.3, 1.68, Hex(0x90a0b0), Hex(0xe8f0ff), 0.8, 11);
    return s;
}

SphereSpec Perosona() {
    SphereSpec s;
    s.surface = [](const Geo& g) {
        // Opal: a pearly ground with a play of colours.
        Vec3 q = PeriodicPoint(g, 1.8);
        double w = Fbm(q, 3, 461);
        // Hue is a position on the colour circle, so Fract lets it run over the end without a
        // break. The noise point is shifted by w, which curls the colours, and latitude adds a
        // slow drift from pole to pole.
        double hue = Fract(0.8 * Fbm(q * 1.3 + Vec3{w, w, 0}, 3, 462) + 0.15 * g.lat + 0.55);
        Rgb pearl = Mix(Hex(0xb8a8c0), Hex(0xe8e0e8), 0.5 + 0.5 * w);
        // Sets how strongly the colour covers the pearl: where this noise is low the pale ground
        // remains.
        double fire = Smooth(-0.2, 0.25, Fbm(q * 2, 2, 463) + 0.1);
        Rgb c = Mix(pearl, Hsv(hue, 0.7, 0.95), 0.9 * fire);
        return Surface{c, 0.3, {}};
    };
    s.shininess = 40;
    s.limb = 0.35;
    return s;
}

SphereSpec Greeneria() {
    SphereSpec s;
    s.surface = [](const Geo& g) {
        double n = PFbm(g, 2.0, 5, 471);
        Rgb c = Mix(Hex(0x1a6a18), Hex(0x6ac830), Smooth(-0.4, 0.3, n));
        c = Mix(c, Hex(0xc8f070), Smooth(0.3, 0.6, n));
        // Lakes fill the lowest values of the same noise that colours the land, so they lie in the
        // darkest green and far from the pale heights.
        double lake = 1 - Smooth(-0.5, -0.42, n);
        c = Mix(c, Hex(0x1a6a5a), lake);
        double cl = Smooth(0.3, 0.55, PFbm(g, 3, 3, 472));
        c = Mix(c, Hex(0xf0fff0), 0.8 * cl);
        return Surface{c, 0.5 * lake, {}};
    };
    s.atmosphere = Hex(0x60ff60);
    s.atmosphereWidth = 0.3;
    return s;
}

SphereSpec Moddul() {
    SphereSpec s;
    s.surface = [](const Geo& g) {
        // Four panels per repeat: a frame moves them on by a third of a panel.
        const double cellLon = kTwoPi / g.k / 4, cellLat = kPi / 7;
        // Taking the longitude within one repeat limits ci to 0 to 3, so the fourfold copies of a
        // panel hash alike and the cycle closes.
        double lonR = PeriodLon(g);
        int ci = static_cast<int>(lonR / cellLon);
        int cj = static_cast<int>(std::floor((g.lat + kPi / 2) / cellLat));
        double fx = lonR / cellLon - ci, fy = (g.lat + kPi / 2) / cellLat - cj;
        double shade = Hash01(481, static_cast<std::uint32_t>(ci), static_cast<std::uint32_t>(cj));
        Rgb c = Mix(Hex(0x4a6a70), Hex(0xa8c8c8), shade);
        // The distance to the nearest of the four sides, as a share of the panel, darkens the
        // joints all round.
        double seam = std::min({fx, 1 - fx, fy, 1 - fy});
        c = Mix(Hex(0x182428), c, Smooth(0.03, 0.09, seam));
        Rgb emit;
        // The panel's own shade also decides whether it has a lamp. Only the palest, above 0.78 or
        // about one in five, show a round yellow light in the middle.
        if (shade > 0.78 && std::hypot(fx - 0.5, fy - 0.5) < 0.18) emit = Hex(0xffd040);
        return Surface{c, 0.4, emit};
    };
    return s;
}

SphereSpec Vinora() {
    SphereSpec s;
    Ramp wine{{0, Hex(0x200208)}, {0.4, Hex(0x6a0a1c)}, {0.75, Hex(0xa81830)}, {1, Hex(0xe06878)}};
    s.surface = [wine](const Geo& g) {
        double t = g.lat * 3.2 + 0.9 * PFbm(g, 2, 4, 491);
        Rgb c = wine(0.5 + 0.5 * std::sin(t * 2.6));
        double grape = SpotDistance(g, 0.45, 0.3, 0.13, 0.13);
        double grape2 = SpotDistance(g, -0.2, 1.5, 0.11, 0.11);
        // The nearer of the two grapes is enough for a single blend, so both are drawn with one
        // edge and one colour.
        c = Mix(c, Hex(0x5a2890), 1 - Smooth(0.7, 1.0, std::min(grape, grape2)));
        return Surface{c, 0.2, {}};
    };
    s.atmosphere = Hex(0xa02050);
    return s;
}

SphereSpec Sixso() {
    SphereSpec s;
    // A die of a world: a face of six pips every third of a turn.
    s.k = 3;
    s.surface = [](const Geo& g) {
        Rgb c = Mix(Hex(0xe8dcc8), Hex(0xfff8ec), 0.5 + 0.5 * PFbm(g, 3, 2, 501));
        // Longitude is centred on the face, running about 1.05 radians each way for k = 3. The
        // pips at 0.3 to either side sit well inside, and the edge between faces lies where the
        // distance reaches that limit.
        double lon = WrapAngle((PeriodLon(g) - 0.3) * g.k) / g.k;
        double pip = 9;
        for (double px : {-0.3, 0.3})
            for (double py : {-0.5, 0.0, 0.5})
                pip = std::min(pip, std::hypot((lon - px) * std::cos(g.lat), g.lat - py));
        c = Mix(c, Hex(0xb01020), 1 - Smooth(0.13, 0.17, pip));
        // Faint edges between the faces.
        double edge = std::fabs(std::fabs(lon) - kPi / g.k);
        c = Mix(c, Hex(0xa89880), 0.6 * (1 - Smooth(0.02, 0.08, edge)));
        return Surface{c, 0.5, {}};
    };
    s.shininess = 18;
    return s;
}

SphereSpec StaticaSphere() {
    // The bare ball beneath Statica. It stands as a recipe of its own so that TurningSphere and
    // BodyMask can use its shape, while RenderPlanet draws the version with noise.
    SphereSpec s;
    s.surface = [](const Geo& g) {
        double band = 0.5 + 0.5 * std::sin(g.lat * 5 + 2.5 * PFbm(g, 1.6, 3, 511));
        return Surface{Mix(Hex(0x505868), Hex(0xc8d0e0), band), 0, {}};
    };
    s.ambient = 0.25;
    return s;
}

// Static noise over the turning bands, new in every frame.
Canvas Statica(int f) {
    SphereSpec s = StaticaSphere();
    return RenderShader(32, 32, 3, [s, f](double x, double y) {
        Rgba c = ShadeSphere(s, x, y, f);
        double u = x - 16, v = y - 16;
        // Only the ball itself gets the static; everything outside keeps what the sphere renderer
        // gave.
        if (u * u + v * v >= s.radius * s.radius) return c;
        double n =
            Hash01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(f % 3) + 5);
        // Darkens every third row and moves the dark rows up by one per frame, so they are back in
        // place after three. The noise above also takes the frame modulo 3, so it repeats with
        // them.
        double scan = (static_cast<int>(y) + f) % 3 == 0 ? 0.8 : 1.0;
        c.c = Mix(c.c, Rgb{1, 1, 1} * n * 1.1, 0.55) * scan;
        return c;
    });
}

SphereSpec Knightmare() {
    SphereSpec s;
    s.surface = [](const Geo& g) {
        Rgb c = Mix(Hex(0x0a040c), Hex(0x2c1830), 0.5 + 0.5 * PFbm(g, 2.5, 4, 521));
        double vein = 1 - Smooth(0.0, 0.05, std::fabs(PFbm(g, 2.0, 4, 522)));
        // The glowing eye is a wide, flat ellipse, and the pupil further down is a narrow upright
        // one on the same centre. The two centres must be moved together.
        double eye = SpotDistance(g, 0.15, 0.45, 0.3, 0.12);
        Rgb emit = Hex(0xd01008) * vein * 0.9;
        emit = emit + Mix(Hex(0xff3010), Hex(0xffd080), 1 - Smooth(0.0, 0.4, eye)) * (1 - Smooth(0.8, 1.0, eye));
        double pupil = SpotDistance(g, 0.15, 0.45, 0.05, 0.11);
        // The pupil cuts all the glow to a tenth, veins included, so it has to come after both
        // have been added.
        if (pupil < 1) emit = emit * 0.1;
        return Surface{c, 0.2, emit};
    };
    s.halo = Hex(0x600606);
    s.haloWidth = 0.14;
    s.light = Normalize({-0.5, 0.7, 0.5});
    return s;
}

// ------------------------------------------------------------ moving bodies

// A small world with three moons on a tilted orbit.
Canvas Plii(int f) {
    // The moons are not part of the sphere, so each pixel is settled here from front to back: near
    // moon, planet, far moon, black sky.
    SphereSpec s;
    s.radius = 7.4;
    s.incl = 0.3;
    s.surface = [](const Geo& g) {
        double t = g.lat * 4 + 0.6 * PFbm(g, 2, 3, 171);
        Rgb c = Mix(Hex(0xc84878), Hex(0xffb0c8), 0.5 + 0.5 * std::sin(t * 2));
        return Surface{c, 0.2, {}};
    };
    return RenderShader(32, 32, 4, [s, f](double x, double y) {
        double tilt = -0.25;
        Rgba back{{}, 0}, front{{}, 0};
        for (int i = 0; i < 3; ++i) {
            // A frame moves the moons by 40 degrees, a third of the 120 between them. After three
            // frames each stands where its neighbour began, and as they are alike the cycle
            // closes.
            double a = kTwoPi * i / 3 - kTwoPi / 9 * f + 0.5;  // front (lower arc) runs leftwards
            double ox = 12.5 * std::cos(a), oy = 4.2 * std::sin(a);
            double mx = 16 + ox * std::cos(tilt) - oy * std::sin(tilt);
            double my = 16 - (ox * std::sin(tilt) + oy * std::cos(tilt));
            bool inFront = std::sin(a) < 0;
            // Nearer moons are drawn larger: the radius goes from 2.2 at the far side to 2.75 at
            // the near side.
            double r = 2.4 + (inFront ? 0.35 : -0.2) * std::fabs(std::sin(a));
            Rgba b = Ball(x, y, mx, my, r, Hex(0xd8e4f0), 0.3);
            if (b.a > 0) (inFront ? front : back) = b;
        }
        // The order of these tests is what hides things. A near moon covers the planet, the planet
        // covers a far moon, and black is left only where none of them reaches.
        if (front.a > 0) return front;
        double u = x - s.cx, v = y - s.cy;
        if (u * u + v * v < s.radius * s.radius) return ShadeSphere(s, x, y, f);
        if (back.a > 0) return back;
        return Rgba{kBlack, 1};
    });
}

// A glass globe of water with bubbles rising inside.
Canvas PoolWorld(int f) {
    // One endless string of equal bubbles: its place across the globe, the distance between
    // bubbles, their size, and an offset for the sideways sway.
    struct Column {
        double x, spacing, size, wobble;
    };
    static const Column cols[] = {
        {9.5, 9, 1.6, 0.0}, {14.5, 7, 1.1, 1.2}, {19.5, 10, 2.1, 2.5}, {24, 8, 1.3, 4.0}, {12, 11, 0.9, 5.1}};
    return RenderShader(32, 32, 4, [f](double x, double y) {
        double u = (x - 16) / 14.6, v = (y - 16) / 14.6;
        double rr = u * u + v * v;
        if (rr >= 1) return Rgba{kBlack, 1};
        double z = std::sqrt(1 - rr);
        Rgb water = Mix(Hex(0x0a2a78), Hex(0x3aa8e8), Clamp01(0.65 - 0.55 * v));
        double caustic = std::pow(0.5 + 0.5 * std::sin(x * 0.9 + std::sin(y * 0.7) * 2), 6);
        water = water + Hex(0x2060a0) * (0.35 * caustic * (1 - v) * 0.5);
        // z is 1 in the middle and 0 at the rim, so the water darkens towards the edge and looks
        // round.
        water = water * (0.55 + 0.45 * z);
        for (const Column& c : cols) {
            // Bubbles rise a third of their spacing per frame and swell as they rise.
            double t = (y + (f % 3) * c.spacing / 3) / c.spacing;
            double cell = std::floor(t);
            // The centre of the bubble whose cell holds this pixel. With a spacing of 9, cell 1
            // stands at 13.5, 10.5 and 7.5 in the three frames, and cell 2 has come up to 13.5
            // when the cycle starts again.
            double by = (cell + 0.5) * c.spacing - (f % 3) * c.spacing / 3;
            double bx = c.x + 0.9 * std::sin(by * 0.55 + c.wobble);
            // A quarter above its size at the top, a quarter below at the bottom. Only one cell is
            // looked at, so the radius must stay under half the spacing: the largest is about 2.6
            // against 5.
            double r = c.size * (1.25 - 0.5 * by / 32);
            double bu = (bx - 16) / 14.6, bv = (by - 16) / 14.6;
            // Drops a bubble whose centre is beyond about 0.89 of the globe's radius, before it
            // could cross the glass.
            if (bu * bu + bv * bv > 0.8) continue;
            double dx = x - bx, dyy = y - by;
            double d = std::sqrt(dx * dx + dyy * dyy) / r;
            if (d < 1) {
                double rim = Smooth(0.55, 1.0, d);
                water = Mix(water, Hex(0xd8f4ff), 0.35 + 0.6 * rim);
                if (std::hypot(dx + 0.35 * r, dyy + 0.35 * r) < 0.3 * r) water = Hex(0xffffff);
            }
        }
        // Glass highlight and rim.
        double hl = Glow(x, y, 10.5, 9.5, 3.0);
        water = water + Rgb{1, 1, 1} * (0.6 * hl);
        water = Mix(water, Hex(0x90d8ff), Smooth(0.86, 1.0, std::sqrt(rr)) * 0.6);
        return Rgba{water, 1};
    });
}

// Two rings of glowing beads circling an empty centre.
Canvas Jylarg(int f) {
    return RenderShader(32, 32, 4, [f](double x, double y) {
        Rgb c = Hex(0x301050) * (0.6 * Glow(x, y, 16, 16, 4));
        // Paints straight into c, so the order of calls is the order of layers. A bead replaces
        // what is behind it, then adds its glow to pixels around it as well.
        auto ring = [&](int count, double rx, double ry, double tilt, double size, Rgb colour, double offset) {
            for (int i = 0; i < count; ++i) {
                // A step is a third of the gap between beads: 15 degrees for the ring of eight, 30
                // for the ring of four. Any count works, since the step is derived from it.
                double a = kTwoPi * i / count - kTwoPi / (3.0 * count) * (f % 3) + offset;
                double ox = rx * std::cos(a), oy = ry * std::sin(a);
                double bx = 16 + ox * std::cos(tilt) - oy * std::sin(tilt);
                double by = 16 - (ox * std::sin(tilt) + oy * std::cos(tilt));
                // Beads low in the picture are drawn up to a quarter larger and high ones a
                // quarter smaller, which makes the ring seem to lean towards the viewer.
                double r = size * (1 - 0.25 * std::sin(a));
                Rgba b = Ball(x, y, bx, by, r, colour, 0.6);
                if (b.a > 0) c = b.c;
                c = c + colour * (0.25 * Glow(x, y, bx, by, r * 1.8));
            }
        };
        ring(8, 12.6, 8.2, 0.5, 1.9, Hex(0xe060ff), 0.2);
        // Fades the wide ring to black between 14 and 15.6 pixels from the centre, before the
        // square can cut its glow. It comes before the small ring, which stays far inside and
        // needs no fade.
        c = c * Smooth(15.6, 14, std::hypot(x - 16, y - 16));
        ring(4, 6.5, 6.5, 0, 2.2, Hex(0xffc040), 0.8);
        return Rgba{c, 1};
    });
}

// Dots streaking out of the centre, twisting as they go.
Canvas TimeWarp(int f) {
    constexpr int kRays = 14;
    constexpr double kGrowth = 1.9;  // each dot is this much farther out than the one inside it
    struct Ray {
        double angle, phase;
        Rgb colour;
    };
    // Each ray starts within the first 0.6 of its own fourteenth of the circle, so the rays are
    // uneven but never share a direction. They are made once, so that all frames show the same
    // ones.
    static const std::vector<Ray> rays = [] {
        std::vector<Ray> v;
        for (int i = 0; i < kRays; ++i) {
            auto ui = static_cast<std::uint32_t>(i);
            Rgb col = i % 4 == 1 ? Hex(0xfff080) : Mix(Hex(0x80c0ff), Hex(0xffffff), Hash01(413, ui));
            v.push_back({kTwoPi * (i + 0.6 * Hash01(411, ui)) / kRays, Hash01(412, ui), col});
        }
        return v;
    }();
    const double logG = std::log(kGrowth);
    return RenderShader(32, 32, 3, [f, logG](double x, double y) {
        double dx = x - 16, dy = y - 16;
        double r = std::sqrt(dx * dx + dy * dy);
        double a = std::atan2(dy, dx);
        Rgb c = Hex(0x0a1440) * (0.5 * Glow(x, y, 16, 16, 4));
        c = c + Hex(0xc0e0ff) * Glow(x, y, 16, 16, 1.4);
        // Turns the pixel's distance into the dots' own scale, where neighbours on a ray are 1
        // apart and the frame shift is a third. The floor of 0.3 keeps the logarithm finite at the
        // centre.
        double lr0 = std::log(std::max(r, 0.3) / 1.5) / logG - (f % 3) / 3.0;
        for (const Ray& ray : rays) {
            // Dot k of a ray sits at 1.5 * g^(k + phase + f/3): a third of a step per frame.
            double kk = std::floor(lr0 - ray.phase) + 1;
            // Checks the dot just inside the pixel and the one just outside, whose tail points
            // back to the centre. The next one out need not be tried: it is at least 1.9 times
            // farther away than the pixel, a gap of 0.47 of its distance, and tails reach only
            // 0.35.
            for (double kd : {kk - 1, kk}) {
                double dr = 1.5 * std::exp((kd + ray.phase + (f % 3) / 3.0) * logG);
                double twist = 0.06 * dr;  // the field turns as it streams out
                double across = WrapAngle(a - ray.angle - twist) * r;
                double tail = dr * 0.35;  // streak length grows with speed
                double along = dr - r;
                if (along < -0.6 || along > tail || std::fabs(across) > 2) continue;
                double w = 0.45 + 0.03 * dr;
                // In front of the dot the light drops off quickly; behind it, it fades in a
                // straight line to 0 at the end of the tail, so the cut above leaves no edge.
                double fall = along < 0 ? std::exp(-along * along / 0.2) : 1 - along / tail;
                // Dots nearer than 6 pixels are dimmed in proportion, so they grow out of the
                // centre glow instead of crowding it.
                c = c + ray.colour * (std::exp(-across * across / (w * w)) * fall * Clamp01(dr / 6));
            }
        }
        return Rgba{c * Smooth(15.8, 13.5, r), 1};  // dots vanish before the edge
    });
}

// Rings spreading from a point.
Canvas Lornance(int f) {
    return RenderShader(32, 32, 4, [f](double x, double y) {
        double sx = 16, sy = 17;
        // Stretching the vertical distance flattens the rings to 0.8 of their width, as if seen at
        // a slant.
        double dx = x - sx, dy = (y - sy) * 1.25;
        double r = std::sqrt(dx * dx + dy * dy);
        const double spacing = 4.2;
        // Crests stand where t is a whole number: at 4.2 and 8.4 in the first frame, 5.6 and 9.8
        // in the second, 7.0 and 11.2 in the third. The next step would put the first on 8.4
        // again.
        double t = (r - (f % 3) * spacing / 3) / spacing;
        // The fifth power narrows the smooth wave to thin bright rings with wide dark gaps.
        double wave = std::pow(0.5 + 0.5 * std::cos(kTwoPi * t), 5);
        double fade = std::exp(-r / 13) * Smooth(0.5, 2.5, r);
        Rgb col = Mix(Hex(0x60f0ff), Hex(0xa050ff), Clamp01(r / 16));
        Rgb c = col * (wave * fade * 1.3) + Hex(0xffffff) * Glow(x, y, sx, sy, 1.5);
        return Rgba{c, 1};
    });
}

// ------------------------------------------------------------ flat pictures and patterns

Canvas StarsEntry(int f) {
    struct Star {
        double x, y, size;
        int phase;
        bool flare;
        Rgb colour;
    };
    // Positions come from hashes and are kept, so the stars hold still and only their brightness
    // changes with the frame.
    static const std::vector<Star> stars = [] {
        std::vector<Star> v;
        for (int i = 0; i < 46; ++i) {
            auto ui = static_cast<std::uint32_t>(i);
            // One number ranks the star. Above 0.9 it is large with a flare, above 0.65 middling,
            // otherwise small; above 0.6 its tint leans warm, below that blue. Bright stars are
            // therefore always warm.
            double big = Hash01(134, ui);
            v.push_back({Hash01(132, ui) * 32, Hash01(133, ui) * 32, big > 0.9 ? 1.0 : (big > 0.65 ? 0.7 : 0.45),
                         static_cast<int>(Hash01(135, ui) * 3), big > 0.9,
                         Mix(Hex(0xffffff), big > 0.6 ? Hex(0xffd8a0) : Hex(0xa0c0ff), Hash01(136, ui))});
        }
        return v;
    }();
    return RenderShader(32, 32, 4, [f](double x, double y) {
        // A faint band of the galaxy across the field.
        double bd = (x - y * 0.8 - 6) / 7;
        double band = std::exp(-bd * bd);
        Rgb c;
        // Away from the band the noise would be all but invisible, so its cost is saved.
        if (band > 0.02) {
            double neb = 0.5 + 0.5 * Fbm({x * 0.2, y * 0.2, 0}, 3, 131);
            c = Mix(Hex(0x180830), Hex(0x203070), neb) * (band * 0.9);
        }
        for (const Star& st : stars) {
            double dx = x - st.x, dy = y - st.y;
            // Leaves out stars more than 5 pixels away in either direction. Even a flare has faded
            // to about a four-hundredth there, so no edge is seen.
            if (std::fabs(dx) > 5 || std::fabs(dy) > 5) continue;
            // Each star twinkles on its own phase of the three-frame cycle.
            double tw = 0.55 + 0.45 * std::cos(Phase(f + st.phase));
            c = c + st.colour * (std::exp(-(dx * dx + dy * dy) / (st.size * st.size)) * tw * 1.3);
            if (st.flare) {
                // Two streaks, one long across and narrow in height, the other the reverse, make a
                // small cross.
                double fl = std::exp(-std::fabs(dx) * 1.2 - dy * dy * 6) + std::exp(-std::fabs(dy) * 1.2 - dx * dx * 6);
                c = c + st.colour * (0.6 * fl * tw);
            }
        }
        return Rgba{c, 1};
    });
}

Canvas Excaliber(int f) {
    return RenderShader(32, 32, 4, [f](double x, double y) {
        // Night sky, a beam of light from above, the stone, then the sword.
        Rgb c = Mix(Hex(0x0c0a30), Hex(0x3a3078), y / 26);
        c = c + Hex(0x504080) * (0.6 * std::exp(-std::pow((x - 16) / 6, 2)) * (1 - y / 32));
        for (int i = 0; i < 7; ++i) {
            auto ui = static_cast<std::uint32_t>(i);
            c = c + Hex(0xc0c8ff) * (0.8 * Glow(x, y, Hash01(231, ui) * 32, Hash01(232, ui) * 14, 0.45));
        }
        // The stone is an ellipse centred below the picture, with its top at 34 - 12.5 = 21.5. The
        // blade starts to narrow at that same height, so it seems to sink into the rock; move one
        // and the other has to follow.
        double sx = (x - 16) / 15.5, sy = (y - 34) / 12.5;
        if (sx * sx + sy * sy < 1) {
            double n = Fbm({x * 0.3, y * 0.3, 1}, 3, 233);
            c = Mix(Hex(0x4a4a58), Hex(0x8a8a98), Clamp01(0.5 + n * 0.7 - (x - 10) * 0.015));
            if (std::fabs(n) < 0.04) c = Hex(0x34343e);
        }
        // Blade: from the guard down into the stone.
        double bx = std::fabs(x - 16);
        // The blade's half-width shrinks from 1.6 to 0.4 between 21.5 and 25. Later parts paint
        // over earlier ones, so the guard, grip and pommel must follow.
        if (y > 10.5 && y < 25 && bx < 1.6 - Smooth(21.5, 25, y) * 1.2) {
            c = Mix(Hex(0xa8b0c0), Hex(0xf0f4ff), x < 16 ? 0.9 : 0.4);
            if (bx < 0.35) c = Hex(0x8890a4);
        }
        // Cross guard, grip, pommel.
        if (y > 8.7 && y < 10.8 && bx < 7.0 - std::fabs(y - 9.75) * 0.8)
            c = Mix(Hex(0xa87010), Hex(0xffd850), 0.5 + (9.75 - y) * 0.4);
        // Cutting y * 1.4 to a whole number and testing odd or even gives the grip its dark and
        // light bindings, each about 0.7 of a pixel high.
        if (y > 3.8 && y < 8.9 && bx < 1.2) c = (static_cast<int>(y * 1.4) % 2) ? Hex(0x6a3410) : Hex(0x9a5a20);
        if (std::hypot(x - 16, y - 3.0) < 1.8)
            c = Mix(Hex(0xc89020), Hex(0xfff0a0), Clamp01((16 - x + 3 - y) * 0.4 + 0.4));
        if (std::hypot(x - 16, y - 9.8) < 0.8) c = Hex(0xe02040);
        // A glint running down the blade.
        double gy = 12.5 + 3.5 * (f % 3);
        // The glint is at 12.5, 16 and 19.5 in the three frames, always on the bare blade. It is
        // the sum of two stretched spots, one upright and one across, which together make a
        // sparkle.
        double gl = std::exp(-std::pow(x - 15.5, 2) * 1.5 - std::pow(y - gy, 2) * 0.12) +
                    0.8 * std::exp(-std::pow(y - gy, 2) * 1.5 - std::pow(x - 15.5, 2) * 0.08);
        c = c + Rgb{1, 1, 1} * (0.9 * gl);
        return Rgba{c, 1};
    });
}

Canvas BJif(int f) {
    return RenderShader(32, 32, 3, [f](double x, double y) {
        double ph = Phase(f);
        // Four waves in different directions, each shifted by one full cycle over the three
        // frames. Some shift forwards and some back, so the pattern churns instead of sliding one
        // way.
        double v = std::sin(x / 3.2 + ph) + std::sin(y / 4.1 - ph) + std::sin((x + y) / 5.5 + ph) +
                   std::sin(std::hypot(x - 20, y - 12) / 2.8 - ph);
        // The first and last stops have the same colour. The sum of waves is wrapped by Fract, and
        // unlike ends would show as hard lines where it passes from 1 to 0.
        static const Ramp ramp{
            {0, Hex(0x2a0a5a)}, {0.25, Hex(0xe02890)}, {0.5, Hex(0xffa030)}, {0.75, Hex(0x40e0c0)}, {1, Hex(0x2a0a5a)}};
        return Rgba{ramp(Fract(v / 4 + 0.5)), 1};
    });
}

Canvas TimeDistort(int f) {
    return RenderShader(32, 32, 4, [f](double x, double y) {
        double dx = x - 16, dy = y - 16;
        double r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
        // The grid has a quarter turn of symmetry: a twelfth of a turn per frame.
        double turn = a - 2.6 * std::exp(-r * r / 60) + (kPi / 6) * (f % 3);
        double gx = r * std::cos(turn), gy = r * std::sin(turn);
        auto line = [](double v) { return 1 - Smooth(0.06, 0.2, std::fabs(v - std::round(v))); };
        double l = std::max(line(gx / 6.5), line(gy / 6.5));
        Rgb bg = Mix(Hex(0x3a0a6a), Hex(0x081440), Clamp01(r / 22));
        Rgb c = Mix(bg, Mix(Hex(0xffe080), Hex(0xff8a30), Clamp01(r / 20)), l);
        c = c + Hex(0xffffff) * (0.8 * Glow(x, y, 16, 16, 1.6));
        return Rgba{c, 1};
    });
}

Canvas Hypnotizion(int f) {
    return RenderShader(32, 32, 4, [f](double x, double y) {
        double dx = x - 16, dy = 16 - y;
        double r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
        // Two arms: half a turn of symmetry, a sixth of a turn per frame, clockwise.
        double v = std::sin(2 * (a + (kPi / 3) * (f % 3)) + r * 0.75);
        // The sine changes sign between the arms, and the short blend around zero gives clean
        // edges without jagged steps.
        Rgb c = Mix(Hex(0x080808), Hex(0xf8f4ff), Smooth(-0.2, 0.2, v));
        // A red dot covers the centre, where the arms become too thin to draw.
        c = Mix(c, Hex(0xa01010), 1 - Smooth(1.0, 2.0, r));
        return Rgba{c, 1};
    });
}

Canvas Universe(int f) {
    return RenderShader(32, 32, 4, [f](double x, double y) {
        Rgb c;
        for (int i = 0; i < 14; ++i) {
            auto ui = static_cast<std::uint32_t>(i);
            c = c + Hex(0xd0d8ff) * (0.7 * Glow(x, y, Hash01(301, ui) * 32, Hash01(302, ui) * 32, 0.4));
        }
        double tilt = 0.45;
        double dx = x - 16, dy = (y - 16);
        double ct = std::cos(tilt), st = std::sin(tilt);
        // Turns the pixel into the galaxy's own axes and stretches the short one, so a round disc
        // computed here appears in the picture as a tilted ellipse.
        double gx = dx * ct + dy * st, gy = (-dx * st + dy * ct) / 0.62;
        double r = std::sqrt(gx * gx + gy * gy);
        double a = std::atan2(-gy, gx) + (kPi / 3) * (f % 3);  // two arms, a sixth of a turn per frame
        // The logarithm of the radius makes the arms wind tightly inside and open out, and the
        // added 0.5 keeps it finite at the centre.
        double arm = std::cos(2 * (a + std::log(r + 0.5) * 1.9));
        double disc = std::exp(-r / 7.5);
        double arms = std::pow(0.5 + 0.5 * arm, 3) * disc * Smooth(17, 11, r);
        // Noise is read on a circle at twice the angle, so it is the same after half a turn, like
        // the arms. The angle already holds the frame's rotation, so the pink knots travel with
        // the arms.
        double knots = Smooth(0.2, 0.6, Fbm({r * 0.5 * std::cos(2 * a), r * 0.5 * std::sin(2 * a), 3}, 2, 303));
        c = c + Mix(Hex(0x6080ff), Hex(0xd0e0ff), 0.5) * (arms * 1.9);
        c = c + Hex(0xff70b0) * (arms * knots * 1.5);
        c = c + Hex(0x1a1040) * (disc * 1.2);
        c = c + Hex(0xfff0c0) * (1.4 * std::exp(-r * r / 5));
        double screen = std::hypot(x - 16, y - 16);
        return Rgba{c * Smooth(15.8, 13, screen), 1};
    });
}

// Colour shifts: a fixed pattern whose colours cycle, two palette steps per frame.
Canvas ColorShift(int f, const std::vector<Rgb>& colours, const std::function<double(double, double)>& pattern) {
    // The colours and the pattern are held by reference, which is enough because the picture is
    // finished before this function returns.
    return RenderShader(32, 32, 2, [f, &colours, &pattern](double x, double y) {
        // Dividing by 3.0 makes three frames pass through the list exactly once, whatever its
        // length. Subtracting moves the bands towards higher pattern values.
        double band = pattern(x, y) - (f % 3) * (colours.size() / 3.0);
        auto n = static_cast<long>(colours.size());
        long i = static_cast<long>(std::floor(band)) % n;
        // In C++ the remainder of a negative number is negative. A band of -1.3 has floor -2 and
        // remainder -2, which becomes colour 4 of 6; without this line the index would be out of
        // range.
        if (i < 0) i += n;
        return Rgba{colours[static_cast<size_t>(i)], 1};
    });
}

Canvas ColorShiftA(int f) {
    static const std::vector<Rgb> rainbow = {Hex(0xff2020), Hex(0xff8a10), Hex(0xffe020),
                                             Hex(0x40d030), Hex(0x20a0ff), Hex(0x8030e0)};
    // Distance from the centre gives rings 2.2 pixels wide, which spread outwards as the frames
    // advance.
    return ColorShift(f, rainbow, [](double x, double y) { return std::hypot(x - 16, y - 16) / 2.2; });
}

Canvas ColorShiftB(int f) {
    static const std::vector<Rgb> pastel = {Hex(0xffb0d0), Hex(0xe070b0), Hex(0x9040a0),
                                            Hex(0x5060d0), Hex(0x80c0ff), Hex(0xf0f0ff)};
    return ColorShift(f, pastel, [](double x, double y) { return (y + 2.6 * std::sin(x / 3.4)) / 2.4; });
}

Canvas ColorShiftG(int f) {
    static const std::vector<Rgb> greens = {Hex(0x0a4a30), Hex(0x109060), Hex(0x60d080),
                                            Hex(0xf0e060), Hex(0xd09020), Hex(0x185a6a)};
    // The larger distance to the right or bottom edge gives nested square corners around the lower
    // right, and the colours move away from it.
    return ColorShift(f, greens, [](double x, double y) { return std::max(32 - x, 32 - y) / 2.6; });
}

// A stained glass window with a gold cross; the light moves round it.
Canvas Agion(int f) {
    constexpr int kCells = 16;
    return RenderShader(32, 32, 4, [f](double x, double y) {
        // Finds the nearest and second nearest of 16 hashed centres. The nearest names the pane,
        // and the gap between the two shows how close the pixel is to a joint. Centres may lie up
        // to 2 pixels outside the square, so panes also run off its edge.
        double best = 1e9, second = 1e9;
        int which = 0;
        for (int i = 0; i < kCells; ++i) {
            auto ui = static_cast<std::uint32_t>(i);
            double cx = Hash01(341, ui) * 36 - 2, cy = Hash01(342, ui) * 36 - 2;
            double d = std::hypot(x - cx, y - cy);
            if (d < best) second = best, best = d, which = i;
            else if (d < second) second = d;
        }
        static const Rgb jewels[] = {Hex(0xc01830), Hex(0x1838c0), Hex(0x18a048),
                                     Hex(0xe0a818), Hex(0x8028b0), Hex(0x1898c0)};
        auto uw = static_cast<std::uint32_t>(which);
        double cx = Hash01(341, uw) * 36 - 2, cy = Hash01(342, uw) * 36 - 2;
        // The angle belongs to the centre of the pane and not to the pixel, so a whole piece of
        // glass brightens at once as the light goes round.
        double ang = std::atan2(cy - 16, cx - 16);
        double light = 0.5 + 0.5 * std::cos(ang - Phase(f));
        Rgb c = jewels[which % 6] * (0.45 + 0.75 * light);
        c = Mix(c, Hex(0x181010), 1 - Smooth(0.5, 1.1, second - best));
        double bx = std::fabs(x - 16), by = y - 15;
        bool cross = (bx < 1.7 && by > -11 && by < 12) || (std::fabs(by + 3) < 1.7 && bx < 8);
        // The cross covers the panes and their joints but borrows the light of the pane behind it,
        // so the gold changes in patches in step with the glass.
        if (cross) c = Mix(Hex(0xd8a020), Hex(0xfff0b0), 0.5 + 0.5 * std::cos(ang - Phase(f)));
        return Rgba{c, 1};
    });
}

Canvas SeaOfDeath(int f) {
    return RenderShader(32, 32, 4, [f](double x, double y) {
        const double horizon = 12;
        Rgb c;
        if (y < horizon) {
            c = Mix(Hex(0x140c1c), Hex(0x3a3040), y / horizon);
            double cloud = Smooth(0.1, 0.5, Fbm({x * 0.15, y * 0.35, 2}, 3, 361));
            c = Mix(c, Hex(0x4a4450), 0.6 * cloud);
            double m = std::hypot(x - 23, y - 5.5);
            if (m < 3.6) c = Mix(Hex(0xb8d0a0), Hex(0xe8f0c8), Clamp01((23 - x + 5.5 - y) * 0.15 + 0.5));
            // The comparison counts as 0 or 1, so the glow is added only outside the moon's disc
            // and begins right at its edge.
            c = c + Hex(0x80a070) * (0.35 * std::exp(-(m - 3.6) * 0.5) * (m >= 3.6));
        } else {
            double depth = (y - horizon) / (32 - horizon);  // 0 at the horizon, 1 at the bottom
            double wl = 2.5 + 6 * depth;                    // waves look bigger close by
            // Waves move by a third of their own length per frame. As the length grows from 2.5 at
            // the horizon to 8.5 at the bottom, near waves travel farther than distant ones in the
            // same time.
            double phase = x / wl + 0.6 * std::sin(y * 0.9) - (f % 3) / 3.0;
            double crest = std::pow(0.5 + 0.5 * std::sin(kTwoPi * phase), 4);
            c = Mix(Hex(0x031410), Hex(0x0c3a34), depth * 0.6 + 0.2 * crest);
            c = c + Hex(0x3a7a68) * (crest * (0.25 + 0.45 * depth));
            // The moon's reflection: lit crests below its place at x = 23, in a streak that widens
            // towards the viewer.
            double glitter = std::exp(-std::pow((x - 23) / (1.2 + 3 * depth), 2)) * crest;
            c = c + Hex(0xc0e0a0) * (0.7 * glitter);
            // The wreck's mast on the horizon.
            if (std::fabs(x - 8) < 0.5 && y < horizon + 1.5) c = Hex(0x080808);
        }
        // The mast above the horizon, then its crossbar. They are drawn after the sky so that
        // cloud and moonlight do not cover them.
        if (y >= horizon - 5 && y < horizon && std::fabs(x - 8) < 0.5) c = Hex(0x080808);
        if (y >= horizon - 3.8 && y < horizon - 3.2 && std::fabs(x - 8) < 2.5) c = Hex(0x080808);
        return Rgba{c, 1};
    });
}

// A colour wheel of ten slices turning a third of a turn per frame: the
// slice edges then step on by a third of a slice, the same way the colours go.
Canvas Piez(int f) {
    constexpr int kSlices = 10;
    return RenderShader(32, 32, 4, [f](double x, double y) {
        double dx = x - 16, dy = 16 - y;
        double r = std::sqrt(dx * dx + dy * dy);
        if (r > 14.6) return Rgba{kBlack, 1};
        double a = Fract((std::atan2(dy, dx) + Phase(f)) / kTwoPi) * kSlices;  // clockwise
        double slice = std::floor(a);
        Rgb c = Hsv(slice / kSlices, 0.9, 1.0);
        // The angle to the nearest slice edge times the radius is a length in pixels, so the dark
        // lines keep the same width from hub to rim.
        double edge = std::min(a - slice, slice + 1 - a) * kTwoPi / kSlices * r;
        c = Mix(Hex(0x181818), c, Smooth(0.15, 0.55, edge));
        c = c * (0.75 + 0.25 * Clamp01((dy - dx) / 22 + 0.5));
        c = Mix(c, Hex(0x282828), Smooth(13.2, 14.4, r));
        // The hub hides the point where all the slices meet. Its shading depends only on position,
        // so it stays still while the wheel turns.
        if (r < 3) c = Hex(0xf0f0f0) * (0.8 + 0.02 * (dy - dx));
        return Rgba{c, 1};
    });
}

// A radar screen: sweep with its fading trail, blips glowing after it passes.
Canvas Scanner(int f) {
    return RenderShader(32, 32, 4, [f](double x, double y) {
        double dx = x - 16, dy = 16 - y;
        double r = std::sqrt(dx * dx + dy * dy);
        if (r > 14.9) return Rgba{kBlack, 1};
        if (r > 13.7) return Rgba{Mix(Hex(0x909890), Hex(0x404840), Clamp01((dy - dx) / 28 + 0.5)), 1};
        double a = std::atan2(dy, dx);
        double sweep = kPi / 2 - Phase(f);                       // clockwise
        // Adding two full turns keeps the value positive, since fmod would otherwise return a
        // negative remainder; the difference is never below -1.5 pi. The result is near 0 just
        // behind the beam and near a full turn just ahead of it.
        double behind = std::fmod(a - sweep + 4 * kPi, kTwoPi);  // radians since the beam passed
        Rgb c = Hex(0x021a08);
        c = c + Hex(0x10a040) * (0.75 * std::exp(-behind / 1.1));
        auto ring = [&](double rad) { return 1 - Smooth(0.15, 0.5, std::fabs(r - rad)); };
        double grid = std::max(
            {ring(4.7), ring(9.4), 1 - Smooth(0.15, 0.45, std::fabs(dx)), 1 - Smooth(0.15, 0.45, std::fabs(dy))});
        c = c + Hex(0x0a5020) * (0.8 * grid);
        static const double blips[][2] = {{5, 6}, {-7, 3}, {-4, -8}, {9, -4}, {2, -11}, {-10, 8}};
        for (const auto& b : blips) {
            double ba = std::atan2(b[1], b[0]);
            // Time since the beam passed is measured at the blip's centre, so the whole dot
            // brightens and fades together.
            double since = std::fmod(ba - sweep + 4 * kPi, kTwoPi);
            double g = Glow(dx, dy, b[0], b[1], 1.0);
            // A quarter of the brightness always remains, so a blip can still be found just before
            // the beam returns to it.
            c = c + Hex(0x90ff90) * (g * (0.25 + 1.2 * std::exp(-since / 1.6)));
        }
        double beam = std::fabs(WrapAngle(a - sweep)) * r;
        // The beam's width is an angle times the radius, which is small on all sides near the
        // centre. The cosine test keeps only the half that faces the beam, so it does not stick
        // out behind.
        if (std::cos(a - sweep) > 0) c = c + Hex(0xc0ffc0) * (1 - Smooth(0.2, 0.9, beam));
        return Rgba{c, 1};
    });
}

// An entry is a sphere description (turned by the renderer) or a picture of its own.
struct Recipe {
    // At least one of the two pointers must be set. Entry 251 has both: the picture is what gets
    // drawn, and the sphere tells the other functions its shape.
    SphereSpec (*sphere)();
    Canvas (*render)(int frame);
    bool turns;  // a sphere whose surface visibly turns (not a face-on disc)
};

// The table is built on the first call and then only read. Each planet function is stored by
// address, so no sphere is described or picture drawn until its entry is asked for.
const std::map<int, Recipe>& Recipes() {
    static const std::map<int, Recipe> recipes = {
        {201, {Lithium, nullptr, true}},       {202, {Xanthra, nullptr, true}},
        {203, {Placq, nullptr, true}},         {204, {Indigo, nullptr, true}},
        {205, {Osiris, nullptr, true}},        {206, {Anascera, nullptr, true}},
        {207, {DogBoy, nullptr, true}},        {208, {Pain, nullptr, true}},
        {209, {ZitLand, nullptr, true}},       {210, {BooRadley, nullptr, true}},
        {211, {Chronys, nullptr, true}},       {212, {Paladin, nullptr, true}},
        {213, {nullptr, StarsEntry, false}},   {214, {Huuln, nullptr, true}},
        {215, {Quark, nullptr, true}},         {216, {Impedius, nullptr, true}},
        {217, {nullptr, Plii, false}},         {218, {nullptr, PoolWorld, false}},
        {219, {Life, nullptr, true}},          {220, {Mondo, nullptr, true}},
        {221, {nullptr, Jylarg, false}},       {222, {nullptr, Lornance, false}},
        {223, {nullptr, Excaliber, false}},    {224, {Noberg, nullptr, true}},
        {225, {Litt7, nullptr, true}},         {226, {Illusion, nullptr, true}},
        {227, {nullptr, BJif, false}},         {228, {nullptr, TimeDistort, false}},
        {229, {nullptr, Hypnotizion, false}},  {230, {nullptr, Universe, false}},
        {231, {nullptr, ColorShiftA, false}},  {232, {OsirisB, nullptr, true}},
        {233, {nullptr, ColorShiftB, false}},  {234, {nullptr, Agion, false}},
        {235, {nullptr, ColorShiftG, false}},  {236, {nullptr, SeaOfDeath, false}},
        {237, {Riegion, nullptr, true}},       {238, {HynotizionB, nullptr, false}},
        {239, {Blolp, nullptr, true}},         {240, {nullptr, Piez, false}},
        {241, {nullptr, TimeWarp, false}},     {242, {nullptr, Scanner, false}},
        {243, {Craw, nullptr, true}},          {244, {Plextry, nullptr, true}},
        {245, {RauBetaTai, nullptr, true}},    {246, {Perosona, nullptr, true}},
        {247, {Greeneria, nullptr, true}},     {248, {Moddul, nullptr, true}},
        {249, {Vinora, nullptr, true}},        {250, {Sixso, nullptr, true}},
        {251, {StaticaSphere, Statica, true}}, {252, {Knightmare, nullptr, true}},
    };
    return recipes;
}

}  // namespace

// A number without a recipe gives an untouched 32 x 32 canvas and no error. A picture function is
// preferred over the sphere, which is how Statica keeps its noise.
Canvas RenderPlanet(int number, int frame) {
    auto it = Recipes().find(number);
    if (it == Recipes().end()) return Canvas(32, 32);
    if (it->second.render) return it->second.render(frame);
    return RenderSphere(it->second.sphere(), frame);
}

// Hands out the sphere only for entries marked as turning, so 238 is refused although it has one.
// On false the caller's sphere is left as it was; a null pointer just asks the question.
bool TurningSphere(int number, SphereSpec* sphere) {
    auto it = Recipes().find(number);
    if (it == Recipes().end() || !it->second.sphere || !it->second.turns) return false;
    if (sphere) *sphere = it->second.sphere();
    return true;
}

bool IsTurningSphere(int number) { return TurningSphere(number, nullptr); }

// One byte per pixel, row by row: 1 where the entry's body is. An entry with neither a sphere nor
// a place in FillsSquare, such as 240, gives all zeros, and so does an unknown number.
std::vector<std::uint8_t> BodyMask(int number, int frame) {
    std::vector<std::uint8_t> body(32 * 32, 0);
    if (FillsSquare(number)) {
        body.assign(body.size(), 1);
        return body;
    }
    auto it = Recipes().find(number);
    if (it == Recipes().end() || !it->second.sphere) return body;
    // Built once for all 1024 pixels. The loop tests pixel centres, hence the added 0.5, and
    // passes the frame on because an outline such as Blolp's changes with it.
    const SphereSpec s = it->second.sphere();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) body[static_cast<size_t>(y * 32 + x)] = SphereCovers(s, x + 0.5, y + 0.5, frame);
    return body;
}

}  // namespace artgen
