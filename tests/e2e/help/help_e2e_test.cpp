// Help, the about box and the start-up status dialog in the real program on
// a private Xvfb: the status bar seen growing before the main window shows,
// the help window reached from the menu, F1 and the about box, its pages
// read back with text recognition.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "tests/e2e/harness/harness.h"
#include "tests/e2e/vandrel_e2e.h"

namespace e2e {
namespace {

const char kMain[] = "^Vandrel v1\\.1$";
const char kStatus[] = "^Vandrel v1\\.1 Startup Status$";
const char kAbout[] = "^About Vandrel v1\\.1$";
const char kHelp[] = "^Vandrel v1\\.1 Help$";
// The frame's layout: 1-px border, 22-px title bar, 23-px menu bar.
constexpr int kBorder = 1, kTitle = 22, kMenuBar = 23;
// Dialogs 7601 and 15017: 162 x 88 dialog units under a 22-px title.
constexpr int kDialogClientH = 235;

class HelpE2e : public VandrelE2e {
protected:
  HelpE2e() : VandrelE2e("help") {}

  std::optional<WindowId> Main() {
    auto w = desk_.FindWindow(kMain, 15s);
    if (w)
      WaitFor(
          [&] {
            auto g = desk_.Geometry(*w);
            return g && g->h == 111;
          },
          5s);
    return w;
  }
  // A dialog point given in dialog units from its client's lower-left corner.
  static Point InDialog(const Rect& dlg, int duX, int duY) {
    return {dlg.x + kBorder + duX * 2, dlg.y + kBorder + kTitle + kDialogClientH - 1 - (duY * 8 + 1) / 3};
  }
  // The page title in the help window's heading band.
  std::string HelpHeading() {
    auto w = desk_.FindWindow(kHelp, 5s);
    if (!w) return "(no help window)";
    std::this_thread::sleep_for(300ms);
    Rect g = *desk_.Geometry(*w);
    return Screenshot::Grab(x_).Ocr({g.x + 4, g.y + 32, 300, 28});
  }
  bool HelpShown() { return desk_.FindWindow(kHelp, 0ms).has_value(); }
  // Chooses from "~Help" by its underlined letter.
  void FromHelpMenu(WindowId frame, const std::string& letter) {
    desk_.Key(frame, {"alt+h"});
    std::this_thread::sleep_for(400ms);
    desk_.Key({letter});
    std::this_thread::sleep_for(300ms);
  }
};

int BlackIn(const Screenshot& s, Rect r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += s.Pixel(x, y) == Rgb{0, 0, 0};
  return n;
}

// CPU seconds the process has used: the sum of its threads' run times in
// /proc/<pid>/task/*/schedstat (nanoseconds; /proc/<pid>/stat counts whole
// clock ticks, too coarse for a run of under a second).
double CpuSeconds(pid_t pid) {
  double ns = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double onCpu = 0;
    if (in >> onCpu) ns += onCpu;
  }
  return ns / 1e9;
}

TEST_F(HelpE2e, TheStatusDialogGrowsItsBarIgnoresInputAndClosesBeforeTheMainWindowShows) {
  WriteProfile({{"AboutActive", "0"}});
  Launch();
  auto status = desk_.FindWindow(kStatus, 15s);
  ASSERT_TRUE(status) << program_->Stderr();
  const Rect g = *desk_.Geometry(*status);
  // The bar's row and the status line, from the template.
  const Point barLeft = InDialog(g, 26, 59);
  const Rect bar{barLeft.x, barLeft.y, 206, 1};
  const Point textAt = InDialog(g, 55, 40);
  const Rect text{textAt.x, textAt.y, 146, 18};
  // The CPU the program spends while the dialog is up, against the time it
  // is seen: the pauses sleep, so only the drawing of the steps counts.
  const double cpuAtFirstSight = CpuSeconds(program_->Pid());
  const auto firstSight = std::chrono::steady_clock::now();
  std::vector<int> bars;
  std::set<std::string> texts;
  bool mainWhileStatus = false, pressed = false;
  int shots = 0;
  while (desk_.FindWindow(kStatus, 0ms)) {
    std::optional<Screenshot> shot;
    try {
      shot = Screenshot::Grab(x_);
    } catch (const std::runtime_error&) {
      continue;  // a window went away while xwd read the screen
    }
    const Screenshot& s = *shot;
    if (!desk_.FindWindow(kStatus, 0ms)) break;  // gone while we looked
    if (shots < 6) s.Crop({g.x, g.y, g.w, g.h}).SavePng("help/status-" + std::to_string(shots) + ".png");
    ++shots;
    bars.push_back(BlackIn(s, bar));
    std::string sig;
    for (int y = text.y; y < text.y + text.h; ++y)
      for (int x = text.x; x < text.x + text.w; ++x) sig += s.Pixel(x, y).r < 100 ? '#' : '.';
    texts.insert(sig);
    // Both on screen at once: the main window seen between two sightings
    // of the status dialog.
    if (desk_.FindWindow(kMain, 0ms) && desk_.FindWindow(kStatus, 0ms)) mainWhileStatus = true;
    if (!pressed) {
      // Keys and clicks during the run change nothing.
      desk_.Key(*status, {"Escape"});
      desk_.Key(*status, {"Return"});
      desk_.Click({g.x + g.w / 2, g.y + g.h / 2});
      pressed = true;
    }
  }
  const double runCpu = CpuSeconds(program_->Pid()) - cpuAtFirstSight;
  const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstSight).count();
  auto main = Main();
  ASSERT_TRUE(main) << program_->Stderr();
  const double cpu = CpuSeconds(program_->Pid());
  std::cout << "status dialog: " << shots << " screenshots, bar " << ::testing::PrintToString(bars) << ", "
            << texts.size() << " status texts; seen for " << runSeconds << " s using " << runCpu
            << " s of CPU; CPU to the main window " << cpu << " s\n";
  ASSERT_GE(shots, 3);
  EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end())) << ::testing::PrintToString(bars);
  EXPECT_GE(std::set<int>(bars.begin(), bars.end()).size(), 3u) << "the bar was seen growing";
  EXPECT_GE(texts.size(), 2u) << "the status line was seen changing";
  EXPECT_FALSE(mainWhileStatus) << "the main window waits for the status dialog";
  // Sleeping, not counting: the whole start costs well under the 0.8 s the
  // run lasts (a counting pause alone would take all of it).
  EXPECT_LT(cpu, 0.4);
  EXPECT_LT(runCpu, 0.5 * runSeconds) << "the run keeps a core busy";
  EXPECT_TRUE(program_->Running()) << "Escape did not end anything";
}

TEST_F(HelpE2e, TheHelpMenuF1LinksBackAndEscInTheHelpWindow) {
  WriteProfile({{"AboutActive", "0"}});
  Launch();
  auto main = Main();
  ASSERT_TRUE(main) << program_->Stderr();
  const Rect f = *desk_.Geometry(*main);

  FromHelpMenu(*main, "k");
  EXPECT_EQ(HelpHeading(), "Keys");
  Screenshot::Grab(x_).SavePng("help/keys.png");
  auto help = desk_.FindWindow(kHelp, 1s);
  ASSERT_TRUE(help);
  desk_.Key(*help, {"Escape"});
  EXPECT_TRUE(WaitFor([&] { return !HelpShown(); }, 3s)) << "Esc closes the help window";

  FromHelpMenu(*main, "g");
  EXPECT_EQ(HelpHeading(), "Vandrel v1.1");

  // F1 on the highlighted "Save ~Now": "~Set", down to "~Defaults", into it.
  desk_.Click({f.x + kBorder + 16, f.y + kBorder + kTitle + kMenuBar / 2});
  std::this_thread::sleep_for(400ms);
  for (const char* k : {"Down", "Down", "Down", "Down", "Right"}) {
    desk_.Key({k});
    std::this_thread::sleep_for(150ms);
  }
  desk_.Key({"F1"});
  EXPECT_EQ(HelpHeading(), "Save Now");

  FromHelpMenu(*main, "h");
  EXPECT_EQ(HelpHeading(), "Index");
  help = desk_.FindWindow(kHelp, 1s);
  ASSERT_TRUE(help);
  Rect h = *desk_.Geometry(*help);
  Screenshot::Grab(x_).Crop(h).SavePng("help/index.png");
  // The first entry, "about – Product information", then Back.
  desk_.Click({h.x + 80, h.y + 32 + 28 + 28});
  EXPECT_EQ(HelpHeading(), "Product information");
  Screenshot::Grab(x_).Crop(h).SavePng("help/panel.png");
  desk_.Click({h.x + 6 + 72 + 4 + 56 + 4 + 30, h.y + 16});  // "Back"
  EXPECT_EQ(HelpHeading(), "Index");
  desk_.Click({h.x + 6 + 36, h.y + 16});  // "Contents"
  EXPECT_EQ(HelpHeading(), "Contents");
  Screenshot::Grab(x_).Crop(h).SavePng("help/contents.png");

  // It may stay open beside the program, which goes on as before.
  desk_.Key(*main, {"F3"});
  EXPECT_EQ(program_->WaitExit(10s), 0);
}

TEST_F(HelpE2e, TheAboutBoxComesOnceAtStartAndFromProductInformationAndInternetInfoLeavesItOpen) {
  Launch();  // a new user: "AboutActive" is on
  auto about = desk_.FindWindow(kAbout, 15s);
  ASSERT_TRUE(about) << program_->Stderr();
  ASSERT_TRUE(Main());
  std::this_thread::sleep_for(300ms);
  const Rect a = *desk_.Geometry(*about);
  Screenshot::Grab(x_).Crop(a).SavePng("help/about.png");
  const Point title = InDialog(a, 40, 70);
  EXPECT_EQ(Screenshot::Grab(x_).Ocr({title.x, title.y, 160, 27}), "Vandrel v1.1");

  desk_.Click(InDialog(a, 97, 24));  // "~Internet Info"
  EXPECT_EQ(HelpHeading(), "Internet Info");
  EXPECT_TRUE(desk_.FindWindow(kAbout, 0ms)) << "the about box stays open";
  desk_.Click(InDialog(a, 97, 24));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(desk_.FindWindow(kAbout, 0ms));

  desk_.Key(*about, {"Escape"});
  EXPECT_TRUE(WaitFor([&] { return !desk_.FindWindow(kAbout, 0ms); }, 3s)) << "Esc closes it";
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(desk_.FindWindow(kAbout, 0ms)) << "once per start";

  auto main = desk_.FindWindow(kMain, 1s);
  ASSERT_TRUE(main);
  FromHelpMenu(*main, "p");
  about = desk_.FindWindow(kAbout, 5s);
  ASSERT_TRUE(about) << "\"~Product information\" shows it again";
  desk_.Click(InDialog(*desk_.Geometry(*about), 42, 24));  // "~Okay..."
  EXPECT_TRUE(WaitFor([&] { return !desk_.FindWindow(kAbout, 0ms); }, 3s));
}

}  // namespace
}  // namespace e2e
