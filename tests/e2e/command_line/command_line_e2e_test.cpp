// The real program at the command line, as a terminal user or a script sees
// it: answers without a display, and one line with exit code 1 for each
// display it cannot use (none, one that is not there, one that never answers,
// one without fonts).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/harness/harness.h"

namespace e2e {
namespace {

// Runs the built program as a child process and checks its exit code, output and error text. A
// table covers the runs that have no usable display. Two further tests each set up their own
// surroundings, a listening socket that never replies and an X server with an empty font set, and
// these must stay up until the command has returned.
const char kVandrel[] = VANDREL_BINARY;

struct Answer {
    std::vector<std::string> args;
    std::vector<std::string> env;
    int rc;
    std::string out;  // stdout starts with this
    std::string err;  // stderr, whole
};

class WithoutADisplay : public ::testing::TestWithParam<Answer> {};

TEST_P(WithoutADisplay, TheProgramAnswersInOneLineAndTheRightExitCode) {
    const Answer& a = GetParam();
    std::vector<std::string> argv{kVandrel};
    argv.insert(argv.end(), a.args.begin(), a.args.end());
    CommandResult r = RunCommand(argv, a.env, 10s);
    // The exit code is an optional, so this must stop the test before the next line dereferences
    // it.
    ASSERT_TRUE(r.exit_code) << "it did not end by itself";
    EXPECT_EQ(*r.exit_code, a.rc) << r.err;
    EXPECT_EQ(r.out.substr(0, a.out.size()), a.out);
    // An empty prefix matches whatever was printed, so the comparison above proves nothing for
    // such rows and silence needs its own check.
    if (a.out.empty()) {
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err.substr(0, a.err.size()), a.err);
    // The row with code 2 gives only the start of the usage text, so it is held to the prefix
    // check alone.
    if (a.rc != 2) {
        EXPECT_EQ(r.err, a.err) << "one line, nothing else";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WithoutADisplay,
    ::testing::Values(
        Answer{{"--help"}, {"DISPLAY="}, 0, "Usage: vandrel [OPTION]... [DRIVE]\n", ""},
        Answer{{"--version"}, {"DISPLAY="}, 0, "vandrel 1.1\n", ""},
        Answer{{"--frobnicate"}, {"DISPLAY="}, 2, "", "vandrel: unrecognized option '--frobnicate'\nUsage: vandrel"},
        Answer{{}, {"DISPLAY="}, 1, "", "vandrel: cannot open display: DISPLAY is not set\n"},
        Answer{{"d"}, {"DISPLAY=:4321"}, 1, "", "vandrel: cannot open display :4321\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A TCP port that takes connections and never says a word: an X server that hangs.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Display n means TCP port 6000 + n, so this tries 6300 to 6399 and keeps the first free
        // one.
        for (display_ = 300; display_ < 400; ++display_) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(6000 + display_));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // No accept is needed: the kernel completes connections from the backlog, so a client
            // connects and then waits for a reply.
            if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd_, 8) == 0) return;
        }
        display_ = -1;
    }
    ~SilentServer() { close(fd_); }
    int Display() const { return display_; }

private:
    int fd_ = -1;
    int display_ = -1;
};

TEST(SilentDisplay, IsGivenUpAfterFiveSecondsWithOneLineNamingIt) {
    SilentServer server;
    ASSERT_GE(server.Display(), 0);
    // The host before the colon makes the X client use TCP instead of the local socket.
    const std::string name = "127.0.0.1:" + std::to_string(server.Display());
    const auto t0 = std::chrono::steady_clock::now();
    CommandResult r = RunCommand({kVandrel}, {"DISPLAY=" + name}, 20s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(r.exit_code) << "it hung";
    EXPECT_EQ(*r.exit_code, 1);
    EXPECT_EQ(r.err, "vandrel: display " + name + " did not answer within 5 seconds\n");
    // The lower bound rules out an immediate refusal; the upper leaves three seconds for startup
    // and exit.
    EXPECT_GE(seconds, 4.5);
    EXPECT_LT(seconds, 8.0);
}

TEST(NoFonts, AreSaidInOneLineInsteadOfTheToolkitsOwnExit) {
    XServer x;
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-nofonts-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner scope closes the stream, so the file is fully written before the program reads
        // it.
        std::ofstream conf(dir / "fonts.conf");
        // The font directory named here is never created, so fontconfig has nothing to find.
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>"
             << (dir / "none").string() << "</dir><cachedir>" << (dir / "cache").string()
             << "</cachedir></fontconfig>\n";
    }
    CommandResult r = RunCommand({kVandrel}, {x.DisplayEnv(), "FONTCONFIG_FILE=" + (dir / "fonts.conf").string()}, 15s);
    // Comes before the assertions, since a failed ASSERT returns and would leave the directory
    // behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(r.exit_code);
    EXPECT_EQ(*r.exit_code, 1);
    EXPECT_EQ(r.err, "vandrel: no usable font: fontconfig finds none (install fonts-dejavu-core)\n");
}

}  // namespace
}  // namespace e2e
