// The help manager as the program uses it: InitHelp and each row of its
// failure table, the four help commands, single panels, F1 through the help
// table, the help window's links and history; the about box; the start-up
// status dialog's run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <strings.h>

#include "help/help.h"
#include "platform/driver/headless/headless.h"
#include "platform/pm/help.h"
#include "resources/registry.h"
#include "resources/vndrl_11.h"
#include "shell/shell.h"
#include "state/state.h"
#include "tests/shell/program_fixture.h"

namespace {

using Page = pm::model::HelpView::Page;
using progtest::ProgramTest;

// The expected texts carry the "box: " prefix that Boxes() puts before each message, and the tests
// compare them whole, so a change of wording in the string table has to be repeated here. Most
// tests judge the help manager by two things: the message boxes it raised and the page that
// Where() names.
const char kLoadFailed[] = "box: Failed to load help manager.";
const char kDisplayFailed[] = "box: Failed to display help panel.";
const char kStringFailed[] = "box: Failed to load string.";
const char kHelpError[] = "box: The on-line help system has encountered an error...";

// Dialogs run through WinDlgBox also appear in Modals(), so entries without the messageBox mark
// are skipped. Opening the about box therefore does not disturb a test that expects no complaints.
std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& m : pmtest::Modals())
        if (m.messageBox) out.push_back("box: " + m.text);
    return out;
}

// Folds page, panel number and query into one string, so that a single comparison covers them and
// a failure prints readably. Visibility is tested first: a closed window gives "hidden" whatever
// page it last held.
std::string Where(const pm::model::HelpView& v) {
    if (!v.visible) return "hidden";
    switch (v.page) {
        case Page::Panel: return "panel " + std::to_string(v.panel);
        case Page::Contents: return "contents";
        case Page::Index: return "index";
        case Page::Search: return "search " + v.query;
        case Page::UsingHelp: return "using help";
    }
    // Reached only if page holds none of the five values above. The switch has no default, which
    // lets a compiler warn when a new page is added.
    return "?";
}
std::string Where() { return Where(pm::model::Help()); }

pm::input::Key Vk(USHORT vk, bool alt = false) {
    pm::input::Key k;
    k.vk = vk;
    k.alt = alt;
    return k;
}

// A folder with a help library of the test's own.
class LibraryFolder {
public:
    // Has to be constructed before InitHelp runs, since it changes where the library is looked
    // for. With empty text no file is written, which gives a folder that exists but holds no
    // library.
    explicit LibraryFolder(const std::string& text) {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/vandrel-help-XXXXXX";
        dir_ = mkdtemp(tmpl);
        // Binary mode and the string's own length keep NUL bytes intact. The temporary stream is
        // closed at the end of the statement, so the file is complete before the folder is
        // announced.
        if (!text.empty()) std::ofstream(dir_ / "VNDRL_11.HLP", std::ios::binary) << text;
        pm::help::SetLibraryFolders({dir_.string()});
    }
    // Puts the source tree's library back for the tests that follow, then deletes the folder. The
    // error_code overload reports a failed removal through ec instead of throwing from a
    // destructor.
    ~LibraryFolder() {
        pm::help::SetLibraryFolders({VANDREL_HELP_FOLDER});
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

// ---------------------------------------------------------------- the window layer with the program's client
// The program's client class and resources, InitHelp called as start-up
// calls it, no timers: each test drives the help manager directly.
class Help : public ::testing::Test {
protected:
    // The order matters: the queue needs the anchor block, the frame needs the registered class,
    // and InitHelp, called later by the test, ties its instance to hwndFrame.
    void SetUp() override {
        ResetState();
        pmtest::Reset();
        hab = WinInitialize(0);
        ASSERT_NE(hab, 0u);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "FF_Window", ClientWindowProc, CS_SIZEREDRAW, 0));
        ULONG flCreate = 0xCA17;
        hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flCreate, "FF_Window", nullptr, 4, 0, ID_RESOURCE,
                                       &hwndClient);
        ASSERT_NE(hwndFrame, 0u);
        WinSetWindowPos(hwndFrame, HWND_TOP, 5, 5, 260, 111, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    }
    // Runs for tests that never called InitHelp and for one that already destroyed its instance,
    // so DestroyHelpInstance must accept both. The instance goes while the frame still exists,
    // then window, queue and anchor block go in the reverse order of their creation.
    void TearDown() override {
        DestroyHelpInstance();
        EXPECT_EQ(Where(), "hidden") << "the help window goes with its instance";
        if (hwndFrame) WinDestroyWindow(hwndFrame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        // The window's first paint started a planet frame: it ends before
        // the state it reads is reset.
        EXPECT_TRUE(progtest::WorkersIdle());
        pmtest::Reset();
        ResetState();
    }
    // Both values are checked because they can disagree: after a failed association the handle is
    // set while fHelpEnabled stays 0.
    void Init() {
        InitHelp();
        ASSERT_EQ(fHelpEnabled, 1);
        ASSERT_NE(hwndHelpInstance, 0u);
    }
    // Lets the loop run until nothing is left to do (boxes are answered with Esc).
    static void Drain() {
        // The loop below ends when WinGetMsg returns zero and has no time limit of its own, so the
        // run is bounded here first.
        pmtest::RunFor(100);
        QMSG q;
        while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    }
};

// The request is a plain function pointer, so the lambdas in the table cannot capture anything;
// what they need must be a constant or a global.
struct RequestCase {
    const char* name;
    void (*request)();
    std::string shown;
};

class HelpRequests : public Help, public ::testing::WithParamInterface<RequestCase> {};

// The page is read before Drain, so the request itself must have switched the help window without
// a turn of the message loop. Drain then gives a late error message the chance to appear before
// the boxes are counted.
TEST_P(HelpRequests, ShowTheirPageWithoutComplaint) {
    Init();
    GetParam().request();
    EXPECT_EQ(Where(), GetParam().shown);
    Drain();
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(pm::model::Help().windowTitle, "Vandrel v1.1 Help");
}

// The last row shows the 16-bit cut: 0x10000 + 11114 is 76650, and its low 16 bits are 11114
// again, an existing panel. The row names become part of the test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpRequests,
    ::testing::Values(RequestCase{"UsingHelp", [] { HelpHelpForHelp(0); }, "using help"},
                      RequestCase{"GeneralHelpOfTheMainWindow", [] { HelpExtended(0); }, "panel 11001"},
                      RequestCase{"KeysHelpAsTheClientAnswers", [] { HelpKeys(0); }, "panel 11407"},
                      RequestCase{"Index", [] { HelpIndex(0); }, "index"},
                      RequestCase{"InternetInfo", [] { DisplayHelpPanel(PANEL_INTERNET_INFO); }, "panel 11408"},
                      RequestCase{"PanelIdCutTo16Bits", [] { DisplayHelpPanel(0x10000 + 11114); }, "panel 11114"}),
    [](const auto& info) { return std::string(info.param.name); });

// Init is not called: the client gives this answer from its own window procedure, with or without
// a help instance. The KeysHelpAsTheClientAnswers row above relies on it.
TEST_F(Help, TheClientAnswersKeysHelpWith11407) {
    EXPECT_EQ(WinSendMsg(hwndClient, HM_QUERY_KEYS_HELP, 0, 0), MRESULT(PANEL_KEYS_HELP));
}

// One valid request comes first, so that there is a page to keep. The two bad ones add one box
// each, and the page on show must still be 11114 afterwards.
TEST_F(Help, ARefusedRequestShowsFailedToDisplayOnceAndChangesNothing) {
    Init();
    DisplayHelpPanel(11114);
    DisplayHelpPanel(11999);           // no such panel
    DisplayHelpPanel(0x7FFF0000 + 7);  // cut to 7: none either
    Drain();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kDisplayFailed, kDisplayFailed}));
    EXPECT_EQ(Where(), "panel 11114");
}

TEST_F(Help, AFailedAssociationShows13006AndTheInstanceIsStillDestroyed) {
    const HWND frame = hwndFrame;
    hwndFrame = 0x7FFF0123;  // no window
    InitHelp();
    // The real handle is restored at once, because TearDown destroys the window through this
    // global.
    hwndFrame = frame;
    Drain();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kLoadFailed});
    EXPECT_EQ(fHelpEnabled, 0);
    // The instance was created before the association failed, so a handle remains that has to be
    // destroyed although help is disabled. The requests below must heed fHelpEnabled and not the
    // handle.
    ASSERT_NE(hwndHelpInstance, 0u);
    HelpIndex(0);
    DisplayHelpPanel(PANEL_INTERNET_INFO);
    EXPECT_EQ(Where(), "hidden");
    DestroyHelpInstance();
    EXPECT_FALSE(WinIsWindow(hab, hwndHelpInstance));
}

TEST_F(Help, F1OnAHighlightedMenuItemShowsItsPanelFromSubtable11000) {
    Init();
    // A highlighted item shows the panel about that item, which is not the page the item opens
    // when chosen: IDM_HELP_KEYS gives 11404 here, but 11407 as a command.
    for (auto [item, panel] : {std::pair{IDM_SAVE_NOW, 11114},
                               {IDM_HELP_KEYS, 11404},
                               {IDM_FAST, 11119},
                               {IDM_HIDE_ALL, 11139},
                               {IDM_VANDREL_ACTIVE, 11555}}) {
        pm::input::MenuItemHelp(hwndFrame, USHORT(item));
        EXPECT_EQ(Where(), "panel " + std::to_string(panel)) << item;
    }
    pmtest::PressKey(hwndFrame, Vk(VK_F1));
    EXPECT_EQ(Where(), "panel 11001") << "F1 in the frame: its extended help";
}

// One F1 press in one dialog. A control without a panel of its own is expected to fall back to the
// dialog's panel, and a dialog without an entry to show nothing.
struct DialogCase {
    const char* name;
    ULONG dialog;
    ULONG focus;        // control given the focus first, 0 none
    std::string shown;  // after F1
};

class HelpInDialogs : public Help, public ::testing::WithParamInterface<DialogCase> {};

// Leaves every message to the default procedure, so the result comes from the help tables and not
// from the dialogs' own code.
MRESULT PlainDlgProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefDlgProc(h, msg, mp1, mp2); }

TEST_P(HelpInDialogs, F1ShowsTheFocusedControlsPanelOrTheDialogsOrNothing) {
    Init();
    const DialogCase& c = GetParam();
    // Tells a handler that never ran apart from one that ran and found the help window hidden.
    std::string shown = "not asked";
    // WinDlgBox returns only when the dialog is dismissed, so F1 and the reading of the page must
    // happen in this handler, queued beforehand. The Escape at its end is what lets the call
    // return.
    pmtest::OnNextModal([&](HWND dlg) {
        if (c.focus) pm::input::FocusChanged(pmtest::Control(dlg, c.focus));
        pmtest::PressKey(dlg, Vk(VK_F1));
        shown = Where();
        pmtest::PressEscape(dlg);
    });
    WinDlgBox(HWND_DESKTOP, hwndClient, PlainDlgProc, 0, c.dialog, nullptr);
    EXPECT_EQ(shown, c.shown);
    // For the dialogs without an entry this matters most: F1 there must stay silent and not raise
    // an error message.
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// In IDD_ABOUT the answer depends on the focus, 11408 or 11001, while both chooser controls end at
// 11104. The last three rows expect no panel at all.
INSTANTIATE_TEST_SUITE_P(Table, HelpInDialogs,
                         ::testing::Values(DialogCase{"AboutInternetInfo", IDD_ABOUT, IDC_INTERNET_INFO, "panel 11408"},
                                           DialogCase{"AboutOkay", IDD_ABOUT, DID_OK, "panel 11001"},
                                           DialogCase{"ChooserSet", IDD_CHOOSER, DID_OK, "panel 11104"},
                                           DialogCase{"ChooserPlanetButtonHasNoItem", IDD_CHOOSER, 205, "panel 11104"},
                                           DialogCase{"StatusHasNoEntry", IDD_STATUS, 0, "hidden"},
                                           DialogCase{"SwapPathHasNoEntry", IDD_SWAP_PATH, IDC_SWAP_ENTRY, "hidden"},
                                           DialogCase{"MaxDriveHasNoEntry", IDD_MAX_DRIVE, DID_OK, "hidden"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One long walk through a single help window; each step starts from the page and history that the
// step before left, so the blocks cannot be reordered freely.
TEST_F(Help, LinksBackForwardContentsSearchAndEscInTheHelpWindow) {
    Init();
    DisplayHelpPanel(11114);
    auto v = pm::model::Help();
    EXPECT_EQ(v.title, "Save Now");
    EXPECT_FALSE(v.canBack);
    // Its link to "Defaults" carries that panel's title.
    bool linked = false;
    // Link and text must match in the same span, so a link to 11113 under other words does not
    // count.
    for (const auto& b : v.blocks)
        for (const auto& s : b.spans) linked |= s.link == 11113 && s.text == "Defaults";
    EXPECT_TRUE(linked);

    // The history runs 11114, 11113 by the link, 11114 by Back, 11113 by Alt+Right and 11114 by
    // Alt+Left. HelpKey returns true when the window used the key.
    pm::input::HelpLink(11113);
    EXPECT_EQ(Where(), "panel 11113");
    EXPECT_TRUE(pm::model::Help().canBack);
    pm::input::HelpCommand(pm::input::HelpAction::Back);
    EXPECT_EQ(Where(), "panel 11114");
    EXPECT_TRUE(pm::model::Help().canForward);
    EXPECT_TRUE(pm::input::HelpKey(Vk(VK_RIGHT, true)));
    EXPECT_EQ(Where(), "panel 11113");
    EXPECT_TRUE(pm::input::HelpKey(Vk(VK_LEFT, true)));
    EXPECT_EQ(Where(), "panel 11114");

    pm::input::HelpCommand(pm::input::HelpAction::Contents);
    v = pm::model::Help();
    // An assertion and not an expectation, since the next lines index into the blocks.
    ASSERT_GE(v.blocks.size(), 37u);
    EXPECT_EQ(v.blocks[0].spans[0].link, 11001);
    EXPECT_EQ(v.blocks[0].level, 1);

    // A page must hold both words to be listed, and the view keeps the query as it was typed,
    // capitals included.
    pm::input::HelpSearch("swap STATVFS");
    v = pm::model::Help();
    EXPECT_EQ(Where(v), "search swap STATVFS");
    ASSERT_EQ(v.blocks.size(), 1u) << "only the statistics page holds both";
    EXPECT_EQ(v.blocks[0].spans[0].link, 11109);
    // A search without a hit still yields one block, but its span has link 0 and so leads nowhere.
    pm::input::HelpSearch("nothing-holds-this");
    EXPECT_EQ(pm::model::Help().blocks.size(), 1u);
    EXPECT_EQ(pm::model::Help().blocks[0].spans[0].link, 0);

    pm::input::HelpCommand(pm::input::HelpAction::Index);
    v = pm::model::Help();
    // The page part is cut off, so two entries for the same word count as equal whatever pages
    // they name. An entry without the separator keeps its whole text, because find then gives
    // npos.
    std::vector<std::string> entries;
    // "word – page" entries sort by their word.
    for (const auto& b : v.blocks) entries.push_back(b.spans[0].text.substr(0, b.spans[0].text.find(" \u2013 ")));
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));

    EXPECT_TRUE(pm::input::HelpKey(Vk(VK_ESC)));
    EXPECT_EQ(Where(), "hidden");
    pm::input::HelpLink(11001);
    EXPECT_EQ(Where(), "hidden") << "a closed window follows no link";
}

// The library is well formed, so Init succeeds, but the help table sends IDM_SAVE_NOW to 11114,
// which this library does not have. The message differs from the one for a refused
// DisplayHelpPanel.
TEST_F(Help, APanelTheLibraryLacksIsReportedToTheClientByHmError) {
    LibraryFolder folder(".panel 11001 Only\nThe one page.\n.end\n");
    Init();
    pm::input::MenuItemHelp(hwndFrame, IDM_SAVE_NOW);
    Drain();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kHelpError});
    ASSERT_EQ(pmtest::Modals().size(), 1u);
    EXPECT_EQ(pmtest::Modals()[0].title, "Vandrel v1.1");
    EXPECT_EQ(pmtest::Modals()[0].style, ULONG(MB_OK | MB_WARNING));
}

// ---------------------------------------------------------------- the whole program
class HelpProgram : public ProgramTest {
protected:
    // With AboutActive left on, the about box would come up by itself at the first planet tick and
    // use up a handler queued for another box.
    void SetUp() override {
        ProgramTest::SetUp();
        progtest::WriteStrings(Profile(), {{"AboutActive", "0"}});
    }
};

struct CommandCase {
    const char* name;
    USHORT command;
    std::string shown;
};

class HelpCommands : public HelpProgram, public ::testing::WithParamInterface<CommandCase> {};

// Actions are scheduled before Run and carried out inside it. The page must be sampled at 1500,
// while the program runs, because the help window is already gone when Run returns.
TEST_P(HelpCommands, ShowTheirPageInTheHelpWindow) {
    std::string shown;
    At(1000, [] { pmtest::Choose(hwndFrame, GetParam().command); });
    At(1500, [&] { shown = Where(); });
    EXPECT_EQ(Run({}, 2000), 0);
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(Where(), "hidden") << "gone with the instance at shutdown";
}

INSTANTIATE_TEST_SUITE_P(Table, HelpCommands,
                         ::testing::Values(CommandCase{"UsingHelp", IDM_HELP_USING, "using help"},
                                           CommandCase{"GeneralHelp", IDM_HELP_GENERAL, "panel 11001"},
                                           CommandCase{"KeysHelp", IDM_HELP_KEYS, "panel 11407"},
                                           CommandCase{"HelpIndex", IDM_HELP_INDEX, "index"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows fail at two different points: a missing string stops InitHelp before it creates an
// instance, while a bad library is noticed only after a handle has been returned.
struct StartFailure {
    const char* name;
    std::string library;  // "" none at all
    ULONG droppedString;  // a string missing from the string table, 0 none
    std::string shown;
};

class HelpStartFailures : public HelpProgram, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(HelpStartFailures, OneMessageAtStartThenEveryHelpRequestDoesNothing) {
    const StartFailure& c = GetParam();
    LibraryFolder folder(c.library);
    std::vector<STRINGDEF> strings;
    // A copy of the module description, so that its string table can be swapped without touching
    // the program's own. Both the copy and the vector must outlive their registration, which ends
    // with the second PmRegisterResources below.
    RESOURCEMODULE module = *vres::Module();
    if (c.droppedString) {
        for (ULONG i = 0; i < module.stringCount; ++i)
            if (module.strings[i].id != c.droppedString) strings.push_back(module.strings[i]);
        module.strings = strings.data();
        module.stringCount = ULONG(strings.size());
        PmRegisterResources(&module);
    }
    // The last digit of the command id spreads the requests over 1000 to 1009, well before the
    // about box is opened at 1200.
    for (USHORT cmd : {IDM_HELP_INDEX, IDM_HELP_GENERAL, IDM_HELP_KEYS, IDM_HELP_USING})
        At(1000 + cmd % 10, [cmd] { pmtest::Choose(hwndFrame, cmd); });
    std::string shown = "?";
    // Handlers are used up in the order they are queued: the first answers the message at start,
    // the second the about box. A stray message box from the requests at 1000 would take the
    // second one's place.
    pmtest::OnNextModal(progtest::Enter());  // the message at start
    pmtest::OnNextModal([](HWND about) {
        // Three clicks, so that a complaint raised on each request, or only on the first, would
        // show up in Boxes().
        for (int i = 0; i < 3; ++i) pmtest::ClickId(about, IDC_INTERNET_INFO);
        pmtest::ClickId(about, DID_OK);
    });
    At(1200, [] { pmtest::Choose(hwndFrame, IDM_PRODUCT_INFO); });
    At(1600, [&] { shown = Where(); });
    EXPECT_EQ(Run({}, 2000), 0);
    // The full string table goes back before the local copy dies. The check above is an EXPECT, so
    // this line runs even when the program's result was wrong.
    PmRegisterResources(vres::Module());
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.shown});
    EXPECT_EQ(shown, "hidden");
    EXPECT_EQ(fHelpEnabled, 0);
    // No instance means a handle of 0. In the other case the global may still hold the old value,
    // so the test asks whether a window lives behind it.
    if (c.droppedString) EXPECT_EQ(hwndHelpInstance, 0u) << "no instance was created";
    else EXPECT_FALSE(WinIsWindow(0, hwndHelpInstance)) << "the instance returned was destroyed at shutdown";
}

// The binary literal is split because E is a hex digit and would otherwise be read as part of the
// \x7f escape. The explicit length of 10 keeps the three trailing NUL bytes, at which a
// construction from a bare pointer would stop. The truncated library lacks its .end line.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpStartFailures,
    ::testing::Values(StartFailure{"NoLibrary", "", 0, kLoadFailed},
                      StartFailure{"TruncatedLibrary", ".panel 11001 Vandrel\nhalf a", 0, kLoadFailed},
                      StartFailure{"BinaryLibrary",
                                   std::string("\x7f"
                                               "ELF\x02\x01\x01\0\0\0",
                                               10),
                                   0, kLoadFailed},
                      StartFailure{"NoTitleString", ".panel 11001 Vandrel\nx\n.end\n", IDS_HELP_TITLE, kStringFailed},
                      StartFailure{"NoLibraryNameString", ".panel 11001 Vandrel\nx\n.end\n", IDS_HELP_LIBRARY,
                                   kStringFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpProgram, InternetInfoShows11408EachTimeAndLeavesTheAboutBoxOpen) {
    HWND about = 0;
    std::vector<std::string> seen;
    // The handler clicks but does not close the box, so the dialog stays in its modal loop and the
    // actions scheduled below run inside that loop.
    pmtest::OnNextModal([&](HWND dlg) {
        about = dlg;
        pmtest::ClickId(dlg, IDC_INTERNET_INFO);
    });
    // Actions half a second apart, so that each gets a turn of the loop.
    At(1000, [] { pmtest::Choose(hwndFrame, IDM_PRODUCT_INFO); });
    // Each pass notes the state left by the previous click, closes the help window and clicks
    // again, so the next pass proves that the panel came back. The click at 2800 opens it a fourth
    // time, which is not recorded.
    for (std::uint64_t t : {1600, 2200, 2800})
        At(t, [&] {
            seen.push_back(Where() + (WinIsWindow(0, about) ? ", box open" : ", box gone"));
            pm::input::HelpCommand(pm::input::HelpAction::Close);
            pmtest::ClickId(about, IDC_INTERNET_INFO);
        });
    At(3400, [&] { pmtest::PressEscape(about); });
    At(4000, [&] { seen.push_back(WinIsWindow(0, about) ? "box open" : "box gone"); });
    EXPECT_EQ(Run({}, 4500), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"panel 11408, box open", "panel 11408, box open", "panel 11408, box open",
                                              "box gone"}));
    // The help panel is no modal window: four clicks have added nothing to the list beside the
    // about box.
    ASSERT_EQ(Modals().size(), 1u);
    EXPECT_EQ(Modals()[0].id, ULONG(IDD_ABOUT));
    EXPECT_EQ(Modals()[0].title, "About Vandrel v1.1");
    EXPECT_EQ(Modals()[0].owner, hwndClient);
}

// Built on ProgramTest and not on HelpProgram, so AboutActive is not switched off and the box
// appears without being asked for.
TEST_F(ProgramTest, WithAboutOnTheAboutBoxComesOnceAtTheFirstTickAndAgainFromProductInformation) {
    std::vector<std::uint64_t> when;
    for (int i = 0; i < 2; ++i)
        pmtest::OnNextModal([&](HWND dlg) {
            // Times are taken relative to the start of the program, the same scale that At uses,
            // so they can be compared with the 2000 of the menu choice.
            when.push_back(pmtest::Now() - start_);
            pmtest::ClickId(dlg, DID_OK);
        });
    At(2000, [] { pmtest::Choose(hwndFrame, IDM_PRODUCT_INFO); });
    EXPECT_EQ(Run({}, 3000), 0);
    ASSERT_EQ(Modals().size(), 2u);
    EXPECT_EQ(Modals()[0].id, ULONG(IDD_ABOUT));
    EXPECT_EQ(Modals()[1].id, ULONG(IDD_ABOUT));
    ASSERT_EQ(when.size(), 2u);
    EXPECT_LT(when[0], 2000u) << "the first at the first planet tick";
    EXPECT_GE(when[1], 2000u);
}

// ---------------------------------------------------------------- the status dialog
struct StatusStep {
    std::string text;
    // Length of the bar's text, which grows by one character per step.
    std::size_t blocks;
    // Length of the pause as the program asked for it.
    std::int64_t ms;
    bool frameVisible;
};

TEST_F(ProgramTest, TheStatusDialogFillsItsBarInTwentySixTimedStepsAndClosesBeforeTheWindowShows) {
    std::vector<StatusStep> steps;
    HWND status = 0;
    // Called at every pause of the start-up run, which makes each pause one sample of the dialog.
    // The number of samples is thus the number of steps.
    pmtest::OnPause([&](std::int64_t ms) {
        bool frameVisible = false;
        // The dialog has no handle known to the test, so it is found by its id among the top-level
        // windows. The same walk notes whether the main frame is already visible.
        for (HWND top : pm::model::TopLevels()) {
            auto info = pmtest::Info(top);
            if (info.kind == pm::model::Kind::Dialog && info.id == IDD_STATUS) status = top;
            if (info.kind == pm::model::Kind::Frame) frameVisible = info.visible;
        }
        ASSERT_NE(status, 0u);
        EXPECT_TRUE(pmtest::Info(status).visible);
        steps.push_back({pmtest::ControlText(status, IDC_STATUS_TEXT),
                         pmtest::ControlText(status, IDC_STATUS_BAR).size(), ms, frameVisible});
        // Input during the run: keys and clicks change nothing.
        if (steps.size() == 3) {
            // Sent once, at the third sample. If Escape, Enter or the click ended or hurried the
            // dialog, the later samples would miss their text, their bar length or the count of
            // 26.
            pmtest::PressEscape(status);
            pmtest::PressEnter(status);
            pmtest::Mouse(status, 10, 10, pm::input::Mouse::Button1Down);
        }
    });
    bool frameShown = false;
    At(100, [&] { frameShown = pmtest::Info(hwndFrame).visible && !WinIsWindow(0, status); });
    EXPECT_EQ(Run({}, 500), 0);
    ASSERT_EQ(steps.size(), 26u);
    // Keyed by the step at which the text changes; in between it stays. Steps 2 and 3 both show
    // "Initializing Options...", and step 4 is the first with "Initializing Fonts...".
    const std::map<std::size_t, std::string> changes = {
        {0, "Opening INI..."},         {2, "Initializing Options..."},    {4, "Initializing Fonts..."},
        {6, "Initializing Colors..."}, {8, "Initializing Statistics..."}, {11, "Initializing Alarms..."},
        {13, "Initializing Speed..."}, {16, "Initializing Rotation..."},  {20, "Constructing Vandrel..."}};
    std::string text;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (changes.count(i)) text = changes.at(i);
        EXPECT_EQ(steps[i].text, text) << "step " << i;
        // The bar is empty at step 0 and has 25 blocks at step 25, the last sample.
        EXPECT_EQ(steps[i].blocks, i) << "step " << i;
        EXPECT_GE(steps[i].ms, 30) << "step " << i;
        EXPECT_LE(steps[i].ms, 60) << "step " << i;
        EXPECT_FALSE(steps[i].frameVisible) << "step " << i;
        total += steps[i].ms;
    }
    EXPECT_GE(total, 780);
    // The lower bound already follows from 26 pauses of at least 30 ms. This upper one is tighter
    // than the single limits, which would allow 26 times 60, or 1560: the pauses may average about
    // 38 ms at most.
    EXPECT_LE(total, 1000);
    EXPECT_EQ(pmtest::ControlText(status, IDC_STATUS_BAR), "") << "the dialog is gone";
    EXPECT_TRUE(frameShown);
    // The dialog never appears among the modal ones, so start-up does not depend on an answer from
    // the user.
    for (const auto& m : Modals()) EXPECT_NE(m.id, ULONG(IDD_STATUS)) << "it never waits for anyone";
}

}  // namespace
