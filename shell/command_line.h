// The command line: the one drive argument, and the options a desktop
// program answers (--help, --version) or needs (--config-home).
#pragma once

#include <cstdio>
#include <string>

struct CommandLine {
    enum Action { Start, Help, Version, Wrong } action = Start;
    // The drive argument, the first word that is not an option; null when none.
    const char* driveArg = nullptr;
    // Settings in the desktop's per-user folder instead of the current one.
    bool configHome = false;
    std::string error;  // for Wrong: what was wrong, one line
};

CommandLine ParseCommandLine(int argc, char* argv[]);
void PrintUsage(std::FILE* to);
void PrintVersion(std::FILE* to);
