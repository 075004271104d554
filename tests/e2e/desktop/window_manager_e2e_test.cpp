// Vandrel under window managers (openbox, IceWM, xfwm4) and without one, on a
// 1920 x 1080 screen: the frame keeps its lower-left corner through hide/show
// and the width changes, says that its size is fixed (and keeps it), and the
// keyboard comes back to the right window after each kind of box.
#include <regex>
#include <sstream>

#include "tests/e2e/desktop/window_managers.h"
#include "tests/e2e/vandrel_e2e.h"

namespace e2e {
namespace {

const char kMainTitle[] = "^Vandrel v1\\.1$";
const char kChooserTitle[] = "^Set Vandrel v1\\.1: Vandrel$";
const char kMoreTitle[] = "^Set Vandrel v1\\.1: More Vandrel$";
const char kStarsBoxTitle[] = "Vandrel v1\\.1 Info";

XServer::Options ScreenWith(const Wm& wm) {
    XServer::Options o;
    o.width = 1920;
    o.height = 1080;
    if (!wm.later) o.window_manager = wm.argv;
    return o;
}

class WindowManagerE2e : public VandrelE2e, public ::testing::WithParamInterface<Wm> {
protected:
    WindowManagerE2e() : VandrelE2e("desktop", "/tmp/vandrel-e2e-XXXXXX", ScreenWith(GetParam())) {}

    void SetUp() override {
        VandrelE2e::SetUp();
        if (!GetParam().argv.empty() && !GetParam().later) WaitForWindowManager();
        if (GetParam().panel && !GetParam().later) {
            ASSERT_TRUE(PanelUp(x_, 1080)) << GetParam().name << "'s panel did not come up";
        }
    }

    void WaitForWindowManager() { ASSERT_TRUE(WindowManagerUp(x_)) << GetParam().name << " did not start"; }

    std::string X(std::vector<std::string> argv) const { return RunOn(x_, std::move(argv)); }

    // Starts the program on this test's screen, placed as the profile says.
    void Start(const ProfileSettings& profile = {}, std::vector<std::string> args = {}) {
        // Without the about box of the first tick, which would take the keyboard.
        ProfileSettings all = profile;
        all.push_back({"AboutActive", "0"});
        WriteProfile(all);
        Launch(std::move(args));
        auto w = desk_.FindWindow(kMainTitle, 15s);
        ASSERT_TRUE(w) << "no main window";
        main_ = *w;
        ASSERT_TRUE(WaitForSize(260, 111));
        // Keys typed go to whatever has the keyboard, never to the pointer's window.
        desk_.MouseMove({1900, 10});
    }

    bool WaitForSize(int w, int h) {
        return WaitFor(
            [&] {
                auto g = desk_.Geometry(main_);
                return g && g->w == w && g->h == h;
            },
            5s);
    }
    Rect Geometry() const { return desk_.Geometry(main_).value_or(Rect{}); }
    // The lower-left corner in X coordinates: left edge and bottom edge.
    Point Corner() const {
        Rect g = Geometry();
        return {g.x, g.y + g.h};
    }

    // The window that has the keyboard, as the X server sees it.
    WindowId Focused() const {
        std::string out = X({"xdotool", "getwindowfocus"});
        return std::strtoul(out.c_str(), nullptr, 10);
    }
    bool WaitForFocus(WindowId w) {
        return WaitFor([&] { return Focused() == w; }, 5s);
    }
    std::string Property(WindowId w, const char* name) const { return X({"xprop", "-id", std::to_string(w), name}); }

    // Opens "~Set" with a click on the menu bar, then walks it with keys.
    void MenuKeys(const std::vector<std::string>& keys) {
        Rect g = Geometry();
        desk_.Click({g.x + 17, g.y + 1 + 22 + 11});
        std::this_thread::sleep_for(400ms);
        for (const std::string& k : keys) {
            desk_.Key({k});
            std::this_thread::sleep_for(150ms);
        }
    }

    // Alt+D typed to whatever has the keyboard hides (66) or shows (111) the
    // frame controls: the keyboard is with the main window.
    void ExpectKeysReachTheMainWindow(const char* after) {
        const int h = Geometry().h;
        desk_.Key({"alt+d"});
        EXPECT_TRUE(WaitForSize(260, h == 111 ? 66 : 111)) << "keys typed after " << after << " went nowhere";
    }

    WindowId main_ = 0;
};

// ---------------------------------------------------------------- geometry

class FrameGeometry : public WindowManagerE2e {};

TEST_P(FrameGeometry, TheLowerLeftCornerStaysThroughTenHideShowCyclesAndTheWidthChanges) {
    Start({{"XPosition", "300"}, {"YPosition", "200"}});
    // A window manager may still move new windows out of the way of its
    // panels: the corner counts from when it has settled.
    Point corner = Corner();
    for (int still = 0; still < 5;) {
        std::this_thread::sleep_for(200ms);
        const Point now = Corner();
        still = now == corner ? still + 1 : 0;
        corner = now;
    }
    for (int i = 0; i < 10; ++i) {
        desk_.Key(main_, {"alt+d"});
        ASSERT_TRUE(WaitForSize(260, 66)) << "cycle " << i;
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(Corner(), corner) << "hidden, cycle " << i;
        desk_.Key(main_, {"alt+d"});
        ASSERT_TRUE(WaitForSize(260, 111)) << "cycle " << i;
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(Corner(), corner) << "shown, cycle " << i;
    }
    // "~Both" (309) and back to "~Numerical Only" (260) through the menu.
    MenuKeys({"Down", "Down", "Down", "Right", "Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(WaitForSize(309, 111)) << "Both";
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Corner(), corner) << "Both";
    MenuKeys({"Down", "Down", "Down", "Right", "Down", "Down", "Return"});
    ASSERT_TRUE(WaitForSize(260, 111)) << "Numerical Only";
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Corner(), corner) << "Numerical Only";
    Screenshot::Grab(x_).SavePng(std::string("desktop/geometry-") + GetParam().name + ".png");
}

const Wm kAllWms[] = {kNoWm, kOpenbox, kIcewm, kXfwm4};
INSTANTIATE_TEST_SUITE_P(Wms, FrameGeometry, ::testing::ValuesIn(kAllWms),
                         [](const ::testing::TestParamInfo<Wm>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- size hints

class SizeHints : public WindowManagerE2e {
protected:
    // "minimum size: 260 by 111" and the maximum from WM_NORMAL_HINTS.
    std::pair<std::string, std::string> MinMax() const {
        std::string hints = Property(main_, "WM_NORMAL_HINTS");
        std::smatch m1, m2;
        std::regex min("minimum size: (\\d+ by \\d+)"), max("maximum size: (\\d+ by \\d+)");
        std::string a = std::regex_search(hints, m1, min) ? m1[1].str() : "none";
        std::string b = std::regex_search(hints, m2, max) ? m2[1].str() : "none";
        return {a, b};
    }
};

TEST_P(SizeHints, MinimumEqualsMaximumAtEverySizeAndForeignSizesAreUndone) {
    Start({{"XPosition", "300"}, {"YPosition", "200"}});
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(MinMax(), P("260 by 111", "260 by 111"));
    desk_.Key(main_, {"alt+d"});
    ASSERT_TRUE(WaitForSize(260, 66));
    EXPECT_TRUE(WaitFor([&] { return MinMax() == P("260 by 66", "260 by 66"); }, 3s)) << MinMax().first;
    desk_.Key(main_, {"alt+d"});
    ASSERT_TRUE(WaitForSize(260, 111));
    EXPECT_TRUE(WaitFor([&] { return MinMax() == P("260 by 111", "260 by 111"); }, 3s)) << MinMax().first;

    // A pager (or anyone) asks for another size: the window keeps its own.
    const Point corner = Corner();
    X({"xdotool", "windowsize", std::to_string(main_), "600", "300"});
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(WaitForSize(260, 111)) << "now " << Geometry();
    EXPECT_EQ(Corner(), corner);
}

INSTANTIATE_TEST_SUITE_P(Wms, SizeHints, ::testing::ValuesIn(kAllWms),
                         [](const ::testing::TestParamInfo<Wm>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- focus

class Focus : public WindowManagerE2e {
protected:
    // A dialog is the owner's dialog on the desktop.
    void ExpectDialogOf(WindowId dialog, WindowId owner, const char* what) {
        std::ostringstream id;
        id << "0x" << std::hex << owner;
        EXPECT_NE(Property(dialog, "WM_TRANSIENT_FOR").find(id.str()), std::string::npos) << what;
        EXPECT_NE(Property(dialog, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
            << what;
    }
};

TEST_P(Focus, TheKeyboardComesBackAfterTheChooser) {
    Start();
    desk_.Focus(main_);
    desk_.Key({"alt+p"});
    auto chooser = desk_.FindWindow(kChooserTitle, 5s);
    ASSERT_TRUE(chooser);
    ExpectDialogOf(*chooser, main_, "chooser");
    EXPECT_TRUE(WaitForFocus(*chooser)) << "the chooser has the keyboard";
    desk_.Key({"Escape"});
    ASSERT_TRUE(WaitFor([&] { return !desk_.FindWindow(kChooserTitle, 0ms); }, 5s));
    EXPECT_TRUE(WaitForFocus(main_));
    ExpectKeysReachTheMainWindow("the chooser");
}

TEST_P(Focus, TheSecondChooserHandsTheKeyboardToTheFirstAndThatOneToTheMainWindow) {
    Start();
    desk_.Focus(main_);
    desk_.Key({"alt+p"});
    auto chooser = desk_.FindWindow(kChooserTitle, 5s);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(WaitForFocus(*chooser));
    desk_.Key({"alt+m"});  // "~More Vandrel"
    auto more = desk_.FindWindow(kMoreTitle, 5s);
    ASSERT_TRUE(more);
    ExpectDialogOf(*more, *chooser, "second chooser");
    EXPECT_TRUE(WaitForFocus(*more));
    desk_.Key({"Escape"});
    ASSERT_TRUE(WaitFor([&] { return !desk_.FindWindow(kMoreTitle, 0ms); }, 5s));
    EXPECT_TRUE(WaitForFocus(*chooser)) << "back to the first chooser";
    desk_.Key({"Escape"});
    ASSERT_TRUE(WaitFor([&] { return !desk_.FindWindow(kChooserTitle, 0ms); }, 5s)) << "Escape reached the chooser";
    EXPECT_TRUE(WaitForFocus(main_));
    ExpectKeysReachTheMainWindow("both choosers");
}

TEST_P(Focus, TheKeyboardComesBackAfterAMessageBox) {
    // Planet 213 takes no stars: choosing a star type shows a box the
    // desktop owns.
    Start({{"CurPlanet", "213"}, {"XPosition", "300"}, {"YPosition", "400"}});
    MenuKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Return"});
    auto box = desk_.FindWindow(kStarsBoxTitle, 5s);
    ASSERT_TRUE(box) << "no message box";
    ExpectDialogOf(*box, main_, "message box");
    EXPECT_TRUE(WaitForFocus(*box));
    desk_.Key({"Return"});
    ASSERT_TRUE(WaitFor([&] { return !desk_.FindWindow(kStarsBoxTitle, 0ms); }, 5s)) << "Enter reached the box";
    EXPECT_TRUE(WaitForFocus(main_));
    ExpectKeysReachTheMainWindow("the message box");
}

INSTANTIATE_TEST_SUITE_P(Wms, Focus, ::testing::ValuesIn(kAllWms),
                         [](const ::testing::TestParamInfo<Wm>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- a window manager comes later

class LateWindowManager : public WindowManagerE2e {};

// A window manager that starts while the program runs takes its windows into
// its frames by unmapping and mapping them again: that is no iconify, and the
// windows stay on the screen, as they were.
TEST_P(LateWindowManager, TakesTheWindowsOverAndTheyStayOnScreen) {
    Start({{"XPosition", "300"}, {"YPosition", "200"}});
    Process wm = x_.Run(GetParam().argv);
    WaitForWindowManager();
    std::this_thread::sleep_for(1500ms);
    EXPECT_NE(Property(main_, "WM_STATE").find("Normal"), std::string::npos) << Property(main_, "WM_STATE");
    EXPECT_NE(X({"xwininfo", "-id", std::to_string(main_)}).find("IsViewable"), std::string::npos);
}

const Wm kLateWms[] = {Later(kOpenbox), Later(kIcewm)};
INSTANTIATE_TEST_SUITE_P(Wms, LateWindowManager, ::testing::ValuesIn(kLateWms),
                         [](const ::testing::TestParamInfo<Wm>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace e2e
