// `cmake --install` as a packager runs it (a DESTDIR and the prefix /usr) and
// as a user does (--prefix of their own): exactly the expected files land,
// the desktop files are valid, and the installed program starts from its
// menu entry's command, keeping its settings in the per-user folder, and
// shows its help from the installed library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/e2e/harness/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) out.insert(fs::relative(e.path(), root).string());
    return out;
}

std::set<std::string> Expected(const std::string& prefix) {
    std::set<std::string> f = {
        "bin/vandrel",
        "share/applications/vandrel.desktop",
        "share/metainfo/org.vandrel.Vandrel.metainfo.xml",
        "share/man/man1/vandrel.1.gz",
        "share/doc/vandrel/copyright",
        "share/doc/vandrel/changelog.gz",
        "share/doc/vandrel/examples/vandrel-autostart.desktop",
        "share/icons/hicolor/scalable/apps/vandrel.svg",
        "share/vandrel/VNDRL_11.HLP",
    };
    for (int s : {16, 22, 24, 32, 48, 64, 128, 256})
        f.insert("share/icons/hicolor/" + std::to_string(s) + "x" + std::to_string(s) + "/apps/vandrel.png");
    std::set<std::string> out;
    for (const auto& p : f) out.insert(prefix + "/" + p);
    return out;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The words of the entry's Exec= line (it has no quoting or field codes).
std::vector<std::string> ExecWords(const fs::path& desktopFile) {
    std::istringstream in(Slurp(desktopFile));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Exec=", 0) == 0) {
            std::istringstream words(line.substr(5));
            std::vector<std::string> out;
            for (std::string w; words >> w;) out.push_back(w);
            return out;
        }
    return {};
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vandrel-install-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        if (program_) program_->Kill();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    CommandResult RunInstall(const std::string& prefix, const std::string& destdir) {
        std::vector<std::string> env;
        if (!destdir.empty()) env.push_back("DESTDIR=" + destdir);
        return RunCommand({VANDREL_CMAKE, "--install", VANDREL_BUILD_DIR, "--prefix", prefix}, env, 60s);
    }

    fs::path dir_;
    std::optional<Process> program_;
};

TEST_F(Install, IntoADestdirPutsExactlyTheProgramAndItsDesktopFilesUnderThePrefix) {
    const fs::path root = dir_ / "root";
    CommandResult r = RunInstall("/usr", root.string());
    ASSERT_TRUE(r.ok()) << r.out << r.err;
    EXPECT_EQ(FilesUnder(root), Expected("usr"));
    EXPECT_TRUE(fs::status(root / "usr/bin/vandrel").permissions() == (fs::perms(0755)));

    for (const char* d :
         {"usr/share/applications/vandrel.desktop", "usr/share/doc/vandrel/examples/vandrel-autostart.desktop"}) {
        CommandResult v = RunCommand({"desktop-file-validate", (root / d).string()});
        EXPECT_TRUE(v.ok() && v.out.empty() && v.err.empty()) << d << ": " << v.out << v.err;
    }
    CommandResult a = RunCommand({"appstreamcli", "validate", "--no-net",
                                  (root / "usr/share/metainfo/org.vandrel.Vandrel.metainfo.xml").string()});
    EXPECT_TRUE(a.ok()) << a.out << a.err;
    // The man page reads as one.
    CommandResult m = RunCommand(
        {"sh", "-c",
         "zcat '" + (root / "usr/share/man/man1/vandrel.1.gz").string() + "' | groff -man -Tutf8 -ww 2>&1 >/dev/null"});
    EXPECT_TRUE(m.ok() && m.out.empty()) << m.out << m.err;
}

TEST_F(Install, WithAPrefixOfItsOwnPutsEverythingThere) {
    const fs::path prefix = dir_ / "opt";
    CommandResult r = RunInstall(prefix.string(), "");
    ASSERT_TRUE(r.ok()) << r.out << r.err;
    EXPECT_EQ(FilesUnder(dir_), Expected("opt"));
}

TEST_F(Install, TheInstalledProgramStartsFromItsMenuEntryAndKeepsSettingsInTheUserFolder) {
    const fs::path root = dir_ / "root";
    ASSERT_TRUE(RunInstall("/usr", root.string()).ok());
    std::vector<std::string> argv = ExecWords(root / "usr/share/applications/vandrel.desktop");
    ASSERT_EQ(argv, (std::vector<std::string>{"vandrel", "--config-home"}));
    argv[0] = (root / "usr/bin/vandrel").string();

    XServer x;
    Desktop desk(x);
    const fs::path home = dir_ / "home", launcher = dir_ / "launcher-folder";
    fs::create_directories(home);
    fs::create_directories(launcher);
    ProcessOptions o;
    o.cwd = launcher;
    o.env = {"HOME=" + home.string(), "XDG_CONFIG_HOME="};
    program_.emplace(x.Run(argv, o));
    auto w = desk.FindWindow("^Vandrel v1\\.1$", 15s);
    ASSERT_TRUE(w) << program_->Stderr();
    ASSERT_TRUE(WaitFor([&] { return fs::exists(home / ".config/vandrel/VNDRL_11.INI"); }, 5s));
    EXPECT_TRUE(fs::is_empty(launcher)) << "nothing left where the launcher stood";
    EXPECT_EQ(fs::status(home / ".config/vandrel").permissions(), fs::perms::owner_all);
    // A new user's about box, modal, goes first.
    auto about = desk.FindWindow("^About Vandrel v1\\.1$", 10s);
    ASSERT_TRUE(about) << program_->Stderr();
    std::this_thread::sleep_for(1s);
    Screenshot::Grab(x).SavePng("install/installed-program.png");
    desk.Key(*about, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return !desk.FindWindow("^About Vandrel v1\\.1$", 0ms); }, 5s));

    // Help, from the library in the staged share/vandrel: the build tree's
    // copy is not beside the installed program, and the one it was built to
    // look in must not be there to stand in for it.
    ASSERT_FALSE(fs::exists(fs::path(VANDREL_DATADIR) / "VNDRL_11.HLP"))
        << "a library in " << VANDREL_DATADIR << " would hide a wrong lookup";
    desk.Key(*w, {"alt+h"});
    std::this_thread::sleep_for(400ms);
    desk.Key({"k"});  // "~Keys help"
    auto help = desk.FindWindow("^Vandrel v1\\.1 Help$", 10s);
    ASSERT_TRUE(help) << "no help window; " << program_->Stderr();
    std::this_thread::sleep_for(500ms);
    const Rect h = *desk.Geometry(*help);
    const Screenshot shot = Screenshot::Grab(x);
    shot.SavePng("install/installed-help.png");
    EXPECT_EQ(shot.Ocr({h.x + 4, h.y + 32, 300, 28}), "Keys") << "the page's heading";
    desk.Key(*help, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return !desk.FindWindow("^Vandrel v1\\.1 Help$", 0ms); }, 5s));

    desk.Key(*w, {"alt+F4"});
    EXPECT_EQ(program_->WaitExit(10s), 0) << program_->Stderr();
}

// Without its library the installed program still starts and says that help
// is missing, so the test above saw the staged copy, not some other one.
TEST_F(Install, WithoutItsHelpLibraryTheInstalledProgramSaysSoAndRunsOn) {
    const fs::path root = dir_ / "root";
    ASSERT_TRUE(RunInstall("/usr", root.string()).ok());
    fs::remove(root / "usr/share/vandrel/VNDRL_11.HLP");
    ASSERT_FALSE(fs::exists(fs::path(VANDREL_DATADIR) / "VNDRL_11.HLP"));

    XServer x;
    Desktop desk(x);
    const fs::path home = dir_ / "home";
    fs::create_directories(home);
    ProcessOptions o;
    o.cwd = home;
    o.env = {"HOME=" + home.string(), "XDG_CONFIG_HOME="};
    program_.emplace(x.Run({(root / "usr/bin/vandrel").string(), "--config-home"}, o));
    // A box with the program's title beside its window.
    std::optional<Rect> box;
    ASSERT_TRUE(WaitFor(
        [&] {
            CommandResult r =
                RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^Vandrel v1\\.1$"}, {x.DisplayEnv()});
            std::istringstream ids(r.out);
            for (WindowId id; ids >> id;)
                if (auto g = desk.Geometry(id); g && !(g->w == 260 && g->h == 111)) box = g;
            return box.has_value();
        },
        15s))
        << program_->Stderr();
    std::this_thread::sleep_for(500ms);
    const Rect b = *box;
    const Screenshot shot = Screenshot::Grab(x);
    shot.SavePng("install/installed-without-help.png");
    EXPECT_NE(shot.Ocr({b.x + 50, b.y + 35, b.w - 55, 24}).find("Failed to load help manager"), std::string::npos);
    desk.Click({b.x + b.w / 2, b.y + b.h - 28});  // OK
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program_->Running());
}

}  // namespace
}  // namespace e2e
