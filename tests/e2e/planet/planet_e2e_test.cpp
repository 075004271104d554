// The planet end to end: the real program on a private Xvfb.  The square is
// read back from screenshots and compared with the generated frames doubled;
// the pointer is read from the X server with XFixes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "resources/images.h"
#include "tests/e2e/harness/harness.h"
#include "tests/e2e/vandrel_e2e.h"
#include "tests/e2e/planet/x_cursor.h"

namespace e2e {
namespace {

// The frame's layout, which the window layer fixes: 1-px border, 22-px title
// bar, 23-px menu bar; the square is the client's lower-left 64 x 64.
constexpr int kBorder = 1, kTitle = 22, kMenuBar = 23;
const std::string kFrameName = "^Vandrel v1\\.1$";
const std::string kChooserName = "^Set Vandrel v1\\.1: Vandrel$";

const IMAGEDEF* FindImage(ULONG id, IMAGEKIND kind, int size = 32) {
  for (ULONG i = 0; i < VandrelImageCount; ++i)
    if (VandrelImages[i].id == id && VandrelImages[i].kind == kind && VandrelImages[i].cx == size)
      return &VandrelImages[i];
  return nullptr;
}

Rgb PaletteRgb(const IMAGEDEF& img, int x, int yFromTop) {
  const BYTE* p = img.palette + 3 * img.pixels[yFromTop * img.cx + x];
  return {p[0], p[1], p[2]};
}

// Whether `shot` shows `img` doubled with its top-left corner at (x, y).
bool ShowsDoubled(const Screenshot& shot, int x, int y, const IMAGEDEF& img) {
  for (int dy = 0; dy < 2 * img.cy; ++dy)
    for (int dx = 0; dx < 2 * img.cx; ++dx)
      if (shot.Pixel(x + dx, y + dy) != PaletteRgb(img, dx / 2, dy / 2)) return false;
  return true;
}

// Which of the planet pointers 12000 to 12005 the cursor is, 0 for none:
// opaque pixels as drawn, transparent ones clear.
ULONG PlanetPointerShown(const CursorImage& c) {
  for (ULONG id = 12000; id <= 12005; ++id)
    for (int size : {32, 40}) {
      const IMAGEDEF* img = FindImage(id, IMG_POINTER, size);
      if (!img || c.w != img->cx || c.h != img->cy) continue;
      bool same = true;
      for (int y = 0; y < img->cy && same; ++y)
        for (int x = 0; x < img->cx && same; ++x) {
          unsigned long px = c.argb[std::size_t(y) * c.w + x] & 0xFFFFFFFFul;
          bool opaque = !img->mask || img->mask[y * img->cx + x];
          if (!opaque) {
            same = (px >> 24) == 0;
          } else {
            Rgb want = PaletteRgb(*img, x, y);
            same = (px >> 24) == 0xFF && ((px >> 16) & 0xFF) == want.r && ((px >> 8) & 0xFF) == want.g &&
                   (px & 0xFF) == want.b;
          }
        }
      if (same) return id;
    }
  return 0;
}

class PlanetE2eTest : public VandrelE2e {
protected:
  PlanetE2eTest() : VandrelE2e("planet") {}

  // Starts the program with these profile settings (as the profile stores
  // them), its frame's lower-left corner at (300, 300) on the desktop.
  void Start(ProfileSettings settings = {}) {
    ProfileSettings all = {{"XPosition", "300"}, {"YPosition", "300"}, {"RandomPlanet", "0"}, {"AboutActive", "0"}};
    all.insert(all.end(), settings.begin(), settings.end());
    WriteProfile(all);
    Launch();
    auto w = desk_.FindWindow(kFrameName, 10s);
    ASSERT_TRUE(w) << "the frame did not appear";
    frame_ = *w;
    Rect f = desk_.Geometry(frame_).value_or(Rect{});
    ASSERT_EQ(f.w, 260);
    ASSERT_EQ(f.h, 111);
    const int top = kBorder + kTitle + kMenuBar;
    client_ = {f.x + kBorder, f.y + top, f.w - 2 * kBorder, f.h - top - kBorder};
    square_ = {client_.x, client_.y + client_.h - 64, 64, 64};
  }

  // The frame (1, 2 or 3) of `planet` the square shows, 0 for none.
  int FrameShown(const Screenshot& shot, long planet) const {
    for (int k = 0; k < 3; ++k) {
      const IMAGEDEF* img = FindImage(ULONG((planet - 200) * 100 + 201 + k), IMG_BITMAP);
      if (img && ShowsDoubled(shot, square_.x, square_.y, *img)) return k + 1;
    }
    return 0;
  }
  // The frames of `planet` shown over `span`, each change once; a 0 marks a
  // moment when the square showed none of them.
  std::vector<int> Watch(long planet, Millis span) const {
    std::vector<int> seen;
    auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      int f = FrameShown(Screenshot::Grab(x_), planet);
      if (seen.empty() || seen.back() != f) seen.push_back(f);
      std::this_thread::sleep_for(40ms);
    }
    return seen;
  }
  bool WaitForPlanet(long planet, Millis timeout) const {
    return WaitFor([&] { return FrameShown(Screenshot::Grab(x_), planet) != 0; }, timeout);
  }
  Point InSquare() const { return {square_.x + 32, square_.y + 32}; }

  // The pointer shown once `is` accepts it, within 3 s; else the last one seen.
  std::optional<CursorImage> AwaitCursor(const std::function<bool(const CursorImage&)>& is) {
    std::optional<CursorImage> c;
    WaitFor(
        [&] {
          c = CurrentCursor(x_.Display());
          return c && is(*c);
        },
        3s);
    return c;
  }

  WindowId frame_ = 0;
  Rect client_, square_;
};

// Successive frames follow one another in the direction's order.
bool Turns(const std::vector<int>& seen, bool clockwise, int steps) {
  int n = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) {
    int a = seen[i - 1], b = seen[i];
    if (!a || !b) return false;
    int want = clockwise ? a % 3 + 1 : (a + 1) % 3 + 1;
    if (b != want) return false;
    ++n;
  }
  return n >= steps;
}

std::string Show(const std::vector<int>& v) {
  std::ostringstream s;
  for (int f : v) s << f << ' ';
  return s.str();
}

TEST_F(PlanetE2eTest, TheSquareShowsTheTurningPlanetDoubled) {
  Start({{"CurPlanet", "207"}});
  ASSERT_TRUE(WaitForPlanet(207, 5s));
  auto seen = Watch(207, 2600ms);
  EXPECT_TRUE(Turns(seen, true, 3)) << Show(seen);
  // About two changes a second at the medium speed.
  EXPECT_LE(seen.size(), 8u) << Show(seen);
  Screenshot::Grab(x_).Crop({client_.x - 1, client_.y - 46, 262, 113}).SavePng("planet/main-window.png");
}

TEST_F(PlanetE2eTest, TheFastSpeedTurnsAboutFourTimesASecond) {
  Start({{"CurPlanet", "230"}, {"PlanetTimer", "259"}});
  ASSERT_TRUE(WaitForPlanet(230, 5s));
  auto seen = Watch(230, 2000ms);
  EXPECT_TRUE(Turns(seen, true, 5)) << Show(seen);
}

TEST_F(PlanetE2eTest, ThePlanetKeepsTurningWhileAMenuIsOpen) {
  Start({{"CurPlanet", "207"}});
  ASSERT_TRUE(WaitForPlanet(207, 5s));
  // "~Help" opens its pull-down over the panel, clear of the square.
  desk_.Click({client_.x + 122, client_.y - kMenuBar / 2});
  std::this_thread::sleep_for(300ms);
  Screenshot open = Screenshot::Grab(x_);
  auto seen = Watch(207, 2600ms);
  EXPECT_TRUE(Turns(seen, true, 3)) << Show(seen);
  // The pull-down really was open over the desktop below the bar.
  EXPECT_NE(open.Pixel(client_.x + 140, client_.y + 30), (Rgb{0, 0, 0}));
  desk_.Key({"Escape"});
}

TEST_F(PlanetE2eTest, ARightClickMovesToTheNextPlanet) {
  Start({{"CurPlanet", "252"}});
  ASSERT_TRUE(WaitForPlanet(252, 5s));
  desk_.RightClick(InSquare());
  EXPECT_TRUE(WaitForPlanet(201, 3s));
  std::this_thread::sleep_for(700ms);  // past the double-click time
  desk_.RightClick(InSquare());
  EXPECT_TRUE(WaitForPlanet(202, 3s));
}

TEST_F(PlanetE2eTest, ARightDoubleClickOpensTheChooserOnThePlanetShown) {
  Start({{"CurPlanet", "210"}});
  ASSERT_TRUE(WaitForPlanet(210, 5s));
  desk_.DoubleClick(InSquare(), 3);
  auto dlg = desk_.FindWindow(kChooserName, 5s);
  ASSERT_TRUE(dlg) << "no chooser";
  // The turning planet behind it is still the one shown before.
  EXPECT_TRUE(WaitForPlanet(210, 3s));
  Rect d = desk_.Geometry(*dlg).value_or(Rect{});
  EXPECT_EQ(d.w, 492);
  Screenshot shot = Screenshot::Grab(x_);
  shot.Crop({d.x, d.y, d.w, d.h}).SavePng("planet/chooser.png");
  // Every picture is frame 1 of its entry at its own 32 x 32 size, in three
  // columns of nine from 201 down.
  const int bottom = d.y + d.h - kBorder;  // the client area's lower edge, exclusive
  for (long n = 201; n <= 227; ++n) {
    int col = int(n - 201) / 9, row = int(n - 201) % 9;
    int px = d.x + kBorder + 2 * (12 + 76 * col);
    int py = bottom - int(std::lround((158 - 15 * row) * 8.0 / 3.0)) - 32;
    const IMAGEDEF* img = FindImage(ULONG((n - 200) * 100 + 201), IMG_BITMAP);
    ASSERT_NE(img, nullptr);
    bool same = true;
    for (int y = 0; y < 32 && same; ++y)
      for (int x = 0; x < 32 && same; ++x) same = shot.Pixel(px + x, py + y) == PaletteRgb(*img, x, y);
    EXPECT_TRUE(same) << "picture of " << n;
  }
  // A pick shows in the square at once; Esc gives the planet back.
  int bx = d.x + kBorder + 2 * (32 + 76 * 0) + 8;
  int by = bottom - int(std::lround((160 - 15 * 4) * 8.0 / 3.0)) - 13;
  desk_.Click({bx, by});  // 205 "Osiris"
  EXPECT_TRUE(WaitForPlanet(205, 3s));
  desk_.Key(*dlg, {"Escape"});
  EXPECT_TRUE(WaitFor([&] { return !desk_.FindWindow(kChooserName, 0ms); }, 5s));
  EXPECT_TRUE(WaitForPlanet(210, 3s));
}

TEST_F(PlanetE2eTest, ALeftDoubleClickReversesTheRotation) {
  Start({{"CurPlanet", "204"}});
  ASSERT_TRUE(WaitForPlanet(204, 5s));
  auto before = Watch(204, 1600ms);
  EXPECT_TRUE(Turns(before, true, 2)) << Show(before);
  desk_.DoubleClick(InSquare(), 1);
  std::this_thread::sleep_for(300ms);
  auto after = Watch(204, 1600ms);
  EXPECT_TRUE(Turns(after, false, 2)) << Show(after);
}

TEST_F(PlanetE2eTest, TheWaitPointerUntilTheMouseFirstMovesOverTheClientThenThePlanetPointer) {
  const std::vector<CursorImage> watch = WatchCursor(x_.Display());
  if (watch.empty()) GTEST_SKIP() << "the pointer cannot be read without XFixes";
  auto isWatch = [&](const CursorImage& c) {
    for (const CursorImage& w : watch)
      if (SameImage(w, c)) return true;
    return false;
  };
  Start();
  // Over the title bar, before the mouse has been over the client.
  Rect f = desk_.Geometry(frame_).value_or(Rect{});
  const Point title{f.x + 130, f.y + kBorder + kTitle / 2};
  desk_.MouseMove(title);
  std::optional<CursorImage> wait = AwaitCursor(isWatch);
  EXPECT_TRUE(wait && isWatch(*wait)) << "not the wait pointer over the title bar: " << (wait ? wait->w : 0) << " x "
                                      << (wait ? wait->h : 0) << ", the watch is " << watch[0].w << " x " << watch[0].h;
  // Into the client, as a hand moves a mouse: a few steps.
  for (int dx : {0, 4, 8}) desk_.MouseMove({client_.x + 100 + dx, client_.y + 30});
  std::optional<CursorImage> planet = AwaitCursor([&](const CursorImage& c) { return PlanetPointerShown(c) != 0; });
  EXPECT_TRUE(planet && PlanetPointerShown(*planet)) << "not a planet pointer over the client";
  ASSERT_TRUE(planet);
  const ULONG id = PlanetPointerShown(*planet);
  ASSERT_NE(id, 0u);
  // The hot spot (16, 16) from the lower-left is (16, 15) from the top.
  EXPECT_EQ(planet->xhot, planet->w / 2);
  EXPECT_EQ(planet->yhot, planet->h - 1 - planet->h / 2);
  // It stays that pointer for the run, over the title bar as well.
  desk_.MouseMove(title);
  std::this_thread::sleep_for(300ms);
  auto later = CurrentCursor(x_.Display());
  ASSERT_TRUE(later);
  EXPECT_EQ(PlanetPointerShown(*later), id);
}

TEST_F(PlanetE2eTest, AWindowAppearingUnderTheRestingPointerShowsTheWaitPointerUntilItMoves) {
  const std::vector<CursorImage> watch = WatchCursor(x_.Display());
  if (watch.empty()) GTEST_SKIP() << "the pointer cannot be read without XFixes";
  auto isWatch = [&](const CursorImage& c) {
    for (const CursorImage& w : watch)
      if (SameImage(w, c)) return true;
    return false;
  };
  // Where the client will be: the frame's lower-left corner at (300, 300).
  const Point over{300 + kBorder + 120, x_.Height() - 300 - 111 + kBorder + kTitle + kMenuBar + 30};
  desk_.MouseMove(over);
  Start();
  ASSERT_GE(over.x, client_.x);
  ASSERT_GE(over.y, client_.y);
  std::optional<CursorImage> resting = AwaitCursor(isWatch);
  EXPECT_TRUE(resting && isWatch(*resting))
      << "not the wait pointer under a resting mouse: " << (resting ? resting->w : 0) << " x "
      << (resting ? resting->h : 0);
  // And no planet pointer comes while the mouse rests and the planet turns
  // (the watch may be animated: its pictures are not all known).
  for (int i = 0; i < 14; ++i) {
    std::this_thread::sleep_for(50ms);
    auto now = CurrentCursor(x_.Display());
    ASSERT_TRUE(now);
    ASSERT_EQ(PlanetPointerShown(*now), 0u) << "the planet pointer came without a move";
  }
  desk_.MouseMove({over.x + 5, over.y});
  std::optional<CursorImage> moved = AwaitCursor([&](const CursorImage& c) { return PlanetPointerShown(c) != 0; });
  EXPECT_TRUE(moved && PlanetPointerShown(*moved)) << "not a planet pointer after the first move";
}

// Stars show around the planet, the planet's own pixels as they are.
TEST_F(PlanetE2eTest, WithStarsOnTheStarsShowAroundEachPlanet) {
  const IMAGEDEF* stars = FindImage(7007, IMG_BITMAP);
  ASSERT_TRUE(stars);
  Start({{"StarsActive", "1"}, {"StarType", "6172"}, {"CurPlanet", "201"}, {"PlanetTimer", "1000"}});
  const long planets[] = {201, 202, 203};
  for (std::size_t i = 0; i < std::size(planets); ++i) {
    const long planet = planets[i];
    SCOPED_TRACE(planet);
    if (i > 0) {
      std::this_thread::sleep_for(1s);  // two quick clicks would be a double click
      desk_.Click(InSquare(), 3);       // the next planet
    }
    int frame = 0, starPixels = 0;
    Screenshot shot;
    ASSERT_TRUE(WaitFor(
        [&] {
          shot = Screenshot::Grab(x_);
          for (int k = 0; k < 3 && !frame; ++k) {
            const IMAGEDEF* img = FindImage(ULONG((planet - 200) * 100 + 201 + k), IMG_BITMAP);
            bool same = true;
            int lit = 0;
            for (int dy = 0; dy < 64 && same; ++dy)
              for (int dx = 0; dx < 64 && same; ++dx) {
                const bool background = img->pixels[(dy / 2) * 32 + dx / 2] == 0;
                const Rgb want = PaletteRgb(background ? *stars : *img, dx / 2, dy / 2);
                same = shot.Pixel(square_.x + dx, square_.y + dy) == want;
                lit += background && want != Rgb{0, 0, 0};
              }
            if (same) frame = k + 1, starPixels = lit;
          }
          return frame != 0;
        },
        4s))
        << "the square is not the planet over the stars";
    EXPECT_GT(starPixels, 40) << "hardly a star shows";
    shot.Crop({square_.x - 8, square_.y - 8, 80, 80}).SavePng("planet/stars-" + std::to_string(planet) + ".png");
  }
}

// Icon 5555 on the system-menu button of the title bar and in the window list.
TEST_F(PlanetE2eTest, TheIconShowsOnTheSystemMenuButtonAndInTheWindowList) {
  Start();
  const IMAGEDEF* icon = FindImage(5555, IMG_ICON);
  ASSERT_NE(icon, nullptr);
  // The window list's icon: _NET_WM_ICON holds it at full size.
  CommandResult r = RunCommand({"xprop", "-id", std::to_string(frame_), "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"},
                               {x_.DisplayEnv()});
  ASSERT_TRUE(r.ok()) << r.err;
  std::istringstream in(r.out.substr(r.out.find('=') + 1));
  std::vector<unsigned long> values;
  for (std::string tok; std::getline(in, tok, ',');) values.push_back(std::stoul(tok, nullptr, 0));
  ASSERT_GE(values.size(), 2u + 32 * 32);
  // Find the 32 x 32 entry among the sizes given.
  bool found = false;
  for (std::size_t i = 0; i + 2 <= values.size() && !found; i += 2 + values[i] * values[i + 1]) {
    if (values[i] != 32 || values[i + 1] != 32) continue;
    found = true;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        unsigned long px = values[i + 2 + y * 32 + x];
        if (icon->mask && !icon->mask[y * 32 + x]) {
          EXPECT_EQ(px >> 24, 0u);
        } else {
          Rgb want = PaletteRgb(*icon, x, y);
          EXPECT_EQ(px & 0xFFFFFFul, (unsigned long)(want.r << 16 | want.g << 8 | want.b)) << x << ", " << y;
        }
      }
  }
  EXPECT_TRUE(found) << "no 32 x 32 icon in _NET_WM_ICON";

  // The system-menu button: the title bar's left end shows the icon's
  // colours, scaled down, and not the title bar's own.
  Rect f = desk_.Geometry(frame_).value_or(Rect{});
  Screenshot shot = Screenshot::Grab(x_);
  shot.Crop({f.x, f.y, 60, kBorder + kTitle}).SavePng("planet/system-menu-button.png");
  std::vector<Rgb> palette;
  for (int i = 0; i < 16; ++i)
    palette.push_back({icon->palette[3 * i], icon->palette[3 * i + 1], icon->palette[3 * i + 2]});
  auto close = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 40; };
  int iconLike = 0, total = 0;
  const Rgb titleBar = shot.Pixel(f.x + 130, f.y + kBorder + 2);
  for (int y = f.y + kBorder + 3; y < f.y + kBorder + kTitle - 3; ++y)
    for (int x = f.x + kBorder + 3; x < f.x + kBorder + kTitle - 3; ++x) {
      Rgb p = shot.Pixel(x, y);
      if (close(p, titleBar)) continue;
      ++total;
      for (const Rgb& c : palette)
        if (close(p, c)) {
          ++iconLike;
          break;
        }
    }
  EXPECT_GT(total, 40) << "the button shows nothing";
  EXPECT_GT(iconLike * 10, total * 7) << "the button does not show icon 5555";
}

}  // namespace
}  // namespace e2e
