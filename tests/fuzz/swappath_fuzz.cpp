// Swap-path text as the profile or the dialog may give it: every path
// service takes it and answers, whatever it says.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/cp.h"

namespace {

// A small tree to resolve against, with a swap file in it, made once.
void Fixture() {
    static bool made = false;
    if (made) return;
    made = true;
    std::string tmpl = (std::filesystem::temp_directory_path() / "vandrel-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    std::filesystem::create_directories(std::filesystem::path(tmpl) / "Os2" / "System");
    std::filesystem::create_directories(std::filesystem::path(tmpl) / "swap dir");
    if (FILE* f = std::fopen((tmpl + "/swap dir/SWAPPER.DAT").c_str(), "w")) std::fclose(f);
    std::filesystem::current_path(tmpl);
    CpResetCurrentDirs();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture();
    const std::string text(reinterpret_cast<const char*>(data), size);  // cut at a NUL, as a C text is
    ULONG drive = 0, map = 0;
    DosQueryCurrentDisk(&drive, &map);
    char dir[512] = "";
    ULONG dirLen = sizeof dir;
    DosQueryCurrentDir(drive, reinterpret_cast<PBYTE>(dir), &dirLen);

    FILESTATUS fs{};
    DosQueryPathInfo(text.c_str(), FIL_STANDARD, &fs, sizeof fs);
    char found[128];
    DosSearchPath(SEARCH_CUR_DIRECTORY, text.c_str(), "SWAPPER.DAT", reinterpret_cast<PBYTE>(found), sizeof found);
    if (DosSetCurrentDir(text.c_str()) == NO_ERROR) {
        DosSearchPath(SEARCH_CUR_DIRECTORY, text.c_str(), "SWAPPER.DAT", reinterpret_cast<PBYTE>(found), sizeof found);
        DosSetDefaultDisk(drive);
        DosSetCurrentDir(dir);
    }
    return 0;
}
