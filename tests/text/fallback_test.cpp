// Without the URW faces: the DejaVu faces take over, and a character the serif
// face lacks comes from another face instead of a '?'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pm/text.h"

namespace {

using namespace pm;
using namespace pm::text;

// Before the first text call, which is when fontconfig reads its configuration.
const bool kConfigured = setenv("FONTCONFIG_FILE", TEXT_FONTCONFIG_FILE, 1) == 0;

constexpr Rgb kPaper = MakeRgb(255, 255, 255);

std::vector<Rgb> Render(const std::string& text, const FontSpec& f) {
    Surface s(40, 40, kPaper);
    std::lock_guard lock(s.Mutex());
    DrawTextLocked(s, {0, 0, 40, 40}, 10, 15, f, text.data(), text.size(), MakeRgb(0, 0, 0));
    return s.PixelsLocked();
}

bool HasInk(const std::vector<Rgb>& pixels) {
    for (Rgb p : pixels)
        if (p != kPaper) return true;
    return false;
}

std::string Basename(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

TEST(FontFallback, DejaVuRegularFacesWhenTheUrwFacesAreMissing) {
    ASSERT_TRUE(kConfigured);
    const ResolvedFace sans = ResolveFace({10, "Helv"});
    const ResolvedFace serif = ResolveFace({10, "Tms Rmn"});
    EXPECT_EQ(sans.family, "DejaVu Sans");
    EXPECT_EQ(serif.family, "DejaVu Serif");
    // Not the condensed, light or bold members of the same family.
    EXPECT_EQ(Basename(sans.file), "DejaVuSans.ttf");
    EXPECT_EQ(Basename(serif.file), "DejaVuSerif.ttf");
}

TEST(FontFallback, MissingGlyphComesFromAnotherFace) {
    // DejaVu Serif has no peseta sign (0x9E); DejaVu Sans has.
    const FontSpec serif{10, "Tms Rmn"};
    const std::vector<Rgb> peseta = Render("\x9E", serif);
    EXPECT_TRUE(HasInk(peseta));
    EXPECT_NE(peseta, Render("?", serif));
    EXPECT_EQ(peseta, Render("\x9E", {10, "Helv"}));
    EXPECT_EQ(MeasureText(serif, "\x9E", 1), MeasureText({10, "Helv"}, "\x9E", 1));
}

}  // namespace
