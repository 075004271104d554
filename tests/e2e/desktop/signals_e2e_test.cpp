// A logout, kill, Ctrl+C or a closed terminal ends Vandrel as closing its
// window does: status 0, after its own shutdown, also with a dialog open.
#include <signal.h>

#include "tests/e2e/vandrel_e2e.h"

namespace e2e {
namespace {

const char kMainTitle[] = "^Vandrel v1\\.1$";

struct SignalCase {
    int signal;
    const char* name;
    bool chooserOpen;  // the signal comes while the planet chooser is up
};

class SignalE2e : public VandrelE2e, public ::testing::WithParamInterface<SignalCase> {
protected:
    SignalE2e() : VandrelE2e("desktop") {}
};

TEST_P(SignalE2e, EndsWithStatusZero) {
    const SignalCase& c = GetParam();
    Launch();
    auto frame = desk_.FindWindow(kMainTitle, 15s);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(WaitFor([&] { auto g = desk_.Geometry(*frame); return g && g->h == 111; }, 5s));
    if (c.chooserOpen) {
        desk_.Key(*frame, {"alt+p"});
        ASSERT_TRUE(desk_.FindWindow("^Set Vandrel v1\\.1: Vandrel$", 5s)) << "the chooser did not open";
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(kill(program_->Pid(), c.signal), 0);
    EXPECT_EQ(program_->WaitExit(10s), 0) << "ended by " << c.name;
}

const SignalCase kCases[] = {
    {SIGTERM, "SIGTERM", false}, {SIGINT, "SIGINT", false}, {SIGHUP, "SIGHUP", false},
    {SIGTERM, "SIGTERM", true},
};

INSTANTIATE_TEST_SUITE_P(Signals, SignalE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SignalCase>& i) {
                             return std::string(i.param.name) + (i.param.chooserOpen ? "WithTheChooserOpen" : "");
                         });

}  // namespace
}  // namespace e2e
