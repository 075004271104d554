// A scaled display: the program draws in its own pixels, the surface holds k x
// k of them for each.  Boxes and pictures are exactly the unscaled picture
// with every pixel repeated; text is rasterised afresh at k times its size
// along the same layout, so it is sharp rather than blocky.
#include <functional>
#include <vector>

#include "platform/pm/text.h"
#include "tests/pm/fixture.h"

using namespace fixture;
using pm::MakeRgb;

namespace {

struct Picture {
    int w = 0, h = 0, scale = 0;
    std::vector<pm::Rgb> rows;  // top row first, as the surface keeps them
    pm::Rgb At(int x, int y) const { return rows[std::size_t(h - 1 - y) * w + x]; }  // y from the bottom
};

// One connection at `scale`: a 260 x 111 frame whose client `draw` paints,
// then the frame's whole surface and its size as the program sees it.
Picture DrawAt(int scale, const std::function<void(HPS)>& draw, LONG* programWidth = nullptr) {
    Picture pic;
    pmtest::Reset();
    pmtest::SetScale(scale);
    PmRegisterResources(&Module());
    HAB hab = WinInitialize(0);
    EXPECT_NE(hab, 0u);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "TestClient", TestClientProc, CS_SIZEREDRAW, 0);
    ULONG flags = 0xCA17;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestClient", "", 0, 0, kFrameId, &client);
    WinSetWindowPos(frame, HWND_TOP, 5, 5, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pmtest::SetTimeLimit(pmtest::Now());
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    HPS hps = WinGetPS(client);
    RECTL all{0, 0, 258, 64};
    WinFillRect(hps, &all, CLR_BLACK);
    draw(hps);
    WinReleasePS(hps);
    if (programWidth) *programWidth = pmtest::Info(frame).cx;
    if (pm::Surface* s = pm::model::SurfaceOf(frame)) {
        std::lock_guard lock(s->Mutex());
        pic.w = s->WidthLocked();
        pic.h = s->HeightLocked();
        pic.scale = s->Scale();
        pic.rows = s->PixelsLocked();
    }
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    pmtest::Reset();
    return pic;
}

// The unscaled picture with every pixel repeated k x k times.
Picture Repeated(const Picture& p, int k) {
    Picture out{p.w * k, p.h * k, k, {}};
    out.rows.resize(std::size_t(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.rows[std::size_t(y) * out.w + x] = p.rows[std::size_t(y / k) * p.w + x / k];
    return out;
}

int Differences(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.rows.size(); ++i) n += a.rows[i] != b.rows[i];
    return n;
}

void Boxes(HPS hps) {
    GpiSetColor(hps, CLR_RED);
    POINTL p{10, 5}, corner{12, 8};
    GpiMove(hps, &p);
    GpiBox(hps, DRO_FILL, &corner, 0, 0);
    GpiSetColor(hps, CLR_WHITE);
    POINTL from{40, 30}, to{30, 20};
    GpiMove(hps, &from);
    GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
    // Reaching out of the client: clipped there at every scale.
    GpiSetColor(hps, CLR_YELLOW);
    POINTL near{250, 60}, far{400, 200};
    GpiMove(hps, &near);
    GpiBox(hps, DRO_FILL, &far, 0, 0);
    RECTL r{100, 10, 103, 11};
    WinFillRect(hps, &r, CLR_DARKGREEN);
}

// The 2 x 2 picture stretched by whole and by uneven ratios, at its own size
// and with its background left out.
void Pictures(HPS hps) {
    HBITMAP bm = GpiLoadBitmap(hps, 0, kBitmapId, 0, 0);
    ASSERT_NE(bm, 0u);
    const RECTL stretched[] = {{0, 0, 64, 64}, {70, 3, 75, 6}, {80, 10, 87, 21}, {90, 0, 93, 1}};
    for (RECTL dst : stretched) WinDrawBitmap(hps, bm, nullptr, reinterpret_cast<PPOINTL>(&dst), 0, 0, DBM_STRETCH);
    POINTL at{120, 20};
    WinDrawBitmap(hps, bm, nullptr, &at, 0, 0, DBM_NORMAL);
    RECTL over{130, 20, 141, 29};
    WinFillRect(hps, &over, CLR_RED);
    WinDrawBitmap(hps, bm, nullptr, reinterpret_cast<PPOINTL>(&over), 0, 0, DBM_STRETCH | DBM_TRANSPARENT);
    RECTL part{1, 0, 2, 2};  // the right column only
    POINTL at2{150, 40};
    WinDrawBitmap(hps, bm, &part, &at2, 0, 0, DBM_NORMAL);
    GpiDeleteBitmap(bm);
}

TEST(ScaledSurfaces, BoxesPicturesAndTheFrameAreTheUnscaledPixelsRepeated) {
    struct Case {
        const char* name;
        std::function<void(HPS)> draw;
    } cases[] = {{"boxes", Boxes}, {"pictures", Pictures}};
    for (const Case& c : cases) {
        const Picture one = DrawAt(1, c.draw);
        ASSERT_EQ(one.w, 260) << c.name;
        for (int k : {2, 3}) {
            LONG width = 0;
            const Picture scaled = DrawAt(k, c.draw, &width);
            EXPECT_EQ(width, 260) << "the program's sizes do not change";
            EXPECT_EQ(scaled.scale, k);
            EXPECT_EQ(scaled.w, 260 * k);
            EXPECT_EQ(scaled.h, 111 * k);
            EXPECT_EQ(Differences(scaled, Repeated(one, k)), 0) << c.name << " at " << k;
        }
    }
}

void Words(HPS hps) {
    GpiSetColor(hps, CLR_WHITE);
    POINTL at{20, 30};
    GpiCharStringAt(hps, &at, 14, "Illumination 7");
}

struct Ink {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive bounds
};
Ink InkOf(const Picture& p) {
    Ink ink;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.At(x, y) != 0 && y > p.scale && y < 65 * p.scale && x > p.scale) {  // the client, not the border
                ++ink.count;
                ink.x0 = std::min(ink.x0, x);
                ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y);
                ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

// Pixel pairs (2i, 2i + 1) that differ, along rows and along columns: a
// picture made by repeating pixels has none.
int SplitPairs(const Picture& p) {
    int n = 0;
    for (int y = 0; y + 1 < p.h; y += 2)
        for (int x = 0; x + 1 < p.w; x += 2) n += (p.At(x, y) != p.At(x + 1, y)) + (p.At(x, y) != p.At(x, y + 1));
    return n;
}

class ScaledText : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { pm::text::SetAntialiasing(GetParam()); }
    void TearDown() override { pm::text::SetAntialiasing(true); }
};

TEST_P(ScaledText, IsRasterisedAtTwiceTheSizeWhereTheUnscaledTextLies) {
    const Picture one = DrawAt(1, Words), two = DrawAt(2, Words);
    const Ink a = InkOf(one), b = InkOf(two);
    ASSERT_GT(a.count, 40);
    // Sharp: drawn afresh, not the small text's pixels repeated.
    EXPECT_GT(SplitPairs(two), 20);
    EXPECT_GT(Differences(two, Repeated(one, 2)), 0);
    // The same text in the same place: about four times the ink, inside the
    // doubled box of the small text give or take a pixel or two.
    EXPECT_GT(b.count, a.count * 3);
    EXPECT_LT(b.count, a.count * 5);
    EXPECT_NEAR(b.x0, 2 * a.x0, 3);
    EXPECT_NEAR(b.x1, 2 * a.x1 + 1, 3);
    EXPECT_NEAR(b.y0, 2 * a.y0, 3);
    EXPECT_NEAR(b.y1, 2 * a.y1 + 1, 3);
}

// The left edge of the "I" (the first letter, a plain stem) on a row through
// its middle: at twice the size the edge is as sharp as at the small size,
// one pixel of partial ink at most, where repeated pixels would make it two.
TEST_P(ScaledText, AStemKeepsASharpEdge) {
    const Picture one = DrawAt(1, Words), two = DrawAt(2, Words);
    auto partialAtLeftEdge = [](const Picture& p, int row, int from) {
        int partial = 0;
        for (int x = from; x < p.w; ++x) {
            const pm::Rgb c = p.At(x, row);
            if (c == MakeRgb(255, 255, 255)) break;
            if (c != 0) ++partial;
        }
        return partial;
    };
    const Ink a = InkOf(one), b = InkOf(two);
    const int edgeTwo = partialAtLeftEdge(two, (b.y0 + b.y1) / 2, b.x0 - 2);
    EXPECT_LE(edgeTwo, 1);
    EXPECT_LE(edgeTwo, std::max(1, partialAtLeftEdge(one, (a.y0 + a.y1) / 2, a.x0 - 1)));
}

INSTANTIATE_TEST_SUITE_P(Mode, ScaledText, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Antialiased" : "TwoColour"; });

}  // namespace
