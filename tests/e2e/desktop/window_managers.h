// The window managers the desktop tests run Vandrel under, and how a test
// knows that one has come up on its screen.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/vandrel_e2e.h"

namespace e2e {

struct Wm {
    const char* name;
    std::vector<std::string> argv;  // empty: none
    bool panel = false;             // it reserves a strip of the screen for a task bar
    bool later = false;             // started by the test once the program runs
};
inline void PrintTo(const Wm& w, std::ostream* os) { *os << w.name; }

inline const Wm kNoWm{"none", {}};
inline const Wm kOpenbox{"openbox", {"openbox", "--sm-disable"}};
inline const Wm kIcewm{"icewm", {"icewm"}, true};
// Its settings come over D-Bus, so it runs in a session bus of its own.
inline const Wm kXfwm4{"xfwm4", {"dbus-run-session", "xfwm4", "--compositor=off"}};

// The same window manager, started by the test once the program runs.
inline Wm Later(Wm w) {
    w.later = true;
    return w;
}

inline std::string RunOn(const XServer& x, std::vector<std::string> argv) {
    return RunCommand(std::move(argv), {x.DisplayEnv()}).out;
}

// The height of the root's _NET_WORKAREA ("= x, y, w, h"); 0 when unset.
inline int WorkAreaHeight(const XServer& x) {
    std::string out = RunOn(x, {"xprop", "-root", "_NET_WORKAREA"});
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("= *\\d+, *\\d+, *\\d+, *(\\d+)"))) return 0;
    return std::stoi(m[1].str());
}

// A window manager is up once it names its check window on the root.
inline bool WindowManagerUp(const XServer& x) {
    return WaitFor(
        [&] {
            return RunOn(x, {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
        },
        std::chrono::seconds(15));
}

// A panel comes up after the check window, and a window mapped before then
// is moved out of its way later: the panel is up once the work area leaves
// its strip out of a screen `screenHeight` high.
inline bool PanelUp(const XServer& x, int screenHeight) {
    return WaitFor([&] { return WorkAreaHeight(x) < screenHeight; }, std::chrono::seconds(15));
}

}  // namespace e2e
