#include "platform/driver/fltk/connect.h"

#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace fltkdrv {

namespace {

std::string DisplayName() {
    const char* d = std::getenv("DISPLAY");
    return d ? d : "";
}

}  // namespace

Display* ConnectToDisplay(std::string& failure) {
    const std::string name = DisplayName();
    if (name.empty()) {
        failure = "cannot open display: DISPLAY is not set";
        return nullptr;
    }
    // XOpenDisplay waits for as long as a server that accepted the connection
    // keeps silent.  The connection and one round trip run on a helper thread
    // that is waited for a bounded time; one that never comes back is left
    // behind, as the program is about to end.
    struct Attempt {
        std::mutex m;
        std::condition_variable cv;
        bool done = false, abandoned = false;
        Display* display = nullptr;
    };
    auto a = std::make_shared<Attempt>();
    std::thread([a] {
        Display* d = XOpenDisplay(nullptr);
        if (d) XSync(d, False);
        std::lock_guard lock(a->m);
        if (a->abandoned) {
            if (d) XCloseDisplay(d);
            return;
        }
        a->display = d;
        a->done = true;
        a->cv.notify_all();
    }).detach();
    std::unique_lock lock(a->m);
    if (!a->cv.wait_for(lock, std::chrono::seconds(kDisplayAnswerSeconds), [&] { return a->done; })) {
        a->abandoned = true;
        failure = "display " + name + " did not answer within " + std::to_string(kDisplayAnswerSeconds) + " seconds";
        return nullptr;
    }
    if (!a->display) failure = "cannot open display " + name;
    return a->display;
}

bool UsableFontExists() {
    if (!FcInit()) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    const bool ok = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
                    access(reinterpret_cast<const char*>(file), R_OK) == 0;
    if (match) FcPatternDestroy(match);
    return ok;
}

}  // namespace fltkdrv
