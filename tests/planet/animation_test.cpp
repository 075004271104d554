// The animation worker: which frame it shows, how it draws it into the
// 64 x 64 square, the star background, and its gate.
#include <chrono>
#include <thread>
#include <vector>

#include "planet/planet.h"
#include "platform/pm/testing.h"
#include "resources/registry.h"
#include "resources/vndrl_11.h"
#include "state/state.h"
#include "tests/planet/planet_fixture.h"

namespace {

using planettest::PlanetTest;

// Follows the rotation from state 1 without drawing: the table of both
// directions, four frames long.
std::vector<ULONG> Frames(LONG planet, BOOL direction, int count) {
    std::vector<ULONG> out;
    SHORT state = 1;
    for (int i = 0; i < count; ++i) {
        out.push_back(PlanetFrameBitmap(planet, state, direction));
        state = state == 3 ? 1 : SHORT(state + 1);
    }
    return out;
}

TEST(PlanetFrameBitmap, ClockwiseAndCounterclockwise) {
    EXPECT_EQ(Frames(201, TRUE, 4), (std::vector<ULONG>{301, 302, 303, 301}));
    EXPECT_EQ(Frames(201, FALSE, 4), (std::vector<ULONG>{303, 302, 301, 303}));
    EXPECT_EQ(Frames(202, TRUE, 3), (std::vector<ULONG>{401, 402, 403}));
    EXPECT_EQ(Frames(227, FALSE, 3), (std::vector<ULONG>{2903, 2902, 2901}));
    EXPECT_EQ(Frames(252, TRUE, 3), (std::vector<ULONG>{5401, 5402, 5403}));
}

TEST(PlanetFrameBitmap, FrameTwoIsTheMiddleEitherWay) {
    for (LONG n = 201; n <= 252; ++n) {
        ULONG base = ULONG((n - 200) * 100 + 201);
        EXPECT_EQ(PlanetFrameBitmap(n, 2, TRUE), base + 1);
        EXPECT_EQ(PlanetFrameBitmap(n, 2, FALSE), base + 1);
        EXPECT_EQ(PlanetFrameBitmap(n, 1, TRUE), PlanetFrameBitmap(n, 3, FALSE));
        EXPECT_EQ(PlanetFrameBitmap(n, 3, TRUE), PlanetFrameBitmap(n, 1, FALSE));
    }
}

// Outside the catalogue nothing is drawn, even where the arithmetic would
// land on another resource (318 would give pointer 12001).
TEST(PlanetFrameBitmap, NumbersOutsideTheCatalogueHaveNoFrames) {
    for (LONG n : {0L, 200L, 253L, 260L, 318L, -19799L})
        for (SHORT s = 1; s <= 3; ++s) {
            EXPECT_EQ(PlanetFrameBitmap(n, s, TRUE), 0u) << n;
            EXPECT_EQ(PlanetFrameBitmap(n, s, FALSE), 0u) << n;
        }
}

TEST(StarBitmap, ByStarType) {
    EXPECT_EQ(StarBitmap(6172), 7007u);
    EXPECT_EQ(StarBitmap(6173), 7008u);
    EXPECT_EQ(StarBitmap(6174), 7009u);
    for (SHORT other : {0, 6171, 6175, -1}) EXPECT_EQ(StarBitmap(other), 7007u) << other;
}

// The entries drawn as a picture filling the whole square: nothing of the
// stars can show through them.
bool FillsSquare(LONG n) {
    for (LONG f : {223, 227, 228, 229, 231, 233, 234, 235, 236})
        if (n == f) return true;
    return false;
}

class AnimationTest : public PlanetTest {
protected:
    void SetUp() override {
        PlanetTest::SetUp();
        OpenMainWindow();
    }
    // Fills the square with one colour, as a paint of the client does.
    void FillSquare(LONG color) {
        HPS hps = WinGetPS(hwndClient);
        RECTL r{0, 0, 64, 64};
        WinFillRect(hps, &r, color);
        WinReleasePS(hps);
    }
    bool SquareIs(pm::Rgb rgb) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (pmtest::Pixel(hwndClient, x, y) != rgb) return false;
        return true;
    }
    std::vector<ULONG> Shown(int count) {
        std::vector<ULONG> out;
        for (int i = 0; i < count; ++i) {
            RunFrame();
            out.push_back(ImageInSquare());
        }
        return out;
    }
};

TEST_F(AnimationTest, FourFramesOfTheFirstEntryInBothDirections) {
    CurPlanet = 201;
    Direction = 1;
    EXPECT_EQ(Shown(4), (std::vector<ULONG>{301, 302, 303, 301}));
    EXPECT_EQ(CurRotState, 2);

    CurRotState = 1;
    Direction = 0;
    EXPECT_EQ(Shown(4), (std::vector<ULONG>{303, 302, 301, 303}));
}

TEST_F(AnimationTest, ReversingInStateTwoShowsFrameTwoNext) {
    for (BOOL from : {TRUE, FALSE}) {
        CurPlanet = 230;
        Direction = from;
        CurRotState = 1;
        RunFrame();
        EXPECT_EQ(CurRotState, 2);
        Direction = !from;
        EXPECT_EQ(Shown(3), (std::vector<ULONG>{3202, from ? 3201u : 3203u, from ? 3203u : 3201u}));
    }
}

TEST_F(AnimationTest, ANewPlanetShowsAtTheNextFrameWithTheRotationKept) {
    CurPlanet = 201;
    RunFrame();  // 301, state 2
    CurPlanet = 252;
    EXPECT_EQ(Shown(2), (std::vector<ULONG>{5402, 5403}));
}

TEST_F(AnimationTest, TheStarsShowThroughTheFramesBackgroundOnly) {
    // The synthetic images use every palette entry, entry 0 (the background)
    // on one pixel in sixteen.
    CurPlanet = 204;
    StarsActive = 1;
    StarType = 6173;
    RunFrame();
    int stars = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int index = planettest::IndexAt(x / 2, planettest::kSize - 1 - y / 2);
            const std::uint32_t want = index == 0 ? planettest::ColorOf(7008, 0) : planettest::ColorOf(601, index);
            ASSERT_EQ(pmtest::Pixel(hwndClient, x, y), want) << x << ", " << y;
            stars += index == 0;
        }
    EXPECT_GT(stars, 64 * 64 / 20);
    // A planet that refuses stars covers them whole, though they stay on.
    CurPlanet = 213;
    CurRotState = 1;
    EXPECT_EQ(Shown(1), (std::vector<ULONG>{1501}));
    // Without a frame the star image fills the square, doubled as well.
    CurPlanet = 260;
    for (auto [type, image] : {std::pair{6172, 7007u}, {6173, 7008u}, {6174, 7009u}, {6171, 7007u}}) {
        StarType = SHORT(type);
        FillSquare(CLR_BLACK);
        EXPECT_EQ(Shown(1), std::vector<ULONG>{image}) << "star type " << type;
    }
}

TEST_F(AnimationTest, WithTheProgramsImagesStarsShowAroundEachPlanetAndNeverOnIt) {
    planettest::UseProgramImages();
    HPS hps = WinGetPS(hwndClient);
    // The square as the frame alone draws it, and the star image alone.
    auto drawn = [&](ULONG id) {
        HBITMAP bm = GpiLoadBitmap(hps, 0, id, 0, 0);
        RECTL r{0, 0, 64, 64};
        WinDrawBitmap(hps, bm, nullptr, (PPOINTL)&r, CLR_BACKGROUND, CLR_BACKGROUND, DBM_STRETCH);
        GpiDeleteBitmap(bm);
        std::vector<std::uint32_t> px;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) px.push_back(pmtest::Pixel(hwndClient, x, y));
        return px;
    };
    const std::vector<std::uint32_t> stars = drawn(7007);
    for (LONG n = 201; n <= 252; ++n) {
        SCOPED_TRACE(n);
        const ULONG frame = ULONG(PLANET_BITMAP(n));
        const std::vector<std::uint32_t> alone = drawn(frame);
        for (BOOL on : {FALSE, TRUE}) {
            CurPlanet = n;
            CurRotState = 1;
            Direction = 1;
            StarsActive = on;
            StarType = 6172;
            FillSquare(CLR_RED);
            RunFrame();
            int shown = 0, starLit = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const std::size_t i = std::size_t(y) * 64 + x;
                    const std::uint32_t p = pmtest::Pixel(hwndClient, x, y);
                    if (p == alone[i]) continue;
                    // Only a star pixel may differ from the planet alone, and
                    // only where the planet has its black background.
                    ASSERT_TRUE(on && PlanetAcceptsStars(n)) << "pixel " << x << ", " << y << " changed";
                    ASSERT_EQ(p, stars[i]) << x << ", " << y;
                    ASSERT_EQ(alone[i], 0u) << x << ", " << y << ": a star over the planet's own pixels";
                    ++shown;
                    starLit += p != 0;
                }
            if (on && PlanetAcceptsStars(n) && !FillsSquare(n)) {
                EXPECT_GT(shown, 0) << "no star background shows";
                EXPECT_GT(starLit, 10) << "no stars around the planet";
            }
        }
    }
    WinReleasePS(hps);
}

TEST_F(AnimationTest, StarsOffDrawNoStarImage) {
    CurPlanet = 260;
    StarsActive = 0;
    FillSquare(CLR_RED);
    RunFrame();
    EXPECT_TRUE(SquareIs(pm::MakeRgb(255, 0, 0)));
}

TEST_F(AnimationTest, TheAlarmNumberDrawsNothingButTheRotationGoesOn) {
    CurPlanet = 260;
    FillSquare(CLR_YELLOW);
    for (SHORT expected : {2, 3, 1, 2}) {
        RunFrame();
        EXPECT_EQ(CurRotState, expected);
        EXPECT_TRUE(SquareIs(pm::MakeRgb(255, 255, 0))) << "something was drawn for 260";
    }
    // Back in the catalogue, the rotation state reached is kept.
    CurPlanet = 201;
    EXPECT_EQ(Shown(1), std::vector<ULONG>{302});
}

TEST_F(AnimationTest, OnlyTheSquareIsDrawn) {
    FillSquare(CLR_BLACK);
    HPS hps = WinGetPS(hwndClient);
    RECTL r{64, 0, 80, 64};
    WinFillRect(hps, &r, CLR_WHITE);
    WinReleasePS(hps);
    CurPlanet = 213;  // stars on, but refused: the frame alone shows
    StarsActive = 1;
    RunFrame();
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 80; ++x) ASSERT_EQ(pmtest::Pixel(hwndClient, x, y), pm::MakeRgb(255, 255, 255));
    EXPECT_EQ(ImageInSquare(), 1501u);
}

// A star image or a frame that is missing from the resources is skipped.
TEST_F(AnimationTest, MissingImagesAreSkipped) {
    planettest::UseSyntheticImages({.frames = true, .stars = {7007, 7009}});
    CurPlanet = 260;
    StarsActive = 1;
    StarType = 6173;  // 7008 is missing
    FillSquare(CLR_GREEN);
    RunFrame();
    EXPECT_TRUE(SquareIs(pm::MakeRgb(0, 255, 0)));
    EXPECT_EQ(CurRotState, 2);

    planettest::UseSyntheticImages({.frames = false, .stars = {7007, 7008, 7009}});
    CurPlanet = 201;
    RunFrame();  // no frame: the star image stays
    EXPECT_EQ(ImageInSquare(), 7008u);
}

// The gate: a running frame holds VandrelThreadCompleted clear from its first
// step, even when its starter did not clear it, and opens it only once the
// frame is drawn and the rotation has moved on.
TEST_F(AnimationTest, TheGateIsClearWhileTheFrameIsDrawn) {
    CurPlanet = 201;
    FillSquare(CLR_BLACK);
    TID tid = 0;
    {
        // The worker waits for the layer while we hold it.
        pmtest::LayerHold hold;
        VandrelThreadCompleted = 1;
        ASSERT_EQ(DosCreateThread(&tid, VandrelDisplay, 0, 0, 8192), 0u);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (VandrelThreadCompleted.Acquire()) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the worker never cleared the gate";
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(VandrelThreadCompleted.Acquire(), 0);
        EXPECT_EQ(CurRotState, 1);
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!VandrelThreadCompleted.Acquire()) {
        ASSERT_LT(std::chrono::steady_clock::now(), until);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Open means done: the frame is on screen and the state has advanced.
    EXPECT_EQ(CurRotState, 2);
    EXPECT_EQ(ImageInSquare(), 301u);
}

// With the generated artwork: frames and star images are drawn with each of
// their pixels doubled.
TEST_F(AnimationTest, TheProgramsOwnImagesAreDrawnDoubled) {
    const RESOURCEMODULE* m = vres::Module();
    auto find = [m](ULONG id) -> const IMAGEDEF* {
        for (ULONG i = 0; i < m->imageCount; ++i)
            if (m->images[i].id == id && m->images[i].kind == IMG_BITMAP) return &m->images[i];
        return nullptr;
    };
    if (!find(301)) GTEST_SKIP() << "the generated images are not registered";
    planettest::UseProgramImages();
    auto expectDoubled = [](const IMAGEDEF& img) {
        ASSERT_EQ(img.cx, 32);
        ASSERT_EQ(img.cy, 32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const BYTE* rgb = img.palette + 3 * img.pixels[(31 - y / 2) * 32 + x / 2];
                ASSERT_EQ(pmtest::Pixel(hwndClient, x, y), pm::MakeRgb(rgb[0], rgb[1], rgb[2]))
                    << "image " << img.id << " at (" << x << ", " << y << ")";
            }
    };
    for (LONG n = 201; n <= 252; ++n) {
        CurPlanet = n;
        for (ULONG k = 0; k < 3; ++k) {
            const IMAGEDEF* img = find(ULONG((n - 200) * 100 + 201) + k);
            ASSERT_NE(img, nullptr) << "frame " << k + 1 << " of " << n;
            RunFrame();
            expectDoubled(*img);
        }
    }
    CurPlanet = 260;
    StarsActive = 1;
    for (SHORT type : {6172, 6173, 6174}) {
        StarType = type;
        RunFrame();
        const IMAGEDEF* img = find(StarBitmap(type));
        ASSERT_NE(img, nullptr) << type;
        expectDoubled(*img);
    }
}

}  // namespace

namespace {

// The pointer over the window comes in the size the display calls for: the
// alien face has a 40 x 40 version for displays from 1024 x 768 up.
TEST_F(AnimationTest, ThePointerSizeFollowsTheDisplay) {
    planettest::UseProgramImages();
    struct Case {
        int width, height;
        int alien;  // size shown for 12001; every other pointer is 32
    } cases[] = {{640, 480, 32},  {800, 600, 32},   {1023, 768, 32}, {1024, 767, 32},
                 {1024, 768, 40}, {1280, 1024, 40}, {1920, 1080, 40}};
    for (const Case& c : cases) {
        pmtest::SetScreenSize(c.width, c.height);
        for (ULONG id : {12000u, 12001u, 12005u}) {
            SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", pointer " << id);
            HPOINTER p = WinLoadPointer(HWND_DESKTOP, 0, id);
            ASSERT_NE(p, 0u);
            ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, p));
            pm::model::ImageInfo shown;
            ASSERT_TRUE(pm::model::CurrentPointer(shown));
            const int size = id == 12001 ? c.alien : 32;
            EXPECT_EQ(shown.cx, size);
            EXPECT_EQ(shown.cy, size);
            EXPECT_EQ(shown.xHotspot, size / 2);
            WinSetPointer(HWND_DESKTOP, 0);
            WinDestroyPointer(p);
        }
    }
}

}  // namespace
