// Vandrel on a high-density screen: the resource database's Xft.dpi (or
// VANDREL_SCALE) makes every window twice as large, the planet's pixels
// repeated and the text drawn afresh at the larger size.
#include <regex>

#include "tests/e2e/desktop/window_managers.h"
#include "tests/e2e/vandrel_e2e.h"

namespace e2e {
namespace {

const char kMainTitle[] = "^Vandrel v1\\.1$";

struct ScaleCase {
    const char* name;
    const char* resources;  // the root window's RESOURCE_MANAGER; null: none
    const char* env;        // VANDREL_SCALE; null: unset
    int scale;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

XServer::Options Screen() {
    XServer::Options o;
    o.width = 1920;
    o.height = 1080;
    return o;
}

class ScaleE2e : public VandrelE2e, public ::testing::WithParamInterface<ScaleCase> {
protected:
    ScaleE2e() : VandrelE2e("desktop", "/tmp/vandrel-e2e-XXXXXX", Screen()) {}

    void Start() {
        if (GetParam().resources)
            RunCommand(
                {"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", GetParam().resources},
                {x_.DisplayEnv()});
        // A planet that stays put, and no statistics line changing under us.
        WriteProfile({{"StatsOn", "0"}});
        std::vector<std::string> env;
        if (GetParam().env) env.push_back(std::string("VANDREL_SCALE=") + GetParam().env);
        Launch({}, env);
        auto w = desk_.FindWindow(kMainTitle, 15s);
        ASSERT_TRUE(w) << "no main window";
        main_ = *w;
    }
    WindowId main_ = 0;
};

// Pairs of neighbouring screen pixels, within blocks of 2 x 2 aligned on the
// window's corner, that differ: a picture of repeated pixels has none.
int SplitPairs(const Screenshot& s, Rect r) {
    int n = 0;
    for (int y = r.y; y + 1 < r.y + r.h; y += 2)
        for (int x = r.x; x + 1 < r.x + r.w; x += 2)
            n += !(s.Pixel(x, y) == s.Pixel(x + 1, y)) + !(s.Pixel(x, y) == s.Pixel(x, y + 1));
    return n;
}

TEST_P(ScaleE2e, TheWindowIsScaledWithCrispPicturesAndSharpText) {
    Start();
    const int k = GetParam().scale;
    ASSERT_TRUE(WaitFor(
        [&] {
            auto g = desk_.Geometry(main_);
            return g && g->w == 260 * k && g->h == 111 * k;
        },
        5s))
        << "size " << desk_.Geometry(main_).value_or(Rect{});
    std::this_thread::sleep_for(1500ms);  // the first frames and the clock are up
    Rect g = *desk_.Geometry(main_);
    Screenshot shot = Screenshot::Grab(x_);
    shot.Crop(g).SavePng(std::string("desktop/scale-") + GetParam().name + ".png");
    // The client is the bottom 64 program pixels inside the 1-pixel border;
    // the planet's square is its left end, the clock to the right of it.
    const int clientTop = g.y + g.h - k * 65, left = g.x + k;
    const Rect planet{left, clientTop, 64 * k, 64 * k};
    const Rect words{left + 70 * k, clientTop, 180 * k, 64 * k};
    int lit = 0;
    for (int y = planet.y; y < planet.y + planet.h; ++y)
        for (int x = planet.x; x < planet.x + planet.w; ++x) lit += !(shot.Pixel(x, y) == Rgb{0, 0, 0});
    ASSERT_GT(lit, 64 * k * 64 * k / 8) << "a planet is drawn";
    // The border is k pixels wide: below the (black) client, k rows of its colour.
    const Rgb black{0, 0, 0}, edge = shot.Pixel(g.x + g.w / 2, g.y + g.h - 1);
    EXPECT_FALSE(edge == black);
    for (int i = 1; i <= k; ++i) EXPECT_EQ(shot.Pixel(g.x + g.w / 2, g.y + g.h - i), edge) << i;
    EXPECT_EQ(shot.Pixel(g.x + g.w / 2, g.y + g.h - k - 1), black);
    if (k == 2) {
        EXPECT_EQ(SplitPairs(shot, planet), 0) << "the planet's pixels are repeated, never smoothed";
        EXPECT_GT(SplitPairs(shot, words), 50) << "the text is drawn at the larger size, not enlarged";
    }
}

const ScaleCase kCases[] = {
    {"dpi192", "Xft.dpi:\t192\n", nullptr, 2},
    {"dpi96", "Xft.dpi:\t96\n", nullptr, 1},
    {"none", nullptr, nullptr, 1},
    {"env2", nullptr, "2", 2},
    {"env1OverDpi192", "Xft.dpi:\t192\n", "1", 1},
};
INSTANTIATE_TEST_SUITE_P(Screens, ScaleE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- under a window manager
XServer::Options ScreenWith(const Wm& m) {
    XServer::Options o = Screen();
    o.window_manager = m.argv;
    return o;
}

// At twice the size the window keeps its corner through hide/show and says
// that its (scaled) size is fixed, with a window manager and without one.
class ScaledFrame : public VandrelE2e, public ::testing::WithParamInterface<Wm> {
protected:
    ScaledFrame() : VandrelE2e("desktop", "/tmp/vandrel-e2e-XXXXXX", ScreenWith(GetParam())) {}

    void SetUp() override {
        VandrelE2e::SetUp();
        if (GetParam().argv.empty()) return;
        ASSERT_TRUE(WindowManagerUp(x_)) << GetParam().name << " did not start";
        if (GetParam().panel) {
            ASSERT_TRUE(PanelUp(x_, Screen().height)) << GetParam().name << "'s panel did not come up";
        }
    }
    std::string X(std::vector<std::string> argv) const { return RunOn(x_, std::move(argv)); }
    Rect Geometry() const { return desk_.Geometry(main_).value_or(Rect{}); }
    Point Corner() const {
        Rect g = Geometry();
        return {g.x, g.y + g.h};
    }
    bool WaitForSize(int w, int h) {
        return WaitFor(
            [&] {
                Rect g = Geometry();
                return g.w == w && g.h == h;
            },
            5s);
    }
    std::string Hints() const {
        std::string hints = X({"xprop", "-id", std::to_string(main_), "WM_NORMAL_HINTS"});
        std::smatch a, b;
        std::regex min("minimum size: (\\d+ by \\d+)"), max("maximum size: (\\d+ by \\d+)");
        return (std::regex_search(hints, a, min) ? a[1].str() : "none") + " / " +
               (std::regex_search(hints, b, max) ? b[1].str() : "none");
    }
    WindowId main_ = 0;
};

TEST_P(ScaledFrame, KeepsItsCornerThroughTenHideShowCyclesAndItsFixedSize) {
    WriteProfile({{"XPosition", "150"}, {"YPosition", "100"}, {"AboutActive", "0"}});  // no about box for the keys
    Launch({}, {"VANDREL_SCALE=2"});
    auto w = desk_.FindWindow(kMainTitle, 15s);
    ASSERT_TRUE(w) << "no main window";
    main_ = *w;
    ASSERT_TRUE(WaitForSize(520, 222)) << Geometry();
    desk_.MouseMove({1900, 10});
    Point corner = Corner();
    for (int still = 0; still < 5;) {
        std::this_thread::sleep_for(200ms);
        const Point now = Corner();
        still = now == corner ? still + 1 : 0;
        corner = now;
    }
    EXPECT_EQ(Hints(), "520 by 222 / 520 by 222");
    for (int i = 0; i < 10; ++i) {
        desk_.Key(main_, {"alt+d"});
        ASSERT_TRUE(WaitForSize(520, 132)) << "cycle " << i;
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(Corner(), corner) << "hidden, cycle " << i;
        if (i == 0) {
            EXPECT_EQ(Hints(), "520 by 132 / 520 by 132");
        }
        desk_.Key(main_, {"alt+d"});
        ASSERT_TRUE(WaitForSize(520, 222)) << "cycle " << i;
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(Corner(), corner) << "shown, cycle " << i;
    }
}

const Wm kManagers[] = {kNoWm, kOpenbox, kIcewm};
INSTANTIATE_TEST_SUITE_P(Wms, ScaledFrame, ::testing::ValuesIn(kManagers),
                         [](const ::testing::TestParamInfo<Wm>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace e2e
