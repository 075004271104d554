// A logout, kill, Ctrl+C or a closed terminal ends Vandrel as closing its
// window does: status 0, after its own shutdown, also with a dialog or a
// menu open.
#include <signal.h>

#include "tests/e2e/vandrel_e2e.h"

namespace e2e {
namespace {

const char kMainTitle[] = "^Vandrel v1\\.1$";

enum class Open { Nothing, Chooser, Menu };  // what is up when the signal comes

struct SignalCase {
    int signal;
    const char* name;
    Open open;
};

class SignalE2e : public VandrelE2e, public ::testing::WithParamInterface<SignalCase> {
protected:
    SignalE2e() : VandrelE2e("desktop") {}
};

TEST_P(SignalE2e, EndsWithStatusZero) {
    const SignalCase& c = GetParam();
    WriteProfile({{"AboutActive", "0"}});  // no about box before the chooser
    Launch();
    auto frame = desk_.FindWindow(kMainTitle, 15s);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(WaitFor(
        [&] {
            auto g = desk_.Geometry(*frame);
            return g && g->h == 111;
        },
        5s));
    if (c.open == Open::Chooser) {
        desk_.Key(*frame, {"alt+p"});
        ASSERT_TRUE(desk_.FindWindow("^Set Vandrel v1\\.1: Vandrel$", 5s)) << "the chooser did not open";
    } else if (c.open == Open::Menu) {
        // "~Set" on the menu bar, below the 1-px border and the 22-px title bar.
        Rect g = *desk_.Geometry(*frame);
        desk_.Click({g.x + 17, g.y + 1 + 22 + 11});
        std::this_thread::sleep_for(300ms);
        desk_.Key({"Down", "Down", "Down", "Right"});  // and "~Statistics" open below it
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(kill(program_->Pid(), c.signal), 0);
    EXPECT_EQ(program_->WaitExit(10s), 0) << "ended by " << c.name;
}

const SignalCase kCases[] = {
    {SIGTERM, "SIGTERM", Open::Nothing}, {SIGINT, "SIGINT", Open::Nothing}, {SIGHUP, "SIGHUP", Open::Nothing},
    {SIGTERM, "SIGTERM", Open::Chooser}, {SIGTERM, "SIGTERM", Open::Menu},
};

std::string CaseName(const ::testing::TestParamInfo<SignalCase>& i) {
    static const char* const kOpen[] = {"", "WithTheChooserOpen", "WithAMenuOpen"};
    return std::string(i.param.name) + kOpen[int(i.param.open)];
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalE2e, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace e2e
