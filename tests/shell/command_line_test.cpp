// The command line as a desktop program's: --help and --version answered
// without a window, a wrong option refused, the drive argument as before,
// and --config-home moving the settings into the desktop's per-user folder.
#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "resources/vndrl_11.h"
#include "state/state.h"
#include "tests/shell/program_fixture.h"

using namespace progtest;
using ::testing::HasSubstr;

namespace {

// Rows fill these fields by position, so their order is part of the table. In a row without a
// window, drive and driveDialog are never compared, because the test returns before it reaches
// them.
struct OptionCase {
    std::vector<std::string> args;
    int rc;
    std::string out;   // stdout holds this ("" : stdout is empty)
    std::string err;   // stderr holds this ("" : stderr is empty)
    bool window;       // the main window was created
    SHORT drive;       // HighDriveLetter afterwards (when a window was made)
    bool driveDialog;  // "Set Max Drive" opened
};

// Serves the table below and plain TEST_F cases as well. Those must not call GetParam(), which has
// a value only inside TEST_P.
class Options : public ProgramTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(Options, AreAnsweredBeforeAnyWindowAndLeaveTheDriveArgumentItsMeaning) {
    const OptionCase& c = GetParam();
    // Answers the dialog that rows such as "M" bring up. Leaving it with Escape keeps drive 3 (C),
    // the number those rows expect.
    pmtest::OnNextModal(Escape());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Only the run itself is captured; both streams are given back before the first check, so
    // failure messages still reach the real output.
    const int rc = Run(c.args, 500);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, c.rc);
    // An empty expectation has to be compared exactly: HasSubstr("") matches every string and
    // would let stray output pass.
    if (c.out.empty()) {
        EXPECT_EQ(out, "");
    } else {
        EXPECT_THAT(out, HasSubstr(c.out));
    }
    if (c.err.empty()) {
        EXPECT_EQ(err, "");
    } else {
        EXPECT_THAT(err, HasSubstr(c.err));
    }
    // The handle is read after the run has ended, so the test relies on hwndFrame keeping its
    // value once the window is gone.
    EXPECT_EQ(hwndFrame != 0, c.window);
    if (!c.window) {
        EXPECT_TRUE(Modals().empty());
        // The working directory is new for each test, so a profile found here could only come from
        // this run.
        EXPECT_FALSE(std::filesystem::exists(Profile())) << "nothing is written without a window";
        return;
    }
    EXPECT_EQ(HighDriveLetter, c.drive);
    auto modals = Modals();
    // The drive dialog has to be the first modal of the run. The emptiness test comes first so
    // that modals[0] is not read from an empty list.
    EXPECT_EQ(!modals.empty() && modals[0].id == IDD_MAX_DRIVE, c.driveDialog);
}

const char kUsage[] = "Usage: vandrel [OPTION]... [DRIVE]";

// Drives count from A = 1, so "d" gives 4 and "L" gives 12, while 3 is drive C, kept when the
// dialog is left. In {"e", "M"} the first word decides: drive 5 and no dialog for the "M". After
// "--" even "-d" is a plain word, but not a single drive letter, so the dialog opens. Test names
// carry the row's index, so a row put in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, Options,
    ::testing::Values(
        OptionCase{{"--help"}, 0, kUsage, "", false, 0, false}, OptionCase{{"-h"}, 0, kUsage, "", false, 0, false},
        OptionCase{{"--version"}, 0, "vandrel 1.1\n", "", false, 0, false},
        OptionCase{{"-V"}, 0, "vandrel 1.1\n", "", false, 0, false},
        // Help wins over a drive letter; a wrong option over everything.
        OptionCase{{"d", "--help"}, 0, kUsage, "", false, 0, false},
        OptionCase{{"--help", "--bogus"}, 2, "", "vandrel: unrecognized option '--bogus'\nUsage:", false, 0, false},
        OptionCase{{"--bogus"}, 2, "", "vandrel: unrecognized option '--bogus'\nUsage:", false, 0, false},
        OptionCase{{"-x"}, 2, "", "unrecognized option '-x'", false, 0, false},
        OptionCase{{"--help=all"}, 2, "", "unrecognized option '--help=all'", false, 0, false},
        // Words that are not options keep their old meaning.
        OptionCase{{"d"}, 0, "", "", true, 4, false}, OptionCase{{"L"}, 0, "", "", true, 12, false},
        OptionCase{{"M"}, 0, "", "", true, 3, true}, OptionCase{{"-"}, 0, "", "", true, 3, true},
        OptionCase{{"--", "-d"}, 0, "", "", true, 3, true}, OptionCase{{"--", "--help"}, 0, "", "", true, 3, true},
        OptionCase{{"e", "M"}, 0, "", "", true, 5, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Ten letters in two cases make twenty runs inside one test. 'C' expects 'C' - 'A' + 1 = 3 and 'L'
// expects 12, for the small letter too.
TEST_F(Options, EveryDriveLetterInEitherCaseSetsItsDriveWithoutADialog) {
    for (char c = 'C'; c <= 'L'; ++c) {
        for (char letter : {c, char(c - 'A' + 'a')}) {
            // SetUp resets only once per test, so each round repeats it; otherwise the drive set
            // by the round before could hide a letter that had no effect.
            ResetState();
            pmtest::Reset();
            EXPECT_EQ(Run({std::string(1, letter)}, 100), 0) << letter;
            EXPECT_EQ(HighDriveLetter, c - 'A' + 1) << letter;
            EXPECT_TRUE(Modals().empty()) << letter;
        }
    }
}

TEST_F(Options, ADisplayThatCannotBeOpenedIsOneLineOnTheTerminalAndExitCodeOne) {
    // Armed after SetUp, whose pmtest::Reset comes first, and before Run, which has to meet the
    // fault.
    pmtest::InjectFault(pmtest::Fault::Initialize, 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"d"}, 300), 1);
    // Compared as a whole, not as a substring, so a second line on the terminal fails the test.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vandrel: the display could not be opened\n");
    EXPECT_TRUE(Modals().empty());
}

// ---------------------------------------------------------------- --config-home

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    // A null value unsets the variable, while "" sets it to an empty string. The old value is
    // copied because setenv may invalidate the pointer getenv returned. The name is kept as a
    // pointer only, so it must outlive the object; string literals do.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // An empty old_ means the variable was not set before, so it is removed again instead of being
    // left as an empty string.
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The mask drops the file type and keeps the permission, set-id and sticky bits: 040700 for a
// folder becomes 0700. A path that cannot be read gives 0, so a missing folder fails a comparison
// with 0700.
unsigned Mode(const std::filesystem::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

class ConfigHome : public ProgramTest {};

TEST_F(ConfigHome, KeepsTheSettingsInTheXdgFolderMadeForTheUserAlone) {
    // The base folder is deliberately not created: the program has to make both levels, and the
    // mode of each is checked.
    const auto base = Dir() / "xdg";
    EnvVar xdg("XDG_CONFIG_HOME", base.c_str());
    EXPECT_EQ(Run({"--config-home", "e"}, 500), 0);
    EXPECT_EQ(HighDriveLetter, 5) << "the drive argument still counts";
    EXPECT_TRUE(std::filesystem::exists(base / "vandrel" / "VNDRL_11.INI"));
    EXPECT_FALSE(std::filesystem::exists(Profile())) << "the folder it was started in stays clean";
    EXPECT_EQ(Mode(base), 0700u);
    EXPECT_EQ(Mode(base / "vandrel"), 0700u);
}

TEST_F(ConfigHome, WithoutAnAbsoluteXdgFolderItIsDotConfigInTheHomeFolder) {
    const auto home = Dir() / "home";
    std::filesystem::create_directory(home);
    EnvVar h("HOME", home.c_str());
    // The cast gives the list one element type; a bare nullptr beside string literals would not
    // compile. The three values stand for unset, relative and empty.
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "relative/config", ""}) {
        EnvVar xdg("XDG_CONFIG_HOME", xdgValue);
        EXPECT_EQ(Run({"--config-home"}, 300), 0) << (xdgValue ? xdgValue : "(unset)");
        EXPECT_TRUE(std::filesystem::exists(home / ".config" / "vandrel" / "VNDRL_11.INI"));
        // A relative value, if it were followed, would end up under the folder the run started in.
        EXPECT_FALSE(std::filesystem::exists(Dir() / "relative"));
        // The next round starts from the test's own folder again, the one the check above looks
        // in.
        std::filesystem::current_path(Dir());
    }
    EXPECT_EQ(Mode(home / ".config"), 0700u);
}

TEST_F(ConfigHome, AnExistingFolderKeepsItsModeAndItsSettings) {
    const auto base = Dir() / "xdg";
    std::filesystem::create_directories(base / "vandrel");
    // 0750 differs from the 0700 of a newly made folder, so a program that reset the mode would be
    // noticed.
    std::filesystem::permissions(base / "vandrel", std::filesystem::perms(0750));
    WriteStrings(base / "vandrel" / "VNDRL_11.INI", {{"CurPlanet", "230"}});
    EnvVar xdg("XDG_CONFIG_HOME", base.c_str());
    EXPECT_EQ(Run({"--config-home"}, 300), 0);
    // Only the profile written above holds 230, so this shows that the existing file was read.
    EXPECT_EQ(CurPlanet, 230);
    EXPECT_EQ(Mode(base / "vandrel"), 0750u);
}

TEST_F(ConfigHome, AFolderThatCannotBeMadeIsNamedInOneLineAndNoWindowOpens) {
    // A regular file in the middle of the path makes creation fail with "Not a directory" even for
    // root, whom missing permissions would not stop.
    WriteFile(Dir() / "plain-file", "x");
    const auto base = Dir() / "plain-file" / "config";
    EnvVar xdg("XDG_CONFIG_HOME", base.c_str());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"--config-home"}, 300), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "vandrel: cannot use the settings folder " + (base / "vandrel").string() + ": Not a directory\n");
    EXPECT_EQ(hwndFrame, 0u);
}

}  // namespace
