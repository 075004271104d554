// artgen --source OUT.cpp               the images as C++ for the build
// artgen --contact-sheet OUT.png [--scale N] [--only ID,ID...]
//                                       a labelled picture of them for review
// artgen --icons DIR                    the program's icon for the desktop
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/artgen/artgen.h"

namespace {

// Returns 2, so a calling script can tell a bad command line from the 1 that main gives when an
// output cannot be written.
int Usage() {
    std::fprintf(stderr,
                 "usage: artgen --source OUT.cpp\n"
                 "       artgen --contact-sheet OUT.png [--scale N] [--only N,N,...]\n"
                 "       artgen --icons DIR\n"
                 "  --only takes entry numbers (201-252) or image ids\n");
    return 2;
}

// Returns true both when the file already holds exactly this text and when a fresh write succeeds;
// false means only that the write failed.
bool WriteIfChanged(const std::string& path, const std::string& text) {
    // Leaves an unchanged file alone so that the build does not recompile it.
    std::ifstream in(path, std::ios::binary);
    std::stringstream old;
    old << in.rdbuf();
    // The stream test covers a file that could not be opened: even if the text is empty, a missing
    // file is still created.
    if (in && old.str() == text) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out buffered write errors, such as a full disk, while they can still
    // reach the result.
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, sheet, icons;
    artgen::SheetOptions opt;
    for (int i = 1; i < argc; ++i) {
        // Takes the following argument and moves i past it. At the end of the line it gives null
        // and leaves i alone, so an option without its value matches no branch and ends in Usage.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (!std::strcmp(argv[i], "--source") && (v = next())) source = v;
        else if (!std::strcmp(argv[i], "--contact-sheet") && (v = next())) sheet = v;
        else if (!std::strcmp(argv[i], "--icons") && (v = next())) icons = v;
        else if (!std::strcmp(argv[i], "--scale") && (v = next())) opt.scale = std::max(1, std::min(8, std::atoi(v)));
        else if (!std::strcmp(argv[i], "--only") && (v = next())) {
            std::stringstream ss(v);
            std::string item;
            while (std::getline(ss, item, ',')) opt.only.push_back(std::atoi(item.c_str()));
        } else return Usage();
    }
    if (source.empty() && sheet.empty() && icons.empty()) return Usage();
    auto t0 = std::chrono::steady_clock::now();
    // Runs only once the arguments are known to be good. The outputs below share this one list,
    // and the first that fails ends the run, leaving those already written.
    std::vector<artgen::Art> art = artgen::GenerateAll();
    if (!source.empty() && !WriteIfChanged(source, artgen::EmitSource(art))) {
        std::fprintf(stderr, "artgen: cannot write %s\n", source.c_str());
        return 1;
    }
    if (!sheet.empty() && !artgen::WritePng(sheet, artgen::ContactSheet(art, opt))) {
        std::fprintf(stderr, "artgen: cannot write %s\n", sheet.c_str());
        return 1;
    }
    if (!icons.empty() && !artgen::WriteDesktopIcons(art, icons)) {
        std::fprintf(stderr, "artgen: cannot write the icons into %s\n", icons.c_str());
        return 1;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "artgen: %zu images in %.0f ms\n", art.size(), ms);
    return 0;
}
