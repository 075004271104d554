// Options start with '-'.  A lone "-" is a drive argument like any other
// word (it opens "Set Max Drive"), and "--" ends the options.
#include "shell/command_line.h"

#include <cstring>

#ifndef VANDREL_VERSION
// Used when the build defines no version. A replacement must be a string literal too, because
// PrintVersion joins it to its neighbours at compile time.
#define VANDREL_VERSION "1.1"
#endif

// Reads the arguments left to right without printing or exiting; main acts on the result. The
// driveArg it returns points into argv rather than to a copy.
CommandLine ParseCommandLine(int argc, char* argv[]) {
    CommandLine cl;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (options && a[0] == '-' && a[1] != '\0') {
            if (!std::strcmp(a, "--")) {
                // Later words are taken as drive arguments even with a leading dash: after "--
                // -h", driveArg is "-h".
                options = false;
            } else if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help")) {
                // Only a plain Start is replaced, so the first of help and version wins: "-V -h"
                // prints the version.
                if (cl.action == CommandLine::Start) cl.action = CommandLine::Help;
            } else if (!std::strcmp(a, "-V") || !std::strcmp(a, "--version")) {
                if (cl.action == CommandLine::Start) cl.action = CommandLine::Version;
            } else if (!std::strcmp(a, "--config-home")) {
                cl.configHome = true;
            } else {
                // Wrong wins over help: a typo in a script must not pass as success.
                cl.action = CommandLine::Wrong;
                // Parsing stops at the first unknown option, so "-h --bad" ends as Wrong although
                // help was already chosen.
                cl.error = std::string("unrecognized option '") + a + "'";
                return cl;
            }
            // Options may also follow the drive: "D --config-home" sets both.
            continue;
        }
        // Only the first word counts; further ones are ignored.
        if (!cl.driveArg) cl.driveArg = a;
    }
    return cl;
}

// The caller picks the stream: stdout when help was asked for, stderr after a wrong option, which
// keeps the error text out of piped output.
void PrintUsage(std::FILE* to) {
    std::fputs(
        "Usage: vandrel [OPTION]... [DRIVE]\n"
        "A small desktop window: a rotating planet, the time and date, and live\n"
        "memory, swap and drive figures.\n"
        "\n"
        "  DRIVE              the last drive whose free space is shown, a letter\n"
        "                     from C to L in either case (C: is /, D: to L: the\n"
        "                     further filesystems); only its first character\n"
        "                     counts, and any other first character opens the\n"
        "                     \"Set Max Drive\" dialog\n"
        "      --config-home  keep the settings in ${XDG_CONFIG_HOME:-~/.config}/vandrel\n"
        "                     (created if missing) instead of the current folder\n"
        "  -h, --help         show this help and exit\n"
        "  -V, --version      show the version and exit\n"
        "\n"
        "Settings are kept in VNDRL_11.INI in the current folder and written by\n"
        "\"Save Now\" (Alt+S).  Exit status: 0 after the window is closed, 1 when it\n"
        "cannot start, 2 for a wrong option.  See vandrel(1).\n",
        to);
}

void PrintVersion(std::FILE* to) { std::fputs("vandrel " VANDREL_VERSION "\n", to); }
