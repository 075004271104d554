// Start-up, the message loop and shutdown, run as the whole program: the
// order of the steps, each failure and what it shows, the command line, the
// swap-file check and the working directory.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/cp.h"
#include "resources/vndrl_11.h"
#include "state/state.h"
#include "tests/shell/program_fixture.h"

using namespace progtest;

namespace {

constexpr ULONG kInfoBox = MB_OK | MB_INFORMATION | MB_SYSTEMMODAL;
const char kTimerText[] = "I regretfully must notify you of the following:\nToo many clocks or timers!!!";
const char kAbout[] = "dialog 15017";  // shown at the first tick of a profile without "AboutActive"

std::vector<std::string> Describe(const std::vector<pmtest::ModalRecord>& modals) {
    std::vector<std::string> out;
    for (const auto& m : modals) out.push_back(m.messageBox ? "box: " + m.text : "dialog " + std::to_string(m.id));
    return out;
}

// A directory holding a swap file, and one without.
void MakeSwapDirs(const std::filesystem::path& dir) {
    std::filesystem::create_directory(dir / "good");
    WriteFile(dir / "good" / "SWAPPER.DAT", std::string(5000, 'x'));
    std::filesystem::create_directory(dir / "empty");
}

class Startup : public ProgramTest {};

TEST_F(Startup, ANewUserGetsThePlacedTitledWindowAndAProfileWithOnlyTheSwapDirectory) {
    pm::model::WindowInfo frame, client;
    pm::Rgb beside = 1;
    LONG cx = 0, cy = 0;
    At(1500, [&] {
        frame = pmtest::Info(hwndFrame);
        client = pmtest::Info(hwndClient);
        beside = pmtest::Pixel(hwndClient, 68, 5);  // between the planet square and the panel
        cx = cxClient;
        cy = cyClient;
    });
    EXPECT_EQ(Run({}, 3000), 0);
    // A new user sees the about box once, at the planet's first tick.
    EXPECT_EQ(Describe(Modals()), std::vector<std::string>{"dialog 15017"});
    EXPECT_GE(end_ - start_, 3000u) << "the loop ran until the test ended it";

    EXPECT_EQ(frame.kind, pm::model::Kind::Frame);
    EXPECT_EQ(frame.x, 5);
    EXPECT_EQ(frame.y, 5);
    EXPECT_EQ(frame.cx, 260);
    EXPECT_EQ(frame.cy, 111);
    EXPECT_TRUE(frame.visible);
    EXPECT_EQ(frame.text, "Vandrel v1.1");
    EXPECT_TRUE(frame.inWindowList);
    EXPECT_EQ(frame.windowListTitle, "Vandrel v1.1");
    EXPECT_EQ(frame.frameFlags, 0xCA17u);
    EXPECT_EQ(frame.iconId, ULONG(ID_RESOURCE));
    EXPECT_EQ(client.id, ULONG(FID_CLIENT));
    EXPECT_EQ(cx, 258);
    EXPECT_EQ(cy, 64);
    EXPECT_EQ(beside, pm::MakeRgb(0, 0, 0));

    EXPECT_EQ(ProfileKeys(Profile()), std::vector<std::string>{"Swapfile"});
    EXPECT_EQ(Stored(Profile(), "Swapfile"), "C:\\os2\\system");
    EXPECT_STREQ(SWAPFILE, "C:\\os2\\system\\SWAPPER.DAT");
    EXPECT_EQ(HighDriveLetter, 3);
    EXPECT_EQ(GameRunning, 1);
    EXPECT_STREQ(szAppName, "Vandrel v1.1");
    EXPECT_EQ(AlarmMessage.Get().text, std::string("Alarm is ringing!")) << "an empty profile gives the load defaults";
}

TEST_F(Startup, ClosingTheWindowEndsTheLoopWithExitCodeZero) {
    At(1000, [] { pmtest::Close(hwndFrame); });
    EXPECT_EQ(Run({}, 60000), 0);
    EXPECT_LT(end_ - start_, 5000u) << "the close ended the loop, not the time limit";
    EXPECT_FALSE(WinIsWindow(0, hwndFrame));
}

TEST_F(Startup, TheDialogsComeBeforeTheWindowHasItsSizeAndTheSwapPathIsStoredAfterTheCheck) {
    MakeSwapDirs(Dir());
    WriteStrings(Profile(), {{"Swapfile", "empty"}});
    pm::model::WindowInfo atDrive, atSwap;
    std::optional<std::string> storedDuringCheck;
    pmtest::OnNextModal([&](HWND dlg) {
        atDrive = pmtest::Info(hwndFrame);
        pmtest::PressEscape(dlg);
    });
    pmtest::OnNextModal([&](HWND dlg) {
        atSwap = pmtest::Info(hwndFrame);
        storedDuringCheck = Stored(Profile(), "Swapfile");
        TypeAndEnter(IDC_SWAP_ENTRY, "good")(dlg);
    });
    EXPECT_EQ(Run({"M"}, 2000), 0);
    EXPECT_EQ(Describe(Modals()), (std::vector<std::string>{"dialog 15019", "dialog 15018", "dialog 15017"}));
    // The title is on the frame from step 6; size and place come after both dialogs.
    EXPECT_EQ(atDrive.text, "Vandrel v1.1");
    EXPECT_EQ(atDrive.cx, 0);
    EXPECT_FALSE(atDrive.visible);
    EXPECT_EQ(atSwap.cx, 0);
    EXPECT_EQ(storedDuringCheck, "empty");
    EXPECT_EQ(Stored(Profile(), "Swapfile"), "good");
    EXPECT_STREQ(SWAPFILE, "good\\SWAPPER.DAT");
}

TEST_F(Startup, FrameControlsRecordedAsHiddenGiveASixtySixPixelFrameAtTheFirstShow) {
    WriteStrings(Profile(), {{"TitleBarHidden", "1"}});
    HINI h = PrfOpenProfile(0, Profile().c_str());
    char zeroes[100] = "0";
    PrfWriteProfileData(h, "Vandrel", "UnHideOnExit", zeroes, 100);
    PrfCloseProfile(h);
    pm::model::WindowInfo frame;
    At(1000, [&] { frame = pmtest::Info(hwndFrame); });
    EXPECT_EQ(Run({}, 1500), 0);
    EXPECT_EQ(TitleBarHidden, 1);
    EXPECT_EQ(frame.cx, 260);
    EXPECT_EQ(frame.cy, 66);
}

// ---------------------------------------------------------------- failures

struct FailureCase {
    const char* name;
    pmtest::Fault fault;
    int count;
    int exitCode;
    std::vector<std::string> shown;  // in order
    bool profileCreated;
};

class StartupFailure : public ProgramTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailure, ShowsItsMessagesInOrderAndEndsWithItsExitCode) {
    const FailureCase& c = GetParam();
    pmtest::InjectFault(c.fault, c.count);
    EXPECT_EQ(Run({}, 2500), c.exitCode);
    EXPECT_EQ(Describe(Modals()), c.shown);
    EXPECT_EQ(std::filesystem::exists(Profile()), c.profileCreated);
    for (const auto& m : Modals()) {
        if (!m.messageBox) continue;
        if (m.text == kTimerText) {
            // The literal title, window id 0, a warning owned by the client.
            EXPECT_EQ(m.title, "Vandrel v1.1");
            EXPECT_EQ(m.style, ULONG(MB_OK | MB_WARNING));
            EXPECT_EQ(m.id, 0u);
        } else {
            EXPECT_EQ(m.style, kInfoBox) << m.text;
            EXPECT_EQ(m.id, 256u) << m.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryRow, StartupFailure,
    ::testing::Values(
        FailureCase{"NoAnchorBlock", pmtest::Fault::Initialize, 1, 1, {}, false},
        FailureCase{"NoQueue", pmtest::Fault::CreateMsgQueue, 1, 1, {}, false},
        FailureCase{
            "NoClass", pmtest::Fault::RegisterClass, 1, 1, {"box: Window class could not be registered."}, false},
        FailureCase{"NoWindow",
                    pmtest::Fault::CreateStdWindow,
                    1,
                    1,
                    {"box: The standard windows could not be created."},
                    true},
        FailureCase{"NoPlace",
                    pmtest::Fault::SetWindowPos,
                    1,
                    0,
                    {"box: The standard windows could not be created.", kAbout},
                    true},
        FailureCase{
            "TimersRefusedOnce", pmtest::Fault::StartTimer, 1, 0, {std::string("box: ") + kTimerText, kAbout}, true},
        FailureCase{"TimersRefusedTwice",
                    pmtest::Fault::StartTimer,
                    2,
                    0,
                    {std::string("box: ") + kTimerText, std::string("box: ") + kTimerText, kAbout},
                    true},
        FailureCase{"TimersRefusedThrice",
                    pmtest::Fault::StartTimer,
                    3,
                    0,
                    {std::string("box: ") + kTimerText, std::string("box: ") + kTimerText,
                     std::string("box: ") + kTimerText, kAbout},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, MessagesBeforeTheTitleIsSetHaveAnEmptyTitle) {
    pmtest::InjectFault(pmtest::Fault::CreateStdWindow, 1);
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(Modals().size(), 1u);
    EXPECT_EQ(Modals()[0].title, "");
    EXPECT_EQ(hwndFrame, 0u);
}

TEST_F(Startup, OnceBothTimersStartTheyTickAndTheBoxDoesNotComeBack) {
    pmtest::InjectFault(pmtest::Fault::StartTimer, 2);
    EXPECT_EQ(Run({}, 3000), 0);
    EXPECT_EQ(Modals().size(), 3u) << "two refusals, then the about box of the first tick";
    EXPECT_EQ(GameRunning, 1) << "timer 666 ticked";
    EXPECT_EQ(Modals()[0].owner, hwndClient);
}

TEST_F(Startup, AProfileThatCannotBeOpenedIsToldOnceAndRunsOnTheInitialValues) {
    std::filesystem::create_directory(Profile());  // a directory where the file should be
    std::string swapField;
    pmtest::OnNextModal(Enter());  // 13009
    pmtest::OnNextModal([&](HWND dlg) {
        swapField = pmtest::ControlText(dlg, IDC_SWAP_ENTRY);
        pmtest::PressEscape(dlg);
    });
    EXPECT_EQ(Run({}, 2000), 0);
    auto modals = Modals();
    // No word at exit of closing a file that never opened.
    ASSERT_EQ(Describe(modals), (std::vector<std::string>{"box: Failed to open INI file", "dialog 15018", kAbout}));
    EXPECT_EQ(modals[0].title, "") << "shown before the title exists";
    EXPECT_EQ(swapField, "C") << "the initial swap directory, not the load default";
    EXPECT_STREQ(SWAPFILE, "C\\SWAPPER.DAT");
    EXPECT_EQ(AlarmMessage.Get().text, std::string("Your Alarm has gone off!!!"));
    EXPECT_EQ(Alarm1.hours, 0);
    EXPECT_TRUE(std::filesystem::is_directory(Profile()));
}

TEST_F(Startup, ABinaryProfileIsKeptAsideAndTheProgramStartsOnTheDefaults) {
    const std::string broken = std::string("\x7F\x45LF\x01\x02\x03\x00 binary\n", 13);
    WriteFile(Profile(), broken);
    EXPECT_EQ(Run({}, 1500), 0);
    // The platform tells the user, in a box of the program's; the program
    // goes on with the load defaults.
    ASSERT_GE(Modals().size(), 1u);
    EXPECT_TRUE(Modals()[0].messageBox);
    EXPECT_EQ(Modals()[0].title, "Vandrel v1.1");
    EXPECT_EQ(CurPlanet, 207);
    EXPECT_EQ(ProfileKeys(Profile()), std::vector<std::string>{"Swapfile"});
    bool keptAside = false;
    for (const auto& e : std::filesystem::directory_iterator(Dir()))
        if (e.path() != Profile() && e.is_regular_file() && ReadFile(e.path()) == broken) keptAside = true;
    EXPECT_TRUE(keptAside) << "the unreadable file survives under another name";
}

TEST_F(Startup, ALineThatCannotBeReadIsToldOfAndTheRestIsTaken) {
    WriteFile(Profile(), "[Vandrel]\nCurPlanet=230\n[Vandrel\nSwapfile=C:\\os2\\system\n");
    EXPECT_EQ(Run({}, 1500), 0);
    ASSERT_EQ(Modals().size(), 2u) << "the notice, then the about box of the first tick";
    EXPECT_EQ(Modals()[1].id, ULONG(IDD_ABOUT));
    EXPECT_EQ(Modals()[0].title, "Vandrel v1.1");
    EXPECT_NE(Modals()[0].text.find("line 3"), std::string::npos) << Modals()[0].text;
    EXPECT_EQ(CurPlanet, 230);
    EXPECT_NE(ReadFile(Profile()).find("\n[Vandrel\n"), std::string::npos) << "kept as it was";
}

// Another copy stopped in the middle of its save (Ctrl+Z) holds the lock: the
// program starts on what it read, says once that the settings are held, and
// does not wait for ever.
TEST_F(Startup, WithTheSettingsLockHeldElsewhereItStartsAndSaysSoOnce) {
    WriteFile(Profile(), "[Vandrel]\nCurPlanet=230\n");  // no swap directory yet: start-up writes one
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open((Profile().string() + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(ready[1], "r", 1) == 1)
            for (;;) ::pause();
        ::_exit(1);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Run({}, 1500), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_LT(seconds, 10.0);
    ASSERT_EQ(Modals().size(), 2u) << "the notice, then the about box of the first tick";
    EXPECT_EQ(Modals()[1].id, ULONG(IDD_ABOUT));
    EXPECT_EQ(Modals()[0].title, "Vandrel v1.1");
    EXPECT_NE(Modals()[0].text.find("another copy of the program is holding them"), std::string::npos)
        << Modals()[0].text;
    EXPECT_EQ(CurPlanet, 230) << "what it could read";
    EXPECT_EQ(Stored(Profile(), "Swapfile"), std::nullopt) << "the file is as the other copy left it";
}

// As an ordinary user in a folder that user may not write to (root may
// write anywhere, so the run happens in a child that gives root up).
TEST_F(Startup, InAFolderItMayNotWriteItSaysSoOnceAndRunsOnTheDefaults) {
    std::filesystem::permissions(Dir(), std::filesystem::perms(0555));
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        std::string said;
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) said = "could not give root up";
        else if (const int rc = Run({}, 1500); rc != 0) said = "exit code " + std::to_string(rc);
        else {
            for (const auto& line : Describe(Modals())) said += line + "\n";
            // The notice, then the about box of the first tick.
            if (Modals().size() == 2 && Modals()[1].id == IDD_ABOUT && Modals()[0].title == "Vandrel v1.1" &&
                Modals()[0].text.find("\"" + Dir().string() + "\" may not be written to") != std::string::npos &&
                Modals()[0].text.find("could not be saved") != std::string::npos && CurPlanet == 207)
                said.clear();
        }
        if (!said.empty() && ::write(report[1], said.data(), said.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(report[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(said, "") << "one box with the program's title that names the folder, and nothing at exit";
    EXPECT_FALSE(std::filesystem::exists(Profile()));
    std::filesystem::permissions(Dir(), std::filesystem::perms::owner_all);
}

// ---------------------------------------------------------------- command line

struct ArgCase {
    std::string arg;
    SHORT drive;        // HighDriveLetter afterwards
    bool dialog;        // 15019 opened
    std::string field;  // its entry field at opening
};

class CommandLine : public ProgramTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(CommandLine, OnlyTheFirstCharacterCountsAndAnythingElseOpensTheDriveDialog) {
    const ArgCase& c = GetParam();
    std::string field = "(not opened)";
    pmtest::OnNextModal([&](HWND dlg) {
        field = pmtest::ControlText(dlg, IDC_DRIVE_ENTRY);
        pmtest::PressEscape(dlg);
    });
    EXPECT_EQ(Run({c.arg}, 1000), 0);
    EXPECT_EQ(HighDriveLetter, c.drive);
    auto modals = Modals();
    EXPECT_EQ(!modals.empty() && modals[0].id == IDD_MAX_DRIVE, c.dialog);
    if (c.dialog) {
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(modals[0].title, "Set Max Drive");
        EXPECT_EQ(modals[0].owner, hwndFrame);
        EXPECT_EQ(std::string(OrigDriveLetter), c.field);
    } else {
        EXPECT_TRUE(modals.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLine,
                         ::testing::Values(ArgCase{"C", 3, false, ""}, ArgCase{"c", 3, false, ""},
                                           ArgCase{"d", 4, false, ""}, ArgCase{"L", 12, false, ""},
                                           ArgCase{"l", 12, false, ""}, ArgCase{"Lucky", 12, false, ""},
                                           ArgCase{"Earth and more", 5, false, ""}, ArgCase{"M", 3, true, "M"},
                                           ArgCase{"b", 3, true, "b"}, ArgCase{"7", 3, true, "7"},
                                           ArgCase{"", 3, true, ""}, ArgCase{"m", 3, true, "m"},
                                           ArgCase{"@", 3, true, "@"}, ArgCase{"\xCD\xCD", 3, true, "\xCD\xCD"},
                                           // Cut to the 9 characters the field holds, never written past it.
                                           ArgCase{"Mercury-and-Venus", 3, true, "Mercury-a"},
                                           ArgCase{std::string(5000, 'z'), 3, true, std::string(9, 'z')}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(Startup, WithoutAnArgumentTheLastDriveStaysC) {
    EXPECT_EQ(Run({}, 500), 0);
    EXPECT_EQ(HighDriveLetter, 3);
    EXPECT_TRUE(Modals().empty());
}

TEST_F(Startup, FurtherArgumentsAreIgnored) {
    EXPECT_EQ(Run({"e", "M", "planet"}, 500), 0);
    EXPECT_EQ(HighDriveLetter, 5);
    EXPECT_TRUE(Modals().empty());
}

TEST_F(Startup, TheDriveDialogSetsTheDriveTyped) {
    pmtest::OnNextModal(TypeAndEnter(IDC_DRIVE_ENTRY, "g"));
    EXPECT_EQ(Run({"Z"}, 500), 0);
    EXPECT_EQ(HighDriveLetter, 7);
    EXPECT_EQ(Modals().size(), 1u);
}

// ---------------------------------------------------------------- swap directory

struct SwapCase {
    const char* name;
    std::string stored;    // "Swapfile" in the profile; empty: no profile
    bool dialog;           // 15018 opened
    std::string field;     // its entry field
    std::string swapfile;  // SWAPFILE after start-up (dialog left with Escape)
};

class SwapCheck : public ProgramTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapCheck, ABadDirectoryOpensThePathDialogAndTheWorkingDirectoryIsKept) {
    const SwapCase& c = GetParam();
    MakeSwapDirs(Dir());
    std::filesystem::create_directory(Dir() / "sixteen-chars-ok");
    WriteFile(Dir() / "sixteen-chars-ok" / "SWAPPER.DAT", "x");
    std::filesystem::create_directory(Dir() / "seventeen-chars-x");
    WriteFile(Dir() / "seventeen-chars-x" / "SWAPPER.DAT", "x");
    if (!c.stored.empty()) WriteStrings(Profile(), {{"Swapfile", c.stored}});
    const std::string storedBytes = c.stored.empty() ? "" : ReadFile(Profile());
    const Where before = CurrentPlace();
    std::string field = "(not opened)";
    Where during;
    pmtest::OnNextModal([&](HWND dlg) {
        field = pmtest::ControlText(dlg, IDC_SWAP_ENTRY);
        pmtest::PressEscape(dlg);
    });
    EXPECT_EQ(Run({}, 1000), 0);
    auto modals = Modals();
    EXPECT_EQ(!modals.empty() && modals[0].id == IDD_SWAP_PATH, c.dialog);
    if (c.dialog) {
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(modals[0].title, "Set Vandrel Path");
        EXPECT_EQ(modals[0].owner, hwndFrame);
    } else {
        EXPECT_TRUE(modals.empty());
    }
    EXPECT_EQ(std::string(SWAPFILE), c.swapfile);
    EXPECT_LT(std::strlen(SWAPFILE), sizeof SWAPFILE);
    // Whatever the check did, the program ends up where it started, and the
    // stored directory is the one the user had (nothing lost).
    EXPECT_EQ(CurrentPlace(), before);
    if (!c.stored.empty()) {
        EXPECT_EQ(Stored(Profile(), "Swapfile"), c.stored);
        // Escape leaves the profile as it was, byte for byte.
        if (c.dialog) {
            EXPECT_EQ(ReadFile(Profile()), storedBytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwapCheck,
    ::testing::Values(SwapCase{"SystemDirectory", "", false, "", "C:\\os2\\system\\SWAPPER.DAT"},
                      SwapCase{"SystemDirectoryAnyCase", "c:\\OS2\\System", false, "", "c:\\OS2\\System\\SWAPPER.DAT"},
                      SwapCase{"RelativeWithFile", "good", false, "", "good\\SWAPPER.DAT"},
                      SwapCase{"SixteenCharacters", "sixteen-chars-ok", false, "", "sixteen-chars-ok\\SWAPPER.DAT"},
                      SwapCase{"WithoutTheFile", "empty", true, "empty", "empty\\SWAPPER.DAT"},
                      SwapCase{"Missing", "nowhere", true, "nowhere", "nowhere\\SWAPPER.DAT"},
                      SwapCase{"NoSuchDrive", "Q:\\os2", true, "Q:\\os2", "Q:\\os2\\SWAPPER.DAT"},
                      // Too long to take "\SWAPPER.DAT" in its field: bad, even though it holds the file.
                      SwapCase{"SeventeenCharacters", "seventeen-chars-x", true, "seventeen-chars-x",
                               "seventeen-chars-\\SWAPPER.DAT"},
                      // Longer than the field: cut to 28 characters on load.
                      SwapCase{"LongerThanTheField", "a-directory-name-of-forty-characters-xyz", true,
                               "a-directory-name-of-forty-ch", "a-directory-name\\SWAPPER.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The swap directory on a mount whose server never answers (a dead network
// drive), named through C: or by the drive letter it gets: start-up gives
// each question up after about a second, takes the directory for one that is
// not there (the path dialog opens with it) and ends up where it started.
// The mount needs a mount namespace of its own, so the run is in a child: a
// fresh process, since a fork would lack the threads earlier runs left.
struct HungSwap {
    const char* name;
    bool byLetter;
};

class HungSwapDirectory : public ProgramTest, public ::testing::WithParamInterface<HungSwap> {
protected:
    // Mounts a FUSE filesystem that never answers at dir; its device, or -1.
    static int MountHung(char* dir) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return -1;
        if (!::mkdtemp(dir)) return -1;
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) return -1;
        const std::string opts = "fd=" + std::to_string(fuse) + ",rootmode=40000,user_id=0,group_id=0";
        // Typed as sshfs: a remote filesystem, so it gets a drive letter.
        if (::mount("hung", dir, "fuse.sshfs", MS_NOSUID | MS_NODEV, opts.c_str()) != 0) {
            ::close(fuse);
            return -1;
        }
        return fuse;
    }

    std::string StartOnTheHungDirectory(bool byLetter) {
        char dir[] = "/tmp/h-XXXXXX";  // "C:\tmp\h-XXXXXX" leaves the field room for "\SWAPPER.DAT"
        const int fuse = MountHung(dir);
        if (fuse < 0) return "no hung mount";
        std::string stored;
        if (byLetter) {
            CpSetProcRoot(nullptr);  // the drive map afresh, with the new mount
            for (ULONG d = 3; d <= 26 && stored.empty(); ++d) {
                char root[4096];
                if (CpQueryDriveRoot(d, root, sizeof root) == NO_ERROR && std::string(root) == dir)
                    stored = std::string(1, char('A' + d - 1)) + ":\\";
            }
            if (stored.empty()) return "the hung mount got no drive letter";
        } else {
            stored = "C:" + std::string(dir);
            for (char& ch : stored)
                if (ch == '/') ch = '\\';
        }
        WriteStrings(Profile(), {{"Swapfile", stored}});
        const Where before = CurrentPlace();
        std::string field = "(not opened)";
        pmtest::OnNextModal([&](HWND dlg) {
            field = pmtest::ControlText(dlg, IDC_SWAP_ENTRY);
            pmtest::PressEscape(dlg);
        });
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = Run({}, 1000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::string wrong;
        if (rc != 0) wrong += "exit code " + std::to_string(rc) + "; ";
        if (seconds > 10.0) wrong += "took " + std::to_string(seconds) + " s; ";
        if (Modals().empty() || Modals()[0].id != IDD_SWAP_PATH) wrong += "no path dialog; ";
        if (field != stored) wrong += "field \"" + field + "\" for \"" + stored + "\"; ";
        if (!(CurrentPlace() == before)) wrong += "not where it started; ";
        if (Stored(Profile(), "Swapfile") != stored) wrong += "the stored directory changed; ";
        ::close(fuse);  // aborts the connection: the stuck questions come back
        ::umount2(dir, MNT_DETACH);
        ::rmdir(dir);
        return wrong;
    }
};

TEST_P(HungSwapDirectory, IsGivenUpWithinSecondsAndOpensThePathDialog) {
    // Whether this machine can make such a mount at all (root, FUSE).
    const pid_t probe = ::fork();
    if (probe == 0) {
        char dir[] = "/tmp/h-XXXXXX";
        const int fuse = MountHung(dir);
        if (fuse >= 0) {
            ::close(fuse);
            ::umount2(dir, MNT_DETACH);
            ::rmdir(dir);
        }
        ::_exit(fuse >= 0 ? 0 : 77);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(probe, &status, 0), probe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "no mount namespaces or FUSE here";

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = StartOnTheHungDirectory(GetParam().byLetter);
            std::fputs(wrong.c_str(), stderr);
            std::fflush(stderr);
            ::_exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, HungSwapDirectory,
                         ::testing::Values(HungSwap{"ThroughC", false}, HungSwap{"ItsOwnDriveLetter", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Started deeper than any fixed buffer holds, with a swap check that moves
// into the system directory and back.
TEST_F(Startup, AStartFolderOfAnyLengthIsWhereTheProgramEndsUp) {
    std::filesystem::path deep = Dir();
    for (int i = 0; i < 12; ++i) deep /= "a-folder-name-of-thirty-chars-" + std::to_string(i);
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.string().size() - Dir().string().size(), 300u);
    std::filesystem::current_path(deep);
    CpResetCurrentDirs();
    const Where before = CurrentPlace();
    EXPECT_EQ(Run({}, 1000), 0);
    EXPECT_TRUE(Modals().empty());
    EXPECT_STREQ(SWAPFILE, "C:\\os2\\system\\SWAPPER.DAT");
    EXPECT_EQ(CurrentPlace(), before);
    EXPECT_EQ(std::filesystem::current_path(), deep);
    EXPECT_TRUE(std::filesystem::exists(deep / "VNDRL_11.INI"));
}

TEST_F(Startup, ADirectoryCorrectedInTheDialogIsUsedAtTheNextStart) {
    MakeSwapDirs(Dir());
    WriteStrings(Profile(), {{"Swapfile", "nowhere"}});
    pmtest::OnNextModal(TypeAndEnter(IDC_SWAP_ENTRY, "good"));
    EXPECT_EQ(Run({}, 500), 0);
    EXPECT_EQ(Stored(Profile(), "Swapfile"), "good");
    ResetState();
    pmtest::Reset();
    EXPECT_EQ(Run({}, 500), 0);
    EXPECT_TRUE(Modals().empty());
    EXPECT_STREQ(SWAPFILE, "good\\SWAPPER.DAT");
}

}  // namespace
