// What the FLTK driver's windows look like: fonts, colours, text conversion,
// images and the drawn message box icons.  Shared by the frame and dialog parts.
#pragma once

#include <FL/Enumerations.H>

#include <memory>
#include <string>

#include "platform/driver/driver.h"

class Fl_RGB_Image;

namespace fltkdrv {

// An FLTK font and its size in pixels.
struct FlFont {
    Fl_Font face = FL_HELVETICA;
    int size = 13;
};

// "10.System Proportional" (points at 96 dpi) through pm::text's face
// resolution, so widgets and surfaces use the same faces.  Empty or malformed
// names give the default of pm::text ("10.System Proportional").
FlFont FontFor(const std::string& fontNameSize);
// A bold variant of the same family (title bars).
FlFont BoldOf(const FlFont& f);
int PointsToPixels(int points);

// Code page 437 <-> UTF-8 for FLTK's labels and inputs.
std::string ToUtf8(const std::string& cp437);
std::string FromUtf8(const char* utf8);
// A label for FLTK: '~' before a mnemonic becomes '&' (when mnemonics is set),
// a literal '&' is doubled so FLTK shows it.
std::string LabelFor(const std::string& cp437, bool mnemonics);

// 0xRRGGBB (a presentation parameter) as an FLTK colour.
Fl_Color ColorOf(long rgb);

// The palette of our windows.
namespace palette {
constexpr unsigned kFace = 0xD6D3CE;       // dialogs, menu bar, buttons
constexpr unsigned kFrameEdge = 0x404048;  // the 1-px border
constexpr unsigned kTitleTop = 0x4C7DBF;   // active title bar gradient
constexpr unsigned kTitleBottom = 0x2F5B98;
constexpr unsigned kTitleIdleTop = 0xA7AEB8;  // title bar while a modal window is up
constexpr unsigned kTitleIdleBottom = 0x8C949F;
constexpr unsigned kTitleText = 0xFFFFFF;
constexpr unsigned kSelection = 0x2F5B98;  // highlighted menu item
}  // namespace palette

// A vertical gradient filling (x, y, w, h); top and bottom are 0xRRGGBB.
void FillGradient(int x, int y, int w, int h, unsigned top, unsigned bottom);
unsigned Mix(unsigned a, unsigned b, int weightOfB255);

// An FLTK image (RGBA) of a model image, scaled with area averaging to fit in
// fitW x fitH when those are non-zero and smaller.  nullptr for an empty image.
std::unique_ptr<Fl_RGB_Image> MakeImage(const pm::model::ImageInfo& img, int fitW = 0, int fitH = 0);

// Message box icons drawn from shapes, anti-aliased, size x size RGBA:
// SPTR_ICONINFORMATION (blue disc with "i"), SPTR_ICONWARNING (yellow
// triangle with "!"), SPTR_ICONERROR (red disc with a cross),
// SPTR_ICONQUESTION (blue disc; the "?" is drawn over it as text).
std::unique_ptr<Fl_RGB_Image> MakeMessageIcon(long sptr, int size);
bool IsMessageIconId(unsigned long id);

}  // namespace fltkdrv
