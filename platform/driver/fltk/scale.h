// The display's scale: how many screen pixels each of the program's pixels
// takes on a high-density screen.
//
// pm and the program lay everything out in their own pixels; the driver puts
// every window up that many times larger.  The surfaces are drawn at the
// display's size by pm (text rasterised at the larger size, pictures with each
// pixel repeated), and the driver's own widgets get scaled fonts, lines and
// boxes.  At 1 nothing here changes a pixel.
#pragma once

#include <memory>

#include "platform/driver/driver.h"

class Fl_RGB_Image;

namespace fltkdrv {

constexpr int kMaxScale = 4;

// The scale for a screen: VANDREL_SCALE when it holds a whole number from 1
// to kMaxScale, else the resource database's Xft.dpi in whole steps of 96
// (96 gives 1, 192 gives 2; 144 still 1, 168 already 2), else 1.
// `xResources` is the text of the root window's RESOURCE_MANAGER property.
int ScaleFor(const char* environment, const char* xResources);

// The scale in use (1 until the driver opens the display).
int UiScale();
void SetUiScale(int scale);

// Program pixels to screen pixels, and back (rounding down, also below 0).
inline int Px(int logical) { return logical * UiScale(); }
inline int Logical(int px) {
    const int s = UiScale();
    return px >= 0 ? px / s : -((-px + s - 1) / s);
}

// A rectangle's outline, `thickness` screen pixels wide, inside (x, y, w, h),
// in the current colour.
void ScaledFrame(int x, int y, int w, int h, int thickness);

// A model image (icon, picture) at the scale: fitted as MakeImage fits it
// (fitW, fitH in program pixels), then each pixel repeated, never smoothed.
std::unique_ptr<Fl_RGB_Image> MakeScaledImage(const pm::model::ImageInfo& img, int fitW = 0, int fitH = 0);
// Each pixel of an image repeated `factor` times in both directions; the hot
// spot follows.
pm::model::ImageInfo RepeatPixels(const pm::model::ImageInfo& img, int factor);

// At a scale above 1, FLTK's frames and bevels (buttons, fields, pull-downs,
// check and radio boxes) are drawn at the program's size and repeated, so
// their lines are as wide as the scale.  Call once after the scheme is set.
void ScaleBoxTypes(int scale);

}  // namespace fltkdrv
