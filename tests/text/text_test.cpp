// Fonts by name, metrics and glyphs drawn into surfaces, with the machine's
// real fonts (fonts-urw-base35 and fonts-dejavu-core).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pm/text.h"

namespace {

using namespace pm;
using namespace pm::text;

constexpr Rgb kPaper = MakeRgb(255, 255, 255);
// Three different channel values, so swapped channels would show as a wrong colour.
constexpr Rgb kInk = MakeRgb(0x12, 0x84, 0xC6);

// The box around every pixel that is not paper.
struct Ink {
    // The limits start inside out, so the first pixel found sets all four. Without ink they stay
    // that way, and Any() has to be asked before they are used.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // inclusive
    int count = 0;
    bool Any() const { return count > 0; }
};

// Counts every pixel that differs from paper, faint edges included. `within` excludes its x1 and
// y1 and is cut to the surface. The function locks the surface itself, so the caller must not hold
// that lock.
Ink FindInk(const Surface& s, PixelRect within = {0, 0, INT_MAX, INT_MAX}) {
    std::lock_guard lock(s.Mutex());
    Ink ink;
    for (int y = std::max(0, within.y0); y < std::min(s.HeightLocked(), within.y1); ++y)
        for (int x = std::max(0, within.x0); x < std::min(s.WidthLocked(), within.x1); ++x)
            if (s.GetLocked(x, y) != kPaper) {
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
                ++ink.count;
            }
    return ink;
}

// Bottom row first, as the tests index them: y * width + x.
std::vector<Rgb> Pixels(const Surface& s) {
    std::lock_guard lock(s.Mutex());
    std::vector<Rgb> out;
    for (int y = 0; y < s.HeightLocked(); ++y)
        for (int x = 0; x < s.WidthLocked(); ++x) out.push_back(s.GetLocked(x, y));
    return out;
}

// The default clip uses half of the int limits so that its width still fits: 1073741823 +
// 1073741824 is exactly INT_MAX. The full limits would overflow in a subtraction.
void Draw(Surface& s, int x, int y, const std::string& text, const FontSpec& f = {},
          PixelRect clip = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}) {
    std::lock_guard lock(s.Mutex());
    DrawTextLocked(s, clip, x, y, f, text.data(), text.size(), kInk);
}

// Passes the length along, so a zero byte inside the text is measured like the rest and does not
// end it.
int Measure(const std::string& text, const FontSpec& f = {}) { return MeasureText(f, text.data(), text.size()); }

const FontSpec kFaces[] = {{10, "System Proportional"}, {8, "Helv"}, {12, "Helv"}, {10, "Tms Rmn"}, {12, "Tms Rmn"}};

// Every TEST_P below runs once in two colours and once anti-aliased. SetUp stops with a plain
// message when no font is installed, in place of many odd pixel failures.
class Text : public ::testing::TestWithParam<bool> {  // the parameter: anti-aliasing
protected:
    void SetUp() override {
        ASSERT_FALSE(ResolveFace({}).file.empty()) << "no font found: install fonts-dejavu-core";
        SetAntialiasing(GetParam());
    }
    // The mode is global to the text code, so the default is put back for the tests that follow.
    void TearDown() override { SetAntialiasing(true); }
    Surface surface{240, 60, kPaper};
};

INSTANTIATE_TEST_SUITE_P(Mode, Text, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Antialiased" : "TwoColour"; });

// Sizes 1 to 144 with a dot and a face name are taken; anything else gives the default as a whole.
// "145.Helv" therefore becomes 10 points of System Proportional, neither 144 points nor Helv.
TEST(FontNameSize, Table) {
    struct Case {
        const char* text;
        int points;
        const char* face;
    } cases[] = {
        {"8.Helv", 8, "Helv"},
        {"12.Tms Rmn", 12, "Tms Rmn"},
        {"10.System Proportional", 10, "System Proportional"},
        {"14.Helv Bold", 14, "Helv Bold"},
        {nullptr, 10, "System Proportional"},
        {"", 10, "System Proportional"},
        {"Helv", 10, "System Proportional"},
        {".Helv", 10, "System Proportional"},
        {"8.", 10, "System Proportional"},
        {"8Helv", 10, "System Proportional"},
        {"0.Helv", 10, "System Proportional"},
        {"-8.Helv", 10, "System Proportional"},
        {" 8.Helv", 10, "System Proportional"},
        {"x8.Helv", 10, "System Proportional"},
        {"99999999999999999999.Helv", 10, "System Proportional"},  // no overflow into a small size
        {"144.Helv", 144, "Helv"},
        {"145.Helv", 10, "System Proportional"},
    };
    for (const Case& c : cases) {
        const FontSpec f = ParseFontNameSize(c.text);
        EXPECT_EQ(f.points, c.points) << (c.text ? c.text : "(null)");
        EXPECT_EQ(f.face, c.face) << (c.text ? c.text : "(null)");
    }
}

// A point is 96 / 72 = 4 / 3 pixels: 8 points are 10.67 and round to 11, 10 are 13.33 and round to
// 13. Zero and negative sizes count as 10 points; sizes above 144 are held at 192 pixels.
TEST(FontNameSize, PointsAreRoundedPixelsAt96Dpi) {
    const std::pair<int, int> cases[] = {
        {8, 11}, {9, 12}, {10, 13}, {11, 15},   {12, 16},   {14, 19},      {18, 24},
        {1, 1},  {0, 13}, {-4, 13}, {144, 192}, {145, 192}, {100000, 192},  // nonsense sizes stay usable
    };
    for (auto [points, px] : cases) EXPECT_EQ(PointsToPixels(points), px) << points << " pt";
}

TEST(Fonts, NamesResolveToTheUrwFacesAsOutlines) {
    const ResolvedFace system = ResolveFace({10, "System Proportional"});
    const ResolvedFace helv = ResolveFace({8, "Helv"});
    const ResolvedFace tms = ResolveFace({12, "Tms Rmn"});
    EXPECT_EQ(system.family, "Nimbus Sans");
    EXPECT_EQ(tms.family, "Nimbus Roman");
    EXPECT_FALSE(system.serif);
    EXPECT_TRUE(tms.serif);
    // Helv and System Proportional share one file, which is why their widths can be compared for
    // equality further down.
    EXPECT_EQ(helv.file, system.file);
    EXPECT_NE(tms.file, system.file);
    // The same designs ship as Type 1 too; the OpenType files render better.
    for (const auto& f : {system, tms}) {
        const std::string& file = f.file;
        EXPECT_TRUE(file.ends_with(".otf") || file.ends_with(".ttf")) << file;
    }
}

TEST(Fonts, MetricsGrowWithSize) {
    for (const char* face : {"Helv", "Tms Rmn"}) {
        Metrics prev{};
        for (int points : {8, 10, 12, 18}) {
            const Metrics m = GetMetrics({points, face});
            const int px = PointsToPixels(points);
            SCOPED_TRACE(std::string(face) + " " + std::to_string(points));
            EXPECT_EQ(m.height, m.ascent + m.descent);
            EXPECT_GE(m.height, px);
            EXPECT_LE(m.height, 2 * px);
            EXPECT_GT(m.descent, 0);
            EXPECT_GE(m.averageCharWidth, px / 4);
            EXPECT_LE(m.averageCharWidth, px);
            EXPECT_GE(m.maxCharWidth, m.averageCharWidth);
            EXPECT_GT(m.height, prev.height);
            // Neighbouring sizes may round to the same ascent or average width, so equality is
            // allowed here. The strict growth is asked of the height, and of the average width
            // between 8 and 18 points.
            EXPECT_GE(m.ascent, prev.ascent);
            EXPECT_GE(m.averageCharWidth, prev.averageCharWidth);
            prev = m;
        }
        EXPECT_GT(GetMetrics({18, face}).averageCharWidth, GetMetrics({8, face}).averageCharWidth);
    }
}

// A whole alphabet is measured because single letters of two faces can happen to be equally wide.
TEST(Fonts, SerifDiffersFromSans) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    EXPECT_NE(Measure(alphabet, {10, "Helv"}), Measure(alphabet, {10, "Tms Rmn"}));
    EXPECT_EQ(Measure(alphabet, {10, "Helv"}), Measure(alphabet, {10, "System Proportional"}));
    Surface sans(40, 30, kPaper), serif(40, 30, kPaper);
    Draw(sans, 5, 10, "H", {12, "Helv"});
    Draw(serif, 5, 10, "H", {12, "Tms Rmn"});
    EXPECT_TRUE(FindInk(sans).Any());
    EXPECT_NE(Pixels(sans), Pixels(serif));
}

TEST(Fonts, ProportionalAdvances) {
    EXPECT_GT(Measure("WWWW"), Measure("iiii"));
    // Widths simply add up, so no pair of letters is moved closer together.
    EXPECT_EQ(Measure("ABCD"), Measure("AB") + Measure("CD"));
    // The length 3 is given because the string would otherwise end at the zero byte.
    EXPECT_EQ(Measure(std::string("A\0B", 3)), Measure("AB"));  // layout bytes have no width
    EXPECT_EQ(Measure("\n\r\t"), 0);
    EXPECT_EQ(Measure(""), 0);
    EXPECT_EQ(MeasureText({}, nullptr, 4), 0);
    EXPECT_GT(Measure("Hello", {18, "Helv"}), Measure("Hello", {8, "Helv"}));
}

// Rows count from the bottom, so y0 is the lowest row of ink. With the baseline at 20, "H" starts
// in row 20 itself, and the tail of "g" reaches below it by no more than the descent.
TEST_P(Text, BaselineSitsAtY) {
    for (const FontSpec& f : kFaces) {
        SCOPED_TRACE(f.face + " " + std::to_string(f.points));
        const Metrics m = GetMetrics(f);
        Surface h(60, 60, kPaper), g(60, 60, kPaper);
        Draw(h, 10, 20, "H", f);
        Draw(g, 10, 20, "g", f);
        const Ink hi = FindInk(h), gi = FindInk(g);
        ASSERT_TRUE(hi.Any());
        ASSERT_TRUE(gi.Any());
        EXPECT_EQ(hi.y0, 20);  // "H" stands on the baseline row
        // The two bounds bracket the height of a capital: above half the ascent, yet below the
        // full ascent.
        EXPECT_GT(hi.y1, 20 + m.ascent / 2);
        EXPECT_LT(hi.y1, 20 + m.ascent);
        EXPECT_LT(gi.y0, 20);  // "g" hangs below it
        EXPECT_GE(gi.y0, 20 - m.descent);
        EXPECT_GE(hi.x0, 10);
        EXPECT_LE(hi.x1, 10 + Measure("H", f));  // a faint edge may touch the next cell
    }
}

TEST_P(Text, AsciiInkStaysWithinTheMetrics) {
    for (const FontSpec& f : kFaces) {
        SCOPED_TRACE(f.face + " " + std::to_string(f.points));
        const Metrics m = GetMetrics(f);
        std::string text;
        // 94 characters in one line; the surface leaves more than 12 pixels for each.
        for (char c = '!'; c <= '~'; ++c) text += c;
        Surface s(1200, 60, kPaper);
        Draw(s, 10, 25, text, f);
        const Ink ink = FindInk(s);
        ASSERT_TRUE(ink.Any());
        EXPECT_GE(ink.y0, 25 - m.descent);
        EXPECT_LT(ink.y1, 25 + m.ascent);
        // The first glyph may reach one pixel to the left of its origin.
        EXPECT_GE(ink.x0, 10 - 1);
        EXPECT_LE(ink.x1, 10 + Measure(text, f));
    }
}

TEST_P(Text, ColourIsExactAndTwoColourWithoutAntialiasing) {
    Draw(surface, 5, 20, "Colour exact, g\xDB\xCD", {12, "Helv"});
    // `between` counts pixels that are neither pure ink nor paper, which are the blended edges.
    // Two-colour drawing must leave none.
    int ink = 0, between = 0;
    for (Rgb p : Pixels(surface)) {
        if (p == kInk) ++ink;
        else if (p != kPaper) ++between;
    }
    EXPECT_GT(ink, 20);  // solid stems and the full block are the exact colour
    if (GetParam()) {
        EXPECT_GT(between, 20) << "anti-aliased edges blend";
    } else {
        EXPECT_EQ(between, 0);
    }
}

// Draws the text once unclipped as a reference, then compares a clipped drawing pixel by pixel:
// equal to the reference inside the rectangle, paper outside. The right and top limits are
// excluded, so {0, 23, 240, 24} is a single row, and the last rectangle reaches past the surface
// on three sides.
TEST_P(Text, ClippedExactlyToTheClipRectangle) {
    const std::string text = "Clipping Hg \xC9\xCD\xBB\xDB";
    Surface whole(240, 60, kPaper);
    Draw(whole, 3, 20, text, {12, "Tms Rmn"});
    const std::vector<Rgb> ref = Pixels(whole);
    const PixelRect clips[] = {{20, 18, 61, 27}, {0, 0, 7, 60}, {0, 23, 240, 24}, {-40, 21, 300, 500}};
    for (const PixelRect& clip : clips) {
        SCOPED_TRACE(std::to_string(clip.x0) + "," + std::to_string(clip.y0) + " " + std::to_string(clip.x1) + "," +
                     std::to_string(clip.y1));
        Surface s(240, 60, kPaper);
        Draw(s, 3, 20, text, {12, "Tms Rmn"}, clip);
        const std::vector<Rgb> got = Pixels(s);
        int inside = 0, cut = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 240; ++x) {
                const std::size_t i = std::size_t(y) * 240 + x;
                const bool in = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                ASSERT_EQ(got[i], in ? ref[i] : kPaper) << "at " << x << "," << y;
                // The condition picks which of the two counters goes up.
                if (ref[i] != kPaper) ++(in ? inside : cut);
            }
        // Each rectangle keeps some ink and cuts some away, else it proves nothing.
        EXPECT_GT(inside, 0);
        EXPECT_GT(cut, 0);
    }
}

// The first two draws overlap the surface partly and leave ink. The next two start five pixels
// from the int limits, where adding a glyph's advance to the position would overflow if done in
// plain int.
TEST_P(Text, OffTheSurfaceAndEmptyClipsDrawSafely) {
    Draw(surface, -7, 2, "gHgHg", {18, "Helv"});
    Draw(surface, 230, 58, "gHgHg", {18, "Helv"});
    Draw(surface, INT_MAX - 5, INT_MAX - 5, "gHgHg");
    Draw(surface, INT_MIN + 5, INT_MIN + 5, "gHgHg");
    const Ink ink = FindInk(surface);
    EXPECT_TRUE(ink.Any());
    // The ink above makes this comparison mean something: the two empty clips must neither add to
    // it nor wipe it.
    const std::vector<Rgb> before = Pixels(surface);
    Draw(surface, 50, 30, "Hidden", {}, PixelRect{60, 20, 60, 40});   // empty
    Draw(surface, 50, 30, "Hidden", {}, PixelRect{300, 0, 400, 60});  // beside the surface
    EXPECT_EQ(Pixels(surface), before);
}

// Draws the text whole, then in three pieces that start where Measure says the one before ended.
// The pictures match only if measuring and drawing advance alike. The cut between "T" and "o"
// falls on a pair that fonts often kern.
TEST_P(Text, MeasuredAdvanceIsTheDrawnAdvance) {
    for (const FontSpec& f : kFaces) {
        SCOPED_TRACE(f.face + " " + std::to_string(f.points));
        Surface once(240, 40, kPaper), pieces(240, 40, kPaper);
        Draw(once, 4, 15, "Wavy Tops\xCD\xCDjf", f);
        Draw(pieces, 4, 15, "Wavy T", f);
        Draw(pieces, 4 + Measure("Wavy T", f), 15, "ops\xCD", f);
        Draw(pieces, 4 + Measure("Wavy Tops\xCD", f), 15, "\xCDjf", f);
        EXPECT_EQ(Pixels(once), Pixels(pieces));
    }
}

TEST_P(Text, BoxDrawingAndBlocksHaveTheirShapes) {
    const FontSpec f{12, "Helv"};
    // The width of one cell of the double horizontal line.
    const int advance = Measure("\xCD", f);
    ASSERT_GT(advance, 0);
    // Three double lines join into two unbroken rows of ink.
    Draw(surface, 10, 20, "\xCD\xCD\xCD", f);
    const Ink lines = FindInk(surface);
    ASSERT_TRUE(lines.Any());
    // A column through the middle of the second cell, away from the joints: with an advance of 10
    // it would be 10 + 10 + 5 = 25.
    const int mid = 10 + advance + advance / 2;
    int runs = 0;
    {
        std::lock_guard lock(surface.Mutex());
        bool prev = false;
        for (int y = 0; y < 60; ++y) {
            // More ink than paper: anti-aliasing may leave a faint gap.
            const bool on = RedOf(surface.GetLocked(mid, y)) < (RedOf(kPaper) + RedOf(kInk)) / 2;
            // Counts the changes from paper to ink going up the column, so a line several pixels
            // thick still counts once.
            if (on && !prev) ++runs;
            prev = on;
        }
    }
    EXPECT_EQ(runs, 2);
    // One pixel is allowed to be missing over the three cells.
    EXPECT_GE(lines.x1 - lines.x0 + 1, 3 * advance - 1);

    // The full block is solid.
    Surface block(60, 60, kPaper);
    Draw(block, 10, 20, "\xDB", f);
    const Ink b = FindInk(block);
    ASSERT_TRUE(b.Any());
    // The area of the box around the ink. When the ink count equals it, the block has no hole;
    // this is asked in two-colour mode.
    const int area = (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1);
    EXPECT_GE(b.x1 - b.x0 + 1, advance - 2);
    EXPECT_GE(b.y1 - b.y0 + 1, GetMetrics(f).height - 3);
    if (!GetParam()) {
        EXPECT_EQ(b.count, area);
    }
}

// Draws each byte alone and compares it with the picture of '?', the sign put in for a character
// that no face has.
TEST_P(Text, EveryCharacterHasItsOwnGlyph) {
    // No character may fall back to '?' or draw nothing: the faces, with
    // their fallbacks, cover the whole code page.
    for (const FontSpec& f : {FontSpec{10, "Helv"}, FontSpec{10, "Tms Rmn"}}) {
        Surface q(40, 40, kPaper);
        Draw(q, 10, 15, "?", f);
        const std::vector<Rgb> question = Pixels(q);
        for (int b = 1; b < 256; ++b) {
            // Layout characters, the blank and the no-break space 0xFF leave no ink, and '?' would
            // equal its own picture.
            if (b == '\t' || b == '\n' || b == '\r' || b == ' ' || b == 0xFF || b == '?') continue;
            Surface s(40, 40, kPaper);
            Draw(s, 10, 15, std::string(1, char(b)), f);
            EXPECT_TRUE(FindInk(s).Any()) << f.face << " byte " << b;
            EXPECT_NE(Pixels(s), question) << f.face << " byte " << b;
        }
    }
}

TEST_P(Text, NothingToDrawDrawsNothing) {
    // The length is given because the text begins with a zero byte; the seven bytes are all ones
    // without ink.
    const std::string layout("\0\t\n\r  \xFF", 7);
    {
        std::lock_guard lock(surface.Mutex());
        // Calls DrawTextLocked directly, since Draw takes a string and cannot pass a null pointer.
        // The length of 10 shows that null is noticed before any byte is read.
        DrawTextLocked(surface, {0, 0, 240, 60}, 10, 20, {}, nullptr, 10, kInk);
        DrawTextLocked(surface, {0, 0, 240, 60}, 10, 20, {}, "Hello", 0, kInk);
        DrawTextLocked(surface, {0, 0, 240, 60}, 10, 20, {}, layout.data(), layout.size(), kInk);
    }
    EXPECT_FALSE(FindInk(surface).Any());
}

TEST_P(Text, DrawsGreekAndGermanLetters) {
    for (const char* s : {"\xE0", "\xE1", "\xE2", "\x81", "\x94"}) {  // α ß Γ ü ö
        Surface one(40, 40, kPaper);
        Draw(one, 10, 15, s, {10, "System Proportional"});
        // The cast prints the byte as 224 and not as -32 where char is signed.
        EXPECT_TRUE(FindInk(one).Any()) << int(static_cast<unsigned char>(s[0]));
    }
}

}  // namespace
