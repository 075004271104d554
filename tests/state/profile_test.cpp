// The profile routines: every key with its form, default and width, the
// rule of "TitleBarHidden" and "UnHideOnExit", texts cut to their fields,
// the save order, and the whole program saving and starting again.
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>

#include "resources/vndrl_11.h"
#include "state/profile.h"
#include "state/state.h"
#include "tests/shell/program_fixture.h"

using namespace progtest;

namespace {

// String and Text go through the same string call in Put. Text marks the keys that hold words,
// AlarmMessage and Swapfile, which have no entry in Vars because its getters return numbers.
enum class Form { String, Data, Text };

const char kApp[] = "Vandrel";

class ProfileRoutines : public ::testing::Test {
protected:
    // The working directory has to come first: the profile is opened by its bare name, and
    // StoredNow and KeysNow look for it under work_->Path(). ResetState runs before the open so
    // that it cannot disturb the new hini.
    void SetUp() override {
        work_.emplace();
        ResetState();
        hini = PrfOpenProfile(0, "VNDRL_11.INI");
        ASSERT_NE(hini, 0u);
    }
    // Undoes the set-up in reverse: window, queue, anchor, then the profile, and the directory
    // last, once nothing has the profile open. The three tests for zero are needed because many
    // tests create no window, queue or anchor.
    void TearDown() override {
        if (hwndFrame) WinDestroyWindow(hwndFrame);
        if (hmq) WinDestroyMsgQueue(hmq);
        if (hab) WinTerminate(hab);
        PrfCloseProfile(hini);
        ResetState();
        work_.reset();
    }

    // Stores a value in the form the program uses for that key, so that a load meets the same
    // bytes as after a real save. A Data value fills a zeroed block of 100 bytes: "300" becomes
    // three digits and 97 NULs, and a text over 99 characters would be cut.
    void Put(const char* key, Form form, const std::string& value) {
        if (form == Form::Data) {
            char buf[100] = {};
            std::snprintf(buf, sizeof buf, "%s", value.c_str());
            PrfWriteProfileData(hini, kApp, key, buf, sizeof buf);
        } else {
            PrfWriteProfileString(hini, kApp, key, value.c_str());
        }
    }

    // A frame where SaveINIInfo reads its place and size.
    void MakeFrame(LONG x, LONG y) {
        // The driver is chosen before WinInitialize, and the anchor, queue and window are then
        // made in the order in which each needs the one before. All three handles are the
        // program's own globals, which lets SaveINIInfo find the frame and TearDown destroy it.
        pmtest::UseHeadlessDriver();
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ULONG fl = FCF_TITLEBAR | FCF_BORDER;
        hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, nullptr, nullptr, 0, 0, ID_RESOURCE, nullptr);
        ASSERT_NE(hwndFrame, 0u);
        // 260 by 111 is the size the save tests expect back as XSize and YSize, whatever AreaSizeX
        // and AreaSizeY hold.
        WinSetWindowPos(hwndFrame, HWND_TOP, x, y, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    }

    // Both helpers go by the file's path and not through hini, so they show what has reached the
    // file while the profile is still open. A key that is absent gives an empty optional, which
    // differs from a key holding an empty text.
    std::optional<std::string> StoredNow(const char* key) { return Stored(work_->Path() / "VNDRL_11.INI", key); }
    std::vector<std::string> KeysNow() { return ProfileKeys(work_->Path() / "VNDRL_11.INI"); }

    // Optional so that SetUp and TearDown decide when the directory appears and goes, in step with
    // opening and closing the profile.
    std::optional<WorkDir> work_;
};

// Every variable with a key, as a number, for the tables.
struct Var {
    const char* key;
    Form form;
    // Reads the global at the time of the call, so one table serves before a load, after it and
    // after a reset. The casts in the getters fix the sign: an alarm hour of 200 reads as 200
    // through UCHAR, and a StarType of -2 stays -2 through SHORT.
    std::function<LONG()> get;
};
// Built once and kept for the whole run, so pointers to its entries stay valid and an index means
// the same entry on each pass; tests below rely on both. A new numeric key needs an entry here, in
// the defaults table and in kSaveOrder. The order here is not the save order.
const std::vector<Var>& Vars() {
    static const std::vector<Var> vars = {
        {"XPosition", Form::String, [] { return InitialXPos; }},
        {"YPosition", Form::String, [] { return InitialYPos; }},
        {"XSize", Form::String, [] { return AreaSizeX; }},
        {"YSize", Form::String, [] { return AreaSizeY; }},
        {"VandrelOn", Form::String, [] { return VandrelOn; }},
        {"CurPlanet", Form::String, [] { return LONG(CurPlanet); }},
        {"RandomPlanet", Form::String, [] { return LONG(RandomPlanet); }},
        {"RandomBorders", Form::String, [] { return RandomBorders; }},
        {"TitleBarHidden", Form::String, [] { return TitleBarHidden; }},
        {"StatsOn", Form::String, [] { return StatsOn; }},
        {"StatsRandom", Form::String, [] { return LONG(StatsRandom); }},
        {"StatsBoth", Form::Data, [] { return LONG(StatsBoth); }},
        {"UnHideOnExit", Form::Data, [] { return UnHideOnExit; }},
        {"AlarmHours", Form::Data, [] { return LONG(UCHAR(Alarm1.hours)); }},
        {"AlarmMinutes", Form::Data, [] { return LONG(UCHAR(Alarm1.minutes)); }},
        {"AlarmSavedHours", Form::Data, [] { return LONG(Alarm1Saved.hours); }},
        {"AlarmSavedMinutes", Form::Data, [] { return LONG(Alarm1Saved.minutes); }},
        {"AlarmActive", Form::Data, [] { return LONG(AlarmActivated); }},
        {"Offset", Form::Data, [] { return Offset; }},
        {"AmPm", Form::Data, [] { return AmPm; }},
        {"OffsetType", Form::Data, [] { return OffsetType; }},
        {"AlarmType", Form::Data, [] { return LONG(AlarmType); }},
        {"PlanetTimer", Form::Data, [] { return LONG(PlanetTimer); }},
        {"Direction", Form::Data, [] { return LONG(Direction); }},
        {"FontType", Form::Data, [] { return FontType; }},
        {"StarType", Form::Data, [] { return LONG(SHORT(StarType)); }},
        {"StarsActive", Form::Data, [] { return LONG(StarsActive); }},
        {"StatsType", Form::Data, [] { return LONG(SHORT(StatsType)); }},
        {"SwapFileCalcType", Form::Data, [] { return LONG(SwapFileCalcType); }},
        {"AboutActive", Form::Data, [] { return AboutOn; }},
    };
    return vars;
}

const Var& VarOf(const char* key) {
    for (const Var& v : Vars())
        if (std::strcmp(v.key, key) == 0) return v;
    // A key misspelt in a test table ends that test with the key's name instead of comparing some
    // other variable.
    throw std::runtime_error(key);
}

TEST_F(ProfileRoutines, AnEmptyProfileGivesEveryKeyItsLoadDefault) {
    const std::vector<std::pair<const char*, LONG>> defaults = {
        {"XPosition", 5},         {"YPosition", 5},   {"XSize", 200},       {"YSize", 200},
        {"VandrelOn", 1},         {"CurPlanet", 207}, {"RandomPlanet", 1},  {"RandomBorders", 1},
        {"TitleBarHidden", 0},    {"StatsOn", 1},     {"StatsRandom", 0},   {"StatsBoth", 0},
        {"UnHideOnExit", 1},      {"AlarmHours", 12}, {"AlarmMinutes", 0},  {"AlarmSavedHours", 12},
        {"AlarmSavedMinutes", 0}, {"AlarmActive", 0}, {"Offset", 0},        {"AmPm", 1},
        {"OffsetType", 1},        {"AlarmType", 1},   {"PlanetTimer", 500}, {"Direction", 1},
        {"FontType", 6192},       {"StarType", 6172}, {"StarsActive", 0},   {"StatsType", 6131},
        {"SwapFileCalcType", 1},  {"AboutActive", 1},
    };
    // -99 is no default, so these four can match the table only if GetINIInfo really sets them.
    InitialXPos = InitialYPos = AreaSizeX = AreaSizeY = -99;
    GetINIInfo();
    for (const auto& [key, value] : defaults) EXPECT_EQ(VarOf(key).get(), value) << key;
    EXPECT_EQ(std::string(AlarmMessage.Get().text), "Alarm is ringing!");
    // After loading, the field holds the bare directory; "\SWAPPER.DAT" is joined to it later in
    // start-up.
    EXPECT_STREQ(SWAPFILE, "C:\\os2\\system");
    EXPECT_TRUE(KeysNow().empty()) << "loading writes nothing";
}

TEST_F(ProfileRoutines, EveryStoredKeyLoadsIntoItsVariable) {
    // Distinct values, none a default, each in its key's form.
    LONG n = 1001;
    // Holds pointers into the static table of Vars, not copies, so the getters can be called again
    // after the load.
    std::vector<std::pair<const Var*, LONG>> expect;
    for (const Var& v : Vars()) {
        // Counts up from 1001, so the 30 entries end at 1030: too large for a byte but well inside
        // a 16-bit variable. Even the on/off keys get such numbers, which shows that the load
        // takes them as they are and does not turn them into 0 or 1.
        LONG value = n++;
        // The alarm times are kept in bytes, where 1014 would come back as 246, so they get values
        // that fit.
        if (std::strncmp(v.key, "Alarm", 5) == 0 && std::strstr(v.key, "Hours")) value = 23;
        if (std::strstr(v.key, "Minutes")) value = 59;
        if (std::strcmp(v.key, "UnHideOnExit") == 0) value = 0;  // so TitleBarHidden keeps its value
        Put(v.key, v.form, std::to_string(value));
        expect.emplace_back(&v, value);
    }
    Put("AlarmMessage", Form::Text, "Tea time");
    Put("Swapfile", Form::Text, "D:\\swap");
    GetINIInfo();
    for (const auto& [v, value] : expect) EXPECT_EQ(v->get(), value) << v->key;
    EXPECT_EQ(std::string(AlarmMessage.Get().text), "Tea time");
    EXPECT_STREQ(SWAPFILE, "D:\\swap");
}

struct WidthCase {
    const char* key;
    Form form;
    std::string stored;
    // What the getter in Vars returns after the load, so it includes that getter's cast: "-1" in
    // AlarmMinutes is expected as 255.
    LONG loaded;
};
class Widths : public ProfileRoutines, public ::testing::WithParamInterface<WidthCase> {};

// The cut keeps the low bits: 300 - 256 = 44 for a byte, 70000 - 65536 = 4464 for a short. A
// number too large for 32 bits stops at the limit instead: 99999999999 gives INT32_MAX, where
// keeping the low 32 bits would give 1215752191.
TEST_P(Widths, NumbersAreCutToTheWidthOfTheirVariableAndNotARangeTested) {
    const WidthCase& c = GetParam();
    Put(c.key, c.form, c.stored);
    GetINIInfo();
    EXPECT_EQ(VarOf(c.key).get(), c.loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Widths,
    ::testing::Values(
        // Bytes: the low 8 bits.
        WidthCase{"AlarmHours", Form::Data, "300", 44}, WidthCase{"AlarmMinutes", Form::Data, "-1", 255},
        WidthCase{"AlarmSavedHours", Form::Data, "256", 0}, WidthCase{"AlarmSavedMinutes", Form::Data, "75", 75},
        // Shorts: the low 16 bits, with their sign.
        WidthCase{"PlanetTimer", Form::Data, "70000", 4464}, WidthCase{"PlanetTimer", Form::Data, "123", 123},
        WidthCase{"StarType", Form::Data, "-2", -2}, WidthCase{"StatsType", Form::Data, "65537", 1},
        // Longs whole.
        WidthCase{"Offset", Form::Data, "-5", -5}, WidthCase{"CurPlanet", Form::String, "999", 999},
        WidthCase{"XPosition", Form::String, "-12", -12}, WidthCase{"FontType", Form::Data, "100000", 100000},
        // Not a number: what atoi makes of it, and no overflow.
        WidthCase{"XPosition", Form::String, "abc", 0}, WidthCase{"YPosition", Form::String, "12abc", 12},
        WidthCase{"XSize", Form::String, "  -7", -7}, WidthCase{"YSize", Form::String, "", 0},
        WidthCase{"CurPlanet", Form::String, "99999999999", INT32_MAX},
        WidthCase{"XPosition", Form::String, "-99999999999", INT32_MIN}, WidthCase{"StatsBoth", Form::Data, "xyz", 0}),
    [](const auto& info) { return std::string(info.param.key) + std::to_string(info.index); });

struct HiddenCase {
    // With nullptr the key is not written at all, so the load default applies: 0 for this key, 1
    // for UnHideOnExit.
    const char* titleBarHidden;  // stored, or nullptr
    const char* unHideOnExit;
    BOOL loaded;
};
class HiddenOnLoad : public ProfileRoutines, public ::testing::WithParamInterface<HiddenCase> {};

// Hidden controls survive a load only when UnHideOnExit is stored as 0. A missing key counts as 1,
// and any other non-zero value such as "7" works like 1, so in both cases a stored "1" for
// TitleBarHidden loads as 0.
TEST_P(HiddenOnLoad, UnhideOnExitBringsTheControlsBackWhateverWasStored) {
    const HiddenCase& c = GetParam();
    if (c.titleBarHidden) Put("TitleBarHidden", Form::String, c.titleBarHidden);
    if (c.unHideOnExit) Put("UnHideOnExit", Form::Data, c.unHideOnExit);
    GetINIInfo();
    EXPECT_EQ(TitleBarHidden, c.loaded);
}

INSTANTIATE_TEST_SUITE_P(Table, HiddenOnLoad,
                         ::testing::Values(HiddenCase{"1", nullptr, 0}, HiddenCase{"1", "1", 0},
                                           HiddenCase{"1", "0", 1}, HiddenCase{"0", "0", 0},
                                           HiddenCase{nullptr, "0", 0}, HiddenCase{"1", "7", 0}));

// A stored place from which the title bar would not show is moved wholly on
// the 1024 x 768 screen; one that leaves the title bar to grab stays as it is.
TEST_F(ProfileRoutines, APlaceThatHidesTheTitleBarIsMovedOnScreenAtLoadOnly) {
    pmtest::Reset();  // the headless driver, with its 1024 x 768 screen
    // The fixture itself starts no anchor. In tests without one, such as Widths, a far-off
    // XPosition is expected back unmoved; this set-up gives the load a screen to measure against.
    hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    struct Case {
        const char *x, *y;
        LONG expectedX, expectedY;
    } cases[] = {
        {"5", "5", 5, 5},
        {"-12", "-12", -12, -12},  // partly off the left and bottom edges, as saved
        {"-100000", "300", 0, 300},
        {"1099511627776", "5", 1024 - 260, 5},  // 2^40
        {"5", "2147483647", 5, 768 - 111},
        {"-2147483648", "-2147483648", 0, 0},
        {"1000", "700", 1024 - 260, 768 - 111},  // only 24 px of the frame on screen, title bar above the top
        {"-230", "100", 0, 100},                 // 30 px to grab is too little
        {"-200", "100", -200, 100},              // 60 px is enough
    };
    // With a frame of 260 by 111, the furthest place wholly on screen is x = 764, y = 657. At x =
    // -230 there are 260 - 230 = 30 px left to grab, at -200 there are 60. Since y counts from the
    // bottom, y = 700 puts the top edge at 811, above 768. 2^40 has to end at the right edge; cut
    // to its low 32 bits it would be 0 and land at the left.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + ", " + c.y);
        // Both keys are written on each pass, so nothing of the case before is left in the open
        // profile.
        Put("XPosition", Form::String, c.x);
        Put("YPosition", Form::String, c.y);
        GetINIInfo();
        EXPECT_EQ(InitialXPos, c.expectedX);
        EXPECT_EQ(InitialYPos, c.expectedY);
        EXPECT_EQ(StoredNow("XPosition"), std::optional<std::string>(c.x)) << "the file keeps what it held";
    }
}

TEST_F(ProfileRoutines, LongerStoredTextsAreCutToTheirFields) {
    const std::string message(60, 'm');
    const std::string swap = "C:\\a-swap-directory-far-longer-than-the-field";
    Put("AlarmMessage", Form::Text, message);
    Put("Swapfile", Form::Text, swap);
    GetINIInfo();
    EXPECT_EQ(std::string(AlarmMessage.Get().text), message.substr(0, 39));
    // 28 characters are 16 for the directory and 12 for "\SWAPPER.DAT". A directory cut to 28
    // fills the field and leaves no room for the file name, hence the check that follows.
    EXPECT_EQ(std::string(SWAPFILE), swap.substr(0, 28));
    EXPECT_FALSE(SwapDirectoryFits(SWAPFILE)) << "start-up will ask for another";
}

// The two levels have no key of their own, and loading a stored 0 for the calculation type leaves
// them at 0.5 and 0.33.
TEST_F(ProfileRoutines, TheSwapLevelsStayThoseOfTheTotalMemoryMethodAfterLoading) {
    Put("SwapFileCalcType", Form::Data, "0");
    GetINIInfo();
    EXPECT_EQ(SwapFileCalcType, 0);
    EXPECT_EQ(SwapRedLevel.Get(), 0.5f);
    EXPECT_EQ(SwapYellowLevel.Get(), 0.33f);
}

// ---------------------------------------------------------------- saving

const std::vector<std::string> kSaveOrder = {
    "XPosition",         "YPosition",        "XSize",          "YSize",      "VandrelOn",    "CurPlanet",
    "RandomPlanet",      "RandomBorders",    "TitleBarHidden", "StatsOn",    "StatsRandom",  "StatsBoth",
    "StatsType",         "SwapFileCalcType", "UnHideOnExit",   "AlarmHours", "AlarmMinutes", "AlarmSavedHours",
    "AlarmSavedMinutes", "AlarmActive",      "Offset",         "AmPm",       "OffsetType",   "AlarmType",
    "PlanetTimer",       "AlarmMessage",     "Direction",      "FontType",   "StarType",     "StarsActive",
    "AboutActive"};

// The profile starts empty, so the order of the keys in the file is the order in which SaveINIInfo
// wrote them. Comparing the whole list also catches a key that is missing or one too many.
TEST_F(ProfileRoutines, SaveWritesEveryKeyButTheSwapPathInItsOrderAndForm) {
    MakeFrame(-12, -7);
    CurPlanet = 233;
    StatsType = 6135;
    // Above 127 on purpose: written through a signed byte, 200 would be stored as "-56".
    Alarm1.hours = 200;
    // The opposite case: this variable is signed, and its minus sign has to reach the file.
    PlanetTimer = -5;
    AlarmMessage.Set("Tea time");
    SaveINIInfo();
    EXPECT_EQ(KeysNow(), kSaveOrder);
    EXPECT_FALSE(StoredNow("Swapfile"));

    // Numbers as strings hold their text only.
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"XPosition", "-12"},    {"YPosition", "-7"},         {"XSize", "260"}, {"YSize", "111"}, {"CurPlanet", "233"},
        {"TitleBarHidden", "0"}, {"AlarmMessage", "Tea time"}};
    for (const auto& [key, text] : texts) EXPECT_EQ(StoredNow(key), text) << key;
    // Numbers as data are always 100 bytes: the text, its NUL, filler.
    const std::vector<std::pair<const char*, const char*>> data = {{"StatsType", "6135"}, {"AlarmHours", "200"},
                                                                   {"PlanetTimer", "-5"}, {"UnHideOnExit", "1"},
                                                                   {"FontType", "6192"},  {"AboutActive", "1"}};
    // Checks the form of each numeric key against Vars, so a key saved with the wrong call fails
    // here even if its digits are right.
    for (const Var& v : Vars()) {
        auto bytes = StoredNow(v.key);
        ASSERT_TRUE(bytes) << v.key;
        if (v.form == Form::Data) EXPECT_EQ(bytes->size(), 100u) << v.key;
        else EXPECT_EQ(bytes->find('\0'), std::string::npos) << v.key;
    }
    for (const auto& [key, text] : data) {
        auto bytes = StoredNow(key);
        ASSERT_TRUE(bytes);
        // c_str() ends at the first NUL, so this compares the digits and leaves the filler after
        // them out.
        EXPECT_EQ(std::string(bytes->c_str()), text) << key;
        EXPECT_EQ((*bytes)[std::strlen(text)], '\0') << key;
    }
}

struct HiddenSaveCase {
    BOOL hidden, unhide;
    const char* stored;
};
class HiddenOnSave : public ProfileRoutines, public ::testing::WithParamInterface<HiddenSaveCase> {};

// Only the stored value follows UnHideOnExit: hidden 1 with unhide 1 writes "0", hidden 1 with
// unhide 0 writes "1". The variable has to stay as it is because a save can come in mid-session,
// while the controls are still hidden on screen.
TEST_P(HiddenOnSave, WithUnhideOnExitTheControlsAreStoredAsShownWhileTheyStayHidden) {
    const HiddenSaveCase& c = GetParam();
    MakeFrame(5, 5);
    TitleBarHidden = c.hidden;
    UnHideOnExit = c.unhide;
    SaveINIInfo();
    EXPECT_EQ(StoredNow("TitleBarHidden"), c.stored);
    EXPECT_EQ(TitleBarHidden, c.hidden) << "the variable itself is not changed";
}

INSTANTIATE_TEST_SUITE_P(Table, HiddenOnSave,
                         ::testing::Values(HiddenSaveCase{1, 1, "0"}, HiddenSaveCase{1, 0, "1"},
                                           HiddenSaveCase{0, 0, "0"}, HiddenSaveCase{0, 1, "0"}));

TEST_F(ProfileRoutines, WhatIsSavedLoadsBackTheSame) {
    MakeFrame(300, 200);
    // A non-initial value everywhere.
    VandrelOn = 0;
    CurPlanet = 244;
    RandomPlanet = 0;
    RandomBorders = 0;
    // Has to be 0 for this round trip. With 1, TitleBarHidden would be saved as "0" and also
    // cleared on load, and could not come back as 1.
    UnHideOnExit = 0;
    TitleBarHidden = 1;
    StatsOn = 0;
    StatsRandom = 1;
    StatsBoth = 1;
    Alarm1.hours = 18;
    Alarm1.minutes = 45;
    Alarm1Saved.hours = 6;
    Alarm1Saved.minutes = 50;
    AlarmActivated = 1;
    Offset = 5;
    AlarmMessage.Set("Tea time");
    AmPm = 0;
    OffsetType = 0;
    AlarmType = 0;
    // Larger than a byte holds: cut to 8 bits, 259 would come back as 3.
    PlanetTimer = 259;
    Direction = 0;
    FontType = 6191;
    StarType = 6174;
    StarsActive = 1;
    StatsType = 6132;
    SwapFileCalcType = 0;
    AboutOn = 0;
    SaveINIInfo();
    // A snapshot in the order of Vars, compared by index after the reload.
    std::vector<LONG> saved;
    for (const Var& v : Vars()) saved.push_back(v.get());

    // A fresh start, keeping the connection and the profile of this test.
    const HINI open = hini;
    const HAB anchor = hab;
    const HMQ queue = hmq;
    const HWND frame = hwndFrame;
    ResetState();
    hini = open;
    hab = anchor;
    hmq = queue;
    hwndFrame = frame;
    GetINIInfo();
    // The four frame keys come from the window, not the variables.
    for (std::size_t i = 0; i < Vars().size(); ++i) {
        const Var& v = Vars()[i];
        // 300, 200, 260 and 111 are the place and size MakeFrame gave the window. The snapshot
        // still has the older contents of the four variables, so it cannot be used for these keys.
        if (std::strcmp(v.key, "XPosition") == 0) EXPECT_EQ(v.get(), 300);
        else if (std::strcmp(v.key, "YPosition") == 0) EXPECT_EQ(v.get(), 200);
        else if (std::strcmp(v.key, "XSize") == 0) EXPECT_EQ(v.get(), 260);
        else if (std::strcmp(v.key, "YSize") == 0) EXPECT_EQ(v.get(), 111);
        else EXPECT_EQ(v.get(), saved[i]) << v.key;
    }
    EXPECT_EQ(std::string(AlarmMessage.Get().text), "Tea time");
}

TEST_F(ProfileRoutines, TheSwapPathIsWrittenAloneAsText) {
    // The field is given the bare directory, the form in which the key is stored.
    CopyField(SWAPFILE, sizeof SWAPFILE, "C:\\os2\\system");
    SaveSwapInINI();
    EXPECT_EQ(KeysNow(), std::vector<std::string>{"Swapfile"});
    EXPECT_EQ(StoredNow("Swapfile"), "C:\\os2\\system");
}

TEST_F(ProfileRoutines, WithoutAnOpenProfileTheWritesDoNothing) {
    // Gives the file some contents first, so that the comparison at the end has bytes to compare.
    PrfWriteProfileString(hini, kApp, "CurPlanet", "230");
    const std::string before = ReadFile(work_->Path() / "VNDRL_11.INI");
    const HINI open = hini;
    hini = 0;
    // With a real frame present, the zero hini is what keeps SaveINIInfo from writing, not the
    // lack of a window.
    MakeFrame(5, 5);
    SaveINIInfo();
    SaveSwapInINI();
    // Put back so that TearDown closes the profile SetUp opened.
    hini = open;
    EXPECT_EQ(ReadFile(work_->Path() / "VNDRL_11.INI"), before);
}

// ---------------------------------------------------------------- the whole program

class ProfileInTheProgram : public ProgramTest {};

TEST_F(ProfileInTheProgram, SaveNowStoresEveryKeyAndTheNextStartTakesTheFrameBackToItsPlace) {
    // The size of 900 by 900 is there to be ignored: the frame has to open at 260 by 111, and the
    // save has to replace the stored 900 with 260.
    WriteStrings(Profile(), {{"XPosition", "-12"}, {"YPosition", "-7"}, {"XSize", "900"}, {"YSize", "900"}});
    pm::model::WindowInfo first, second;
    At(1000, [&] {
        first = pmtest::Info(hwndFrame);
        pmtest::Choose(hwndFrame, IDM_SAVE_NOW);
    });
    ASSERT_EQ(Run({}, 2000), 0);
    EXPECT_EQ(first.x, -12);
    EXPECT_EQ(first.y, -7);
    EXPECT_EQ(first.cx, 260) << "the stored size never sizes the window";
    EXPECT_EQ(first.cy, 111);
    auto keys = ProfileKeys(Profile());
    // The 31 keys of kSaveOrder and "Swapfile", which start-up adds by itself when the profile has
    // none.
    EXPECT_EQ(keys.size(), 32u);
    EXPECT_EQ(Stored(Profile(), "XPosition"), "-12");
    EXPECT_EQ(Stored(Profile(), "XSize"), "260");
    EXPECT_EQ(Stored(Profile(), "StatsBoth")->size(), 100u);

    // Clears the program's variables and the test desktop between the runs, so the place can reach
    // the second start only through the file.
    ResetState();
    pmtest::Reset();
    At(1000, [&] { second = pmtest::Info(hwndFrame); });
    ASSERT_EQ(Run({}, 1500), 0);
    EXPECT_EQ(second.x, -12);
    EXPECT_EQ(second.y, -7);
}

// The save at 500 ms stores the default planet, 207; the step to 208 at 1000 ms comes after it.
// The run then ends with 208 in memory and 207 in the file, so leaving the program does not save
// by itself.
TEST_F(ProfileInTheProgram, ChangesAfterTheLastSaveAreNotKept) {
    At(500, [] { pmtest::Choose(hwndFrame, IDM_SAVE_NOW); });
    At(1000, [] { pmtest::Choose(hwndFrame, IDM_NEXT); });
    ASSERT_EQ(Run({}, 1500), 0);
    EXPECT_EQ(CurPlanet, 208);
    EXPECT_EQ(Stored(Profile(), "CurPlanet"), "207");
}

TEST_F(ProfileInTheProgram, AStoredPeriodIsThePlanetTimersPeriodAtTheNextStart) {
    HINI h = PrfOpenProfile(0, Profile().c_str());
    char buf[100] = "1000";
    PrfWriteProfileData(h, "Vandrel", "PlanetTimer", buf, 100);
    // Closed before Run, which opens the same file for itself.
    PrfCloseProfile(h);
    VandrelOn = 1;
    int ticks = 0;
    // Each sample compares the rotation state with the one before, so a frame is counted once
    // however many samples see it. That works as long as the period is longer than the 100 ms
    // between samples.
    SHORT last = CurRotState;
    // Count planet frames drawn in 5 s: one a second.
    for (int t = 100; t < 5000; t += 100)
        At(t, [&] {
            if (CurRotState != last) {
                last = CurRotState;
                ++ticks;
            }
        });
    ASSERT_EQ(Run({}, 5050), 0);
    EXPECT_EQ(PlanetTimer, 1000);
    // At 1000 ms, ticks fall near 1, 2, 3 and 4 s, before the last sample at 4.9 s; the upper
    // bound leaves room for one more. At the default of 500 ms there would be about nine, so a
    // period that was loaded but not given to the timer fails here.
    EXPECT_GE(ticks, 4);
    EXPECT_LE(ticks, 5);
}

}  // namespace
