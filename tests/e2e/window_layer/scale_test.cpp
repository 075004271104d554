// The display's scale, from the environment and the resource database.
#include <gtest/gtest.h>

#include "platform/driver/fltk/scale.h"

namespace {

using fltkdrv::ScaleFor;

TEST(ScaleFor, WholeStepsOfXftDpiAndAnOverrideThatMustBeAWholeNumberInRange) {
  struct Case {
    const char* env;
    const char* resources;
    int scale;
  } cases[] = {
      {nullptr, nullptr, 1},
      {nullptr, "", 1},
      {nullptr, "Xft.dpi:\t96\n", 1},
      {nullptr, "Xft.dpi:\t192\n", 2},
      {nullptr, "Xft.dpi: 192", 2},     // no newline at the end
      {nullptr, "Xft.dpi:\t144\n", 1},  // halfway rounds down
      {nullptr, "Xft.dpi:\t168\n", 2},
      {nullptr, "Xft.dpi:\t288\n", 3},
      {nullptr, "Xft.dpi:\t2000\n", 4},  // at most 4
      {nullptr, "Xft.dpi:\t72\n", 1},    // never below 1
      {nullptr, "Xft.dpi:\t192.0\n", 2},
      {nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
      {nullptr, "Xft.dpi:\t192\nXft.dpi:\t96\n", 1},  // the last one counts
      {nullptr, "Xft.dpiX:\t192\n", 1},               // another resource
      {nullptr, "Xft.dpi:\tlots\n", 1},
      {"2", nullptr, 2},
      {"1", "Xft.dpi:\t192\n", 1},  // the override wins
      {"3", "Xft.dpi:\t96\n", 3},
      {"0", "Xft.dpi:\t192\n", 2},  // out of range: ignored
      {"5", nullptr, 1},
      {"2x", "Xft.dpi:\t96\n", 1},  // not a number
      {"", "Xft.dpi:\t192\n", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleFor(c.env, c.resources), c.scale)
        << (c.env ? c.env : "(unset)") << " / " << (c.resources ? c.resources : "(none)");
}

TEST(RepeatPixels, EachPixelBecomesABlockAndTheHotSpotStaysOnItsPixel) {
  pm::model::ImageInfo in;
  in.cx = 2;
  in.cy = 1;
  in.argb = {0xFF112233u, 0x00000000u};
  in.xHotspot = 1;
  in.yHotspot = 0;
  pm::model::ImageInfo out = fltkdrv::RepeatPixels(in, 2);
  ASSERT_EQ(out.cx, 4);
  ASSERT_EQ(out.cy, 2);
  EXPECT_EQ(out.argb, (std::vector<std::uint32_t>{0xFF112233u, 0xFF112233u, 0, 0, 0xFF112233u, 0xFF112233u, 0, 0}));
  EXPECT_GE(out.xHotspot, 2);
  EXPECT_LE(out.xHotspot, 3);
  EXPECT_LE(out.yHotspot, 1);
}

}  // namespace
