// The menu, its marks and the frame controls of the real program on a private
// Xvfb: every submenu with a new user's marks, "Save ~Now" carried into the
// next start, hiding the controls and bringing them back, ending with F3.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pm/profile_api.h"
#include "tests/e2e/harness/harness.h"
#include "tests/e2e/vandrel_e2e.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kFrameName = "^Vandrel v1.1$";
// The frame's layout: 1-px border, 22-px title bar, 23-px menu bar.
constexpr int kBorder = 1, kTitle = 22, kMenuBar = 23;

// Rows of the "~Set" pull-down.
enum SetRow { kAlarms, kVandrel, kStatistics, kDefaults, kSpeed, kRotation, kStars, kHide, kStartupDialog, kFonts };
constexpr int kSetRows = 10;

struct Submenu {
    const char* name;
    int setRow;   // the row of "~Set" that opens it; -1: "~Help" on the menu bar
    int swapRow;  // -1, or the row of "~Statistics" that opens "Swap File Options"
    int rows;
    std::set<int> marked;  // the rows InitMenu marks for a new user
};

const Submenu kSubmenus[] = {
    {"alarms", kAlarms, -1, 2, {}},          {"vandrel", kVandrel, -1, 5, {0, 3}},  // "~Active", "~Random"
    {"statistics", kStatistics, -1, 7, {1}},                                        // "~Numerical Only"
    {"swap", kStatistics, 6, 2, {0}},                                               // "~Total Memory Method"
    {"defaults", kDefaults, -1, 1, {}},      {"speed", kSpeed, -1, 3, {1}},         // "~Medium"
    {"rotation", kRotation, -1, 2, {0}},                                            // "~Clockwise"
    {"stars", kStars, -1, 4, {0}},                                                  // "~None"
    {"hide", kHide, -1, 2, {0, 1}},                                                 // "~Unhide on Exit", "~All"
    {"fonts", kFonts, -1, 2, {1}},                                                  // "~Vandrel v1.1"
};

int DarkPixels(const Screenshot& s, Rect r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            Rgb c = s.Pixel(x, y);
            n += c.r + c.g + c.b < 200;
        }
    return n;
}

void WriteProfileNumbers(const fs::path& file, const std::vector<std::pair<const char*, int>>& data) {
    HINI h = PrfOpenProfile(0, file.c_str());
    ASSERT_NE(h, 0u);
    for (const auto& [key, value] : data) {
        char buf[100] = {};
        std::snprintf(buf, sizeof buf, "%d", value);
        PrfWriteProfileData(h, "Vandrel", key, buf, sizeof buf);
    }
    PrfCloseProfile(h);
}

std::optional<int> StoredNumber(const fs::path& file, const char* key) {
    if (!fs::exists(file)) return std::nullopt;
    HINI h = PrfOpenProfile(0, file.c_str());
    const int absent = -99999;
    int v = PrfQueryProfileInt(h, "Vandrel", key, absent);
    PrfCloseProfile(h);
    if (v == absent) return std::nullopt;
    return v;
}

class MenuE2e : public VandrelE2e {
protected:
    MenuE2e() : VandrelE2e("menu", "/tmp/vandrel-menu-e2e-XXXXXX") {}

    void Start() {
        Launch();
        auto w = desk_.FindWindow(kFrameName, 15s);
        ASSERT_TRUE(w) << "the frame did not appear";
        frame_ = *w;
        // The first planet frame and panel line have been drawn.
        ASSERT_TRUE(WaitFor([&] { return FrameRect().h == 111 || FrameRect().h == 66; }, 5s));
        std::this_thread::sleep_for(1500ms);
    }
    // F3 ends the program with exit code 0.
    void EndWithF3() {
        desk_.Key(frame_, {"F3"});
        desk_.Xdotool({"keyup", "F3"});
        std::optional<int> rc = program_->WaitExit(10s);
        EXPECT_EQ(rc, 0);
        if (!rc) {
            // Where it hangs.
            CommandResult bt = RunCommand(
                {"gdb", "-p", std::to_string(program_->Pid()), "-batch", "-ex", "thread apply all bt"}, {}, 60s);
            std::cerr << bt.out << bt.err;
        }
        program_.reset();
    }

    // Escape to every named window on the screen but the frame.
    void DismissOtherWindows() {
        CommandResult r =
            RunCommand({"xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "."}, {x_.DisplayEnv()});
        std::istringstream in(r.out);
        for (WindowId id; in >> id;)
            if (id != frame_) {
                desk_.Key(id, {"Escape"});
                desk_.Xdotool({"keyup", "Escape"});
            }
        std::this_thread::sleep_for(300ms);
    }

    Screenshot Shot() const { return Screenshot::Grab(x_); }
    Rect FrameRect() const { return desk_.Geometry(frame_).value_or(Rect{}); }
    Point OnMenuBar(int dx) const {
        Rect r = FrameRect();
        return {r.x + kBorder + dx, r.y + kBorder + kTitle + kMenuBar / 2};
    }
    Point OnTitleBar() const {
        Rect r = FrameRect();
        return {r.x + r.w / 2 - 60, r.y + kBorder + kTitle / 2};
    }

    // FLTK's pull-downs are unnamed top-level windows.
    std::vector<Rect> PullDowns() const {
        std::vector<Rect> found;
        CommandResult r =
            RunCommand({"xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "^$"}, {x_.DisplayEnv()});
        std::istringstream in(r.out);
        // The open title on the menu bar is one of them too: leave it out.
        const Rect f = FrameRect();
        const int barTop = f.y + kBorder + kTitle;
        for (WindowId id; in >> id;) {
            auto g = desk_.Geometry(id);
            if (!g || g->w >= x_.Width() || g->h < 15) continue;
            if (g->h <= kMenuBar && g->y >= barTop - 2 && g->y + g->h <= barTop + kMenuBar + 2) continue;
            found.push_back(*g);
        }
        return found;
    }
    // A pull-down that is not one of `known`.
    std::optional<Rect> NewPullDown(const std::vector<Rect>& known) const {
        std::optional<Rect> menu;
        WaitFor(
            [&] {
                for (const Rect& r : PullDowns())
                    if (std::find(known.begin(), known.end(), r) == known.end()) menu = r;
                return menu.has_value();
            },
            3s);
        return menu;
    }
    // Row `i` of a pull-down with `rows` rows of equal height.
    static Rect Row(const Rect& menu, int rows, int i) {
        // Rows of equal height between a 1-px edge at the top and 2 px at the bottom.
        const int pitch = (menu.h - 3) / rows;
        return {menu.x, menu.y + 1 + i * pitch, menu.w, pitch};
    }
    static Point Center(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // The rows that show a check mark in their left column.
    static std::set<int> MarkedRows(const Screenshot& s, const Rect& menu, int rows) {
        std::set<int> out;
        for (int i = 0; i < rows; ++i) {
            Rect r = Row(menu, rows, i);
            if (DarkPixels(s, {r.x + 2, r.y, 16, r.h}) > 8) out.insert(i);
        }
        return out;
    }

    // Opens "~Set" and the submenu of `row`; the submenu's pull-down.
    std::optional<Rect> OpenSetSubmenu(int row, std::vector<Rect>& open) {
        desk_.Click(OnMenuBar(16));
        auto set = NewPullDown({});
        if (!set) return std::nullopt;
        open = {*set};
        Rect r = Row(*set, kSetRows, row);
        desk_.MouseMove({r.x + 20, Center(r).y});
        auto sub = NewPullDown(open);
        if (sub) open.push_back(*sub);
        return sub;
    }
    // Moves from the row of the parent pull-down into the submenu along the row.
    void EnterSubmenu(const Rect& parent, int parentRows, int parentRow, const Rect& sub) {
        Rect pr = Row(parent, parentRows, parentRow);
        desk_.MouseMove({sub.x + 10, Center(pr).y});
    }
    // Chooses row `item` of the submenu of "~Set" row `row`.
    void ChooseFromSet(int row, int rows, int item) {
        std::vector<Rect> open;
        auto sub = OpenSetSubmenu(row, open);
        ASSERT_TRUE(sub) << "submenu of row " << row << " did not open";
        EnterSubmenu(open[0], kSetRows, row, *sub);
        desk_.Click(Center(Row(*sub, rows, item)));
        ASSERT_TRUE(WaitFor([&] { return PullDowns().empty(); }, 3s)) << "the menu stayed open";
        std::this_thread::sleep_for(300ms);
    }
    // One Escape per open pull-down, each once the last has taken effect, so
    // that none is left over for the next menu.
    void CloseMenus() {
        for (int i = 0; i < 4; ++i) {
            const std::size_t open = PullDowns().size();
            if (open == 0) break;
            desk_.Key({"Escape"});
            WaitFor([&] { return PullDowns().size() < open; }, 2s);
        }
        EXPECT_TRUE(PullDowns().empty()) << "a menu stayed open";
    }

    WindowId frame_ = 0;
};

TEST_F(MenuE2e, EverySubmenuOpensWithTheMarksOfANewUser) {
    // A new user; only the frame is placed in the middle of the screen, so that
    // the menus drop down.
    {
        HINI h = PrfOpenProfile(0, Profile().c_str());
        PrfWriteProfileString(h, "Vandrel", "XPosition", "100");
        PrfWriteProfileString(h, "Vandrel", "YPosition", "400");
        PrfCloseProfile(h);
    }
    Start();
    DismissOtherWindows();  // the about box a new user gets on the first tick
    Shot()
        .Crop({FrameRect().x - 10, FrameRect().y - 10, FrameRect().w + 20, FrameRect().h + 20})
        .SavePng("menu/frame.png");

    // "~Set" itself: only "~Startup Dialog" is marked.
    desk_.Click(OnMenuBar(16));
    auto set = NewPullDown({});
    ASSERT_TRUE(set);
    std::this_thread::sleep_for(300ms);
    Screenshot s = Shot();
    s.Crop({set->x - 40, set->y - 60, 480, 300}).SavePng("menu/set.png");
    EXPECT_EQ(MarkedRows(s, *set, kSetRows), std::set<int>{kStartupDialog});
    CloseMenus();

    for (const Submenu& m : kSubmenus) {
        SCOPED_TRACE(m.name);
        std::vector<Rect> open;
        auto sub = OpenSetSubmenu(m.setRow, open);
        ASSERT_TRUE(sub);
        if (m.swapRow >= 0) {
            EnterSubmenu(open[0], kSetRows, m.setRow, *sub);
            Rect r = Row(*sub, 7, m.swapRow);
            desk_.MouseMove({r.x + 20, Center(r).y});
            auto swap = NewPullDown(open);
            ASSERT_TRUE(swap);
            sub = swap;
        }
        std::this_thread::sleep_for(300ms);
        Screenshot shot = Shot();
        shot.Crop({open[0].x - 40, open[0].y - 60, 560, 300}).SavePng(std::string("menu/") + m.name + ".png");
        EXPECT_EQ(MarkedRows(shot, *sub, m.rows), m.marked);
        CloseMenus();
    }

    // "~Help" on the menu bar: five commands and a separator, no marks.
    desk_.Click(OnMenuBar(122));
    auto help = NewPullDown({});
    ASSERT_TRUE(help);
    std::this_thread::sleep_for(300ms);
    s = Shot();
    s.Crop({help->x - 140, help->y - 60, 480, 300}).SavePng("menu/help.png");
    EXPECT_TRUE(MarkedRows(s, *help, 5).empty());
    CloseMenus();
    EndWithF3();
}

TEST_F(MenuE2e, SaveNowIsWhatTheNextStartComesBackWith) {
    WriteProfileNumbers(Profile(), {{"AboutActive", 0}});
    {
        HINI h = PrfOpenProfile(0, Profile().c_str());
        PrfWriteProfileString(h, "Vandrel", "XPosition", "100");
        PrfWriteProfileString(h, "Vandrel", "YPosition", "400");
        PrfCloseProfile(h);
    }
    Start();
    ChooseFromSet(kSpeed, 3, 0);       // "~Fast"
    ChooseFromSet(kRotation, 2, 1);    // "Coun~terclockwise"
    ChooseFromSet(kStars, 4, 2);       // "Type~2"
    ChooseFromSet(kStatistics, 7, 4);  // "~Both"
    EXPECT_TRUE(WaitFor([&] { return FrameRect().w == 309; }, 3s)) << FrameRect();

    // Move the window by its title bar.
    const Rect before = FrameRect();
    const Point grab = OnTitleBar();
    desk_.Drag(grab, {grab.x + 150, grab.y - 120});
    ASSERT_TRUE(WaitFor([&] { return FrameRect().x == before.x + 150; }, 3s)) << FrameRect();
    const Rect moved = FrameRect();
    const Rect movedDesktop = x_.ToDesktop(moved);

    desk_.Key(frame_, {"alt+s"});
    ASSERT_TRUE(WaitFor([&] { return StoredNumber(Profile(), "PlanetTimer").has_value(); }, 5s));
    EndWithF3();
    EXPECT_EQ(StoredNumber(Profile(), "PlanetTimer"), 259);
    EXPECT_EQ(StoredNumber(Profile(), "Direction"), 0);
    EXPECT_EQ(StoredNumber(Profile(), "StarsActive"), 1);
    EXPECT_EQ(StoredNumber(Profile(), "StarType"), 6173);
    EXPECT_EQ(StoredNumber(Profile(), "StatsBoth"), 1);
    EXPECT_EQ(StoredNumber(Profile(), "XPosition"), movedDesktop.x);
    EXPECT_EQ(StoredNumber(Profile(), "YPosition"), movedDesktop.y);

    // The next start: same place, the wide layout, and the marks of the saved settings.
    Start();
    EXPECT_EQ(FrameRect(), moved);
    struct Check {
        int setRow, rows;
        std::set<int> marked;
        const char* shot;
    };
    for (const Check& c :
         {Check{kSpeed, 3, {0}, "menu/restart-speed.png"}, Check{kRotation, 2, {1}, "menu/restart-rotation.png"},
          Check{kStars, 4, {2}, "menu/restart-stars.png"}, Check{kStatistics, 7, {4}, "menu/restart-statistics.png"}}) {
        SCOPED_TRACE(c.shot);
        std::vector<Rect> open;
        auto sub = OpenSetSubmenu(c.setRow, open);
        ASSERT_TRUE(sub);
        std::this_thread::sleep_for(300ms);
        Screenshot s = Shot();
        s.Crop({open[0].x - 40, open[0].y - 60, 560, 300}).SavePng(c.shot);
        EXPECT_EQ(MarkedRows(s, *sub, c.rows), c.marked);
        CloseMenus();
    }
    EndWithF3();
}

TEST_F(MenuE2e, AltDHidesTheControlsAndADoubleClickBringsThemBack) {
    WriteProfileNumbers(Profile(), {{"AboutActive", 0}});
    Start();
    const Rect full = FrameRect();
    ASSERT_EQ(full.h, 111);
    desk_.Key(frame_, {"alt+d"});
    ASSERT_TRUE(WaitFor([&] { return FrameRect().h == 66; }, 3s)) << FrameRect();
    const Rect small = FrameRect();
    EXPECT_EQ(small.y + small.h, full.y + full.h);  // the bottom edge stays
    EXPECT_EQ(small.x, full.x);
    EXPECT_EQ(small.w, 260);
    std::this_thread::sleep_for(1500ms);
    Shot().Crop({small.x - 10, small.y - 10, small.w + 20, small.h + 20}).SavePng("menu/hidden.png");

    desk_.DoubleClick({small.x + 30, small.y + small.h - 30});
    ASSERT_TRUE(WaitFor([&] { return FrameRect() == full; }, 3s)) << FrameRect();
    std::this_thread::sleep_for(1500ms);
    Shot().Crop({full.x - 10, full.y - 10, full.w + 20, full.h + 20}).SavePng("menu/shown-again.png");
    EndWithF3();
}

}  // namespace
}  // namespace e2e
