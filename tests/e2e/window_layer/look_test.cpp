// The FLTK driver's conversions that need no display: labels and images.
#include <gtest/gtest.h>

#include <FL/Fl_RGB_Image.H>

#include "platform/driver/fltk/look.h"
#include "platform/pm.h"

namespace fltkdrv {
namespace {

TEST(LabelForTest, MnemonicsBecomeAmpersandsAndLiteralAmpersandsStay) {
  struct Case {
    const char* cp437;
    bool mnemonics;
    const char* label;
  };
  const Case cases[] = {
      {"~File", true, "&File"},
      {"E~xit", true, "E&xit"},
      {"Save & quit", true, "Save && quit"},  // FLTK would underline " " and drop the '&'
      {"~Tom & Jerry", true, "&Tom && Jerry"},
      {"a~b", false, "a~b"},  // a list item, no mnemonics
      {"R&D", false, "R&&D"},
      {"\xE0 and \xE1", true, "\xCE\xB1 and \xC3\x9F"},  // code page 437 alpha and sharp s
  };
  for (const Case& c : cases) EXPECT_EQ(LabelFor(c.cp437, c.mnemonics), c.label) << c.cp437;
}

// Opaque red left of column `split`, transparent green from it on.
pm::model::ImageInfo Halves(int size, int split) {
  pm::model::ImageInfo img;
  img.cx = img.cy = size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) img.argb.push_back(x < split ? 0xFFFF0000u : 0x0000FF00u);
  return img;
}

const unsigned char* PixelOf(const Fl_RGB_Image& img, int x, int y) {
  const auto* px = static_cast<const unsigned char*>(static_cast<const void*>(img.data()[0]));
  return px + (std::size_t(y) * img.w() + x) * 4;
}

TEST(MakeImageTest, ScalingDownKeepsTheColourOfTransparentEdgesClean) {
  // 32 -> 16 with the edge inside output column 6: half of it is red, half
  // transparent.  It must come out red at half coverage; the transparent
  // green must not bleed into it.
  auto out = MakeImage(Halves(32, 13), 16, 16);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->w(), 16);
  ASSERT_EQ(out->h(), 16);
  ASSERT_EQ(out->d(), 4);
  const unsigned char* edge = PixelOf(*out, 6, 5);
  EXPECT_EQ(edge[0], 255);
  EXPECT_EQ(edge[1], 0);
  EXPECT_NEAR(edge[3], 128, 1);
  const unsigned char* solid = PixelOf(*out, 2, 5);
  EXPECT_EQ(solid[0], 255);
  EXPECT_EQ(solid[3], 255);
  EXPECT_EQ(PixelOf(*out, 12, 5)[3], 0);
}

TEST(MakeImageTest, SmallImagesKeepTheirSizeAndBadOnesGiveNothing) {
  auto same = MakeImage(Halves(8, 4), 16, 16);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->w(), 8);
  pm::model::ImageInfo shortData;
  shortData.cx = shortData.cy = 4;
  shortData.argb.resize(10);
  EXPECT_FALSE(MakeImage(shortData));
  EXPECT_FALSE(MakeImage(pm::model::ImageInfo{}));
}

TEST(MessageIconTest, EachKindIsItsColourInsideAndClearOutside) {
  struct Case {
    long sptr;
    bool (*inside)(const unsigned char*);
  };
  auto blue = [](const unsigned char* p) { return p[2] > 150 && p[2] > p[0] + 60; };
  auto red = [](const unsigned char* p) { return p[0] > 150 && p[1] < 110 && p[2] < 110; };
  auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 150 && p[2] < 100; };
  const Case cases[] = {{SPTR_ICONINFORMATION, blue}, {SPTR_ICONERROR, red}, {SPTR_ICONWARNING, yellow}};
  for (const Case& c : cases) {
    auto icon = MakeMessageIcon(c.sptr, 32);
    ASSERT_TRUE(icon);
    auto at = [&](int x, int y) { return PixelOf(*icon, x, y); };
    EXPECT_EQ(at(0, 0)[3], 0) << c.sptr;  // corners are transparent
    EXPECT_EQ(at(31, 0)[3], 0) << c.sptr;
    const unsigned char* body = at(12, 26);  // below left of the glyph, inside every shape
    EXPECT_EQ(body[3], 255) << c.sptr;
    EXPECT_TRUE(c.inside(body)) << c.sptr << ": " << int(body[0]) << "," << int(body[1]) << "," << int(body[2]);
  }
}

}  // namespace
}  // namespace fltkdrv
