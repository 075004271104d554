// Vandrel started as a new user starts it: from an empty directory, on a
// private X server with no window manager, looked at through screenshots and
// driven with the keyboard and the mouse.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/harness/harness.h"

namespace e2e {
namespace {

const char kVandrel[] = VANDREL_BINARY;
const char kMainTitle[] = "^Vandrel v1\\.1$";

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// An empty working directory of the test's own.
class Fresh : public ::testing::Test {
protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vandrel-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  Process Start(std::vector<std::string> args = {}) {
    std::vector<std::string> argv{kVandrel};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.cwd = dir_;
    return x_.Run(argv, options);
  }

  std::filesystem::path Profile() const { return dir_ / "VNDRL_11.INI"; }

  // The frame once it has its size (it is created without one).
  std::optional<WindowId> MainWindow() {
    auto w = desk_.FindWindow(kMainTitle, 15s);
    if (!w) return std::nullopt;
    WaitFor(
        [&] {
          auto g = desk_.Geometry(*w);
          return g && g->w == 260 && g->h == 111;
        },
        5s);
    return w;
  }

  // A new user sees the about box once, at the planet's first tick; it is
  // modal, so it goes before the main window is used.
  void CloseAboutBox() {
    auto about = desk_.FindWindow("^About Vandrel v1\\.1$", 10s);
    ASSERT_TRUE(about) << "no about box for a new user";
    desk_.Key(*about, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return !desk_.FindWindow("^About Vandrel v1\\.1$", 0ms); }, 5s));
  }

  XServer x_;
  Desktop desk_{x_};
  std::filesystem::path dir_;
};

TEST_F(Fresh, ANewUserGetsTheTitledBlackWindowAtFiveFiveAndAProfileHoldingTheSwapDirectory) {
  Process p = Start();
  auto w = MainWindow();
  ASSERT_TRUE(w) << p.Stderr();
  EXPECT_EQ(desk_.DesktopGeometry(*w), (Rect{5, 5, 260, 111}));
  CloseAboutBox();

  // Its name in the window list: the title, and nothing keeps it out of a task bar.
  EXPECT_EQ(desk_.Xdotool({"getwindowname", std::to_string(*w)}), "Vandrel v1.1\n");
  CommandResult props = RunCommand({"xprop", "-id", std::to_string(*w), "_NET_WM_STATE"}, {x_.DisplayEnv()});
  EXPECT_EQ(props.out.find("SKIP_TASKBAR"), std::string::npos) << props.out;

  ASSERT_TRUE(WaitFor([&] { return ReadText(Profile()).find("Swapfile") != std::string::npos; }, 5s));
  std::this_thread::sleep_for(1500ms);  // a few ticks of both timers
  Screenshot s = Screenshot::Grab(x_);
  s.SavePng("startup-new-user.png");
  const Rect frame = *desk_.Geometry(*w);
  // The title bar says it too.
  const std::string title = s.Ocr({frame.x + 75, frame.y + 1, 120, 20});
  EXPECT_NE(title.find("Vandrel v1.1"), std::string::npos) << title;
  // The client is black where nothing is drawn: between the planet square and
  // the panel, and below the panel's lines.  (Client: the bottom 64 rows
  // inside the 1-pixel border.)
  for (int y : {2, 30, 60}) EXPECT_EQ(s.PixelDesktop(5 + 1 + 66, 5 + 1 + y), (Rgb{0, 0, 0})) << y;

  // The profile holds the directory and nothing else before a "Save Now".
  const std::string text = ReadText(Profile());
  EXPECT_NE(text.find("Swapfile=C:\\os2\\system\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("XPosition"), std::string::npos) << text;

  desk_.Click({frame.x + 100, frame.y + 80});
  desk_.Key({"alt+F4"});
  EXPECT_EQ(p.WaitExit(10s), 0) << p.Stderr();
}

TEST_F(Fresh, CloseOnTheSystemMenuEndsTheProgramWithExitCodeZero) {
  Process p = Start();
  auto w = MainWindow();
  ASSERT_TRUE(w);
  CloseAboutBox();
  const Rect frame = *desk_.Geometry(*w);
  desk_.Click({frame.x + 11, frame.y + 11});  // the system menu, left end of the title bar
  std::this_thread::sleep_for(500ms);
  Screenshot::Grab(x_).SavePng("startup-system-menu.png");
  desk_.Click({frame.x + 40, frame.y + 84});  // "Close", its fourth item
  EXPECT_EQ(p.WaitExit(10s), 0) << p.Stderr();
}

TEST_F(Fresh, AnArgumentThatIsNoDriveLetterOpensSetMaxDriveBeforeTheWindowIsShown) {
  Process p = Start({"M"});
  auto dlg = desk_.FindWindow("^Set Max Drive$", 15s);
  ASSERT_TRUE(dlg) << p.Stderr();
  EXPECT_FALSE(desk_.FindWindow(kMainTitle, 500ms)) << "the main window waits for the dialog";
  Screenshot::Grab(x_).SavePng("startup-set-max-drive.png");
  desk_.Key(*dlg, {"Escape"});
  auto w = MainWindow();
  ASSERT_TRUE(w);
  CloseAboutBox();
  desk_.Click({desk_.Geometry(*w)->x + 100, desk_.Geometry(*w)->y + 80});
  desk_.Key({"alt+F4"});
  EXPECT_EQ(p.WaitExit(10s), 0);
}

TEST_F(Fresh, ABadSwapDirectoryOpensSetVandrelPathAndTheCorrectionIsStored) {
  {
    std::ofstream f(Profile());
    f << "[Vandrel]\nSwapfile=C:\\no\\such\\dir\n";
  }
  Process p = Start();
  auto dlg = desk_.FindWindow("^Set Vandrel Path$", 15s);
  ASSERT_TRUE(dlg) << p.Stderr();
  std::this_thread::sleep_for(300ms);
  Screenshot::Grab(x_).SavePng("startup-set-vandrel-path.png");
  // Replace the rejected text with the system directory and confirm.
  desk_.Focus(*dlg);
  desk_.Key({"ctrl+a"});
  desk_.Type(*dlg, "C:\\os2\\system");
  desk_.Key({"Return"});
  auto w = MainWindow();
  ASSERT_TRUE(w) << "the dialog accepted the directory";
  CloseAboutBox();
  EXPECT_NE(ReadText(Profile()).find("Swapfile=C:\\os2\\system\n"), std::string::npos) << ReadText(Profile());
  desk_.Click({desk_.Geometry(*w)->x + 100, desk_.Geometry(*w)->y + 80});
  desk_.Key({"alt+F4"});
  EXPECT_EQ(p.WaitExit(10s), 0);
}

}  // namespace
}  // namespace e2e
