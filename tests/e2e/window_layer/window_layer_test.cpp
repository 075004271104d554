// The window layer end to end: pmdemo on a private Xvfb, driven with xdotool
// and read back from screenshots.  pmdemo prints what its windows receive on
// standard output, one line each ("command 11", "dialog 1 entry=..."), and
// the tests wait for those lines with timeouts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness/harness.h"

namespace e2e {
namespace {

// The frame's layout, which pm fixes: 1-px border, 22-px title bar, 23-px menu bar.
constexpr int kBorder = 1, kTitle = 22, kMenuBar = 23;
const std::string kFrameName = "^Window layer demo$";
const std::string kDialogName = "^Every control$";
constexpr Rgb kEdge{64, 64, 72};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kDarkGreen{0, 128, 0};
constexpr Rgb kDesktop{0, 0, 0};  // the harness's Xvfb has a plain black root

// Dialog units of the demo's template to pixels, as pm converts them.
struct DlgRect {
  int x, y, cx, cy;
};
constexpr DlgRect kEntry{36, 48, 62, 9};
constexpr DlgRect kRadioLarge{14, 68, 80, 9};
constexpr DlgRect kCheck{104, 63, 90, 9};
constexpr DlgRect kOk{150, 18, 44, 11};
constexpr DlgRect kComboRow{134, 48, 60, 9};  // the field row of the drop-down (its list hangs below)

bool Bluish(Rgb c) { return c.b > 140 && c.b > c.r + 50; }

class WindowLayerTest : public ::testing::Test {
protected:
  void Start(std::vector<std::string> args = {}) {
    std::vector<std::string> argv{PMDEMO_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    demo_.emplace(x_.Run(argv));
    ASSERT_TRUE(WaitForLine("ready", 10s)) << demo_->Stderr();
    auto w = desk_.FindWindow(kFrameName, 10s);
    ASSERT_TRUE(w) << "the frame did not appear";
    frame_ = *w;
  }

  void Stop() {
    if (demo_) demo_->Kill();
    demo_.reset();
  }

  void TearDown() override {
    if (HasFailure()) {
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      Shot().SavePng("window_layer/failed-" + name + ".png");
      if (demo_) std::cerr << "pmdemo said:\n" << demo_->Stdout() << demo_->Stderr();
    }
    Stop();
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(demo_ ? demo_->Stdout() : "");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  bool HasLine(const std::string& line) const {
    for (const auto& l : Lines())
      if (l == line) return true;
    return false;
  }
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : Lines()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  bool WaitForLine(const std::string& line, Millis timeout = 5s) {
    return WaitFor([&] { return HasLine(line); }, timeout);
  }

  Screenshot Shot() const { return Screenshot::Grab(x_); }
  Rect Geometry(WindowId w) const { return desk_.Geometry(w).value_or(Rect{}); }
  Rect FrameRect() const { return Geometry(frame_); }
  Rect ClientRect() const {
    Rect r = FrameRect();
    const int top = kBorder + kTitle + kMenuBar;
    return {r.x + kBorder, r.y + top, r.w - 2 * kBorder, r.h - top - kBorder};
  }
  Point OnMenuBar(int dx) const {
    Rect r = FrameRect();
    return {r.x + kBorder + dx, r.y + kBorder + kTitle + kMenuBar / 2};
  }
  // Where a control of the demo dialog is on the screen.
  static Point Center(const Rect& dialog, DlgRect c) {
    int x = 2 * c.x, y = int(std::lround(c.y * 8.0 / 3.0));
    int w = 2 * c.cx, h = int(std::lround(c.cy * 8.0 / 3.0));
    int bottom = dialog.y + dialog.h - kBorder;  // the client's lower edge, exclusive
    return {dialog.x + kBorder + x + w / 2, bottom - y - h + h / 2};
  }

  // FLTK's pull-down menus are unnamed top-level windows.
  std::vector<Rect> PullDowns() const {
    std::vector<Rect> found;
    CommandResult r =
        RunCommand({"xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "^$"}, {x_.DisplayEnv()});
    std::istringstream in(r.out);
    for (WindowId id; in >> id;) {
      Rect g = Geometry(id);
      if (g.h > 30 && g.w < x_.Width()) found.push_back(g);
    }
    return found;
  }
  std::optional<Rect> WaitForPullDown() const {
    std::optional<Rect> menu;
    WaitFor(
        [&] {
          auto p = PullDowns();
          if (!p.empty()) menu = p.front();
          return menu.has_value();
        },
        3s);
    return menu;
  }

  bool WaitGone(const std::string& name, Millis timeout = 5s) const {
    return WaitFor([&] { return !desk_.FindWindow(name, 0ms); }, timeout);
  }

  // A key that closes the window it goes to.  That window has the keyboard,
  // so xdotool sends a real key press, and once the window is gone it cannot
  // send the release: the key would stay down and repeat into the next window.
  void KeyClosing(WindowId w, const std::string& key) {
    desk_.Key(w, {key});
    desk_.Xdotool({"keyup", key});
  }

  // Dark pixels (text, marks) in a region.
  static int DarkPixels(const Screenshot& s, Rect r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        Rgb c = s.Pixel(x, y);
        n += c.r + c.g + c.b < 200;
      }
    return n;
  }

  XServer x_;
  Desktop desk_{x_};
  std::optional<Process> demo_;
  WindowId frame_ = 0;
};

// ---------------------------------------------------------------- the frame
TEST_F(WindowLayerTest, FrameAppearsAtItsDesktopPositionAndSize) {
  struct Case {
    int x, y, cx, cy;
  };
  // Lower-left positions: in the middle, partly off the left edge, on the
  // bottom edge of the screen.
  for (Case c : {Case{150, 200, 309, 111}, Case{-40, 300, 260, 111}, Case{700, 0, 309, 111}}) {
    SCOPED_TRACE("at " + std::to_string(c.x) + "," + std::to_string(c.y));
    Start({std::to_string(c.x), std::to_string(c.y), std::to_string(c.cx), std::to_string(c.cy)});
    const Rect want = x_.FromDesktop(Rect{c.x, c.y, c.cx, c.cy});
    EXPECT_TRUE(WaitFor([&] { return FrameRect() == want; }, 3s)) << FrameRect() << " instead of " << want;

    Screenshot s;
    // The pixels agree with the geometry: the border at the frame's bottom
    // and right edges, the active title bar inside, the desktop beyond.
    ASSERT_TRUE(WaitFor(
        [&] {
          s = Shot();
          return s.Pixel(want.x + want.w - 1, want.y + want.h / 2) == kEdge &&
                 s.Pixel(want.x + want.w / 2, want.y + want.h - 1) == kEdge;
        },
        3s));
    // Between the title text and the minimise button.
    const Rgb title = s.Pixel(want.x + want.w - 30, want.y + kBorder + 3);
    EXPECT_TRUE(Bluish(title)) << title;
    EXPECT_NE(s.Pixel(want.x + want.w, want.y + want.h / 2), kEdge);
    if (want.y + want.h < s.Height()) {
      EXPECT_NE(s.Pixel(want.x + want.w / 2, want.y + want.h), kEdge);
    }
    if (c.x == 150) {
      // For people to look at: once the worker has drawn the client.
      WaitFor(
          [&] {
            s = Shot();
            Rgb p = s.Pixel(want.x + kBorder + 8, want.y + kBorder + kTitle + kMenuBar + 8);
            return p == kRed || p == kDarkGreen;
          },
          2s);
      s.Crop({want.x - 10, want.y - 10, want.w + 20, want.h + 20}).SavePng("window_layer/frame.png");
    }
    Stop();
  }
}

TEST_F(WindowLayerTest, WorkerThreadPixelsReachTheScreen) {
  Start();
  // The worker paints the client's 64 x 64 square red and dark green in turn
  // every half second; both must show up at the square's centre.
  bool red = false, green = false;
  EXPECT_TRUE(WaitFor(
      [&] {
        Rect c = ClientRect();
        Rgb p = Shot().Pixel(c.x + 8, c.y + 8);
        red = red || p == kRed;
        green = green || p == kDarkGreen;
        return red && green;
      },
      6s, 100ms))
      << "red seen " << red << ", dark green seen " << green;
}

TEST_F(WindowLayerTest, DetachedControlsShortenTheFrameAndAcceleratorsStillWork) {
  Start({"200", "300", "309", "111"});
  const Rect full = FrameRect();
  ASSERT_EQ(full.h, 111);
  desk_.Key(frame_, {"alt+d"});
  ASSERT_TRUE(WaitForLine("command 27"));
  // 111 -> 66 with the bottom edge fixed: the client keeps its 64 rows.
  EXPECT_TRUE(WaitFor([&] { return FrameRect().h == 66; }, 3s)) << FrameRect();
  Rect small = FrameRect();
  EXPECT_EQ(small.y + small.h, full.y + full.h);
  EXPECT_EQ(small.x, full.x);

  // Frame accelerators belong to the frame, not to the menu bar.
  desk_.Key(frame_, {"Up"});
  EXPECT_TRUE(WaitForLine("command 41"));
  desk_.Key(frame_, {"alt+D"});
  EXPECT_TRUE(WaitFor([&] { return CountPrefix("command 27") == 2; }, 3s));
  EXPECT_TRUE(WaitFor([&] { return FrameRect() == full; }, 3s)) << FrameRect();
}

TEST_F(WindowLayerTest, MouseButtonsAndDoubleClicksReachTheClient) {
  Start({"100", "400", "309", "111"});
  Rect c = ClientRect();
  Point at{c.x + 100, c.y + 20};
  // In the client's coordinates, origin at its lower-left corner.
  const std::string xy = std::to_string(100) + " " + std::to_string(c.h - 1 - 20);
  desk_.DoubleClick(at);
  ASSERT_TRUE(WaitFor([&] { return CountPrefix("mouse button1up") == 2; }, 3s));
  desk_.RightClick(at);
  ASSERT_TRUE(WaitForLine("mouse button2up " + xy));
  std::vector<std::string> mouse;
  for (const auto& l : Lines())
    if (l.rfind("mouse ", 0) == 0) mouse.push_back(l);
  // The first press of a double click arrives as a plain press.
  std::vector<std::string> want = {"mouse button1down " + xy, "mouse button1up " + xy,   "mouse button1dblclk " + xy,
                                   "mouse button1up " + xy,   "mouse button2down " + xy, "mouse button2up " + xy};
  EXPECT_EQ(mouse, want);
}

TEST_F(WindowLayerTest, MinimiseWithoutWindowManagerLeavesADesktopIconThatRestores) {
  Start({"300", "300", "309", "111"});
  const Rect before = FrameRect();
  // The minimise button is the title bar's right-hand square.
  desk_.Click({before.x + before.w - kBorder - kTitle / 2, before.y + kBorder + kTitle / 2});
  EXPECT_TRUE(WaitGone(kFrameName));
  // Nobody could give an iconified window back without a window manager: its
  // icon waits at the desktop's lower-left corner.
  const Point icon = x_.FromDesktop(Point{8 + 40, 8 + 30});
  ASSERT_TRUE(WaitFor([&] { return Shot().Pixel(icon.x, icon.y) != kDesktop; }, 3s));
  desk_.Click(icon);
  auto w = desk_.FindWindow(kFrameName, 5s);
  ASSERT_TRUE(w);
  frame_ = *w;
  EXPECT_TRUE(WaitFor([&] { return FrameRect() == before; }, 3s)) << FrameRect();
  EXPECT_TRUE(WaitFor([&] { return Shot().Pixel(icon.x, icon.y) == kDesktop; }, 3s));
}

// ---------------------------------------------------------------- menus
TEST_F(WindowLayerTest, ClickOnMenuItemSendsItsCommandAndMarksFollowTheProgram) {
  Start({"100", "400", "309", "111"});
  // "View" is the second title; Alt+V opens it without knowing where it is.
  desk_.Key(frame_, {"alt+v"});
  auto menu = WaitForPullDown();
  ASSERT_TRUE(menu);
  // The first item, Planet, is marked: a check mark in its left column.
  const Rect mark{menu->x + 2, menu->y + 3, 16, 16};
  Screenshot open = Shot();
  EXPECT_GT(DarkPixels(open, mark), 8);
  open.Crop({menu->x - 120, menu->y - 60, menu->w + 140, menu->h + 70}).SavePng("window_layer/menu.png");

  desk_.Click({menu->x + menu->w / 2, menu->y + 11});
  ASSERT_TRUE(WaitForLine("command 21"));
  EXPECT_TRUE(WaitFor([&] { return PullDowns().empty(); }, 3s));

  // The program took the mark off; the menu shows what pm holds.
  desk_.Key(frame_, {"alt+v"});
  menu = WaitForPullDown();
  ASSERT_TRUE(menu);
  EXPECT_EQ(DarkPixels(Shot(), {menu->x + 2, menu->y + 3, 16, 16}), 0);
  desk_.Key({"Escape"});
  EXPECT_TRUE(WaitFor([&] { return PullDowns().empty(); }, 3s));
  EXPECT_EQ(CountPrefix("command"), 1);
}

TEST_F(WindowLayerTest, AcceleratorSendsItsCommand) {
  Start();
  desk_.Key(frame_, {"alt+t"});
  EXPECT_TRUE(WaitForLine("command 26"));
  desk_.Key(frame_, {"alt+T"});
  EXPECT_TRUE(WaitFor([&] { return CountPrefix("command 26") == 2; }, 3s));
  desk_.Key(frame_, {"Down"});
  EXPECT_TRUE(WaitForLine("command 42"));
}

// ---------------------------------------------------------------- dialogs
TEST_F(WindowLayerTest, DialogFromMenuClickTakesInputAndClosesWithItsButtons) {
  Start({"100", "500", "309", "111"});
  // File is the first title: a click near the bar's left end opens it.
  desk_.Click(OnMenuBar(14));
  auto menu = WaitForPullDown();
  ASSERT_TRUE(menu);
  desk_.Click({menu->x + menu->w / 2, menu->y + 11});  // "Dialog..."
  ASSERT_TRUE(WaitForLine("command 11"));
  auto dialog = desk_.FindWindow(kDialogName, 5s);
  ASSERT_TRUE(dialog);
  const Rect d = Geometry(*dialog);
  WaitFor([] { return false; }, 300ms);  // let it paint
  Shot().Crop({d.x - 10, d.y - 10, d.w + 20, d.h + 20}).SavePng("window_layer/dialog.png");

  // While the dialog is up the frame takes no input.
  desk_.Click(OnMenuBar(14));
  WaitFor([] { return false; }, 400ms);
  EXPECT_TRUE(PullDowns().empty());

  // Type over the entry field: it holds 12 characters.
  desk_.Click(Center(d, kEntry));
  desk_.Key(*dialog, {"ctrl+a"});
  desk_.Type(*dialog, "JupiterSaturnUranus");
  EXPECT_TRUE(WaitFor([&] { return CountPrefix("control 301 4") >= 12; }, 5s));
  desk_.Click(Center(d, kRadioLarge));
  EXPECT_TRUE(WaitForLine("control 313 1"));
  desk_.Click({Center(d, kCheck).x - 80, Center(d, kCheck).y});  // on the box, left of its label
  EXPECT_TRUE(WaitForLine("control 303 1"));

  // The drop-down's list: its button is at the right end of the field; the
  // fourth of its eight planets is Mars.
  desk_.Click({Center(d, kComboRow).x + kComboRow.cx - 8, Center(d, kComboRow).y});
  auto list = WaitForPullDown();
  ASSERT_TRUE(list);
  desk_.Click({list->x + list->w / 2, list->y + 3 + (list->h - 6) * 7 / 16});
  EXPECT_TRUE(WaitForLine("control 302 2"));

  desk_.Click(Center(d, kOk));
  EXPECT_TRUE(WaitForLine("dialog 1 entry=JupiterSatur combo=Mars check=0"));
  EXPECT_TRUE(WaitGone(kDialogName));
}

TEST_F(WindowLayerTest, DialogClosesWithEnterAndEscape) {
  Start();
  struct Case {
    const char* key;
    const char* result;
  };
  for (Case c : {Case{"Return", "dialog 1 entry=Vandrel combo=Earth check=1"},
                 Case{"Escape", "dialog 2 entry=Vandrel combo=Earth check=1"}}) {
    SCOPED_TRACE(c.key);
    int before = CountPrefix("dialog ");
    desk_.Key(frame_, {"F3"});
    auto dialog = desk_.FindWindow(kDialogName, 5s);
    ASSERT_TRUE(dialog);
    KeyClosing(*dialog, c.key);
    EXPECT_TRUE(WaitFor([&] { return CountPrefix("dialog ") == before + 1; }, 5s));
    EXPECT_TRUE(HasLine(c.result));
    EXPECT_TRUE(WaitGone(kDialogName));
  }
}

// ---------------------------------------------------------------- message boxes
TEST_F(WindowLayerTest, MessageBoxShowsItsIconAndClosesWithEnterEscapeAndClick) {
  Start();
  enum How { kEnter, kEscape, kClick };
  int closed = 0;
  for (How how : {kEnter, kEscape, kClick}) {
    SCOPED_TRACE(how);
    desk_.Key(frame_, {"F12"});
    auto box = desk_.FindWindow("^Information$", 5s);
    ASSERT_TRUE(box);
    const Rect b = Geometry(*box);
    // The information icon: a blue disc left of the text.
    Screenshot s;
    EXPECT_TRUE(WaitFor(
        [&] {
          s = Shot();
          return Bluish(s.Pixel(b.x + kBorder + 14 + 24, b.y + kBorder + kTitle + 14 + 16));
        },
        3s));
    if (how == kEnter) s.Crop({b.x - 10, b.y - 10, b.w + 20, b.h + 20}).SavePng("window_layer/message_box.png");
    switch (how) {
      case kEnter: KeyClosing(*box, "Return"); break;
      case kEscape: KeyClosing(*box, "Escape"); break;
      case kClick: desk_.Click({b.x + b.w / 2, b.y + b.h - kBorder - 14 - 13}); break;
    }
    // An OK-only box answers OK whichever way it is closed.
    EXPECT_TRUE(WaitFor([&] { return CountPrefix("msgbox 1") == closed + 1; }, 5s));
    ++closed;
    EXPECT_TRUE(WaitGone("^Information$"));
  }
}

TEST_F(WindowLayerTest, MessageBoxFromWorkerThreadBlocksItUntilDismissed) {
  Start();
  desk_.Click(OnMenuBar(14));
  auto menu = WaitForPullDown();
  ASSERT_TRUE(menu);
  // "Message from a worker" is the item above the separator: choose it with
  // the keyboard, five items down.
  desk_.Key({"Down", "Down", "Down", "Down", "Down", "Return"});
  ASSERT_TRUE(WaitForLine("command 15"));
  auto box = desk_.FindWindow("^From the worker$", 5s);
  ASSERT_TRUE(box);
  // The worker waits inside WinMessageBox: its square stops changing.
  Rect c = ClientRect();
  Rgb first = Shot().Pixel(c.x + 8, c.y + 8);
  WaitFor([] { return false; }, 1200ms);
  EXPECT_EQ(Shot().Pixel(c.x + 8, c.y + 8), first);
  EXPECT_EQ(CountPrefix("worker-msgbox"), 0);
  KeyClosing(*box, "Return");
  EXPECT_TRUE(WaitForLine("worker-msgbox 1"));
  EXPECT_TRUE(WaitGone("^From the worker$"));
}

}  // namespace
}  // namespace e2e
