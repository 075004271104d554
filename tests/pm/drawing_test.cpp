// Presentation spaces: boxes, text, bitmaps, clipping.
#include "tests/pm/fixture.h"

using namespace fixture;
using pm::MakeRgb;

namespace {

// Each test starts with a shown frame whose client is 258 by 64 and painted black, so any pixel
// that is not black was put there by the test. `hps` belongs to the client, which means its
// coordinates count from the client's lower left corner.
class Drawing : public Pm {
protected:
    void SetUp() override {
        Pm::SetUp();
        frame = MakeFrame(0xCA17, &client);
        // The tests depend on this size: 260 less a one-pixel border on either side gives the
        // client's width of 258, and a height of 111 leaves it 64 rows below the menu.
        WinSetWindowPos(frame, HWND_TOP, 5, 5, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        hps = WinGetPS(client);
        ASSERT_NE(hps, 0u);
        RECTL all{0, 0, 258, 64};
        WinFillRect(hps, &all, CLR_BLACK);
    }
    void TearDown() override {
        // The space goes back before the base class destroys the queue and ends the session it was
        // obtained under.
        WinReleasePS(hps);
        Pm::TearDown();
    }
    HWND frame = 0, client = 0;
    HPS hps = 0;
};

TEST_F(Drawing, BoxesIncludeBothCornersInTheirColour) {
    POINTL p{10, 5};
    // The current position is one corner of the next box and GpiBox supplies the opposite one.
    // From (10,5) to (12,8) the filled area is 3 by 4 pixels, because both corners belong to it.
    GpiMove(hps, &p);
    GpiSetColor(hps, CLR_RED);
    EXPECT_EQ(GpiQueryColor(hps), CLR_RED);
    POINTL corner{12, 8};
    EXPECT_EQ(GpiBox(hps, DRO_FILL, &corner, 0, 0), GPI_OK);
    EXPECT_EQ(pmtest::Pixel(client, 10, 5), MakeRgb(255, 0, 0));
    EXPECT_EQ(pmtest::Pixel(client, 12, 8), MakeRgb(255, 0, 0));
    // One pixel past the right, top and left sides in turn, to catch a box that grows by one.
    EXPECT_EQ(pmtest::Pixel(client, 13, 8), MakeRgb(0, 0, 0));
    EXPECT_EQ(pmtest::Pixel(client, 12, 9), MakeRgb(0, 0, 0));
    EXPECT_EQ(pmtest::Pixel(client, 9, 5), MakeRgb(0, 0, 0));

    // An outline leaves the inside alone; the corner may be below-left of the position.
    POINTL from{40, 30};
    GpiMove(hps, &from);
    GpiSetColor(hps, CLR_WHITE);
    POINTL to{30, 20};
    GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
    EXPECT_EQ(pmtest::Pixel(client, 30, 20), MakeRgb(255, 255, 255));
    EXPECT_EQ(pmtest::Pixel(client, 40, 30), MakeRgb(255, 255, 255));
    // (35,30) lies halfway along the top edge, while (35,25) is in the middle of the box and must
    // keep the background.
    EXPECT_EQ(pmtest::Pixel(client, 35, 30), MakeRgb(255, 255, 255));
    EXPECT_EQ(pmtest::Pixel(client, 35, 25), MakeRgb(0, 0, 0));

    struct {
        LONG index;
        pm::Rgb rgb;
    } colours[] = {{CLR_YELLOW, MakeRgb(255, 255, 0)},
                   {CLR_DARKGREEN, MakeRgb(0, 128, 0)},
                   {CLR_BLACK, MakeRgb(0, 0, 0)},
                   {CLR_WHITE, MakeRgb(255, 255, 255)}};
    // Both corners are the same point, so each box is a single pixel. All colours go to that one
    // pixel, so CLR_BLACK has to cover the green before it and cannot pass merely because the
    // background is black.
    for (auto& c : colours) {
        POINTL o{100, 10};
        GpiMove(hps, &o);
        GpiSetColor(hps, c.index);
        POINTL q{100, 10};
        GpiBox(hps, DRO_FILL, &q, 0, 0);
        EXPECT_EQ(pmtest::Pixel(client, 100, 10), c.rgb) << c.index;
    }
}

TEST_F(Drawing, AWindowsPresentationSpaceIsClippedToTheWindowAndOffsetWithIt) {
    // The client starts one pixel in from the frame's corner.
    HPS fps = WinGetPS(frame);
    POINTL o{0, 0};
    GpiMove(hps, &o);
    GpiSetColor(hps, CLR_RED);
    POINTL far{400, 200};  // far beyond the client
    GpiBox(hps, DRO_FILL, &far, 0, 0);
    // A client pixel shows up one further right and up in the frame: client (0,0) is frame (1,1),
    // and the client's last pixel (257,63) is frame (258,64).
    EXPECT_EQ(pmtest::Pixel(frame, 1, 1), MakeRgb(255, 0, 0));
    EXPECT_EQ(pmtest::Pixel(frame, 258, 64), MakeRgb(255, 0, 0));
    EXPECT_NE(pmtest::Pixel(frame, 0, 0), MakeRgb(255, 0, 0));  // the border
    EXPECT_NE(pmtest::Pixel(frame, 259, 64), MakeRgb(255, 0, 0));
    EXPECT_NE(pmtest::Pixel(frame, 100, 65), MakeRgb(255, 0, 0));  // the menu bar's strip
    // The frame's own space reaches everywhere in the frame.
    GpiMove(fps, &o);
    GpiSetColor(fps, CLR_YELLOW);
    // This box is the single pixel (0,0), the same border corner that the client's space could not
    // reach above.
    POINTL c{0, 0};
    GpiBox(fps, DRO_FILL, &c, 0, 0);
    EXPECT_EQ(pmtest::Pixel(frame, 0, 0), MakeRgb(255, 255, 0));
    // TearDown releases only `hps`, so a second space has to be released by the test that obtained
    // it.
    WinReleasePS(fps);
}

TEST_F(Drawing, StretchingDoublesEachSourcePixel) {
    HBITMAP bm = GpiLoadBitmap(hps, 0, kBitmapId, 0, 0);
    ASSERT_NE(bm, 0u);
    // With DBM_STRETCH the destination argument is read as a rectangle, hence the cast from RECTL
    // to a point pointer. Four by four for a 2 by 2 image makes every source pixel cover a 2 by 2
    // block.
    RECTL dst{0, 0, 4, 4};
    ASSERT_TRUE(
        WinDrawBitmap(hps, bm, nullptr, reinterpret_cast<PPOINTL>(&dst), CLR_BACKGROUND, CLR_BACKGROUND, DBM_STRETCH));
    // Top row of the image is red, green; bottom row blue, white.
    const pm::Rgb red = MakeRgb(255, 0, 0), green = MakeRgb(0, 255, 0), blue = MakeRgb(0, 0, 255),
                  white = MakeRgb(255, 255, 255);
    const pm::Rgb expected[4][4] = {// [y][x], y from the bottom
                                    {blue, blue, white, white},
                                    {blue, blue, white, white},
                                    {red, red, green, green},
                                    {red, red, green, green}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pmtest::Pixel(client, x, y), expected[y][x]) << x << "," << y;
    // The rectangle's right edge is exclusive: xRight is 4, so column 3 is the last one painted.
    EXPECT_EQ(pmtest::Pixel(client, 4, 0), MakeRgb(0, 0, 0));
    // Drawn at its natural size without stretching.
    POINTL at{20, 20};
    ASSERT_TRUE(WinDrawBitmap(hps, bm, nullptr, &at, 0, 0, DBM_NORMAL));
    // The point is the image's lower left corner. (20,20) therefore shows the bottom row's blue,
    // (21,21) the top row's green, and column 22 is already past the two-pixel width.
    EXPECT_EQ(pmtest::Pixel(client, 20, 20), blue);
    EXPECT_EQ(pmtest::Pixel(client, 21, 21), green);
    EXPECT_EQ(pmtest::Pixel(client, 22, 21), MakeRgb(0, 0, 0));
    EXPECT_TRUE(GpiDeleteBitmap(bm));
    // The handle is dead after the first delete, so deleting it again and drawing with it must
    // both report failure.
    EXPECT_FALSE(GpiDeleteBitmap(bm));
    EXPECT_FALSE(WinDrawBitmap(hps, bm, nullptr, &at, 0, 0, DBM_NORMAL));
    EXPECT_EQ(GpiLoadBitmap(hps, 0, 12345, 0, 0), 0u);  // no such resource
}

// Loaded pictures are kept for the next load of the same image: the copies
// must stay apart from each other and from resources registered later.
TEST_F(Drawing, ABitmapLoadedAgainOrAtAnotherSizeDrawsTheSameAndOutlivesTheOthers) {
    const pm::Rgb red = MakeRgb(255, 0, 0), blue = MakeRgb(0, 0, 255), white = MakeRgb(255, 255, 255);
    HBITMAP first = GpiLoadBitmap(hps, 0, kBitmapId, 0, 0);
    HBITMAP again = GpiLoadBitmap(hps, 0, kBitmapId, 0, 0);
    // The last two arguments ask for a size; the zeros above mean the image's own.
    HBITMAP larger = GpiLoadBitmap(hps, 0, kBitmapId, 4, 4);
    ASSERT_NE(first, 0u);
    ASSERT_NE(again, 0u);
    ASSERT_NE(larger, 0u);
    EXPECT_NE(first, again);
    // Deleted before `again` is drawn on purpose: if the two handles shared one picture, the draw
    // below would fail or show wrong pixels.
    EXPECT_TRUE(GpiDeleteBitmap(first));
    POINTL at{10, 10};
    ASSERT_TRUE(WinDrawBitmap(hps, again, nullptr, &at, 0, 0, DBM_NORMAL));
    EXPECT_EQ(pmtest::Pixel(client, 10, 10), blue);
    EXPECT_EQ(pmtest::Pixel(client, 10, 11), red);
    EXPECT_EQ(pmtest::Pixel(client, 12, 10), MakeRgb(0, 0, 0));  // two pixels wide
    POINTL at2{30, 10};
    ASSERT_TRUE(WinDrawBitmap(hps, larger, nullptr, &at2, 0, 0, DBM_NORMAL));
    // The image covers x 30 to 33 and y 10 to 13. (31,11) still falls in the lower left source
    // pixel, blue, while (33,12) is offset (3,2), which halves to source column 1 of the upper
    // row, green.
    EXPECT_EQ(pmtest::Pixel(client, 31, 11), blue);  // four pixels wide, each doubled
    EXPECT_EQ(pmtest::Pixel(client, 33, 12), MakeRgb(0, 255, 0));
    EXPECT_EQ(pmtest::Pixel(client, 34, 10), MakeRgb(0, 0, 0));
    EXPECT_TRUE(GpiDeleteBitmap(again));
    EXPECT_TRUE(GpiDeleteBitmap(larger));

    // Other resources under the same id: the next load shows them.
    static const BYTE allWhite[4] = {3, 3, 3, 3};
    static IMAGEDEF image = {kBitmapId, IMG_BITMAP, 2, 2, 0, 0, nullptr, allWhite, nullptr};
    image.palette = Module().images[0].palette;
    static RESOURCEMODULE other{};
    other.images = &image;
    other.imageCount = 1;
    PmRegisterResources(&other);
    HBITMAP changed = GpiLoadBitmap(hps, 0, kBitmapId, 0, 0);
    // The fixture's module is put back before the first assertion, so a failing ASSERT cannot skip
    // it. The bitmap is drawn only afterwards and must still show the other module's picture.
    PmRegisterResources(&Module());
    ASSERT_NE(changed, 0u);
    POINTL at3{50, 10};
    ASSERT_TRUE(WinDrawBitmap(hps, changed, nullptr, &at3, 0, 0, DBM_NORMAL));
    // The upper left pixel is red in the fixture's image and white in this one, so a stale kept
    // copy would show here.
    EXPECT_EQ(pmtest::Pixel(client, 50, 11), white);
    EXPECT_TRUE(GpiDeleteBitmap(changed));
}

TEST_F(Drawing, TextSitsOnItsBaselineAndIsLoggedWithItsColour) {
    // The log must hold only this test's call, since its size is checked below.
    pmtest::ClearTexts();
    GpiSetColor(hps, CLR_WHITE);
    POINTL at{20, 30};
    // The count of 5 ends the string, not a terminator; the letters after it must be neither drawn
    // nor logged.
    EXPECT_EQ(GpiCharStringAt(hps, &at, 5, "HHHHHjunk"), GPI_OK);
    auto texts = pmtest::Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "HHHHH");
    EXPECT_EQ(texts[0].x, 20);
    EXPECT_EQ(texts[0].y, 30);
    EXPECT_EQ(texts[0].color, CLR_WHITE);
    EXPECT_EQ(texts[0].window, client);
    // Ink above the baseline, none below it for capitals.
    int above = 0, below = 0;
    // Counts pixels that are not black over 50 columns, in the 12 rows from the baseline up and
    // the 6 rows beneath it. This works because SetUp painted the client black.
    for (int x = 20; x < 70; ++x) {
        for (int y = 30; y < 42; ++y) above += pmtest::Pixel(client, x, y) != 0;
        for (int y = 24; y < 30; ++y) below += pmtest::Pixel(client, x, y) != 0;
    }
    EXPECT_GT(above, 20);
    EXPECT_EQ(below, 0);
}

}  // namespace
